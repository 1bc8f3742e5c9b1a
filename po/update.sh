#!/bin/sh
# po/update.sh POT: copies the template made from the sources over
# po/hueberry.pot and merges every language's catalog with it; a new word
# comes in untranslated, a word gone is kept as obsolete (#~).
set -eu
po=$(dirname "$0")
cp "$1" "$po/hueberry.pot"
grep -v '^#' "$po/LINGUAS" | while read -r lang; do
  [ -n "$lang" ] || continue
  msgmerge -q --update --backup=none --no-fuzzy-matching "$po/$lang.po" "$po/hueberry.pot"
done
