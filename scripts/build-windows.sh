#!/usr/bin/env bash
# Cross-builds the 64-bit Windows modules (VST3 and VST2) and their smoke hosts with mingw-w64.
#
#   scripts/build-windows.sh [BUILD_DIR]        (default: build-windows in the source tree)
#
# Results:
#   BUILD_DIR/Kestrum-Free_artefacts/Release/VST3/Kestrum-Free.vst3/Contents/x86_64-win/Kestrum-Free.vst3
#   BUILD_DIR/Kestrum-Free_artefacts/Release/VST/Kestrum-Free.dll
#   BUILD_DIR/tools/winsmoke/kestrum-vst3-smoke.exe, kestrum-vst2-smoke.exe, kestrum-curl-probe.exe
#     (the smoke hosts that tests/windows runs under Wine)
# The static libraries built from Debian's sources are kept in BUILD_DIR/deps and reused.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "${1:-$here/build-windows}" && cd "${1:-$here/build-windows}" && pwd)"
jobs="${KESTRUM_JOBS:-$(nproc)}"

"$here/scripts/build-windows-deps.sh" "$build/deps"

cmake -S "$here" -B "$build" -G "Unix Makefiles" \
    --toolchain "$here/cmake/mingw-w64-x86_64.cmake" \
    -DKESTRUM_WINDOWS_DEPS_PREFIX="$build/deps/prefix" \
    -DCMAKE_PREFIX_PATH="$build/deps/prefix" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DCMAKE_BUILD_TYPE=Release \
    -DKESTRUM_BUILD_TESTS=OFF -DKESTRUM_BUILD_BENCH=OFF

cmake --build "$build" --parallel "$jobs" --target Kestrum-Free_VST3 Kestrum-Free_VST kestrum-winsmoke
