#!/usr/bin/env bash
# Retakes docs/screenshots/: the main window during a demo fill, the site
# editor, the table view, the Form Parser and the profile editor, in the plain
# look and in every shipped skin, on a virtual display. The windows are driven
# by the window test test_newcomer_looks, which also checks that no text is
# cut off. Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build="$root/$build"
out="$root/docs/screenshots"

cmake --build "$build" -j2 --target test_newcomer_looks
mkdir -p "$out"
export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM
KELVANE_SCREENSHOT_DIR="$out" xvfb-run -a -s "-screen 0 1400x900x24" \
    "$build/tests/ui/test_newcomer_looks"
echo "wrote $out"
