#!/usr/bin/env bash
# Whole-program figures under a virtual 800 x 600 display: the time from start
# to the first intro frame on screen (the window is shown with its first
# picture), as the median of RUNS starts, and the resident memory once the
# page screen is up.
#
# usage: tests/bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
work="$(mktemp -d /tmp/hueberry-bench.XXXXXX)"
cp "$build"/data/* "$work/"
cd "$work"

display=":$(( 700 + $$ % 200 ))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY="$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

times=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$build/hueberry" &
  app=$!
  # xdotool's own --sync polls only twice a second; ask every few milliseconds.
  until xdotool search --onlyvisible --name '^Hueberry$' >/dev/null 2>&1; do sleep 0.005; done
  t1=$(date +%s%N)
  times+=($(( (t1 - t0) / 1000000 )))
  sleep 0.3
  xdotool key Return
  sleep 1
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$app/status")
  kill -TERM "$app"
  wait "$app" || true
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to first intro frame (ms): ${times[*]}; median ${sorted[$(( runs / 2 ))]}"
echo "resident memory with the page screen up: $(( rss / 1024 )) MB"
