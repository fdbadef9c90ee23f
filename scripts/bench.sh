#!/usr/bin/env bash
# Runs every benchmark once with the settings docs/benchmarks.md uses.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null
done
