#!/usr/bin/env bash
# Runs a Windows program under Wine in the Windows build's own prefix, with no display unless
# --display is given (then the caller's DISPLAY is kept; without one the run is skipped).
#
#   run-in-wine.sh [--prefix NAME] [--display] WINDOWS_BUILD_DIR PROGRAM.exe [ARG...]
#   run-in-wine.sh [--prefix NAME] --init WINDOWS_BUILD_DIR
#
# --prefix NAME uses a prefix of its own (wineprefix-NAME), for checks that change the
# machine's files. Arguments that are absolute Unix paths are handed over as Wine's Z: paths.
set -uo pipefail
name=""
if [ "${1:-}" = "--prefix" ]; then name="-$2"; shift 2; fi
display=0
if [ "${1:-}" = "--display" ]; then display=1; shift; fi
init=0
if [ "${1:-}" = "--init" ]; then init=1; shift; fi
build="$1"; shift

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# Wine's desktop keeps the display driver of the process that started it: runs with and
# without a display use separate prefixes, and so separate servers.
if [ $display -eq 1 ]; then
    if [ -z "${DISPLAY:-}" ]; then echo "no display: the editor check needs one"; exit 77; fi
    export WINEPREFIX="$build/wineprefix${name}-display"
else
    unset DISPLAY WAYLAND_DISPLAY
    export WINEPREFIX="$build/wineprefix${name}"
fi

# The first run creates the prefix; concurrent runs wait for it.
mkdir -p "$build"
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wine wineboot --init >/dev/null 2>&1
        wineserver -w
    fi
) 9>"$WINEPREFIX.lock"
[ $init -eq 1 ] && exit 0

program="$1"; shift
args=()
for a in "$@"; do
    if [[ "$a" == /* ]]; then args+=("Z:${a//\//\\}"); else args+=("$a"); fi
done

wine "$program" "${args[@]}"
status=$?
# The server outlives its last client for a moment; wait, so nothing is left running.
wineserver -w
exit $status
