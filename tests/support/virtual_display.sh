# Shared by the scripts that run the built program on a virtual display.
# Source it; it defines:
#   open_virtual_display [WxH]  starts Xvfb (800x600 unless told) at depth 24
#                         on a free display number, exports DISPLAY, sets
#                         $xvfb, waits until it answers
#   wait_for_window [MS]  waits (up to 10 s unless told) until the Hueberry
#                         window is shown; false when it is not
#
# The server runs with -noreset: by default an X server resets when its last
# client leaves, and a program started right after one has quit then finds no
# display while the reset runs.

open_virtual_display() {
  local size="${1:-800x600}" tries
  for tries in 1 2 3; do
    local n=$(( 200 + RANDOM % 700 ))
    # A display number in use has its lock file; take another.
    [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -noreset -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    local i
    # Up to 20 s: a loaded machine starts a server slowly.
    for i in $(seq 400); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
  done
  return 1
}

# xdotool's own --sync polls only twice a second; ask every few milliseconds,
# until the deadline (milliseconds, 10000 unless told).
wait_for_window() {
  local end=$(( $(date +%s%N) / 1000000 + ${1:-10000} ))
  until xdotool search --onlyvisible --name '^Hueberry$' >/dev/null 2>&1; do
    (( $(date +%s%N) / 1000000 < end )) || return 1
    sleep 0.005
  done
}
