#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
# Each step's minutes in the log: CI gives the whole run 45 minutes on two cores.
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  printf '== %s: %d min %d s\n' "$name" $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60))
}
step install ./tools/ensure-packages.sh $(cat tools/build-packages.txt tools/test-packages.txt)
./tools/check-layers.sh
./tools/check-long-steps.sh
./tools/check-typed-numbers.sh

build=${TABRIX_BUILD_DIR:-build}
# No debug information: every test program links all the layers, and with it the build
# fills some 10 GB, more than a CI machine's disk may have free. -O2 as in the app's build.
step configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DTABRIX_TESTS=ON -UTABRIX_FOLDERS
# Ninja builds in parallel by itself; CMAKE_BUILD_PARALLEL_LEVEL, when set, bounds it.
step build cmake --build "$build"

# Tests never touch the real home: a temporary one for the whole run.
tmp_home=$(mktemp -d)
trap 'rm -rf "$tmp_home"' EXIT
export HOME="$tmp_home/home" XDG_DATA_HOME="$tmp_home/data" XDG_CONFIG_HOME="$tmp_home/config" \
       XDG_CACHE_HOME="$tmp_home/cache" XDG_RUNTIME_DIR="$tmp_home/runtime" XDG_DESKTOP_DIR="$tmp_home/home/Desktop"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC

# The readers of untrusted files under the sanitizers, for a bounded number of inputs.
step fuzz ./tools/fuzz.sh

# As many tests at once as the build runs jobs, unless CTEST_PARALLEL_LEVEL says otherwise; with
# neither, two a core: the longest tests (the typed walks) wait for windows to settle half their
# time, and one a core leaves the core idle then.
step ctest ctest --test-dir "$build" --output-on-failure \
  --parallel "${CTEST_PARALLEL_LEVEL:-${CMAKE_BUILD_PARALLEL_LEVEL:-$((2 * $(nproc)))}}" --timeout 300
