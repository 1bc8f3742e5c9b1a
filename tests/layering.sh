#!/usr/bin/env bash
# The application's subsystems include one way: no file of a folder includes a
# header of a folder above it, or of one beside it that it does not stand on.
# Headers that are not the application's (the layer's, the system's) are free.
# The link checks hold the same rule for calls; this holds it for headers,
# which can break it without a call (a type, a constant, an inline function).
set -u
root=${1:?source folder}
cd "$root" || exit 2

# Each folder and the folders it may include besides its own.
declare -A allowed=(
  [base]=""
  [page]="base"
  [music]="base"
  [print]="page base"
  [ui]="print page base"
  [app]="ui music print page base"
)

status=0
for folder in "${!allowed[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [[ -e $file ]] || continue
    while IFS=: read -r line header; do
      target=${header%%/*}
      # Only a header that is a file of one of the application's folders counts:
      # "print/spooler.h" is the layer's, "print/print.h" the application's.
      [[ -v allowed[$target] && -f $header ]] || continue
      [[ $target == "$folder" ]] && continue
      if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
        echo "$file:$line: includes $header, but $folder/ may not stand on $target/"
        status=1
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
  done
done
[[ $status == 0 ]] && echo "every include points down"
exit $status
