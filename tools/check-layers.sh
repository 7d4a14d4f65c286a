#!/usr/bin/env bash
# Fails when a library folder includes from a folder above it. The layers, lowest first:
#   platform crypto barcode pdf app db records frame controls mail templates windows
# A folder includes only from itself and the folders before it, with one tie allowed: app
# includes db. The two are one layer in both directions: the database reports its failures
# through the application's messages (app/SharedLibrary.h) and finds its controllers in the
# application's globals (app/GlobalVariables.h), while those globals hold the connection and
# sequence controllers and the preferences, version records and debug mode live in databases.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform crypto barcode pdf app db records frame controls mail templates windows)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
allowed=" app>db "

status=0
for folder in "${layers[@]}"; do
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
    if [[ $target == ../* ]]; then
      echo "$file:$line: relative include \"$target\" (name the folder)"; status=1; continue
    fi
    top=${target%%/*}
    [[ $top == "$target" || -z ${rank[$top]+x} ]] && continue
    if (( ${rank[$top]} > ${rank[$folder]} )) && [[ $allowed != *" $folder>$top "* ]]; then
      echo "$file:$line: $folder/ includes from $top/, a layer above it"; status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.h' --include='*.cpp' --include='*.ui' || true)
done
if (( status == 0 )); then echo "layers: every include goes down"; fi
exit $status
