#!/usr/bin/env bash
# Fuzzes the parsers of outside input, one target after the other, and prints for each how many
# inputs it ran and what it found.
#
#   scripts/fuzz.sh [-t SECONDS] [--merge] [TARGET...]
#
#   -t SECONDS  fuzzing time per target (default 60)
#   --merge     afterwards, add to fuzz/corpus/TARGET the inputs found that reach code its
#               inputs do not (libFuzzer's merge: one input per piece of new coverage)
#   TARGET      channel_table, hand_off, ... (default: every target the fuzz preset builds)
#
# Needs clang with libFuzzer (Debian: clang, libclang-rt-14-dev). Builds the `fuzz` preset first.
# Findings land in build/fuzz/findings/TARGET/ (crash-*, leak-*, timeout-*, oom-*); replay one
# with build/fuzz/fuzz/fuzz_TARGET FILE. The fuzzers run at low priority (nice 10).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
merge=0
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        -t) seconds="$2"; shift 2 ;;
        --merge) merge=1; shift ;;
        -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) targets+=("$1"); shift ;;
    esac
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 >/dev/null
bin=build/fuzz/fuzz
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$bin"/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi

results=()
status=0
for target in "${targets[@]}"; do
    program="$bin/fuzz_$target"
    [ -x "$program" ] || { echo "fuzz: no target '$target'" >&2; exit 2; }
    seeds="fuzz/corpus/$target"
    work="build/fuzz/corpus/$target"
    findings="build/fuzz/findings/$target"
    log="build/fuzz/logs/$target.log"
    mkdir -p "$work" "$findings" "$(dirname "$log")"
    started="build/fuzz/logs/$target.started"
    touch "$started"
    echo "fuzz: $target for ${seconds}s" >&2
    # A finding ends the run early; it is saved under $findings.
    began=$SECONDS
    nice -n 10 "$program" -max_total_time="$seconds" -print_final_stats=1 -max_len=2048 \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/" "$work" "$seeds" \
        >"$log" 2>&1 || true
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1 || true)
    runs=${runs:-0}
    took=$((SECONDS - began))
    found=$(find "$findings" -type f -newer "$started" | wc -l)
    [ "$found" -eq 0 ] || status=1
    results+=("$(printf '%-16s %6ss %14s runs %10s/s %3s findings' "$target" "$took" "$runs" \
        "$((runs / (took > 0 ? took : 1)))" "$found")")
    if [ "$merge" -eq 1 ]; then
        # Only inputs that reach code the committed ones do not are added.
        nice -n 10 "$program" -merge=1 -max_len=2048 "$seeds" "$work" >>"$log" 2>&1 || true
    fi
done

printf '%s\n' "${results[@]}"
exit "$status"
