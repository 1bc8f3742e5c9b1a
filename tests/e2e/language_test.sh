#!/usr/bin/env bash
# The built program speaks the desktop's language with nothing set but the
# locale: under LANG=de_DE.UTF-8 (whether or not this system has that locale
# generated) the page screen's buttons and title are the German ones the
# build drew and the missing page's message box says it in German; under
# LANG=ja_JP.UTF-8, which has no catalog, every screen is the English one,
# pixel for pixel. Screenshots are kept in the artifact folder.
#
# usage: language_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
gen="$build/resources/gen"

# Whether CROP (WxH+X+Y) of shot NAME is exactly the bitmap FILE (its CROP2 part, whole unless told).
crop_is() {
  local diff
  diff=$(compare -metric AE "$out/$1.png[$2]" "$3${4:+[$4]}" null: 2>&1 || true)
  [[ "${diff%% *}" == "0" ]]
}
# Whether the whole of shots A and B is alike.
same_screen() { same_region "$1" "$2" 800x600+0+0; }
# The screen has changed from the page screen A to B, and B stays.
box_settled() { ! same_region "$1" "$2" 800x600+0+0 && settled "$2" 800x600+0+0; }

# One run: LANG as given, the duck page missing. The page screen, then Down
# to the duck: the message box.
run_in() {
  local lang="$1" tag="$2"
  fail_context="LANG=$lang"
  e2e_workdir "language-$tag"
  rm -f duck.col
  open_virtual_display || fail "the virtual display did not start"
  unset LANGUAGE LC_ALL LC_MESSAGES
  LANG="$lang" HUEBERRY_LOG=1 "$build/hueberry" &
  app=$!
  wait_for_window || fail "no Hueberry window within 10 s"
  xdotool key Return
  shoot_until "$tag-page-screen" page_shown "$tag-page-screen" || fail "the page screen never showed"
  xdotool key Down
  # the program logs what the box says just before it shows it
  until_true 10000 grep -qa 'Told:' log.txt || fail "no message box"
  shoot_until "$tag-message-box" box_settled "$tag-page-screen" "$tag-message-box" || fail "no message box shown"
  told=$(grep -a 'Told:' log.txt | tr -d '\r' | sed 's/.*Told: //' | iconv -f CP1252 -t UTF-8 || true)
  xdotool key Return
  sleep 0.2
  quit_app
  stop_all
  cd /
  rm -rf "$work"
  work=""
}

run_in en_US.UTF-8 en
[[ "$told" == "The file duck.col is missing." ]] || fail "the English box said: $told"

run_in de_DE.UTF-8 de
# the buttons' words and the first page's title, as the build drew them in German
crop_is de-page-screen 96x45+12+12 "$gen/QuitBtn.de.bmp" || fail "Quit is not the German button"
crop_is de-page-screen 79x45+318+12 "$gen/PrintBtn.de.bmp" || fail "Print is not the German button"
crop_is de-page-screen 79x45+403+12 "$gen/ClearBtn.de.bmp" || fail "Clear is not the German button"
crop_is de-page-screen 86x10+330+561 "$gen/Titles.de.bmp" 86x10+0+100 || fail "the title is not the German BONES"
crop_is en-page-screen 96x45+12+12 "$gen/QuitBtn.bmp" || fail "the English run's Quit is not the English button"
[[ "$told" == "Die Datei duck.col fehlt." ]] || fail "the German box said: $told"
same_region en-message-box de-message-box 800x600+0+0 && fail "the German message box looks like the English one"

run_in ja_JP.UTF-8 ja
[[ "$told" == "The file duck.col is missing." ]] || fail "the box under ja_JP said: $told"
same_screen en-page-screen ja-page-screen || fail "the page screen under ja_JP is not the English one"
same_screen en-message-box ja-message-box || fail "the message box under ja_JP is not the English one"
echo "German under LANG=de_DE.UTF-8, English under LANG=ja_JP.UTF-8"
