#!/usr/bin/env bash
# Whole-program figures under a virtual 800 x 600 display: the time from start
# to the first intro frame on screen (the window is shown with its first
# picture), as the median of RUNS starts, the time a second start takes to
# end while a copy runs, and the resident memory once the page screen is up.
# With Tux Paint installed (scripts/deps bench), each run also starts it on the
# same display, and both are timed to their first picture: the moment the
# screen first shows anything but the empty display, sampled with xwd (about
# every 20 ms, the same for both).
#
# usage: tests/bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
work="$(mktemp -d /tmp/hueberry-bench.XXXXXX)"
cp "$build"/data/* "$work/"
cd "$work"
# A single-copy lock of its own, apart from any copy already running.
mkdir -m 0700 "$work/.runtime"
export XDG_RUNTIME_DIR="$work/.runtime"

source "$here/../support/virtual_display.sh"
xvfb=""
trap '[[ -n "$xvfb" ]] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
open_virtual_display

blank="$(xwd -root -silent | md5sum)"
# Milliseconds from `t0` until the screen shows a picture; nothing after 10 s.
first_picture() {
  local t0="$1" end=$(( $(date +%s%N) + 10000000000 ))
  until [[ "$(xwd -root -silent 2>/dev/null | md5sum)" != "$blank" ]]; do
    (( $(date +%s%N) < end )) || return 1
  done
  echo $(( ($(date +%s%N) - t0) / 1000000 ))
}
# Waits until the screen is empty again (a window that has gone may linger).
empty_screen() {
  local i
  for i in $(seq 200); do
    [[ "$(xwd -root -silent 2>/dev/null | md5sum)" == "$blank" ]] && return 0
    sleep 0.01
  done
}
median() { local s; s=($(printf '%s\n' "$@" | sort -n)); echo "${s[$(( $# / 2 ))]}"; }

peer="" peerTimes=() pictures=()
command -v tuxpaint >/dev/null && peer=tuxpaint
mkdir -p "$work/.peer"
times=() seconds=()
for _ in $(seq "$runs"); do
  empty_screen
  t0=$(date +%s%N)
  "$build/hueberry" &
  app=$!
  wait_for_window
  t1=$(date +%s%N)
  times+=($(( (t1 - t0) / 1000000 )))
  pictures+=($(first_picture "$t0" || echo 10000))
  sleep 0.3
  xdotool key Return
  sleep 1
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$app/status")
  # A second start while this one runs: how long until it has asked this one
  # to come forward and ended.
  t2=$(date +%s%N)
  "$build/hueberry"
  seconds+=($(( ($(date +%s%N) - t2) / 1000000 )))
  kill -TERM "$app"
  wait "$app" || true
  if [[ -n "$peer" ]]; then
    empty_screen
    # A home of its own: no settings of this machine's user, sound to nowhere,
    # and no lock file, which would refuse a start soon after the last.
    t0=$(date +%s%N)
    HOME="$work/.peer" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null tuxpaint --nolockfile >/dev/null 2>&1 &
    other=$!
    peerTimes+=($(first_picture "$t0" || echo 10000))
    kill -KILL "$other" 2>/dev/null || true
    wait "$other" 2>/dev/null || true
    empty_screen
  fi
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to first intro frame (ms): ${times[*]}; median ${sorted[$(( runs / 2 ))]}"
sorted=($(printf '%s\n' "${seconds[@]}" | sort -n))
echo "a second start, to its end (ms): ${seconds[*]}; median ${sorted[$(( runs / 2 ))]}"
echo "resident memory with the page screen up: $(( rss / 1024 )) MB"
echo "start-up to the first picture on screen (ms): ${pictures[*]}; median $(median "${pictures[@]}")"
if [[ -n "$peer" ]]; then
  echo "Tux Paint, start-up to its first picture (ms): ${peerTimes[*]}; median $(median "${peerTimes[@]}")"
  awk -v a="$(median "${pictures[@]}")" -v b="$(median "${peerTimes[@]}")" \
    'BEGIN { printf "first picture, Hueberry / Tux Paint: %.2f\n", a / b }'
else
  echo "Tux Paint is not installed (scripts/deps bench): no ratio"
fi
