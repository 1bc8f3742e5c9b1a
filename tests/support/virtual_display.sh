# Shared by the scripts that run the built program on a virtual display.
# Source it; it defines:
#   open_virtual_display  starts Xvfb 800 x 600 x 24 on a free-ish display
#                         number, exports DISPLAY, sets $xvfb, waits until it answers
#   wait_for_window       waits (up to 5 s) until the Hueberry window is shown;
#                         false when it is not

open_virtual_display() {
  local display=":$(( 200 + RANDOM % 700 ))"
  Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY="$display"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

# xdotool's own --sync polls only twice a second; ask every few milliseconds.
wait_for_window() {
  local tries=0
  until xdotool search --onlyvisible --name '^Hueberry$' >/dev/null 2>&1; do
    (( ++tries < 1000 )) || return 1
    sleep 0.005
  done
}
