#!/usr/bin/env bash
# Printing with the built program under a virtual 800 x 600 display, driven
# with xdotool, to a private cupsd whose default queue keeps every document as
# it arrived: the sky is colored, then the page is printed by each of the
# three methods (Default as the program starts, Alternate 1 chosen in Info ->
# Printing Options, Alternate 2 from printer.dta written before a new start).
# Each document that arrives is rendered with pdftoppm and must show the page
# turned with its top edge on the left, framed in black, the sky in its color,
# the uncolored ground white, placed as the method places it. Cancel in the
# print dialog sends nothing; with no print system running the program says
# that no printer is set up and sends nothing. Screenshots and the rendered
# sheets are kept in the artifact folder.
#
# usage: print_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
cupsd="$here/../support/cupsd.sh"
cups="$(mktemp -d /tmp/hbcups.XXXXXX)"
trap 'stop_all; "$cupsd" stop "$cups" || true; rm -rf "$cups"; [[ -n "$work" ]] && rm -rf "$work"' EXIT
e2e_workdir print
# The user's own print settings must not choose another printer.
export HOME="$work"
"$cupsd" start "$cups" >/dev/null || fail "the private cupsd did not start"
source "$cups/env"

sky=(100 100) ground=(100 500)           # screen points; page pixels (30, 30) and (30, 430)
start_color='#202022' uncolored='#EFEFEF'
# Info, Printing Options and the dialogs' buttons, with the dialogs at (220, 120).
info=(740 34) options=(402 279) options_ok=(396 443) done_button=(402 391)
alternate1=(403 272)

open_virtual_display || fail "the virtual display did not start"
# Whether screenshots A and B differ, or agree, in the middle of the screen.
differ() {
  local d
  d=$(compare -metric AE "$out/$1.png" "$out/$2.png" -crop 400x300+200+150 null: 2>&1 || true)
  [[ "${d%% *}" != "0" ]]
}
same() { ! differ "$@"; }
documents() { find "$cups/spool" -maxdepth 1 -name 'd*-001' | sort; }
# P, then the print dialog over the page screen (shot NAME).
open_print_dialog() {
  shot "$1-before"
  xdotool key p
  shoot_until "$1" differ "$1-before" "$1" || fail "no print dialog came up"
}

# The arrived document's sheet at 100 dpi: a third of the printer's pixels.
# The color at 300-dpi sheet point (X, Y) of picture NAME, as 0xRRGGBB.
color_at() {
  convert "$out/$1.png" -format '%[fx:int(255*p{'"$(( $2 / 3 ))"','"$(( $3 / 3 ))"'}.r)] %[fx:int(255*p{'"$(( $2 / 3 ))"','"$(( $3 / 3 ))"'}.g)] %[fx:int(255*p{'"$(( $2 / 3 ))"','"$(( $3 / 3 ))"'}.b)]' info:
}
near() {  # "R G B" and #RRGGBB, within 24 a channel
  local r g b
  read -r r g b <<<"$1"
  local want=$((16#${2#\#}))
  local wr=$(( want >> 16 & 255 )) wg=$(( want >> 8 & 255 )) wb=$(( want & 255 ))
  (( r - wr <= 24 && wr - r <= 24 && g - wg <= 24 && wg - g <= 24 && b - wb <= 24 && wb - b <= 24 ))
}
# Where page pixel (X, Y) lands on the 300-dpi sheet for a picture at LEFT,
# TOP of WIDTH x HEIGHT framed FRAME page pixels wide: the page turned
# counter-clockwise, its top edge on the left. The printable area starts a
# quarter inch (75 pixels) into the sheet.
sheet_point() {
  awk -v x="$1" -v y="$2" -v l="$3" -v t="$4" -v w="$5" -v h="$6" -v f="$7" 'BEGIN {
    col = y + f + 0.5; row = 660 - 1 - x + f + 0.5
    printf "%d %d\n", 75 + l + col * w / (460 + 2 * f), 75 + t + row * h / (660 + 2 * f) }'
}
# check_document FILE NAME LEFT TOP WIDTH HEIGHT FRAME
check_document() {
  local file="$1" name="$2" left="$3" top="$4" width="$5" height="$6" frame="$7"
  fail_context="$name"
  [[ "$(head -c 5 "$file")" == "%PDF-" ]] || fail "what arrived is not a PDF"
  pdfinfo "$file" | grep -Eq '^Pages: +1$' || fail "the document is not one page"
  pdfinfo "$file" | grep -Eq '^Page size: +612 x 792 pts' || fail "the page is not US letter"
  pdftoppm -singlefile -r 100 -png "$file" "$out/$name"
  # The frame: the bounding box of the dark pixels, to a pixel of 100 dpi.
  local box bw bh bx by
  box=$(convert "$out/$name.png" -colorspace gray -threshold 25% -negate -format '%@' info:)
  IFS='x+' read -r bw bh bx by <<<"$box"
  local ex=$(( (75 + left) / 3 )) ey=$(( (75 + top) / 3 )) ew=$(( width / 3 )) eh=$(( height / 3 ))
  (( bx - ex <= 2 && ex - bx <= 2 && by - ey <= 2 && ey - by <= 2 &&
     bw - ew <= 2 && ew - bw <= 2 && bh - eh <= 2 && eh - bh <= 2 )) ||
    fail "the framed page covers $box, not ${ew}x${eh}+${ex}+${ey}"
  local p
  p=$(sheet_point 30 30 "$left" "$top" "$width" "$height" "$frame")
  near "$(color_at "$name" $p)" "$start_color" || fail "the sky prints as $(color_at "$name" $p) at $p"
  # The sky, at the page's top left, lies at the sheet's bottom left.
  read -r px py <<<"$p"
  (( px < 1275 && py > 1650 )) || fail "the page is not turned with its top edge on the left"
  p=$(sheet_point 30 430 "$left" "$top" "$width" "$height" "$frame")
  near "$(color_at "$name" $p)" '#FFFFFF' || fail "the uncolored ground prints as $(color_at "$name" $p)"
  # Beyond the page's top-right corner, in the frame.
  p=$(sheet_point 661 -2 "$left" "$top" "$width" "$height" "$frame")
  near "$(color_at "$name" $p)" '#000000' || fail "no black frame at $p"
  fail_context=""
}
print_and_check() {  # NAME LEFT TOP WIDTH HEIGHT FRAME
  local before after
  before=$(documents | wc -l)
  open_print_dialog "$1-dialog"
  xdotool key Return
  local end=$(( $(now_ms) + 20000 ))
  until (( $(documents | wc -l) > before )); do
    (( $(now_ms) < end )) || fail "no document arrived for $1 (jobs: $(lpstat -h "$CUPS_SERVER" -W all -o 2>&1 | tr '\n' ' '))"
    sleep 0.1
  done
  "$cupsd" wait "$cups" || fail "the job for $1 stayed open"
  shoot_until "$1-after" same "$1-dialog-before" "$1-after" || fail "the page screen did not come back after $1"
  check_document "$(documents | tail -1)" "$1" "${@:2}"
}

# The printer: US letter at 300 dpi, a quarter inch from every edge, so the
# printable area is 2400 x 3150 pixels. Placements as each method computes them.
start_app page
# Whether the page area stays as screenshot NAME shows it for a moment: a
# fill spreading changes it every 16 ms.
filled() { shows "$1" "${sky[@]}" "$start_color" && settled "$1"; }
xdotool mousemove "${sky[@]}" click 1
shoot_until filled filled filled || fail "the sky never filled"
shows filled "${ground[@]}" "$uncolored" || fail "the ground is not uncolored"

# Cancel sends nothing.
open_print_dialog cancel-dialog
xdotool key Escape
shoot_until cancelled same cancel-dialog-before cancelled || fail "the print dialog stayed up after Escape"
[[ -z "$(documents)" ]] || fail "Cancel sent a document"

# Default: three quarters of the height, framed 4 page pixels wide.
print_and_check default 373 394 1654 2361 4

# Alternate 1, chosen in the Printing Options dialog: two halves, framed 3 wide.
xdotool mousemove "${info[@]}" click 1
shoot_until info-dialog differ filled info-dialog || fail "no Info dialog"
xdotool mousemove "${options[@]}" click 1
shoot_until options-dialog differ info-dialog options-dialog || fail "no Printing Options dialog"
xdotool mousemove "${alternate1[@]}" click 1
shoot_until options-chosen differ options-dialog options-chosen || fail "Alternate 1 was not checked"
xdotool mousemove "${options_ok[@]}" click 1
shoot_until options-closed differ options-chosen options-closed || fail "the Printing Options dialog did not close"
xdotool mousemove "${done_button[@]}" click 1
shoot_until options-done same filled options-done || fail "the Info dialog did not close"
[[ "$(od -An -tx1 printer.dta | tr -d ' \n')" == "01000000" ]] || fail "Alternate 1 was not saved"
print_and_check alternate1 374 394 1651 2360 3
quit_app

# Alternate 2, from printer.dta: 4 printer pixels a page pixel.
printf '\x02\x00\x00\x00' >printer.dta
start_app restarted
print_and_check alternate2 268 243 1864 2664 3
quit_app
(( $(documents | wc -l) == 3 )) || fail "$(documents | wc -l) documents arrived instead of 3"
[[ -z "$("$cupsd" jobs "$cups")" ]] || fail "a job was left open"

# No print system: the program says so and nothing else happens.
"$cupsd" stop "$cups"
start_app no-cups
shot no-cups-before
xdotool key p
shoot_until no-printer differ no-cups-before no-printer || fail "nothing was said with no print system"
differ default-dialog no-printer || fail "the print dialog came up with no print system"
xdotool key Return
shoot_until no-printer-answered same no-cups-before no-printer-answered || fail "the page screen did not come back"
kill -0 "$app" 2>/dev/null || fail "the program ended"
quit_app
[[ "$code" == "0" ]] || fail "q ended the program with code $code"
(( $(documents | wc -l) == 3 )) || fail "a document arrived with no print system"

echo "print end-to-end: passed"
