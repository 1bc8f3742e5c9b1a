#!/usr/bin/env bash
# The built program's music under a virtual display, with SDL's disk audio
# driver writing everything it plays to a file: the song is heard within a
# second of the intro; with the music file missing or damaged the program
# runs on, silently, and ends as ever.
#
# usage: music_test.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
source "$here/../support/e2e_common.sh"
e2e_workdir music
open_virtual_display || fail "the virtual display did not start"

# The mixer's output: 16-bit stereo frames at 44100 Hz, 4 bytes a frame.
rate_bytes=$(( 44100 * 4 ))
# The first byte offset at or after `from` of a sample louder than -40 dB
# (328 of 32767), or nothing.
first_loud() {
  tail -c +"$(( $1 + 1 ))" audio.raw | od -An -v -t d2 -w4 |
    awk -v from="$1" '{ for (i = 1; i <= NF; i++) if ($i > 328 || $i < -328) { print from + (NR - 1) * 4; exit } }' ||
    true  # awk leaving early breaks the pipe behind it
}
start() {
  rm -f audio.raw
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$build/hueberry" 2>stderr.txt &
  app=$!
  wait_for_window || fail "no Hueberry window within 5 s"
}

# 1. The song: audible within a second of audio from the moment the intro is up.
start
mark=$(stat -c %s audio.raw 2>/dev/null || echo 0)
loud=""
for _ in $(seq 250); do
  size=$(stat -c %s audio.raw 2>/dev/null || echo 0)
  loud=$(first_loud "$mark")
  [[ -n "$loud" ]] && break
  (( size > mark + 2 * rate_bytes )) && break
  sleep 0.02
done
[[ -n "$loud" ]] || fail "no music in the first two seconds of audio after the intro appeared"
after_ms=$(( (loud - mark) * 1000 / rate_bytes ))
(( after_ms <= 1000 )) || fail "the music began ${after_ms} ms of audio after the intro appeared"
kill -TERM "$app"
finish_app
[[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code"
echo "music began ${after_ms} ms of audio after the intro appeared (audio at the intro: $(( mark * 1000 / rate_bytes )) ms, first note at $(( loud * 1000 / rate_bytes )) ms)"

# 2. No song, then a damaged one: the intro, the page screen, silence, the usual end.
for song in missing damaged; do
  fail_context="$song song"
  rm -f hueberry.mid
  [[ "$song" == damaged ]] && printf 'MThd\0\0\0\6\0\1\0\3\0\140MTrk\0\0\1\0' > hueberry.mid
  start
  xdotool key Return
  # About two seconds of audio, on the page screen.
  base=$(stat -c %s audio.raw 2>/dev/null || echo 0)
  for _ in $(seq 250); do
    (( $(stat -c %s audio.raw 2>/dev/null || echo 0) > base + 2 * rate_bytes )) && break
    sleep 0.02
  done
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  [[ -z "$(first_loud 0)" ]] || fail "something was heard"
  kill -TERM "$app"
  finish_app
  [[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code"
done

echo "music end-to-end: passed"
