#!/usr/bin/env bash
# A family's own page as a parent and a child meet it, in the built program
# under a virtual display: a line drawing put in pages/ before the start
# joins the circle (Page Up from the first page reaches it), a fill on it is
# taken back and done again by a new fill, the page is kept as a picture in
# the pictures folder on the way out, and after a restart it is still
# colored. Then the same page on a 1920 x 1080 screen. Screenshots are kept
# in the artifact folder.
#
# usage: family_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir family

# Three rings and a cross: sixteen areas. Its middle is the page's middle,
# (330, 230); a ring is 46 page pixels wider than the one inside it.
mkdir pages
{
  echo "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 300'>"
  for r in 30 60 90; do
    echo "<circle cx='200' cy='150' r='$r' fill='none' stroke='black' stroke-width='5'/>"
  done
  echo "<path d='M200 0V300M0 150H400' stroke='black' stroke-width='5'/></svg>"
} >pages/rings.svg

open_virtual_display || fail "the virtual display did not start"
page_changed() { ! same_region "$1" "$2"; }
title_changed() { ! same_region "$1" "$2" 86x10+330+561; }
# The cross's four arms, black where no delivered page has lines at all four.
rings_shown() { shows "$1" 400 80 '#000000' && shows "$1" 400 520 '#000000' &&
                shows "$1" 100 300 '#000000' && shows "$1" 700 300 '#000000'; }
# The page is made in the background: until it has joined, Page Up from the
# first page shows the last delivered one, so Page Up is pressed again (it
# goes round the circle, the family page with it) until the title is one the
# delivered pages do not have.
reach_family_page() {
  local name="$1" end=$(( $(now_ms) + 30000 ))
  until ls family-rings-*.col >/dev/null 2>&1; do
    (( $(now_ms) < end )) || fail "no page was made of pages/rings.svg"
    sleep 0.1
  done
  xdotool key Prior
  until shoot_until "$name" settled "$name" && title_changed "$name" last-delivered && rings_shown "$name"; do
    (( $(now_ms) < end )) || fail "Page Up from the first page never showed the family page"
    xdotool key Prior
  done
}

# The last delivered page's title, for telling the family page's apart: a
# start with no pages/ folder, where Page Up from the first page reaches it.
mv pages pages.aside
start_app first-page
xdotool key Prior
shoot_until last-delivered title_changed first-page last-delivered || fail "Page Up did not turn the page"
quit_app
mv pages.aside pages

start_app first-page
reach_family_page family-page
# The innermost ring's upper right quarter, clear of the lines.
xdotool mousemove $(( 70 + 345 )) $(( 70 + 215 )) click 1
shoot_until filled page_changed family-page filled || fail "the click on the family page filled nothing"
shoot_until filled settled filled || fail "the fill did not end"
xdotool key ctrl+z
shoot_until undone same_region family-page undone || fail "Ctrl+Z did not take the fill back"
xdotool mousemove $(( 70 + 345 )) $(( 70 + 215 )) click 1
shoot_until refilled page_changed family-page refilled || fail "the second fill filled nothing"
shoot_until refilled settled refilled || fail "the second fill did not end"
same_region filled refilled || fail "the fill done again does not look as the first did"
quit_app

# The picture kept: the page as shown, with the title drawn from the file's name.
picture="$work/Pictures/Hueberry/Rings $(date +%Y-%m-%d).png"
[[ -f "$picture" ]] || fail "no picture was kept: $(ls -R "$work/Pictures" 2>&1)"
cp "$picture" "$out/kept-picture.png"
convert "$out/refilled.png" -crop 660x460+70+70 +repage "$out/refilled-page.png"
convert "$picture" -crop 660x460+0+0 +repage "$out/kept-page.png"
diff=$(compare -metric AE "$out/refilled-page.png" "$out/kept-page.png" null: 2>&1 || true)
[[ "${diff%% *}" == "0" ]] || fail "the picture kept is not the page as shown ($diff pixels differ)"

# A new start: the family page is still colored.
start_app restarted
reach_family_page after-restart
same_region refilled after-restart || fail "the family page lost its colors over a restart"
quit_app

# The same page full screen on a large display: drawn 1440 x 1080 from x = 240.
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""
open_virtual_display 1920x1080 || fail "the 1920 x 1080 display did not start"
"$build/hueberry" &
app=$!
wait_for_window || fail "no Hueberry window on the large display"
xdotool key Return
# The colored ring (the page's middle) is drawn where the screen's (415, 285)
# lands; Page Up is pressed again, round the circle, until it shows.
ring=$(convert "$out/refilled.png" -crop 1x1+415+285 -format '%[hex:p{0,0}]' info:)
end=$(( $(now_ms) + 30000 ))
until xdotool key Prior && sleep 0.5 && shot family-page-1920x1080 &&
      [[ "$(convert "$out/family-page-1920x1080.png" -crop 1x1+$(( 240 + 415 * 1440 / 800 ))+$(( 285 * 1080 / 600 )) \
              -format '%[hex:p{0,0}]' info:)" == "$ring" ]]; do
  (( $(now_ms) < end )) || fail "the colored family page was not shown on the large display"
done
quit_app

echo "family page end-to-end: 1 passed, 0 failed"
