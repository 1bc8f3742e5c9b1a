#!/usr/bin/env bash
# Start to the first full frame under a virtual 800 x 600 display, for
# Hueberry (a copy of the delivered files, with a single-copy lock of its
# own) and, when it is installed, Tux Paint (its own fresh HOME, windowed at
# 800 x 600, no sound, so that it starts straight to its canvas: fullscreen
# under a bare X server without a window manager it shows nothing), each the
# median of RUNS starts. Beside it, from the same reads, the first picture:
# the first moment the screen shows anything but the empty display. Tux Paint
# shows its title with a progress bar within a second and reaches its canvas
# only once it has loaded its brushes, stamps, magic tools and their sounds,
# some five seconds later: its first picture is no start-up a child can use.
# (A fresh HOME costs it nothing: it writes no cache there, and a HOME kept
# from run to run starts as slowly.) And for Hueberry, how long a second
# start takes, while the first runs, to ask it to come forward and end.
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
#         first picture: NAME: median MS ms (runs: MS MS ...)
#         second start: hueberry: median MS ms (runs: MS MS ...)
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
# first full frame, or "none" when it did not settle within 60 s, then to its
# first picture ("none" too when there was none), then its resident memory
# once settled in MB ("none" without). With `second` set, once settled, the
# time a second start of the same command takes to end follows.
first_full_frame() {
  local empty t0 t h last="" since=0 settled="" first="none" again="" rss="none"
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
        [[ "$first" == none && "$h" != "$empty" ]] && first="$t"
      elif [[ "$h" != "$empty" ]] && (( t - since >= 1500 )); then
        settled="$h"
        break
      fi
    fi
    (( t < 60000 )) || break
  done
  if [[ -n "$settled" ]]; then
    rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$app/status" 2>/dev/null || true)
    rss=${rss:-none}
  fi
  if [[ -n "${second:-}" && -n "$settled" ]]; then
    t=$(now_ms)
    "$@" >/dev/null 2>&1 || true
    again=$(( $(now_ms) - t ))
  fi
  kill -TERM "$app" 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  if [[ -z "$settled" ]]; then echo "none $first none"; return; fi
  local i
  for i in "${!hashes[@]}"; do
    [[ "${hashes[$i]}" == "$settled" ]] && { echo "${times[$i]} $first $rss $again"; return; }
  done
}

# report WHAT NAME VALUES...: the median of the values other than "none"
# (in ms, or in the unit $unit names).
report() {
  local what="$1" name="$2"; shift 2
  local -a ok=()
  local v
  for v in "$@"; do [[ "$v" != none ]] && ok+=("$v"); done
  if (( ${#ok[@]} == 0 )); then
    echo "$what: $name: not measured: the screen never settled (runs: $*)"
    return
  fi
  local sorted=($(printf '%s\n' "${ok[@]}" | sort -g))
  echo "$what: $name: median ${sorted[$(( ${#ok[@]} / 2 ))]} ${unit:-ms} (runs: $*)"
}
# Reports the full frames, the first pictures and any second starts of
# `runs` lines "FULL FIRST RSS [AGAIN]".
report_all() {
  local name="$1"; shift
  local -a full=() first=() rss=() again=()
  local line f p m a
  for line in "$@"; do
    read -r f p m a <<<"$line"
    full+=("$f") first+=("${p:-none}") rss+=("${m:-none}")
    [[ -n "${a:-}" ]] && again+=("$a")
  done
  report "first full frame" "$name" "${full[@]}"
  report "first picture" "$name" "${first[@]}"
  unit=MB report "resident memory at the first full frame" "$name" "${rss[@]}"
  (( ${#again[@]} == 0 )) || report "second start" "$name" "${again[@]}"
}

cp "$build"/data/* "$work/"
mkdir -m 0700 "$work/.runtime"
results=()
for _ in $(seq "$runs"); do
  results+=("$(cd "$work" && XDG_RUNTIME_DIR="$work/.runtime" second=1 first_full_frame "$build/hueberry")")
done
report_all hueberry "${results[@]}"

if command -v tuxpaint >/dev/null; then
  results=()
  for _ in $(seq "$runs"); do
    home="$(mktemp -d "$work/tuxpaint-home.XXXXXX")"
    results+=("$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
                 first_full_frame tuxpaint --nosysconfig --nosound --windowed --800x600 --nolockfile \
                 --startblank --noprint --savedir "$home/saved")")
    rm -rf "$home"
  done
  report_all tuxpaint "${results[@]}"
else
  echo "first full frame: tuxpaint: not measured: not installed (scripts/deps bench installs it)"
fi
