#!/usr/bin/env bash
# with-xvfb.sh [-s <width>x<height>x<depth>] <command> [args...]: the command under an X server of
# its own, which ends with it. The server picks a free display itself (-displayfd), so tests under
# X run side by side with each other and with whatever else the machine runs; no window manager,
# as the tests expect.
set -euo pipefail
screen=1280x1024x24
if [[ ${1:-} == -s ]]; then
  screen=$2
  shift 2
fi
# Listing a test program's cases (ctest does, to register them) needs no server.
for arg; do
  if [[ $arg == --gtest_list_tests ]]; then exec "$@"; fi
done
if ! command -v Xvfb >/dev/null; then
  echo "with-xvfb: Xvfb is not installed (./test.sh installs it)" >&2
  exit 1
fi

scratch=$(mktemp -d)
server=
end() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap end EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

mkfifo "$scratch/display"
# The server dies with this script even when it is killed outright (a test's time limit).
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp \
  3>"$scratch/display" >"$scratch/server.log" 2>&1 &
server=$!
display=
read -r display <"$scratch/display" || true
if [[ -z $display ]]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$scratch/server.log" >&2
  exit 1
fi
export DISPLAY=:$display QT_QPA_PLATFORM=xcb
"$@"
