#!/usr/bin/env bash
# Sets up, builds the plug-in, installs it into the per-user plug-in folders and runs the
# demo: a synthesised drum loop rendered at Punch -100 %, 0 % and 100 % by the installed VST3.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KESTRUM_BUILD_DIR:-$here/build}"
jobs="${KESTRUM_JOBS:-$(nproc)}"

"$here/scripts/setup.sh"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs" --target Kestrum-Free_VST3 Kestrum-Free_VST kestrum-host

artefacts="$build/Kestrum-Free_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/Kestrum-Free.vst3"
cp -R "$artefacts/VST3/Kestrum-Free.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/Kestrum-Free.so" "$HOME/.vst/"
echo "installed: $HOME/.vst3/Kestrum-Free.vst3 and $HOME/.vst/Kestrum-Free.so"

out="$build/demo"
mkdir -p "$out"
"$build/tools/host/kestrum-host" demo --plugin "$HOME/.vst3/Kestrum-Free.vst3" --out "$out"
echo "demo audio written to $out"
