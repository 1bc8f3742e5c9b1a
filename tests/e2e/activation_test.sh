#!/usr/bin/env bash
# The program's activation follows the desktop under a window manager: it is
# deactivated once when minimised or when another program's window is
# activated, and activated once when it comes back; a dialog of its own
# changes nothing. What the program was told is read from its diagnostics
# log, which has a line for every WM_ACTIVATEAPP (the layer sends one to each
# top-level window; only the main window's procedure writes it).
#
# usage: activation_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir activation
other=""
trap '{ [[ -n "$other" ]] && kill "$other" 2>/dev/null; } || true; stop_all; [[ -n "$work" ]] && rm -rf "$work"' EXIT

activations() { grep -c 'WM_ACTIVATEAPP' log.txt 2>/dev/null || true; }
# Waits up to 10 s until the log holds exactly $1 activation changes.
expect_activations() {
  local want="$1" end=$(( $(now_ms) + 10000 ))
  shift
  until [[ "$(activations)" == "$want" ]]; do
    (( $(now_ms) < end )) || fail "$* (log: $(activations) activation changes, expected $want)"
    sleep 0.05
  done
}
page_shown() { at_least "$(share "$1" 660x460+70+70 '#EFEFEF')" 0.5; }
at_least() { awk "BEGIN{exit !($1 >= $2)}"; }
differs() {
  local diff
  diff=$(compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 || true)
  [[ "${diff%% *}" != "0" ]]
}

open_virtual_display 800x600 || fail "the virtual display did not start"
start_openbox

HUEBERRY_LOG=1 "$build/hueberry" &
app=$!
wait_for_window || fail "no Hueberry window"
win=$(xdotool search --onlyvisible --name '^Hueberry$' | head -1)
expect_activations 1 "the program was not activated at its start"
xdotool key Return
shoot_until activation-page page_shown activation-page || fail "no page screen"

# A dialog of the program's own takes the activation inside the program.
xdotool key i
shoot_until activation-info differs activation-page activation-info || fail "the info box did not open"
xdotool key Escape
shoot_until activation-page-again page_shown activation-page-again || fail "the info box did not close"
[[ "$(activations)" == 1 ]] || fail "the info box changed the program's activation"

# Minimised: one deactivation, although the window loses the focus too.
xdotool windowminimize "$win"
expect_activations 2 "minimising did not deactivate the program"
xdotool windowactivate "$win"
expect_activations 3 "restoring did not activate the program"

# Another program's window activated, then the program's again.
xlogo -geometry 200x200+10+10 >/dev/null 2>&1 &
other=$!
until_true 10000 xdotool search --onlyvisible --class xlogo >/dev/null || fail "no xlogo window"
logo=$(xdotool search --onlyvisible --class xlogo | head -1)
xdotool windowactivate "$logo"
expect_activations 4 "activating another program's window did not deactivate the program"
xdotool windowactivate "$win"
expect_activations 5 "coming back did not activate the program"

# Quit through the ending screen: every change was told exactly once.
xdotool key q
shoot_until activation-ending differs activation-page-again activation-ending || fail "no ending screen after q"
xdotool key Return
finish_app
[[ "$code" == 0 ]] || fail "the program ended with code $code"
[[ "$(activations)" == 5 ]] || fail "$(activations) activation changes in all, expected 5"
echo "activation: passed"
