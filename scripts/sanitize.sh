#!/usr/bin/env bash
# The sanitizer builds: clang builds of the tests (and the fuzz targets) with AddressSanitizer and
# UndefinedBehaviorSanitizer ("asan", which also carries libFuzzer's coverage) or ThreadSanitizer
# ("tsan"). Only what their tests need is built, at -O1.
#
#   scripts/sanitize.sh build asan|tsan DIR            configure and build DIR
#   scripts/sanitize.sh test asan|tsan DIR [ARGS...]   run DIR's tests (ARGS go to ctest) in a
#                                                      virtual display of their own
#   scripts/sanitize.sh [asan|tsan]                    both steps for one or both kinds, below
#                                                      build/ in the source tree
#
# The plain build runs the same steps as its tests asan_* and tsan_* (scripts/test.sh turns them
# on). KESTRUM_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${KESTRUM_JOBS:-$(nproc)}"

configure_and_build() {
    local kind="$1" dir="$2"
    local options=() targets=()

    case "$kind" in
        asan)
            options=(-DKESTRUM_SANITIZE=ON -DKESTRUM_FUZZ=ON)
            targets=(kestrum_core_tests kestrum_gui_tests kestrum_host_tests kestrum_fuzz_targets)
            ;;
        tsan)
            options=(-DKESTRUM_TSAN=ON)
            targets=(kestrum_core_tests kestrum_gui_tests)
            ;;
        *) echo "sanitize: unknown kind $kind (asan or tsan)" >&2; exit 2 ;;
    esac

    local start=$SECONDS
    CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G "Unix Makefiles" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        -DKESTRUM_BUILD_BENCH=OFF -DKESTRUM_WINDOWS_CHECKS=OFF "${options[@]}" >/dev/null
    cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"
    echo "sanitize: $kind build ready in $((SECONDS - start)) s"
}

run_tests() {
    local kind="$1" dir="$2"
    shift 2

    # Every report ends the test with a failure; leaks count (lsan.supp names what libraries
    # outside the product keep to the end on purpose).
    # KESTRUM_ASAN_LEAKS=0 leaves leaks out: the editor and host tests load the X libraries at
    # run time and unload them before the leak check, which then cannot tell whose memory it is.
    export ASAN_OPTIONS="detect_leaks=${KESTRUM_ASAN_LEAKS:-1}:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$here/tests/fuzz/lsan.supp:print_suppressions=0"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/fuzz/tsan.supp"

    local start=$SECONDS status=0
    # A display of their own, so that their windows never cover those of the plain build's tests.
    xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
        ctest --test-dir "$0" --output-on-failure --parallel "$1" "${@:2}"
        status=$?
        kill $wm 2>/dev/null || true
        exit $status' "$dir" "$jobs" "$@" || status=$?
    echo "sanitize: $kind tests ($*) ran in $((SECONDS - start)) s"
    return $status
}

case "${1:-}" in
    build) configure_and_build "$2" "$3" ;;
    test) kind="$2"; dir="$3"; shift 3; run_tests "$kind" "$dir" "$@" ;;
    ""|asan|tsan)
        kinds=("${1:-asan}")
        [ -z "${1:-}" ] && kinds=(asan tsan)
        for kind in "${kinds[@]}"; do
            dir="$here/build/sanitize-$kind"
            configure_and_build "$kind" "$dir"
            if [ "$kind" = tsan ]; then
                run_tests tsan "$dir" -R Concurrency
            else
                run_tests asan "$dir" -L "^(core|fuzz)$"
                KESTRUM_ASAN_LEAKS=0 run_tests asan "$dir" -L "^(gui|host)$"
            fi
        done
        ;;
    *) echo "usage: $0 [build|test] asan|tsan DIR [ctest arguments...]" >&2; exit 2 ;;
esac
