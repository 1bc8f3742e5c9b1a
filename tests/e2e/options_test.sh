#!/usr/bin/env bash
# The built program's command line as a desktop user meets it: --help and
# --version print to standard output and end with 0, before any display is
# looked for; an option it does not know is said on standard error and ends
# with 2.
#
# usage: options_test.sh BUILD_DIR
set -uo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d /tmp/hueberry-options.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# run ARGS...: `code`, and the two outputs in $work/out and $work/err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work" "$build/hueberry" "$@" >"$work/out" 2>"$work/err"
  code=$?
}

run --help
[[ $code == 0 ]] || fail "--help ended with $code"
for option in --windowed --no-music --no-sounds --help --version settings.ini; do
  grep -q -- "$option" "$work/out" || fail "--help does not name $option: $(cat "$work/out")"
done
[[ ! -s "$work/err" ]] || fail "--help wrote to standard error: $(cat "$work/err")"

run --version
[[ $code == 0 ]] || fail "--version ended with $code"
[[ "$(cat "$work/out")" == "Hueberry 4.22" ]] || fail "--version printed: $(cat "$work/out")"

run --windowed --colour
[[ $code == 2 ]] || fail "an unknown option ended with $code"
grep -q "unknown option '--colour'" "$work/err" || fail "the unknown option was not named: $(cat "$work/err")"
[[ ! -s "$work/out" ]] || fail "an unknown option wrote to standard output: $(cat "$work/out")"
echo "options: help, version and an unknown option as a desktop user expects"
