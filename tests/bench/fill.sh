#!/usr/bin/env bash
# The fill's computing per pixel, and a full-page fill and a clear frame by
# frame: bench_fill headless once, then under a virtual display of each size
# with the default renderer; at the end a summary, a line per animation and
# size: the frame work (from the end of one tick wait to the start of the
# next) and the frames shown late. HB_BENCH_FRAMES=1 lists every frame.
#
# usage: tests/bench/fill.sh [BUILD_DIR] [SIZES...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
shift || true
sizes=("$@")
(( ${#sizes[@]} )) || sizes=(800x600 1920x1080 3840x2160)
bench="$build/tests/bench/bench_fill"
args=(--benchmark_min_time=0.5 --benchmark_format=console)

source "$here/../support/virtual_display.sh"
xvfb=""
summary="$(mktemp)"
trap '[[ -n "$xvfb" ]] && kill $xvfb 2>/dev/null; rm -f "$summary"' EXIT
echo "== headless"
HUEBERRY_HEADLESS=1 "$bench" "${args[@]}" 2>/dev/null | tee -a "$summary" | grep -E '^(backend|fill|clear|FillCompute|frame )'
for size in "${sizes[@]}"; do
  open_virtual_display "$size"
  echo "== $size"
  HB_BENCH_DISPLAY="$size" "$bench" --benchmark_filter=NONE 2>/dev/null | tee -a "$summary" |
    grep -E '^(backend|fill|clear|frame )'
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
echo "== summary"
grep -E '^summary' "$summary" | sed 's/^summary //'
