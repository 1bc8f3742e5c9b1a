# Shared by the scripts that run the built program on a virtual display
# (the end-to-end tests, the benchmarks and scripts/run). Source it; it defines:
#   open_virtual_display [WxH]  starts Xvfb (800x600 unless told) at depth 24
#                         on a display number nobody else holds, exports
#                         DISPLAY, sets $xvfb, returns once it answers; when
#                         it cannot, says why on standard error and fails
#   wait_for_window [MS]  waits (up to 10 s unless told) until the Hueberry
#                         window is shown; false when it is not
#
# The server chooses its own number (-displayfd): it takes the first one whose
# socket it can bind, which no other server can then hold, and names it only
# once it accepts connections. A number picked here and then tried could be
# taken in between, and a client would then be talking to that other server.
#
# The server runs with -noreset: by default an X server resets when its last
# client leaves, and a program started right after one has quit then finds no
# display while the reset runs.

open_virtual_display() {
  local size="${1:-800x600}" numfile errfile
  numfile="$(mktemp)" errfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$numfile" 2>"$errfile" &
  xvfb=$!
  local i n=""
  # Up to 20 s: a loaded machine starts a server slowly.
  for i in $(seq 400); do
    n="$(tr -dc 0-9 <"$numfile")"
    [[ -n "$n" ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -z "$n" ]] || ! DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
    echo "The virtual display did not start:" >&2
    sed 's/^/  Xvfb: /' "$errfile" >&2
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    rm -f "$numfile" "$errfile"
    return 1
  fi
  rm -f "$numfile" "$errfile"
  export DISPLAY=":$n"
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
