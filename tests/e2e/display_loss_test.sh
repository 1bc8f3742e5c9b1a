#!/usr/bin/env bash
# The display going away under a colored page: the X server ending (a logout
# that sends no signal), the X server ending and SIGTERM together in either
# order (a logout that sends one), and the desktop killing the window's
# connection (xkill). Each time, on a display of its own, the program ends
# with code 0, the colored page is saved whole, and neither the single-copy
# lock nor its socket is left behind. The races are run many times over.
#
# usage: display_loss_test.sh BUILD_DIR ARTIFACT_DIR [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
runs="${3:-20}"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir display-loss
sky=(100 100)
start_color='#202022'

# Whether FILE is a whole saved page (eight bits a pixel, every pixel there)
# whose sky pixel shows the start color through the file's own color table.
saved_colored() {
  python3 - "$1" "$(( sky[0] - 70 ))" "$(( sky[1] - 70 ))" "$start_color" <<'PY'
import struct, sys
b = open(sys.argv[1], 'rb').read()
x, y, want = int(sys.argv[2]), int(sys.argv[3]), bytes.fromhex(sys.argv[4][1:])
if b[:2] != b'CO' or len(b) < 54:
    sys.exit(1)
offset, = struct.unpack_from('<I', b, 10)
header, w, h, _, bits = struct.unpack_from('<IiiHH', b, 14)
if bits != 8 or offset + w * abs(h) != len(b):
    sys.exit(1)
row = h - 1 - y if h > 0 else y
entry = 14 + header + 4 * b[offset + row * w + x]
sys.exit(0 if bytes(reversed(b[entry:entry + 3])) == want else 1)
PY
}
colored() { shows "$1" "${sky[@]}" "$start_color"; }
lock="HUEBERRYWIN1S-4c6e1d27-85b3-4a9f-b0e2-93d7f5a8c14b"  # the lock and the socket beside it

# One run: a fresh page and display, the sky clicked (its fill may still be
# spreading), then `end` takes the display away.
one_run() {
  fail_context="$1, run $2"
  cp "$build/data/bones.col" .
  open_virtual_display || fail "the virtual display did not start"
  start_app page
  xdotool mousemove "${sky[@]}" click 1
  shoot_until colored colored colored || fail "the click did not color the sky"
  [[ -e "$XDG_RUNTIME_DIR/$lock.lock" && -S "$XDG_RUNTIME_DIR/$lock.sock" ]] || fail "no lock and socket while running"
  "$1" "$2"
  finish_app
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
  [[ "$code" == 0 ]] || fail "the program ended with code $code"
  saved_colored bones.col || fail "bones.col is not the colored page, saved whole"
  [[ ! -e "$XDG_RUNTIME_DIR/$lock.lock" ]] || fail "the lock was left behind"
  [[ ! -e "$XDG_RUNTIME_DIR/$lock.sock" ]] || fail "the socket was left behind"
}

server() { kill "$xvfb"; }
# Back to back, in turns of order.
together() {
  if (( $1 % 2 )); then
    kill "$xvfb"; kill -TERM "$app"
  else
    kill -TERM "$app"; kill "$xvfb"
  fi
}
window_killed() { xkill -id "$(xdotool search --onlyvisible --name '^Hueberry$' | head -1)" >/dev/null; }

for i in $(seq "$runs"); do one_run server "$i"; done
for i in $(seq "$runs"); do one_run together "$i"; done
one_run window_killed 1
fail_context=""

echo "display loss end-to-end: $(( 2 * runs + 1 )) runs passed"
