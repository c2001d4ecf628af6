#!/usr/bin/env bash
# Fuzzes for longer than CI does. Builds the fuzz targets in the AddressSanitizer build below
# build/sanitize-asan (as scripts/sanitize.sh does), then runs one target, or each in turn, for the
# given time, keeping its corpus in that build so that a later session starts from what earlier
# ones found.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]      (default: all, 600 s each)
#
# Targets: host_state preset_file preferences_file settings_file update_reply update_marker
# update_notice. A crash, a sanitizer report, a leak or an input running over 10 s stops the
# session and leaves the input in build/sanitize-asan/fuzz-sessions/TARGET/artifacts; once the
# fault is mended, add that input to tests/fuzz/corpus/TARGET so that every build checks it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/sanitize-asan"
which="${1:-all}"
seconds="${2:-600}"

declare -A maxLength=([host_state]=4096 [preset_file]=4096 [preferences_file]=2048 [settings_file]=2048
                      [update_reply]=9000 [update_marker]=2048 [update_notice]=4096)

targets=("${!maxLength[@]}")
if [ "$which" != all ]; then
    [ -n "${maxLength[$which]:-}" ] || { echo "fuzz: no target $which (one of ${targets[*]})" >&2; exit 2; }
    targets=("$which")
fi

"$here/scripts/sanitize.sh" build asan "$build"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for target in "${targets[@]}"; do
    session="$build/fuzz-sessions/$target"
    mkdir -p "$session/corpus" "$session/artifacts"
    echo "fuzz: $target for $seconds s"
    (cd "$session" && "$build/tests/fuzz/kestrum_fuzz_$target" -max_total_time="$seconds" -max_len="${maxLength[$target]}" \
        -dict="$here/tests/fuzz/dict/$target.dict" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$session/artifacts/" "$session/corpus" "$here/tests/fuzz/corpus/$target")
done
