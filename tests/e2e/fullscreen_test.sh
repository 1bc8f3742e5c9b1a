#!/usr/bin/env bash
# The built program on a 1920 x 1080 virtual display, once on the bare server
# (as in a kiosk session) and once under a window manager: the picture spans
# the screen's height, centred between black bars, and a click on Down where
# it is drawn turns the page; a fill is taken back by a click on Undo where it
# is drawn. Screenshots are kept in the artifact folder.
#
# usage: fullscreen_test.sh BUILD_DIR ARTIFACT_DIR [MODE...]   (modes: bare, openbox; default both)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
shift 2
modes=("$@")
(( ${#modes[@]} )) || modes=(bare openbox)
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir fullscreen
# The share of pixels of a region that are not black.
lit() { convert "$out/$1.png" -crop "$2" +repage -fill white +opaque black -format '%[fx:mean]' info:; }
at_least() { awk "BEGIN{exit !($1 >= $2)}"; }

W=1920 H=1080
# The screen (800 x 600) is drawn 1440 x 1080 from x = 240: a screen
# position's middle lands here.
sx() { echo $(( 240 + (2 * $1 + 1) * 1440 / 1600 )); }
sy() { echo $(( (2 * $1 + 1) * 1080 / 1200 )); }
# A screen rectangle W x H + X + Y as the display shows it.
region() { echo "$(( $1 * 1440 / 800 ))x$(( $2 * 1080 / 600 ))+$(( 240 + $3 * 1440 / 800 ))+$(( $4 * 1080 / 600 ))"; }

page_shown() { at_least "$(share "$1" "$(region 660 460 70 70)" '#EFEFEF')" 0.5; }
title_changed() {
  local diff
  diff=$(compare -metric AE "$out/$1.png" "$out/$2.png" -crop "$(region 86 10 330 561)" null: 2>&1 || true)
  [[ "${diff%% *}" != "0" ]]
}
same_page() { same_region "$1" "$2" "$(region 660 460 70 70)"; }
page_changed() { ! same_page "$1" "$2"; }

for mode in "${modes[@]}"; do
  fail_context="$mode"
  open_virtual_display "${W}x${H}" || fail "the virtual display did not start"
  if [[ "$mode" == openbox ]]; then
    start_openbox
  fi

  "$build/hueberry" &
  app=$!
  wait_for_window || fail "no Hueberry window"
  xdotool key Return
  shoot_until "fullscreen-$mode-page" page_shown "fullscreen-$mode-page" || fail "no page screen"

  geometry=$(xdotool search --onlyvisible --name '^Hueberry$' getwindowgeometry)
  grep -q "Geometry: ${W}x${H}" <<<"$geometry" || fail "the window does not cover the screen: $geometry"
  # Black bars left and right, the frame from top to bottom between them.
  p="fullscreen-$mode-page"
  [[ "$(lit "$p" 240x1080+0+0)" == 0 ]] || fail "the left bar is not black"
  [[ "$(lit "$p" 240x1080+1680+0)" == 0 ]] || fail "the right bar is not black"
  for strip in 1440x2+240+0 1440x2+240+1078 2x1080+240+0 2x1080+1678+0; do
    at_least "$(lit "$p" "$strip")" 0.99 || fail "the frame does not reach the screen's edge at $strip"
  done

  # A fill, and Undo clicked where the display shows it takes it back.
  xdotool mousemove "$(sx 75)" "$(sy 75)" click 1
  shoot_until "fullscreen-$mode-filled" page_changed "$p" "fullscreen-$mode-filled" ||
    fail "the click at ($(sx 75), $(sy 75)) filled nothing"
  shoot_until "fullscreen-$mode-filled" settled "fullscreen-$mode-filled" "$(region 660 460 70 70)" ||
    fail "the fill did not end"
  xdotool mousemove "$(sx 451)" "$(sy 565)" click 1
  shoot_until "fullscreen-$mode-undone" same_page "$p" "fullscreen-$mode-undone" ||
    fail "Undo at ($(sx 451), $(sy 565)) did not take the fill back"

  # Down, clicked where the display shows it.
  xdotool mousemove "$(sx 506)" "$(sy 565)" click 1
  shoot_until "fullscreen-$mode-next-page" title_changed "$p" "fullscreen-$mode-next-page" ||
    fail "the title did not change after a click on Down at ($(sx 506), $(sy 565))"

  xdotool key q
  shoot_until "fullscreen-$mode-ending" title_changed "fullscreen-$mode-next-page" "fullscreen-$mode-ending" ||
    fail "no ending screen after q"
  xdotool key Return
  end=$(( $(now_ms) + 10000 ))
  while kill -0 "$app" 2>/dev/null; do
    (( $(now_ms) < end )) || fail "the program did not end"
    sleep 0.05
  done
  code=0
  wait "$app" || code=$?
  app=""
  [[ "$code" == 0 ]] || fail "q ended the program with code $code"
  stop_all
  echo "full screen ($mode): passed"
done
