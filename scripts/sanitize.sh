#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (KELVANE_SANITIZE) and runs the whole test suite under them.
#   scripts/sanitize.sh [CTEST ARGS...]      e.g. scripts/sanitize.sh -R reliability
# Environment: SANITIZE_BUILD (build folder, default build-asan), SANITIZE_JOBS (2).
# The browser tests run too; Chromium's own processes are not instrumented
# (only the program's code is), so they only check Kelvane's side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD:-build-asan}
[[ $build = /* ]] || build="$root/$build"
jobs=${SANITIZE_JOBS:-2}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=ON \
        -DKELVANE_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs"

# Leaks are checked too; the suppressions name the libraries' own caches.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/reliability/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 ctest --output-on-failure -j"$jobs" "$@"
