#!/usr/bin/env bash
# scripts/run without a display, as a developer on a headless machine runs it:
# it opens a virtual display of its own and takes its screenshots there, never
# on a server somebody else holds, and when no virtual display can start it
# says why and fails.
#
# A stand-in Xvfb earlier on the PATH plays the race a picked number loses: a
# server asked for a display number by name finds it taken (another server,
# started just then, holds it) and fails as Xvfb does. A server left to choose
# its own number (-displayfd) is the real one.
#
# usage: run_script_test.sh SOURCE_DIR
set -euo pipefail
src="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/e2e_common.sh"
work="$(mktemp -d /tmp/hueberry-run-script.XXXXXX)"
mkdir -m 0700 "$work/.runtime"
export XDG_RUNTIME_DIR="$work/.runtime"
real_xvfb="$(command -v Xvfb)"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"  # not the user's settings or pictures folder

mkdir -p "$work/bin"
cat >"$work/bin/Xvfb" <<STANDIN
#!/usr/bin/env bash
case " \$* " in
  *" -displayfd "*) exec "$real_xvfb" "\$@" ;;
esac
n="\${1#:}"
"$real_xvfb" ":\$n" -screen 0 800x600x24 -noreset -nolisten tcp >/dev/null 2>&1 &
echo "\$!" >"$work/other.pid"
echo "\$n" >"$work/other.display"
for _ in \$(seq 400); do DISPLAY=":\$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
echo "(EE) Fatal server error: Server is already active for display \$n" >&2
exit 1
STANDIN
chmod +x "$work/bin/Xvfb"
cleanup_other() { [[ -f "$work/other.pid" ]] && kill "$(cat "$work/other.pid")" 2>/dev/null; true; }
trap 'cleanup_other; stop_all; rm -rf "$work"' EXIT

# 1. A number taken meanwhile: scripts/run still shows Hueberry on its own display.
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" "$src/scripts/run" >"$work/run.log" 2>&1 &
run=$!
seen_elsewhere=""
while kill -0 "$run" 2>/dev/null; do
  if [[ -f "$work/other.display" ]] &&
     DISPLAY=":$(cat "$work/other.display")" xdotool search --name '^Hueberry$' >/dev/null 2>&1; then
    seen_elsewhere=1
  fi
  sleep 0.05
done
wait "$run" || fail "scripts/run failed: $(cat "$work/run.log")"
[[ -z "$seen_elsewhere" ]] || fail "Hueberry ran on a display that was somebody else's"
intro="$(grep -o '/[^ ]*1-intro.png' "$work/run.log")" || fail "no intro screenshot: $(cat "$work/run.log")"
page="$(grep -o '/[^ ]*2-page-screen.png' "$work/run.log")" || fail "no page screenshot"
(( $(convert "$intro" -format '%k' info:) > 8 )) || fail "the intro screenshot shows no intro"
awk "BEGIN{exit !($(convert "$page" -crop 660x460+70+70 +repage -fill black +opaque '#EFEFEF' \
      -fill white -opaque '#EFEFEF' -format '%[fx:mean]' info:) > 0.3)}" || fail "the page screenshot shows no page"
rm -rf "$(dirname "$intro")"

# 2. No virtual display at all: the server's own words, and a failure.
printf '#!/bin/sh\necho "(EE) Fatal server error: no screens found" >&2\nexit 1\n' >"$work/bin/Xvfb"
if env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" "$src/scripts/run" >"$work/run2.log" 2>&1; then
  fail "scripts/run succeeded without a display"
fi
grep -q 'no screens found' "$work/run2.log" || fail "the server's error was not shown: $(cat "$work/run2.log")"
echo "run_script_test: all cases passed"
