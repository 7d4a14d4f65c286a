#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tabrix.
set -euo pipefail
cd "$(dirname "$0")"
./tools/ensure-packages.sh $(cat tools/build-packages.txt)

build=${TABRIX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_TESTS=OFF -UTABRIX_FOLDERS
# Ninja builds in parallel by itself; CMAKE_BUILD_PARALLEL_LEVEL, when set, bounds it.
cmake --build "$build" --target tabrix

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: Tabrix is a desktop application and needs one." >&2
  echo "To run it without a screen, use a virtual display:" >&2
  echo "  sudo apt-get install xvfb && xvfb-run -a $build/tabrix" >&2
  exit 1
fi
exec "$build/tabrix" "$@"
