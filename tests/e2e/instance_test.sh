#!/usr/bin/env bash
# One running copy, under a real window manager (openbox) on a virtual
# display: a second start ends at once with exit code 0, creates no window and
# leaves the display as it was, and the running copy comes forward, mapped, in
# front and focused, from behind another window, from minimised, in the
# middle of a fill (which goes on, input meanwhile changing nothing), with a
# dialog open (which stays above its owner and keeps the keyboard), on the
# ending screen (which one Enter ends), and with idle connections to its
# socket held open meanwhile (which are closed at their deadline). Two copies
# started together leave one running; after a copy ends, or is killed, a new
# start runs; a connection from another user is refused. Screenshots go to
# the artifact folder.
#
# usage: instance_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir instance
other="" logo="" watch="" holder=""
trap 'for p in $other $logo $watch $holder; do kill -KILL $p 2>/dev/null || true; done; stop_all; rm -rf "$work"' EXIT

open_virtual_display || fail "the virtual display did not start"
start_openbox

sky=(100 100) ground=(100 500) far=(700 100)
start_color='#202022' uncolored='#EFEFEF'
# The Info dialog (360 x 360 at 220, 120) hides the middle of the page,
# colored or not.
page_in_middle() { awk "BEGIN{print $(share "$1" 300x200+250+200 "$uncolored") + $(share "$1" 300x200+250+200 "$start_color")}"; }
dialog_shown() { awk "BEGIN{exit !($(page_in_middle "$1") < 0.1)}"; }
dialog_gone() { awk "BEGIN{exit !($(page_in_middle "$1") > 0.3)}"; }
filled() { shows "$1" "${far[@]}" "$start_color" && settled "$1"; }
# The ending screen's grass, where the page screen has its bottom buttons.
ending_shown() { shows "$1" 100 575 '#5DB043'; }
window() { xdotool search --onlyvisible --name '^Hueberry$' 2>/dev/null | head -1; }
windows() { xdotool search --onlyvisible --name '^Hueberry$' 2>/dev/null | wc -l; }

# Enter until the page shows: one given before the window manager has focused
# the new window is lost, and Enter does nothing on the page screen.
enter_until_page() {
  shot "$1" && page_shown "$1" && return 0
  xdotool key Return 2>/dev/null || true
  return 1
}
start_first() {
  "$build/hueberry" &
  app=$!
  wait_for_window || fail "no Hueberry window"
  until_true 20000 enter_until_page "$1" || fail "the page screen never showed"
  win=$(window)
}
# Another program's window over ours, and the focus with it.
cover() {
  [[ -z "$logo" ]] || kill "$logo" 2>/dev/null || true
  xlogo -geometry "${1:-300x200+400+300}" >/dev/null 2>&1 &
  logo=$!
  until_true 10000 xdotool search --onlyvisible --class xlogo >/dev/null || fail "no xlogo window"
  local l
  l=$(xdotool search --onlyvisible --class xlogo | head -1)
  until_true 10000 bash -c "xdotool windowactivate $l 2>/dev/null; [[ \$(xdotool getactivewindow) == $l ]]" ||
    fail "xlogo did not take the focus"
}
# The running copy: mapped, on top of the window manager's stacking, focused.
in_front() {
  xwininfo -id "$win" | grep -q 'Map State: IsViewable' || return 1
  [[ "$(xdotool getactivewindow 2>/dev/null)" == "$win" ]] || return 1
  local top
  top=$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')
  [[ $(( top )) == "$win" ]]
}
# A second start while the first runs: exit code 0, no window created on
# the display (the root's children are watched meanwhile), the display's
# mode as it was; then the first copy comes forward. watch_begin first: it
# waits until the watcher sees the root's events.
watch_begin() {
  before=$(xdpyinfo | grep -E 'dimensions|depth of root')
  xev -root -event substructure -event property >"$work/xev.txt" 2>&1 &
  watch=$!
  until_true 10000 bash -c 'xprop -root -f _HB_WATCH 8s -set _HB_WATCH x; grep -q _HB_WATCH "$0"' "$work/xev.txt" ||
    fail "the root window's events could not be watched"
}
second_start() {
  local after code=0
  timeout 20 "$build/hueberry" || code=$?
  [[ "$code" == 0 ]] || fail "the second start ended with code $code"
  # The server's last word on the second copy's connection has been said
  # once an event made after it is seen.
  local seen
  seen=$(grep -c _HB_WATCH "$work/xev.txt")
  xprop -root -f _HB_WATCH 8s -set _HB_WATCH done
  until_true 10000 bash -c '(( $(grep -c _HB_WATCH "$0") > $1 ))' "$work/xev.txt" "$seen" ||
    fail "the watcher lost the root window's events"
  kill "$watch" 2>/dev/null; wait "$watch" 2>/dev/null || true
  watch=""
  ! grep -q CreateNotify "$work/xev.txt" || fail "the second start created a window: $(grep -A1 CreateNotify "$work/xev.txt")"
  after=$(xdpyinfo | grep -E 'dimensions|depth of root')
  [[ "$before" == "$after" ]] || fail "the display changed: $before -> $after"
  until_true 10000 in_front || fail "the running copy did not come forward ($1)"
}

# 1. Behind another window.
start_first page
cover
watch_begin
second_start "behind xlogo"
shot forward-from-behind

# 2. Minimised.
xdotool windowminimize --sync "$win"
until_true 10000 bash -c "xwininfo -id $win | grep -q IsUnMapped" || fail "the window did not minimise"
watch_begin
second_start "minimised"
# Coming back active reopens the music device before the page repaints.
shoot_until forward-from-minimised page_shown forward-from-minimised ||
  fail "the restored window does not show the page"

# 3. In the middle of a fill: it goes on, and a click given after the second
#    start changes nothing. Whether the click came during the fill is told
#    afterwards, not guessed beforehand (a loaded machine may end the fill
#    between a look and the click): the click was sent before a screenshot
#    that still shows the fill under way, so the program, which takes input
#    all through the fill, had it before the fill's end.
watch_begin
xdotool mousemove "${sky[@]}" click 1
second_start "during a fill"
xdotool mousemove "${ground[@]}" click 1
shot during-fill
during_fill=0
shows during-fill "${far[@]}" "$uncolored" && during_fill=1
shoot_until filled filled filled || fail "the sky never filled"
shows filled "${sky[@]}" "$start_color" || fail "the fill did not reach the clicked point"
if (( during_fill )); then
  shows filled "${ground[@]}" "$uncolored" || fail "a click given during the fill colored the ground"
else
  echo "note: the fill had ended before the click was given; the input check was not made"
fi

# 4. With a dialog open, from behind another window or from minimised: the
#    dialog stays above the page screen and has the keyboard (Escape closes
#    it); Done still closes it.
minimise() {
  xdotool windowminimize --sync "$win"
  until_true 10000 bash -c "xwininfo -id $win | grep -q IsUnMapped" || fail "the window did not minimise"
}
for way in behind:Escape minimised:Escape behind:Done; do
  fail_context="dialog open, ${way%%:*}, closed by ${way##*:}"
  xdotool mousemove 740 34 click 1
  shoot_until dialog dialog_shown dialog || fail "the Info dialog did not open"
  if [[ "${way%%:*}" == minimised ]]; then minimise; else cover 100x100+0+0; fi
  watch_begin
  second_start "with a dialog open"
  shoot_until dialog-forward dialog_shown dialog-forward || fail "the dialog is no longer above its owner"
  if [[ "${way##*:}" == Escape ]]; then
    xdotool key Escape
  else
    xdotool mousemove $(( 220 + 78 + 104 )) $(( 120 + 248 + 23 )) click 1
  fi
  shoot_until dialog-closed dialog_gone dialog-closed || fail "${way##*:} did not close the dialog"
done
fail_context=""

# 5. A connection from another user is refused; this user's is answered.
sock="$XDG_RUNTIME_DIR/HUEBERRYWIN1S-4c6e1d27-85b3-4a9f-b0e2-93d7f5a8c14b.sock"
[[ -S "$sock" ]] || fail "no socket at $sock"
ask='import socket, sys
s = socket.socket(socket.AF_UNIX)
try:
    s.connect(sys.argv[1])
except OSError:
    sys.exit(2)
s.sendall(b"come forward\n"); s.shutdown(socket.SHUT_WR); s.settimeout(5)
sys.exit(0 if s.recv(1) == b"k" else 3)'
if [[ $(id -u) == 0 && -x /usr/bin/python3 ]]; then
  code=0
  setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c "$ask" "$sock" || code=$?
  [[ "$code" != 0 ]] || fail "another user's request was answered"
  /usr/bin/python3 -c "$ask" "$sock" || fail "this user's request was not answered ($?)"
fi

# 5b. Twenty idle connections of this user, each put back as soon as the
#     listener closes it, and a slow writer sending a byte of the request
#     at a time: a real second start still brings the running copy forward,
#     and the idle ones are closed, each at its deadline.
hold='import selectors, socket, sys, time
path, request = sys.argv[1], b"come forward\n"
sel = selectors.DefaultSelector()
def connect(slow):
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    sel.register(s, selectors.EVENT_READ, [slow, 0])
for i in range(21):
    connect(i == 20)
print("ready", flush=True)
while True:
    for key, _ in sel.select(0.1):
        try:
            answer = key.fileobj.recv(1)
        except OSError:  # reset: closed with the slow bytes unread
            answer = b""
        if not answer:
            print("closed", flush=True)
            sel.unregister(key.fileobj)
            key.fileobj.close()
            connect(key.data[0])
    for key in list(sel.get_map().values()):
        slow, sent = key.data
        if slow and sent < len(request) - 1:
            try:
                key.fileobj.send(request[sent:sent + 1])
            except OSError:
                pass  # closed by the listener: the select above sees it next
            key.data[1] = sent + 1'
/usr/bin/python3 -c "$hold" "$sock" >"$work/held.txt" 2>&1 &
holder=$!
until_true 10000 grep -q ready "$work/held.txt" || fail "the idle connections were not made: $(cat "$work/held.txt")"
cover
watch_begin
second_start "with idle connections open"
until_true 10000 bash -c '(( $(grep -c closed "$0") >= 21 ))' "$work/held.txt" ||
  fail "the idle connections were not closed: $(cat "$work/held.txt")"
kill -0 "$holder" 2>/dev/null || fail "the idle connections' holder ended: $(cat "$work/held.txt")"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

# 6. On the ending screen, brought forward from behind another window, one
#    Enter ends the program. After the copy ends, a new start runs; after it
#    is killed, too.
xdotool key q
shoot_until ending ending_shown ending || fail "no ending screen after q"
cover
watch_begin
second_start "on the ending screen"
xdotool key Return
finish_app
[[ "$code" == 0 ]] || fail "Enter on the ending screen ended the program with code $code"
start_first after-quit
kill -KILL "$app"
wait "$app" 2>/dev/null || true
app=""
start_first after-kill
kill -KILL "$app"
wait "$app" 2>/dev/null || true
app=""

# 7. Two copies started at the same moment: one runs, the other ends with 0.
"$build/hueberry" &
app=$!
"$build/hueberry" &
other=$!
ended() { ! kill -0 "$app" 2>/dev/null || ! kill -0 "$other" 2>/dev/null; }
until_true 20000 ended || fail "neither of two copies started together ended"
if kill -0 "$app" 2>/dev/null; then loser=$other; else loser=$app; app=$other; fi
code=0
wait "$loser" || code=$?
other=""
[[ "$code" == 0 ]] || fail "the copy that ended did so with code $code"
wait_for_window || fail "the copy that stayed shows no window"
kill -0 "$app" 2>/dev/null || fail "the copy that stayed ended"
[[ "$(windows)" == 1 ]] || fail "$(windows) Hueberry windows"
shot two-at-once
echo "instance_test: all cases passed"
