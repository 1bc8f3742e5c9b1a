#!/usr/bin/env bash
# A whole run of the built program as a child would have it, under openbox on
# a virtual 800 x 600 display, driven with xdotool, with the faults a home
# machine meets on the way. Five starts, each ending through the ending
# screen with exit code 0:
#   1. the intro; a fill on every page, each in a color of another group,
#      with Down from page to page; Up back through every page, each as it
#      was left; Clear and Undo; Info with About and Printing Options
#      (Alternate 1 chosen and kept in printer.dta); a print to a private
#      cupsd, whose document is the colored page; Quit clicked.
#   2. no audio device: every page as it was left, a second fill on one;
#      nothing said on standard error.
#   3. the song damaged, a page file made read-only, another cut short: the
#      song is not heard though the fills are; the page cut short is refused
#      with its message at start-up and again on the way round, and left as
#      it is; the read-only page keeps what it holds, while its new colors
#      are kept for the run and named in the log.
#   4. the disk full while saving (a small tmpfs filled up where the script
#      runs as root, else a file size limit on the running program): the
#      page is kept, found again, and saved once there is room, and the
#      picture kept of it before stays whole; no print system: Print says
#      that no printer is set up.
#   5. every page as it was left; a second start ends at once with exit
#      code 0 and brings the running copy forward, its page unchanged.
# Screenshots of every step, and the printed sheet, are kept in the artifact
# folder.
#
# usage: whole_run_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
rm -f "$out"/*.png "$out/log.txt"  # a shot left from an earlier run must not stand in for this one's
source "$here/../support/e2e_common.sh"
cupsd="$here/../support/cupsd.sh"
cups="$(mktemp -d /tmp/hbcups.XXXXXX)"
# Off the small disk: the recorded sound and the copies the checks compare against.
aside="$(mktemp -d /tmp/hb-aside.XXXXXX)"
disk=""
cleanup() {
  stop_all
  "$cupsd" stop "$cups" || true
  # The program's log goes with the screenshots.
  [[ -n "$work" && -f "$work/player/log.txt" ]] && cp "$work/player/log.txt" "$out/" || true
  [[ -n "$disk" ]] && { umount "$disk" 2>/dev/null || umount -l "$disk" 2>/dev/null || true; }
  rm -rf "$cups" "$aside"
  [[ -n "$work" ]] && rm -rf "$work"
}
trap cleanup EXIT
# Writing past a file size limit raises SIGXFSZ, which would end the program
# rather than fail its write as a full disk does; ignored, it is inherited.
trap '' XFSZ
e2e_workdir whole-run
# The user's own print settings must not choose another printer.
export HOME="$work" HUEBERRY_LOG=1

# The player's folder, where the program runs: a small disk of its own when
# one can be mounted.
player="$work/player"
mkdir "$player"
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=4m,mode=0755 hueberry-whole-run "$player" 2>/dev/null; then
  disk="$player"
fi
mv "$work"/*.col "$work"/hueberry.mid "$player/"
cd "$player"
# The pictures kept share the disk, as they do in a home folder.
pictures="$player/Pictures/Hueberry"
echo "XDG_PICTURES_DIR=\"$player/Pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"

"$cupsd" start "$cups" >/dev/null || fail "the private cupsd did not start"
source "$cups/env"
open_virtual_display || fail "the virtual display did not start"
start_openbox

# The palette's colors by index, from the table the program is built with.
mapfile -t palette < <(grep -o '0x[0-9A-F]\{6\}' "$here/../../page/color_table.h")
(( ${#palette[@]} == 226 )) || fail "the palette table has ${#palette[@]} colors"
hex_of() { echo "#${palette[$1]#0x}"; }
uncolored='#EFEFEF'
# The buttons' middles, as ui/buttons.cpp places them.
group_x=(136 187 238 289 510 561 612 663)
color_x=(34 34 34 34 34 34 34 34 34 34 84 136 187 238 561 612 663 714 765 765 765 765 765 765 765 765 765 765)
color_y=(106 157 208 259 310 361 412 463 514 565 565 565 565 565 565 565 565 565 565 514 463 412 361 310 259 208 157 106)
quit_button=(60 34) clear_button=(442 34) info_button=(740 34) up=(293 565) undo=(451 565) down=(506 565)
# In the Info dialog (360 x 360 at 220, 120) and the two it opens.
about=(402 213) options=(402 279) done_button=(402 391) dialog_ok=(396 443) alternate1=(403 272)
dialog=360x360+220+120 page_area=660x460+70+70 title_strip=86x10+330+561

# Waiting on the screen: shot NAME is taken again until CHECK passes, for up to 30 s.
shot_then() { shot "$1" && "${@:2}"; }
await() { local name="$1"; shift; until_true 30000 shot_then "$name" "$@"; }
changed() { ! same_region "$@"; }
share_is() { awk "BEGIN{exit !($(share "$1" "$2" "$3") $4)}"; }
intro_shown() { share_is "$1" 200x100+0+250 '#3D7BD9' '> 0.4'; }
ending_shown() { shows "$1" 100 575 '#5DB043'; }
# The message boxes, told apart by where their caption bars lie.
not_a_page_box() { share_is "$1" 258x3+271+234 '#3468B2' '== 1' && share_is "$1" 258x3+271+223 '#3468B2' '== 0'; }
no_printer_box() { share_is "$1" 258x3+271+223 '#3468B2' '== 1'; }
# Twice still: the page left is compared pixel for pixel later on, so a fill
# held up for a moment by a loaded machine must not pass for one that ended.
filled() { shows "$1" "$2" "$3" "$4" && settled "$1" && settled "$1"; }

# What every page must show when it is next seen: a shot of it, by page index.
declare -A left
cur=0
# Whether shot NAME shows page P as it was left, title and all.
page_is() { same_region "$1" "${left[$2]}" "$page_area" && same_region "$1" "${left[$2]}" "$title_strip"; }
# A page seen for the first time: another title, the page mostly uncolored.
new_page() { changed "$1" "$2" "$title_strip" && page_shown "$1" && settled "$1"; }

main_window() { xdotool search --onlyvisible --name '^Hueberry$' 2>/dev/null | head -1; }
focused() { local w; w=$(main_window); [[ -n "$w" && "$(xdotool getactivewindow 2>/dev/null)" == "$w" ]]; }

# launch disk|none NAME: the program started with its sound going to SDL's
# disk driver ($aside/audio.raw) or to no audio device at all; waits for the
# intro (shot NAME-intro), with the window focused so that the keys reach it.
launch() {
  rm -f "$aside/audio.raw"
  if [[ "$1" == disk ]]; then
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$aside/audio.raw" "$build/hueberry" 2>"$aside/stderr.txt" &
  else
    SDL_AUDIODRIVER=none-such "$build/hueberry" 2>"$aside/stderr.txt" &
  fi
  app=$!
  wait_for_window 30000 || fail "no Hueberry window within 30 s"
  until_true 30000 focused || fail "the window manager did not focus the window"
  await "$2-intro" intro_shown "$2-intro" || fail "the intro never showed"
}
# start_on disk|none NAME P: launch, then Enter: page P as it was left.
start_on() {
  launch "$1" "$2"
  xdotool key Return
  cur=$3
  await "$2-page" page_is "$2-page" "$cur" || fail "the page screen did not show ${PageFiles[$cur]} as it was left"
}
# quit_through_ending NAME [click]: q (or a click on Quit), the ending
# screen, Enter: the program ends with 0.
quit_through_ending() {
  if [[ "${2:-}" == click ]]; then xdotool mousemove "${quit_button[@]}" click 1; else xdotool key q; fi
  await "$1-ending" ending_shown "$1-ending" || fail "no ending screen"
  kill -0 "$app" 2>/dev/null || fail "the program ended without waiting on the ending screen"
  xdotool key Return
  finish_app
  [[ "$code" == 0 ]] || fail "the program ended with code $code"
}

# fill NAME X Y GROUP COLOR: color COLOR (0-27) of group GROUP (0-7) chosen,
# the area at (X, Y) clicked; waits until it shows the color and has stopped
# spreading, and the page is to be found so.
fill() {
  local name="$1" x="$2" y="$3" hex
  hex=$(hex_of $(( 28 * $4 + $5 + 1 )))
  shot "$name-before"
  shows "$name-before" "$x" "$y" "$uncolored" || fail "($x, $y) is not uncolored before $name"
  xdotool mousemove "${group_x[$4]}" 34 click 1 mousemove "${color_x[$5]}" "${color_y[$5]}" click 1
  xdotool mousemove "$x" "$y" click 1
  await "$name" filled "$name" "$x" "$y" "$hex" || fail "$name: ($x, $y) did not fill with $hex"
  left[$cur]="$name"
}
# turn Down|Up NAME: the button clicked; the next page in that direction is
# shown as it was left (or, seen for the first time, uncolored).
turn() {
  local from="${left[$cur]:-}" button
  if [[ "$1" == Down ]]; then cur=$(( (cur + 1) % 6 )); button=("${down[@]}"); else cur=$(( (cur + 5) % 6 )); button=("${up[@]}"); fi
  xdotool mousemove "${button[@]}" click 1
  if [[ -n "${left[$cur]:-}" ]]; then
    await "$2" page_is "$2" "$cur" || fail "$1 did not show ${PageFiles[$cur]} as it was left"
  else
    await "$2" new_page "$2" "$from" || fail "$1 did not show the uncolored ${PageFiles[$cur]}"
  fi
}
PageFiles=(bones.col duck.col parrots.col pig.col spider.col buy_me.col)
saved_page() { [[ $(stat -c %s "$1") == 304678 && $(head -c 2 "$1") == CO ]]; }
all_saved() { for f in "${PageFiles[@]}"; do saved_page "$f" || fail "$f is not a saved page"; done; }

# The recorded sound: 16-bit stereo at 44100 Hz, silence all zero bytes.
rate_bytes=$(( 44100 * 4 ))
audio_size() { stat -c %s "$aside/audio.raw" 2>/dev/null || echo 0; }
heard_after() { [[ -n "$(tail -c +"$(( $1 + 1 ))" "$aside/audio.raw" | tr -d '\0' | head -c 1 | od -An)" ]]; }
audio_past() { (( $(audio_size) > $1 )); }

documents() { find "$cups/spool" -maxdepth 1 -name 'd*-001' | sort; }
log_has() { grep -qF "$1" log.txt || fail "the log does not say: $1"; }

# ---------------------------------------------------------------------------
# 1. A healthy run.
fail_context="first start"
launch disk run1
# The song plays from the intro on.
until_true 30000 heard_after 0 || fail "no music in $(( $(audio_size) / rate_bytes )) s of sound"
xdotool key Return
await run1-page page_shown run1-page || fail "the page screen never showed"
pristine=run1-page
# A fill on every page, each in a color of another group, Down between them.
fills=("75 75 1 4" "75 75 4 4" "75 75 5 7" "75 75 6 10" "75 75 7 15" "75 75 3 22")
for p in 0 1 2 3 4 5; do
  fail_context="first start, ${PageFiles[$p]}"
  read -r x y g c <<<"${fills[$p]}"
  fill "run1-fill-$p" "$x" "$y" "$g" "$c"
  turn Down "run1-down-$p"
done
fail_context="first start"
[[ "$cur" == 0 ]] || fail "six Downs did not come round to the first page"
for p in 5 4 3 2 1 0; do turn Up "run1-up-$p"; done

# Clear makes the page new; Undo gives back all its colors.
xdotool mousemove "${clear_button[@]}" click 1
cleared() { same_region "$1" "$pristine" && settled "$1"; }
await run1-cleared cleared run1-cleared || fail "Clear did not make the page new"
xdotool mousemove "${undo[@]}" click 1
await run1-undone page_is run1-undone 0 || fail "Undo did not give back the colors of the page cleared"

# Info, About, Printing Options: Alternate 1 chosen and kept.
before=run1-undone
xdotool mousemove "${info_button[@]}" click 1
await run1-info changed "$before" run1-info "$dialog" || fail "no Info dialog"
xdotool mousemove "${about[@]}" click 1
await run1-about changed run1-info run1-about "$dialog" || fail "no About dialog"
xdotool mousemove "${dialog_ok[@]}" click 1
await run1-about-closed same_region run1-info run1-about-closed || fail "About did not close back to Info"
xdotool mousemove "${options[@]}" click 1
await run1-options changed run1-info run1-options "$dialog" || fail "no Printing Options dialog"
xdotool mousemove "${alternate1[@]}" click 1
await run1-options-chosen changed run1-options run1-options-chosen "$dialog" || fail "Alternate 1 was not checked"
xdotool mousemove "${dialog_ok[@]}" click 1
await run1-options-closed same_region run1-info run1-options-closed || fail "Printing Options did not close back to Info"
xdotool mousemove "${done_button[@]}" click 1
await run1-info-closed page_is run1-info-closed 0 || fail "Done did not close the Info dialog"
[[ "$(od -An -tx1 printer.dta | tr -d ' \n')" == "01000000" ]] || fail "Alternate 1 was not kept in printer.dta"

# Print: the dialog, Enter, and the colored page reaches the print system.
xdotool key p
await run1-print-dialog changed run1-info-closed run1-print-dialog 400x300+200+150 || fail "no print dialog"
xdotool key Return
a_document_arrived() { [[ -n "$(documents)" ]]; }
until_true 30000 a_document_arrived || fail "no document reached the print system"
"$cupsd" wait "$cups" 30 || fail "the print job stayed open"
await run1-printed page_is run1-printed 0 || fail "the page screen did not come back after printing"
document=$(documents | tail -1)
[[ "$(head -c 5 "$document")" == "%PDF-" ]] || fail "what was printed is not a PDF"
pdfinfo "$document" | grep -Eq '^Pages: +1$' || fail "the document is not one page"
pdftoppm -singlefile -r 50 -png "$document" "$out/run1-sheet"
# The sky, colored in the first fill, covers much of the sheet.
read -r _ _ g c <<<"${fills[0]}"
sky_color=$(hex_of $(( 28 * g + c + 1 )))
sky=$(convert "$out/run1-sheet.png" -fuzz 4% -fill black +opaque "$sky_color" -fill white -opaque "$sky_color" \
        -format '%[fx:mean]' info:)
awk "BEGIN{exit !($sky > 0.05)}" || fail "the printed sheet does not show the colored page ($sky of it in the sky's color)"
quit_through_ending run1 click
all_saved
[[ -z "$(grep -F 'SavePage' log.txt || true)" ]] || fail "a save failed: $(grep -F SavePage log.txt)"
kept=$(find "$pictures" -name '*.png' 2>/dev/null | wc -l)
[[ "$kept" == 6 ]] || fail "$kept pictures kept for the six colored pages"

# ---------------------------------------------------------------------------
# 2. No audio device: every page as it was left, and coloring as ever.
fail_context="no audio device"
start_on none run2 0
for p in 1 2 3 4 5 0; do
  turn Down "run2-down-$p"
  if (( p == 3 )); then fill run2-fill-3 700 515 2 8; fi
done
quit_through_ending run2
[[ ! -s "$aside/stderr.txt" ]] || fail "without audio the program said: $(head -c 300 "$aside/stderr.txt")"
all_saved

# ---------------------------------------------------------------------------
# 3. The song damaged, duck.col made read-only, bones.col cut short.
fail_context="damaged files"
cp hueberry.mid "$aside/hueberry.mid"
head -c 3000 "$aside/hueberry.mid" >hueberry.mid
chmod 0444 duck.col
cp duck.col "$aside/duck.col"
cp bones.col "$aside/bones.col"
truncate -s 20000 bones.col
cp bones.col "$aside/bones.cut"
launch disk run3
xdotool key Return
await run3-box not_a_page_box run3-box || fail "no message for the page cut short at start-up"
xdotool key Return
cur=1
await run3-page page_is run3-page 1 || fail "the start did not go on to duck.col as it was left"
# The song is not heard; the page screen runs on, and its fills are heard.
mark=$(audio_size)
until_true 30000 audio_past $(( mark + 2 * rate_bytes )) || fail "the sound output stopped"
! heard_after 0 || fail "the damaged song was heard"
fill run3-fill-1 700 515 5 2
until_true 30000 heard_after "$mark" || fail "the fill was not heard"
turn Down run3-down-2
cmp -s duck.col "$aside/duck.col" || fail "the read-only duck.col was written"
[[ ! -e duck.col.new ]] || fail "a half-saved duck.col.new was left"
turn Up run3-up-1
# Up again meets the page cut short: its message, then the page before it.
xdotool mousemove "${up[@]}" click 1
await run3-box-again not_a_page_box run3-box-again || fail "no message for the page cut short on the way round"
same_region run3-box run3-box-again 258x100+271+233 || fail "the message on the way round is not the one at start-up"
xdotool key Return
cur=5
await run3-up-5 page_is run3-up-5 5 || fail "the page before the one cut short did not show as it was left"
quit_through_ending run3
cmp -s duck.col "$aside/duck.col" || fail "the read-only duck.col was written on the way out"
cmp -s bones.col "$aside/bones.cut" || fail "bones.col, cut short, was changed"
log_has "SavePage duck.col failed"
log_has "tried again on the way out"
log_has "LoadMidiFile reports: Error encountered when reading track chunk."
# What the read-only page holds is what the next start shows.
left[1]="run2-down-1"
chmod 0644 duck.col
cp "$aside/bones.col" bones.col
cp "$aside/hueberry.mid" hueberry.mid

# ---------------------------------------------------------------------------
# 4. The disk full while saving; no print system.
fail_context="disk full"
"$cupsd" stop "$cups"
start_on disk run4 0
fill run4-fill-0 700 515 7 3
cp bones.col "$aside/bones.col"
picture=$(find "$pictures" -name 'Bones *.png')
cp "$picture" "$aside/bones.png"
if [[ -n "$disk" ]]; then
  dd if=/dev/zero of=filler bs=64k 2>/dev/null || true
  (( $(df --output=avail -B1 . | tail -1) < 304678 )) || fail "the small disk did not fill"
else
  prlimit --pid "$app" --fsize=100000: || fail "no file size limit could be set"
fi
turn Down run4-down-1
cmp -s bones.col "$aside/bones.col" || fail "bones.col was changed by a save that could not be whole"
[[ ! -e bones.col.new ]] || fail "a half-saved bones.col.new was left"
# The picture kept before stays whole (a file size limit lets a picture through).
if [[ -n "$disk" ]]; then
  cmp -s "$picture" "$aside/bones.png" || fail "the picture kept before was changed on the full disk"
  [[ -z "$(find "$pictures" -name '*.new')" ]] || fail "a half-written picture was left"
fi
turn Up run4-up-0
if [[ -n "$disk" ]]; then rm -f filler; else prlimit --pid "$app" --fsize=unlimited: || fail "the limit stayed"; fi
turn Down run4-room-1
saved_page bones.col && ! cmp -s bones.col "$aside/bones.col" || fail "bones.col was not saved once there was room"

fail_context="no print system"
printed=$(documents | wc -l)
xdotool key p
await run4-no-printer no_printer_box run4-no-printer || fail "nothing was said with no print system"
xdotool key Return
await run4-no-printer-answered page_is run4-no-printer-answered 1 || fail "the page screen did not come back"
quit_through_ending run4
[[ "$(documents | wc -l)" == "$printed" ]] || fail "a document arrived with no print system"
all_saved

# ---------------------------------------------------------------------------
# 5. Every page as it was left; a second start brings this one forward.
fail_context="last start"
start_on disk run5 0
for p in 1 2 3 4 5 0; do turn Down "run5-down-$p"; done
fail_context="second start"
# Minimised first, so that coming forward is seen.
win=$(main_window)
xdotool windowminimize --sync "$win"
until_true 30000 bash -c "xwininfo -id $win | grep -q IsUnMapped" || fail "the window did not minimise"
second=0
timeout 30 "$build/hueberry" || second=$?
[[ "$second" == 0 ]] || fail "the second start ended with code $second"
until_true 30000 focused || fail "the running copy did not come forward"
[[ "$(main_window)" == "$win" ]] || fail "the window in front is not the running copy's"
[[ "$(xdotool search --onlyvisible --name '^Hueberry$' | wc -l)" == 1 ]] || fail "a second window was shown"
await run5-second-start page_is run5-second-start 0 || fail "the page changed with the second start"
quit_through_ending run5
all_saved

echo "whole run end-to-end: passed"
