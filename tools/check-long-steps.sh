#!/usr/bin/env bash
# Fails when a long step the user may end has no test that ends it. A long step is work that
# holds a platform::CancelWatcher (Ctrl+".", Ctrl+Q and a quit signal end it); the check finds
# every file that makes one, and asks that some test says "Ends the long steps of <file>" beside
# a test that ends them by Ctrl+Q or a quit and checks what they leave.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=0
for file in $(grep -rlE '(platform::)?CancelWatcher [A-Za-z_]+ *[;({]' \
                --include='*.cpp' platform crypto barcode pdf app db records frame controls mail templates windows | sort); do
  if ! grep -rqF "Ends the long steps of ${file}" tests; then
    echo "${file}: a long step (CancelWatcher) no test ends by Ctrl+Q or a quit"
    missing=1
  fi
done
[ "$missing" -eq 0 ] && echo "long steps: every one is ended by a test"
exit "$missing"
