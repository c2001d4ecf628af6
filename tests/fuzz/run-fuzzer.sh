#!/usr/bin/env bash
# Fuzzes one target for a fixed number of inputs, starting from its seeds, in a fresh work folder
# (new inputs go there, never into the seeds; a crashing input is kept in WORK/artifacts).
#
#   run-fuzzer.sh PROGRAM SEEDS WORK RUNS MAX_LEN DICTIONARY
#
# KESTRUM_FUZZ_RUNS replaces RUNS; KESTRUM_FUZZ_SEED replaces the random seed, which is fixed by
# default so that a CI run can be repeated exactly.
set -euo pipefail
program="$1"
seeds="$2"
work="$3"
runs="${KESTRUM_FUZZ_RUNS:-$4}"
max_len="$5"
dictionary="$6"

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cd "$work"

# A crash, a sanitizer report, a leak, an input running longer than 10 s or more than 2 GB of
# memory ends the run with status 1.
#
# The fuzzer's progress lines go to a log in the work folder: a failing run prints its start and
# its end (the report and the input that caused it), a passing one its final figures, so that
# the cause is never lost in thousands of progress lines.
log="$work/fuzz.log"
status=0
"$program" -runs="$runs" -seed="${KESTRUM_FUZZ_SEED:-1}" -max_len="$max_len" -dict="$dictionary" \
    -timeout=10 -rss_limit_mb=2048 -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?

if [ "$status" -eq 0 ]; then
    grep -E '^(Done|stat::)' "$log" || true
    exit 0
fi

echo "fuzz: $(basename "$program") failed with status $status (whole log: $log)"
head -n 12 "$log"
echo "[...]"
# The report, without the progress lines and the recommended dictionary.
sed '/^###### Recommended dictionary/,/^###### End of recommended dictionary/d' "$log" \
    | grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED)|^[[:space:]]+NEW_FUNC' | tail -n 150
for artifact in "$work"/artifacts/*; do
    [ -e "$artifact" ] || continue
    echo "fuzz: input kept in $artifact ($(stat -c %s "$artifact") bytes), as hex:"
    head -c 2048 "$artifact" | od -An -tx1 | head -n 40
done
exit "$status"
