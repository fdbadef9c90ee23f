#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default 20 s, every target)
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_JOBS (2).
# The corpus grows in fuzz-out/corpus/TARGET (seeded from fuzz/seeds/TARGET);
# a crashing or failing input is kept as fuzz-out/findings/TARGET-*.
# Exits non-zero when any target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
[[ $build = /* ]] || build="$root/$build"
out="$root/fuzz-out"
all=(fuzz_records fuzz_splitlist fuzz_readlog fuzz_inifile fuzz_import fuzz_snapshot)
targets=("${@:-${all[@]}}")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKELVANE_FUZZ=ON \
        -DKELVANE_BUILD_TESTS=OFF -DKELVANE_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target "${targets[@]}"

# The longest input each target needs: a whole profile record is 17,291 bytes.
max_len() {
    case $1 in
        fuzz_records) echo 17300 ;;
        fuzz_import | fuzz_inifile) echo 16384 ;;
        *) echo 8192 ;;
    esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$out/findings" "$out/logs"
failed=0
for target in "${targets[@]}"; do
    corpus="$out/corpus/$target"
    mkdir -p "$corpus"
    log="$out/logs/$target.log"
    status=0
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
        -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/findings/$target-" \
        "$corpus" "$root/fuzz/seeds/$target" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    size=$(find "$corpus" -type f | wc -l)
    if [ "$status" -eq 0 ]; then
        echo "$target: ${runs:-?} runs in ${seconds} s, corpus $size inputs, no findings"
    else
        echo "$target: FINDING (exit $status), see $log"
        grep -m5 -E "ERROR|property failed|runtime error|SUMMARY" "$log" || true
        failed=1
    fi
done
exit $failed
