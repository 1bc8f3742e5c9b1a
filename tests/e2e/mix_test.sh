#!/usr/bin/env bash
# The mixed sound the audio device gets from the built program (SDL's disk
# driver writes exactly that) under a virtual display, on the page screen:
#   1. the music's level sits 6 to 14 dB under a fill's start sound;
#   2. music and fill sounds together never reach full scale;
#   3. the fill's loop, stopped when the fill ends, fades out: no step from
#      one sample to the next larger than the loop's own.
# Prints the figures. With `--figures` it only prints them, failing on nothing
# (the music benchmark runs it so against any build).
#
# usage: mix_test.sh BUILD_DIR [--figures] [AUDIO_LEVELS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
figures_only=""; [[ "${2:-}" == --figures ]] && figures_only=1
levels="${3:-$build/tests/audio_levels}"
source "$here/../support/e2e_common.sh"
e2e_workdir mix
open_virtual_display || fail "the virtual display did not start"
sky=(100 100)
rate_bytes=$(( 44100 * 4 ))
check() { [[ -n "$figures_only" ]] || "$@"; }
size() { stat -c %s audio.raw 2>/dev/null || echo 0; }
# Waits until the recording holds `ms` more milliseconds than at byte `from`.
record_until() {
  local want=$(( $1 + $2 * rate_bytes / 1000 ))
  for _ in $(seq 1000); do (( $(size) >= want )) && return 0; sleep 0.02; done
  return 1
}
ms_at() { echo $(( $1 * 1000 / rate_bytes )); }
# RMS PEAK STEP FROM_MS TO_MS of a stretch, in dBFS and ms.
levels_of() { "$levels" audio.raw "$@"; }
# Starts the program on the disk driver and passes the intro; `page` is the
# byte of the recording where the page screen came.
start() {
  rm -f audio.raw
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$build/hueberry" 2>stderr.txt &
  app=$!
  wait_for_window || fail "no Hueberry window within 5 s"
  record_until 0 300 || fail "the disk audio driver wrote nothing"
  xdotool key Return
  sleep 1
  page=$(size)
}
stop() {
  kill -TERM "$app"
  finish_app
  [[ "$code" == "0" ]] || fail "SIGTERM ended the program with code $code"
}
gt() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# 1. The effects alone: a fill of the sky; its start sound over its first
#    400 ms (the loop follows at 450 ms), then the loop and its end.
cp hueberry.mid song.mid
rm hueberry.mid
start
xdotool mousemove "${sky[@]}" click 1
record_until "$page" 4000 || fail "the recording stopped"
read -r _ _ _ onset _ < <(levels_of "$(ms_at "$page")" 100000 --sounding)
read -r fill_rms fill_peak _ _ _ < <(levels_of "$onset" $(( onset + 400 )))
read -r _ _ _ _ end < <(levels_of $(( onset + 600 )) 100000 --sounding)
read -r _ _ loop_step _ _ < <(levels_of $(( onset + 600 )) $(( end - 20 )))
read -r _ _ cut_step _ _ < <(levels_of $(( end - 20 )) $(( end + 50 )))
stop
echo "fill start sound: RMS $fill_rms dBFS, peak $fill_peak dBFS"
if (( end - onset > 700 )); then
  echo "fill loop: largest step $loop_step dBFS while it plays, $cut_step dBFS where it stops"
  check gt "$(awk -v s="$loop_step" 'BEGIN { print s + 1 }')" "$cut_step" || fail "the loop stopped with a step of $cut_step dBFS (its own: $loop_step)"
else
  echo "fill loop: the fill ended before its loop began (${end} ms)"
fi

# 2. The music on the page screen, five seconds of it; then a fill over it.
mv song.mid hueberry.mid
cp "$build"/data/*.col .  # the sky uncolored again
start
record_until "$page" 6000 || fail "the recording stopped"
read -r music_rms music_peak _ _ _ < <(levels_of $(( $(ms_at "$page") + 1000 )) $(( $(ms_at "$page") + 6000 )))
mark=$(size)
xdotool mousemove "${sky[@]}" click 1
record_until "$mark" 3000 || fail "the recording stopped"
read -r _ mix_peak _ _ _ < <(levels_of "$(ms_at "$page")" 100000)
stop
under=$(awk -v f="$fill_rms" -v m="$music_rms" 'BEGIN { printf "%.1f", f - m }')
echo "music: RMS $music_rms dBFS, peak $music_peak dBFS, $under dB under the fill sound"
echo "music and fill together: peak $mix_peak dBFS"
check gt "$music_rms" -100 || fail "no music was heard"
check gt "$under" 6 || fail "the music is only $under dB under the fill sound"
check gt 14 "$under" || fail "the music is $under dB under the fill sound"
check gt -0.1 "$mix_peak" || fail "the mix reached full scale ($mix_peak dBFS)"
[[ -n "$figures_only" ]] || echo "mix end-to-end: passed"
