#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (KELVANE_SANITIZE) and runs the whole test suite under them.
#   scripts/sanitize.sh [CTEST ARGS...]      e.g. scripts/sanitize.sh -R reliability
# Environment: SANITIZE_BUILD (build folder, default build-asan), SANITIZE_JOBS (2).
# The browser tests run too; the engine itself is not instrumented (only the
# program's code is), so they check Kelvane's side of it.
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
# The browser engine's prebuilt code frees with a mismatched sized delete,
# which ASan would report on every page: that one check is off.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:new_delete_type_mismatch=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/reliability/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/reliability/ubsan.supp}
cd "$build"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
if [ $# -gt 0 ]; then
    exec ctest --output-on-failure -j"$jobs" "$@"
fi
status=0
ctest --output-on-failure -j"$jobs" -E '^test_main_errors$' || status=$?
# That test throws through QApplication::notify, which leaks its copy of the
# event (lsan.supp); only a full stack lets the suppression see that frame.
ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0 \
    ctest --output-on-failure -R '^test_main_errors$' || status=$?
exit $status
