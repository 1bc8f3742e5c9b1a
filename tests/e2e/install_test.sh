#!/usr/bin/env bash
# Installation into a fresh prefix, tried as a new player would: the program,
# the delivered files, the desktop entry and the icons land in their places;
# the installed launcher, started with an empty home, shows the intro; a page
# colored there is found again after a restart and after a reinstall. The
# prefix has a space in its name, as "/opt/Family Games" would, and the first
# start goes through the desktop entry, as a desktop's launcher starts it; a
# start without HOME finds the home the password database gives; a first
# start on a full disk copies what fits and starts anyway; the catalogs and
# the entry's names in every language are installed, and the installed
# program speaks German under a German locale.
# Screenshots go to the artifact folder.
#
# usage: install_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir install
prefix="$work/Family Games"
export HOME="$work/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"
data="$HOME/.local/share/hueberry"

install_to_prefix() { cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$work/install.log")"; }

# 1. What is installed where.
install_to_prefix
[[ -x "$prefix/bin/hueberry" ]] || fail "no launcher in bin/"
[[ -x "$prefix/libexec/hueberry/hueberry" ]] || fail "no program in libexec/hueberry/"
for f in "$build"/data/*; do
  cmp -s "$f" "$prefix/share/hueberry/$(basename "$f")" || fail "$(basename "$f") was not delivered to share/hueberry/"
done
entry="$prefix/share/applications/hueberry.desktop"
[[ -f "$entry" ]] || fail "no desktop entry"
grep -qxF "Exec=\"$prefix/bin/hueberry\"" "$entry" || fail "the desktop entry does not start the launcher: $(grep Exec "$entry")"
grep -qx 'Categories=Education;Game;KidsGame;' "$entry" || fail "the desktop entry's categories"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the desktop entry does not validate"
fi
# the catalogs where the program looks from its own folder, and the entry's
# names in every language
for mo in "$build"/locale/*/LC_MESSAGES/hueberry.mo; do
  lang=$(basename "$(dirname "$(dirname "$mo")")")
  cmp -s "$mo" "$prefix/share/locale/$lang/LC_MESSAGES/hueberry.mo" || fail "the $lang catalog was not installed"
done
grep -qxF 'GenericName[de]=Malbuch' "$entry" || fail "the desktop entry has no German name: $(grep GenericName "$entry")"
grep -qxF 'Comment[pt_BR]=Pinte desenhos com um clique, para crianças pequenas' "$entry" ||
  fail "the desktop entry has no Brazilian comment"
if [[ -d "$build/icons/hicolor" ]]; then
  for n in 16 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${n}x${n}/apps/hueberry.png"
    [[ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" == "${n}x${n}" ]] || fail "no ${n}x${n} icon"
  done
fi

# 2. A new player's first start: the data folder is made, the intro shows.
open_virtual_display || fail "the virtual display did not start"
colorful() { (( $(convert "$out/$1.png" -format '%k' info:) > 8 )); }
sky=(100 100) far=(700 100) start_color='#202022' uncolored='#EFEFEF'
filled() { shows "$1" "${far[@]}" "$start_color" && settled "$1"; }
start_installed() {
  (cd / && exec "$prefix/bin/hueberry") &
  app=$!
  wait_for_window || fail "no Hueberry window from the installed launcher"
}

# Started as a desktop launcher starts it, from the entry's Exec line; the
# program is then no child of this script, so it is found by its path.
launch_from_entry() {
  if command -v gio >/dev/null; then
    (cd / && gio launch "$entry") >"$work/gio.log" 2>&1 || fail "gio launch: $(cat "$work/gio.log")"
  else
    (cd / && exec "$prefix/bin/hueberry") &
  fi
  wait_for_window || fail "no Hueberry window from the desktop entry"
  app=$(pgrep -n -f -- "$prefix/libexec/hueberry/hueberry") || fail "the program started from the entry is not running"
}
# Quits through the ending screen a program that is not this script's child.
quit_step() { kill -0 "$app" 2>/dev/null || return 0; xdotool key Return 2>/dev/null || true; sleep 0.2; return 1; }
quit_launched() {
  xdotool key q
  until_true 10000 quit_step || fail "the program started from the entry did not end"
  app=""
}

launch_from_entry
shoot_until install-intro colorful install-intro || fail "the intro never showed"
page_shown install-intro && fail "the page screen showed instead of the intro"
for f in "$build"/data/*; do
  cmp -s "$f" "$data/$(basename "$f")" || fail "$(basename "$f") was not copied to the player's folder"
done

# 3. A page colored, then a restart: the color is still there.
xdotool key Return
shoot_until install-page page_shown install-page || fail "the page screen never showed"
shows install-page "${sky[@]}" "$uncolored" || fail "the sky was not uncolored to begin with"
xdotool mousemove "${sky[@]}" click 1
shoot_until install-filled filled install-filled || fail "the sky never filled"
quit_launched
cmp -s "$build/data/bones.col" "$data/bones.col" && fail "the colored page was not saved in the player's folder"
cp "$data/bones.col" "$work/colored.col"

start_installed
xdotool key Return
shoot_until install-restarted page_shown install-restarted || fail "no page screen after the restart"
shows install-restarted "${sky[@]}" "$start_color" || fail "the color was lost between runs"
quit_app

# 4. A reinstall keeps the player's pages.
install_to_prefix
cmp -s "$work/colored.col" "$data/bones.col" || fail "the reinstall or the start changed the colored page"
start_installed
xdotool key Return
shoot_until install-reinstalled page_shown install-reinstalled || fail "no page screen after the reinstall"
shows install-reinstalled "${sky[@]}" "$start_color" || fail "the color was lost across a reinstall"
quit_app

# 4b. The installed program finds its catalogs: German under a German locale.
(cd / && LANG=de_DE.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= exec "$prefix/bin/hueberry") &
app=$!
wait_for_window || fail "no Hueberry window under LANG=de_DE.UTF-8"
xdotool key Return
shoot_until install-german page_shown install-german || fail "no page screen under LANG=de_DE.UTF-8"
diff=$(compare -metric AE "$out/install-german.png[96x45+12+12]" "$build/resources/gen/QuitBtn.de.bmp" null: 2>&1 || true)
[[ "${diff%% *}" == "0" ]] || fail "the installed program's Quit is not the German one"
quit_app

# 5. No HOME at all: the launcher asks the password database (here a stand-in
# getent naming a home of the test's own) and the program starts there.
pwhome="$work/pwhome"
mkdir -p "$pwhome" "$work/fakebin"
printf '#!/bin/sh\n[ "$1" = passwd ] && [ "$2" = "%s" ] && echo "player:x:%s:%s::%s:/bin/sh"\n' \
  "$(id -u)" "$(id -u)" "$(id -g)" "$pwhome" >"$work/fakebin/getent"
chmod +x "$work/fakebin/getent"
(cd / && exec env -u HOME -u XDG_DATA_HOME PATH="$work/fakebin:$PATH" "$prefix/bin/hueberry") 2>"$work/nohome.log" &
app=$!
wait_for_window || fail "no Hueberry window without HOME: $(cat "$work/nohome.log")"
[[ -f "$pwhome/.local/share/hueberry/bones.col" ]] || fail "without HOME the delivered files did not reach the password database's home"
xdotool key Return
shoot_until install-nohome page_shown install-nohome || fail "no page screen without HOME"
quit_app

# 6. A first start on a disk that filled up after the first page was copied
# (each file may take 20 KiB: the song fits, a page does not): what fits is
# copied whole, nothing half-copied is left, and the program starts on the
# pages there are. A later start with room copies the rest.
rm -rf "$data"
mkdir -p "$data"
cp "$build/data/bones.col" "$data/"
(cd / && trap '' XFSZ && ulimit -f 20 && exec "$prefix/bin/hueberry") 2>"$work/full-disk.log" &
app=$!
wait_for_window || fail "the program did not start on a full disk: $(cat "$work/full-disk.log")"
leftovers=$(find "$data" -name '.*.new')
[[ -z "$leftovers" ]] || fail "half-copied files were left: $leftovers"
cmp -s "$build/data/hueberry.mid" "$data/hueberry.mid" || fail "the song, which fits, was not copied"
for f in "$build"/data/*; do
  copy="$data/$(basename "$f")"
  [[ ! -e "$copy" ]] || cmp -s "$f" "$copy" || fail "$(basename "$f") was not copied whole"
done
[[ -e "$data/duck.col" ]] && fail "a page that cannot fit was copied"
grep -q 'duck.col could not be copied' "$work/full-disk.log" || fail "the launcher did not say what it left out"
xdotool key Return
shoot_until install-full-disk page_shown install-full-disk || fail "no page screen on a full disk"
quit_app

start_installed
for f in "$build"/data/*; do
  name=$(basename "$f")
  [[ "$name" == bones.col ]] && continue  # the player's own
  cmp -s "$f" "$data/$name" || fail "$name was not copied once there was room"
done
xdotool key Return
shoot_until install-room-again page_shown install-room-again || fail "no page screen once there was room"
quit_app
echo "install_test: all cases passed"
