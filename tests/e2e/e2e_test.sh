#!/usr/bin/env bash
# The built program under a virtual 800 x 600 display, driven with xdotool as
# a child would: the intro appears, Enter shows the page screen, a click on
# Down turns the page, q leaves through the ending screen with the page saved,
# SIGTERM ends it at once (also after the intro's OK met a FIFO at
# printer.dta), and the end of the display ends it. Screenshots are kept in the
# artifact folder.
#
# usage: e2e_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir e2e
open_virtual_display || fail "the virtual display did not start"
colorful() { (( $(convert "$out/$1.png" -format '%k' info:) > 8 )); }
page_shown() { awk "BEGIN{exit !($(share "$1" 660x460+70+70 '#EFEFEF') > 0.5)}"; }
title_changed() {
  local diff
  diff=$(compare -metric AE "$out/$1.png" "$out/$2.png" -crop 86x10+330+561 null: 2>&1 || true)
  [[ "${diff%% *}" != "0" ]]
}
# Starts the program; `shown_ms` is how long its window took to appear.
start_app() {
  local t0; t0=$(now_ms)
  "$build/hueberry" &
  app=$!
  wait_for_window || fail "no Hueberry window within 10 s"
  shown_ms=$(( $(now_ms) - t0 ))
}

# 1. The intro. (How fast it comes is tests/bench/first_frame.sh's to measure.)
start_app
echo "intro window shown after $shown_ms ms"
shoot_until intro colorful intro || fail "the intro never showed more than 8 colors"

# 2. Enter: the page screen with the uncolored page.
xdotool key Return
shoot_until page-screen page_shown page-screen || fail "the page area never showed the uncolored page"

# 3. A click on Down turns the page: the title changes.
xdotool mousemove 506 565 click 1
shoot_until next-page title_changed page-screen next-page || fail "the title did not change after Down"

# 3b. A fill taken back with Ctrl+Z, and another with Backspace, as the
# display's keyboard types them: the page as it was each time.
page_changed() { ! same_region "$1" "$2"; }
for key in ctrl+z BackSpace; do
  xdotool mousemove 75 75 click 1
  shoot_until "filled-$key" page_changed next-page "filled-$key" || fail "the click at (75, 75) filled nothing"
  shoot_until "filled-$key" settled "filled-$key" || fail "the fill did not end"
  xdotool key "$key"
  shoot_until "undone-$key" same_region next-page "undone-$key" || fail "$key did not take the fill back"
done

# 4. q leaves through the ending screen, which Enter ends with exit code 0;
# the page shown is saved.
xdotool key q
shoot_until ending-screen title_changed next-page ending-screen || fail "no ending screen after q"
kill -0 "$app" 2>/dev/null || fail "the program ended without waiting on the ending screen"
xdotool key Return
finish_app
[[ "$code" == "0" ]] || fail "q ended the program with code $code"
[[ $(stat -c %s duck.col) == 304678 && $(head -c 2 duck.col) == CO ]] || fail "duck.col was not saved"
[[ $(stat -c %s bones.col) == 304678 ]] || fail "bones.col was not saved on Down"

# 5. SIGTERM ends it as the system's request to end: at once, without the ending screen.
start_app
kill -TERM "$app"
finish_app
[[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code"

# 5b. A FIFO where the print setting is expected: the intro's OK goes on to
# the page screen as with a file that cannot be opened, rather than waiting
# for a writer, and SIGTERM still ends the program. A FIFO where the song is
# expected holds up no start either.
rm -f printer.dta
mkfifo printer.dta
start_app
xdotool key Return
shoot_until fifo-page page_shown fifo-page || fail "the page screen never showed with a FIFO at printer.dta"
kill -TERM "$app"
finish_app
[[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code with a FIFO at printer.dta"
[[ -p printer.dta ]] || fail "the FIFO at printer.dta was replaced"
rm printer.dta
mv hueberry.mid hueberry.mid.kept
mkfifo hueberry.mid
start_app
kill -TERM "$app"
finish_app
[[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code with a FIFO at hueberry.mid"
rm hueberry.mid
mv hueberry.mid.kept hueberry.mid

# 6. When the display goes away the program ends rather than lingering.
start_app
kill "$xvfb"
finish_app
echo "after the display went away the program ended with code $code"

echo "end-to-end: 1 passed, 0 failed"
