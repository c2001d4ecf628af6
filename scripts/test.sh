#!/usr/bin/env bash
# Sets up, builds everything and runs every test (GUI tests in a virtual display).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KESTRUM_BUILD_DIR:-$here/build}"
jobs="${KESTRUM_JOBS:-$(nproc)}"

"$here/scripts/setup.sh"

# The sanitizer builds (AddressSanitizer with the fuzz runs, ThreadSanitizer) run as tests too.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRUM_SANITIZER_CHECKS=ON
cmake --build "$build" --parallel "$jobs"

cd "$build"
# A light window manager inside the virtual display: the framework's windows need one.
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    ctest --output-on-failure --parallel '"$jobs"' "$@"
    status=$?
    kill $wm 2>/dev/null || true
    exit $status' ctest "$@"
