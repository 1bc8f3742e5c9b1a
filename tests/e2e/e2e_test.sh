#!/usr/bin/env bash
# The built program under a virtual 800 x 600 display, driven with xdotool as
# a child would: the intro appears, Enter shows the page screen, a click on
# Down turns the page, q leaves with the page saved, SIGTERM closes it
# normally, and the end of the display ends it. Screenshots are kept in the
# artifact folder.
#
# usage: e2e_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
work="$(mktemp -d /tmp/hueberry-e2e.XXXXXX)"
cp "$build"/data/* "$work/"
cd "$work"

source "$here/../support/virtual_display.sh"
xvfb=""
app=""
cleanup() {
  [[ -n "$app" ]] && kill -KILL "$app" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
open_virtual_display || fail "the virtual display did not start"
shot() { xwd -root -silent | convert xwd:- "$out/$1.png"; }
# The share of pixels of a region that have exactly one color.
share() { convert "$out/$1.png" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
            -format '%[fx:mean]' info:; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Starts the program; `shown_ms` is how long its window took to appear.
start_app() {
  local t0; t0=$(now_ms)
  "$build/hueberry" &
  app=$!
  wait_for_window || fail "no Hueberry window within 5 s"
  shown_ms=$(( $(now_ms) - t0 ))
}
# Waits up to 10 s for the program to end; `code` is its exit code.
finish_app() {
  code=0
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the program did not end"
  wait "$app" || code=$?
  app=""
}

# 1. The intro, within 2 s.
start_app
echo "intro window shown after $shown_ms ms"
(( shown_ms < 2000 )) || fail "the intro took $shown_ms ms"
sleep 0.3
shot intro
colors=$(convert "$out/intro.png" -format '%k' info:)
(( colors > 8 )) || fail "the intro screenshot has only $colors colors"

# 2. Enter: the page screen with the uncolored page.
xdotool key Return
sleep 1
shot page-screen
uncolored=$(share page-screen 660x460+70+70 '#EFEFEF')
awk "BEGIN{exit !($uncolored > 0.5)}" || fail "the page area is not the uncolored page ($uncolored)"

# 3. A click on Down turns the page: the title changes.
xdotool mousemove 506 565 click 1
sleep 1
shot next-page
changed=$(compare -metric AE "$out/page-screen.png" "$out/next-page.png" -crop 140x10+330+561 null: 2>&1 || true)
[[ "${changed%% *}" != "0" ]] || fail "the title did not change after Down"

# 4. q leaves through the ending with exit code 0, the page shown saved.
xdotool key q
finish_app
[[ "$code" == "0" ]] || fail "q ended the program with code $code"
[[ $(stat -c %s duck.col) == 304678 && $(head -c 2 duck.col) == CO ]] || fail "duck.col was not saved"
[[ $(stat -c %s bones.col) == 304678 ]] || fail "bones.col was not saved on Down"

# 5. SIGTERM closes it normally.
start_app
sleep 0.5
kill -TERM "$app"
finish_app
[[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code"

# 6. When the display goes away the program ends rather than lingering.
start_app
kill "$xvfb"
finish_app
echo "after the display went away the program ended with code $code"

echo "end-to-end: 1 passed, 0 failed"
