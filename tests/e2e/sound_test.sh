#!/usr/bin/env bash
# The built program's sound under a virtual display: with SDL's disk audio
# driver everything it plays lands in a file, silent until a palette button
# is chosen and the click is heard; with no audio driver at all it runs the
# same and says nothing.
#
# usage: sound_test.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
source "$here/../support/e2e_common.sh"
e2e_workdir sound
# The effects alone: the background music would be heard on the way too.
rm -f hueberry.mid
open_virtual_display || fail "the virtual display did not start"

# Whether the `count` bytes of audio.raw from byte `from` on are all silence.
silent() { cmp -s -n "$2" <(tail -c +"$(( $1 + 1 ))" audio.raw) /dev/zero; }
# Whether anything but silence was written from byte `from` on.
sound_after() {
  local size; size=$(stat -c %s audio.raw)
  (( size > $1 )) && ! silent "$1" $(( size - $1 ))
}
# Chooses group 3 until a sound follows the click (a click given before the
# page screen is up does nothing); `mark` is where the file stood before it.
click_until_heard() {
  for _ in $(seq 5); do
    mark=$(stat -c %s audio.raw)
    xdotool mousemove 289 34 click 1
    for _ in $(seq 100); do sound_after "$mark" && return 0; sleep 0.02; done
  done
  return 1
}

# 1. The disk driver: silence on the way to the page screen, then the click.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$build/hueberry" 2>stderr.txt &
app=$!
wait_for_window || fail "no Hueberry window within 5 s"
for _ in $(seq 250); do [[ -s audio.raw ]] && break; sleep 0.02; done
[[ -s audio.raw ]] || fail "the disk audio driver wrote nothing"
xdotool key Return
click_until_heard || fail "no sound reached the audio output after a palette click"
silent 0 "$mark" || fail "there was sound before the click"
kill -TERM "$app"
finish_app
[[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code"

# 2. No audio device: it starts, takes the same clicks and ends as ever, silently.
SDL_AUDIODRIVER=nonexistent "$build/hueberry" 2>stderr.txt &
app=$!
wait_for_window || fail "no Hueberry window within 5 s without audio"
xdotool key Return
sleep 0.5
xdotool mousemove 289 34 click 1 mousemove 34 157 click 1
sleep 0.3
kill -TERM "$app"
finish_app
[[ "$code" == "0" ]] || fail "without audio SIGTERM ended the program with code $code"
[[ ! -s stderr.txt ]] || fail "without audio the program said: $(head -c 300 stderr.txt)"

echo "sound end-to-end: passed"
