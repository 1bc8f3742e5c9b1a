#!/usr/bin/env bash
# The art generator measures every word it draws: a catalog whose word is too
# long for its button, or a title too long for the strip, stops it with the
# word, the language and the box named; the same catalog with words that fit
# draws the language's pictures.
#
# usage: art_fit_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$2"
work=$(mktemp -d /tmp/hueberry-artfit.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A catalog in "it" with every word as the English one but `id`'s, made `word`.
catalog() {
  local id="$1" word="$2"
  msgen "$build/po/hueberry.pot" -o "$work/it.po" 2>/dev/null
  sed -i 's/^"Language: \\n"/"Language: it\\n"/; s/charset=CHARSET/charset=UTF-8/' "$work/it.po"
  python3 - "$work/it.po" "$id" "$word" <<'PY'
import sys
path, wanted, word = sys.argv[1:]
text = open(path, encoding="utf-8").read()
old = 'msgid "%s"\nmsgstr "%s"' % (wanted, wanted)
assert old in text, wanted
open(path, "w", encoding="utf-8").write(text.replace(old, 'msgid "%s"\nmsgstr "%s"' % (wanted, word)))
PY
  msgfmt -o "$work/it.mo" "$work/it.po"
}

draws() { mkdir -p "$work/gen"; "$build/tools/hb_artgen" "$src/resources" "$work/gen" "$work/it.mo" 2>"$work/err"; }

catalog Quit "Arrivederci e a presto"
draws && fail "a word too long for Quit was drawn"
grep -q '"Arrivederci e a presto" (it) does not fit its button QuitBtn' "$work/err" ||
  fail "the message does not name the word and the button: $(cat "$work/err")"

catalog BONES "OSSICINI DI DINOSAURO GIGANTE"
draws && fail "a title too long for the strip was drawn"
grep -q '"OSSICINI DI DINOSAURO GIGANTE" (it) does not fit the title strip' "$work/err" ||
  fail "the message does not name the title: $(cat "$work/err")"

catalog Quit "Esci"
draws || fail "a word that fits was refused: $(cat "$work/err")"
grep -qx 'BITMAP QuitBtn.it QuitBtn.it.bmp' "$work/gen/art.manifest" || fail "no Italian Quit button drawn"
grep -q '^BITMAP InfoBtn.it ' "$work/gen/art.manifest" && fail "a picture the same as the English one was written again"
echo "the words are measured"
