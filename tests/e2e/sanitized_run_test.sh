#!/usr/bin/env bash
# The program built with the sanitizers, run whole under a virtual display:
# the intro, Enter to the page screen, q through the ending screen. The leak
# check runs as it ends, so that a leak not in tests/lsan.supp, like any other
# finding, fails the run with its report.
#
# usage: sanitized_run_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
source "$here/../support/e2e_common.sh"
e2e_workdir sanitized
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/../lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
open_virtual_display || fail "the virtual display did not start"
start_app page
quit_app
echo "the sanitized program showed the page screen and ended with 0"
