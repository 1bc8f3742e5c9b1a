# Shared by the end-to-end scripts that drive the built program on a virtual
# display. Source it with `build` (the build folder) and `out` (where the
# screenshots go; may be unset for a script that takes none). It defines:
#   e2e_workdir TAG       a fresh folder holding the delivered files, made the
#                         current one, and the locale English (LANG=C.UTF-8);
#                         the folder goes, with the program, the window
#                         manager and the display, when the script ends
#   fail MSG              ends the script with MSG ($fail_context, if set, names the case)
#   now_ms                milliseconds of the clock
#   shot NAME             the screen as $out/NAME.png
#   share NAME CROP COLOR the share of CROP's pixels in NAME that are COLOR
#   until_true MS CHECK...  waits up to MS milliseconds for CHECK to pass
#   shoot_until NAME CHECK...  takes NAME until CHECK passes, for up to 10 s
#   start_openbox         starts the window manager (`wm`) and waits until it runs
#   finish_app            waits up to 10 s for $app to end; `code` is its exit code
#   shows NAME X Y COLOR  whether the 9 x 9 square around (X, Y) in NAME is all COLOR
#   page_shown NAME       whether NAME shows the page screen (its page mostly uncolored)
#   settled NAME          whether the page in NAME is still the same a moment later
#   start_app NAME        starts the program, passes the intro and waits for the page as NAME
#   quit_app              quits through the ending screen; the program must end with 0
# and everything of virtual_display.sh.

source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

xvfb="" app="" wm="" work=""
stop_all() {
  [[ -n "$app" ]] && kill -KILL "$app" 2>/dev/null || true
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  app="" wm="" xvfb=""
}
trap 'stop_all; [[ -n "$work" ]] && rm -rf "$work"' EXIT

e2e_workdir() {
  work="$(mktemp -d "/tmp/hueberry-$1.XXXXXX")"
  cp "$build"/data/* "$work/"
  cd "$work"
  # The program's single-copy lock is the user's: a folder of its own keeps
  # this script's copies apart from those of any other run.
  mkdir -m 0700 "$work/.runtime"
  export XDG_RUNTIME_DIR="$work/.runtime"
  # Nor are the user's settings and pictures the script's: a config folder of
  # its own, which puts the pictures kept in the work folder.
  mkdir -p "$work/.config"
  echo "XDG_PICTURES_DIR=\"$work/Pictures\"" >"$work/.config/user-dirs.dirs"
  export XDG_CONFIG_HOME="$work/.config"
  # English, whatever the machine's locale: a script that wants a language names it.
  unset LANGUAGE LC_ALL LC_MESSAGES
  export LANG=C.UTF-8
}

fail() { echo "FAIL${fail_context:+ ($fail_context)}: $*"; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
shot() { xwd -root -silent | convert xwd:- "$out/$1.png"; }
share() { convert "$out/$1.png" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
            -format '%[fx:mean]' info:; }
until_true() {
  local end=$(( $(now_ms) + $1 ))
  shift
  until "$@"; do
    (( $(now_ms) < end )) || return 1
    sleep 0.05
  done
}
start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  local end=$(( $(now_ms) + 20000 ))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    (( $(now_ms) < end )) || fail "openbox did not start"
    kill -0 "$wm" 2>/dev/null || fail "openbox ended"
    sleep 0.05
  done
}
shoot_until() {
  local name="$1" end=$(( $(now_ms) + 10000 ))
  shift
  until shot "$name" && "$@"; do
    (( $(now_ms) < end )) || return 1
    sleep 0.1
  done
}
finish_app() {
  code=0
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the program did not end"
  wait "$app" || code=$?
  app=""
}
shows() { awk "BEGIN{exit !($(share "$1" "9x9+$(( $2 - 4 ))+$(( $3 - 4 ))" "$4") == 1)}"; }
page_shown() { awk "BEGIN{exit !($(share "$1" 660x460+70+70 '#EFEFEF') > 0.3)}"; }
# Whether shots A and B show region CROP (WxH+X+Y, 660x460+70+70 unless told) alike.
same_region() {
  local diff
  diff=$(compare -metric AE "$out/$1.png" "$out/$2.png" -crop "${3:-660x460+70+70}" null: 2>&1 || true)
  [[ "${diff%% *}" == "0" ]]
}
# Shot NAME's region CROP no longer changes: a fill is over.
settled() {
  sleep 0.2
  shot "$1-again"
  same_region "$1" "$1-again" "${2:-660x460+70+70}"
}
start_app() {
  "$build/hueberry" &
  app=$!
  wait_for_window || fail "no Hueberry window within 10 s"
  xdotool key Return
  shoot_until "$1" page_shown "$1" || fail "the page screen never showed"
}
# q, then Enter on the ending screen until the program has gone (Enter does
# nothing on the page screen, so one pressed early is harmless).
quit_app() {
  xdotool key q
  for _ in $(seq 50); do
    kill -0 "$app" 2>/dev/null || break
    xdotool key Return 2>/dev/null || true
    sleep 0.2
  done
  finish_app
  [[ "$code" == 0 ]] || fail "the program ended with code $code"
}
