#!/usr/bin/env bash
# The music's cost while the song plays, beside FluidSynth's own player on the
# same SoundFont and song, in one run:
#   1. the sequencer alone on the multimedia timer (no synthesizer): how late
#      each event goes out after its due time, and its CPU per second of music;
#   2. the whole program on the page screen under a virtual display, audio to
#      SDL's disk driver: CPU per second of music, by thread, resident memory,
#      and the level of what it played over the same seconds (the disk
#      driver's file: the mixed output as the device would get it);
#   3. FluidSynth's own player, `fluidsynth -ni SOUNDFONT SONG`, rendering to
#      its file driver (paced as a sound card is) into /dev/null;
#   4. the same player without a song: what its synthesizer costs idle.
#   5. the mix the audio device gets on the page screen (tests/e2e/mix_test.sh
#      --figures): the music's level against a fill sound's, the mix's peak,
#      the step where a fill's loop stops;
#   6. where the built-in synthesizer places the notes it is sent, against
#      their sending times (bench_mm's note placement);
#   7. the audio thread's work for 30 s of the song (the synthesizer and the
#      output's mixer) on a clock of its own, which no other load moves
#      (bench_music_render).
#
# usage: tests/bench/music.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
secs="${2:-10}"
song="$build/data/hueberry.mid"
soundfont=""
for f in /usr/share/sounds/sf3/default-GM.sf3 /usr/share/sounds/sf2/default-GM.sf2 \
         /usr/share/sounds/sf2/TimGM6mb.sf2; do
  [[ -e "$f" ]] && { soundfont="$f"; break; }
done

source "$here/../support/virtual_display.sh"
xvfb="" pid="" work="$(mktemp -d /tmp/hueberry-music-bench.XXXXXX)"
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# CPU time in ns of a thread (its scheduler's own count, to the nanosecond:
# /proc's user and system ticks come in hundredths of a second, a tenth of
# the figure measured here), and of a process as the sum of its threads'.
thread_ns() { awk '{ print $1 }' "$1/schedstat" 2>/dev/null || echo 0; }
process_ns() { local t sum=0; for t in "/proc/$1"/task/*; do sum=$(( sum + $(thread_ns "$t") )); done; echo "$sum"; }
# Measures `pid` over `secs` seconds: the whole process, then each thread by name.
measure() {
  local name="$1" t
  local total0; total0=$(process_ns "$pid")
  declare -A t0
  for t in /proc/"$pid"/task/*; do t0[$t]=$(thread_ns "$t"); done
  local wall0; wall0=$(date +%s%N)
  sleep "$secs"
  local total1; total1=$(process_ns "$pid")
  local wall=$(( $(date +%s%N) - wall0 ))
  awk -v n="$name" -v d=$(( total1 - total0 )) -v w="$wall" \
    'BEGIN { printf "%s: CPU %.1f ms per second of music (%.2f%% of a core)\n", n, d / w * 1000, d * 100 / w }'
  # Each thread that ran: the main thread is called main here; the timer's
  # threads carry the program's name, SDL's audio thread (where the
  # synthesizer renders) its own.
  for t in /proc/"$pid"/task/*; do
    local c d; c=$(cat "$t/comm" 2>/dev/null) || continue
    [[ "${t##*/}" == "$pid" ]] && c="main"
    d=$(( $(thread_ns "$t") - ${t0[$t]:-0} ))
    (( d > 0 )) || continue
    awk -v c="$c" -v id="${t##*/}" -v d="$d" -v w="$wall" \
      'BEGIN { printf "    thread %-7s %-14s %6.2f ms/s\n", id, c, d / w * 1000 }'
  done
  grep -E '^(VmRSS|VmHWM)' "/proc/$pid/status" | awk -v n="$name" '{ printf "%s: %s %.1f MB\n", n, $1, $2 / 1024 }'
}

echo "== song $song, SoundFont ${soundfont:-none}, ${secs} s"
echo "== 1. the sequencer alone"
"$build/tests/bench/bench_music_timing" "$song" "$secs"

open_virtual_display
cp "$build"/data/* "$work/"
cd "$work"
echo "== 2. the program on the page screen"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/output.raw" "$build/hueberry" 2>/dev/null &
pid=$!
wait_for_window || { echo "no Hueberry window"; exit 1; }
xdotool key Return
sleep 2  # the SoundFont in, the page screen up
played=$(stat -c %s "$work/output.raw" 2>/dev/null || echo 0)
measure hueberry
kill -TERM "$pid"; wait "$pid" 2>/dev/null || true; pid=""
# 44.1 kHz 16-bit stereo, as the output opens; only what the measured seconds played.
if [[ -x "$build/tests/bench/bench_sound" ]]; then
  echo "hueberry: music $("$build/tests/bench/bench_sound" --levels "$work/output.raw" "$(awk -v b="$played" 'BEGIN { print b / 176400 }')")"
fi

if command -v fluidsynth >/dev/null && [[ -n "$soundfont" ]]; then
  echo "== 3. FluidSynth's own player"
  fluidsynth -ni -q -a file -o audio.file.name=/dev/null "$soundfont" "$song" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  measure fluidsynth
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
  echo "== 4. FluidSynth without a song"
  # Its shell, reading a pipe that this script holds open, keeps it running.
  mkfifo "$work/shell"
  fluidsynth -n -q -a file -o audio.file.name=/dev/null "$soundfont" <"$work/shell" >/dev/null 2>&1 &
  pid=$!
  exec 7>"$work/shell"
  sleep 2
  measure "fluidsynth without a song"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
  exec 7>&-
else
  echo "fluidsynth: not measured: ${soundfont:+no fluidsynth}${soundfont:-no SoundFont}"
fi

echo "== 5. the mix on the page screen"
"$here/../e2e/mix_test.sh" "$build" --figures "${AUDIO_LEVELS:-$build/tests/audio_levels}" ||
  echo "mix: not measured (mix_test.sh failed)"
echo "== 6. note placement in the synthesizer's output"
if [[ -x "$build/tests/bench/bench_mm" ]]; then
  "$build/tests/bench/bench_mm" --benchmark_filter=NotePlacement 2>/dev/null | grep NotePlacement || true
else
  echo "note placement: not measured: no $build/tests/bench/bench_mm"
fi
echo "== 7. the audio thread's work on a clock of its own"
if [[ -x "$build/tests/bench/bench_music_render" ]]; then
  "$build/tests/bench/bench_music_render" "$song" 30
else
  echo "music render: not measured: no $build/tests/bench/bench_music_render"
fi
