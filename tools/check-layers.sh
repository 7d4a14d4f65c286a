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
allowed=" app>db "

# One pass over every include line of the library folders: the file, the line, the folder it
# lies in and the folder it includes from.
awk -v order="${layers[*]}" -v allowed="$allowed" '
  BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
  match($0, /^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"/) {
    target = $0; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
    split(FILENAME, parts, "/"); folder = parts[1]
    if (target ~ /^\.\.\//) { printf "%s:%d: relative include \"%s\" (name the folder)\n", FILENAME, FNR, target; bad = 1; next }
    slash = index(target, "/"); if (slash == 0) next
    top = substr(target, 1, slash - 1)
    if (!(top in rank) || rank[top] <= rank[folder] || index(allowed, " " folder ">" top " ")) next
    printf "%s:%d: %s/ includes from %s/, a layer above it\n", FILENAME, FNR, folder, top; bad = 1
  }
  END { if (!bad) print "layers: every include goes down"; exit bad }
' $(find "${layers[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.ui' \) | sort)
