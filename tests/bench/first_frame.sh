#!/usr/bin/env bash
# Start to the first full frame under a virtual 800 x 600 display, for
# Hueberry (the delivered files, as startup.sh runs them) and, when it is
# installed, Tux Paint (its own fresh HOME, windowed at 800 x 600, no sound,
# so that it starts straight to its canvas: fullscreen under a bare X server
# without a window manager it shows nothing), each the median of RUNS starts.
#
# Method, the same for both: from the moment of the start the whole screen is
# read with xwd over and over and each picture's digest kept with its time;
# once a picture other than the empty display has stayed for 1.5 s, the
# program has settled, and its first full frame is the first picture that
# was already that settled one. The time is the picture's read's start, so
# the figure is late by up to one read (some 20 to 50 ms).
#
# usage: tests/bench/first_frame.sh [BUILD_DIR] [RUNS]
# prints: first full frame: NAME: median MS ms (runs: MS MS ...)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
work="$(mktemp -d /tmp/hueberry-first-frame.XXXXXX)"
source "$here/../support/virtual_display.sh"
xvfb="" app=""
trap '[[ -n "$app" ]] && kill -KILL "$app" 2>/dev/null; [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
open_virtual_display

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
shot() { xwd -root -silent 2>/dev/null | md5sum | cut -c1-32; }
failed_read=$(printf '' | md5sum | cut -c1-32)  # a read that failed gives nothing

# Starts the command in the background and prints the milliseconds to its
# first full frame, or "none" when it did not settle within 60 s.
first_full_frame() {
  local empty t0 t h last="" since=0 settled=""
  local -a times=() hashes=()
  empty=$(shot)
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 &
  app=$!
  while :; do
    t=$(( $(now_ms) - t0 ))
    h=$(shot)
    if [[ "$h" != "$failed_read" ]]; then
      if [[ "$h" != "$last" ]]; then
        times+=("$t") hashes+=("$h") last="$h" since="$t"
      elif [[ "$h" != "$empty" ]] && (( t - since >= 1500 )); then
        settled="$h"
        break
      fi
    fi
    (( t < 60000 )) || break
  done
  kill -TERM "$app" 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  if [[ -z "$settled" ]]; then echo none; return; fi
  local i
  for i in "${!hashes[@]}"; do
    [[ "${hashes[$i]}" == "$settled" ]] && { echo "${times[$i]}"; return; }
  done
}

report() {
  local name="$1"; shift
  local -a ok=()
  local v
  for v in "$@"; do [[ "$v" != none ]] && ok+=("$v"); done
  if (( ${#ok[@]} == 0 )); then
    echo "first full frame: $name: not measured: the screen never settled (runs: $*)"
    return
  fi
  local sorted=($(printf '%s\n' "${ok[@]}" | sort -n))
  echo "first full frame: $name: median ${sorted[$(( ${#ok[@]} / 2 ))]} ms (runs: $*)"
}

cp "$build"/data/* "$work/"
mkdir -m 0700 "$work/.runtime"
results=()
for _ in $(seq "$runs"); do
  results+=("$(cd "$work" && XDG_RUNTIME_DIR="$work/.runtime" first_full_frame "$build/hueberry")")
done
report hueberry "${results[@]}"

if command -v tuxpaint >/dev/null; then
  results=()
  for _ in $(seq "$runs"); do
    home="$(mktemp -d "$work/tuxpaint-home.XXXXXX")"
    results+=("$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
                 first_full_frame tuxpaint --nosysconfig --nosound --windowed --800x600 --nolockfile \
                 --startblank --noprint --savedir "$home/saved")")
    rm -rf "$home"
  done
  report tuxpaint "${results[@]}"
else
  echo "first full frame: tuxpaint: not measured: not installed (scripts/deps bench installs it)"
fi
