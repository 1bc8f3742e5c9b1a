#!/usr/bin/env bash
# The fill's computing per pixel, and a full-page fill and a clear frame by
# frame: bench_fill headless once, then under a virtual display of each size
# with the default renderer.
#
# usage: tests/bench/fill.sh [BUILD_DIR] [SIZES...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
shift || true
sizes=("$@")
(( ${#sizes[@]} )) || sizes=(800x600 1920x1080)
bench="$build/tests/bench/bench_fill"
args=(--benchmark_min_time=0.5 --benchmark_format=console)

source "$here/../support/virtual_display.sh"
xvfb=""
trap '[[ -n "$xvfb" ]] && kill $xvfb 2>/dev/null' EXIT

echo "== headless"
HUEBERRY_HEADLESS=1 "$bench" "${args[@]}" 2>/dev/null | grep -E '^(backend|fill|clear|FillCompute)'
for size in "${sizes[@]}"; do
  open_virtual_display "$size"
  echo "== $size"
  "$bench" --benchmark_filter=NONE 2>/dev/null | grep -E '^(backend|fill|clear)'
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
