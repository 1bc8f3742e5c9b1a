#!/usr/bin/env bash
# Coloring with the built program under a virtual 800 x 600 display, driven
# with xdotool: a click on the sky fills it on screen, a click given while it
# spreads changes nothing, and after q and a new start the color is still
# there. With SDL's disk audio driver the fill is heard (what was written is
# not silence); with no audio device at all the program fills the same way.
# Screenshots are kept in the artifact folder.
#
# usage: fill_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir fill
sky=(100 100) ground=(100 500)
start_color='#202022' uncolored='#EFEFEF'
open_virtual_display || fail "the virtual display did not start"
# Whether the 9 x 9 square around (x, y) is all of one color.
# Whether the page area stays as screenshot NAME shows it for a moment: a
# fill spreading changes it every 16 ms.
filled() { shows "$1" "$2" "$3" "$start_color" && settled "$1"; }

# 1. A click on the sky, and a click on the ground while the sky fills: the
#    sky takes the start color, the ground stays uncolored.
start_app page
shows page "${sky[@]}" "$uncolored" || fail "the sky was not uncolored to begin with"
xdotool mousemove "${sky[@]}" click 1 sleep 0.15 mousemove "${ground[@]}" click 1
shot filling
shoot_until filled filled filled 700 100 || fail "the sky never filled"
shows filled "${sky[@]}" "$start_color" || fail "the clicked point does not show the start color"
shows filled "${ground[@]}" "$uncolored" || fail "the click given during the fill colored the ground"

# 2. q, and a new start: the sky keeps its color.
quit_app
[[ "$code" == "0" ]] || fail "q ended the program with code $code"
start_app restarted
shows restarted "${sky[@]}" "$start_color" || fail "the color was lost between runs"
quit_app

# 3. The fill heard: SDL's disk driver writes what is played to a file.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
start_app heard
xdotool mousemove "${ground[@]}" click 1
shoot_until heard-filled filled heard-filled "${ground[@]}" || fail "the ground never filled"
quit_app
[[ -s audio.raw ]] || fail "nothing was written to the disk audio file"
# Silence is all zero bytes in the signed formats SDL_mixer asks for.
loud=$(od -An -v -tu1 audio.raw | tr -s ' ' '\n' | awk '$1 != 0 && $1 != 128 {n++} END {print n + 0}')
(( loud > 1000 )) || fail "the audio written is silence ($loud non-silent bytes)"

# 4. No audio device at all: the program fills all the same, on a fresh page.
export SDL_AUDIODRIVER=none-such
cp "$build/data/bones.col" .
start_app silent
xdotool mousemove "${sky[@]}" click 1
shoot_until silent-filled filled silent-filled 700 100 || fail "without audio the fill did not run"
shows silent-filled "${ground[@]}" "$uncolored" || fail "without audio the fill went past its lines"
quit_app
[[ "$code" == "0" ]] || fail "without audio q ended the program with code $code"

echo "fill end-to-end: passed"
