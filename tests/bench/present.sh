#!/usr/bin/env bash
# The present time per frame by display size and way of presenting, and an
# empty peek's cost on each backend: bench_present headless once, then under
# a virtual display of each size the default way (on X, the image shared with
# the server) and with the GL renderer (Mesa's software GL under Xvfb).
#
# usage: tests/bench/present.sh [BUILD_DIR] [SIZES...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
shift || true
sizes=("$@")
(( ${#sizes[@]} )) || sizes=(800x600 1366x768 1920x1080 3840x2160)
bench="$build/tests/bench/bench_present"
args=(--benchmark_min_time=0.5 --benchmark_format=console)

source "$here/../support/virtual_display.sh"
xvfb=""
trap '[[ -n "$xvfb" ]] && kill $xvfb 2>/dev/null' EXIT

echo "== headless"
HUEBERRY_HEADLESS=1 "$bench" "${args[@]}" --benchmark_filter=EmptyPeek 2>/dev/null | grep -E '^EmptyPeek'
for size in "${sizes[@]}"; do
  open_virtual_display "$size"
  for way in default opengl; do
    echo "== $size $way"
    # SDL's software renderer is not asked for by name: the default way does better.
    SDL_RENDER_DRIVER=$([[ $way == default ]] && echo software || echo "$way") "$bench" "${args[@]}" 2>/dev/null |
      grep -E '^(EmptyPeek|Present|ServerCopy)'
  done
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
