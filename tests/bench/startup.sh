#!/usr/bin/env bash
# Whole-program figures under a virtual 800 x 600 display: the time from start
# to the first intro frame on screen (the window is shown with its first
# picture), as the median of RUNS starts, the time a second start takes to
# end while a copy runs, and the resident memory once the page screen is up.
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

times=() seconds=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$build/hueberry" &
  app=$!
  wait_for_window
  t1=$(date +%s%N)
  times+=($(( (t1 - t0) / 1000000 )))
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
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to first intro frame (ms): ${times[*]}; median ${sorted[$(( runs / 2 ))]}"
sorted=($(printf '%s\n' "${seconds[@]}" | sort -n))
echo "a second start, to its end (ms): ${seconds[*]}; median ${sorted[$(( runs / 2 ))]}"
echo "resident memory with the page screen up: $(( rss / 1024 )) MB"
