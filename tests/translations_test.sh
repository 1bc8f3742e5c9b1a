#!/usr/bin/env bash
# Every language's catalog has every word the sources have, translated, in
# characters the program can draw (Windows-1252); po/hueberry.pot is the
# template the sources make now (`ninja hb_update_po` brings both up to date).
#
# usage: translations_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
po="$1/po"
pot="$2/po/hueberry.pot"
[[ -f "$pot" ]] || { echo "FAIL: no $pot (build first)"; exit 1; }
status=0
msgcmp --use-untranslated "$po/hueberry.pot" "$pot" 2>/dev/null &&
  msgcmp --use-untranslated "$pot" "$po/hueberry.pot" 2>/dev/null ||
  { echo "FAIL: po/hueberry.pot is not the sources' template: run ninja hb_update_po"; status=1; }
while read -r lang; do
  [[ -z "$lang" || "$lang" == \#* ]] && continue
  if ! out=$(msgcmp "$po/$lang.po" "$pot" 2>&1); then
    echo "FAIL: $lang lacks words:"; echo "$out" | head -20; status=1
  fi
  if ! out=$(msgconv --to-code=CP1252 "$po/$lang.po" 2>&1 >/dev/null); then
    echo "FAIL: $lang has characters outside Windows-1252: $out"; status=1
  fi
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po/$lang.po" | grep -c '^msgid' || true)
  (( fuzzy == 0 )) || { echo "FAIL: $lang has $fuzzy fuzzy entries"; status=1; }
done <"$po/LINGUAS"
(( status == 0 )) && echo "every catalog complete"
exit $status
