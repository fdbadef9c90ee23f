#!/usr/bin/env bash
# Takes docs/screenshots/main-window.png (the main window with sample data and
# the Ocean skin) and docs/screenshots/about-box.png, on a virtual display.
# Usage: scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build="$root/$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/scripts/sample-data.py" "$work"
cp "$build/src/app/kelvane" "$work/kelvane"
ln -s "$root/Skins" "$work/Skins"
# Skins are listed alphabetically: Daylight, Midnight, Ocean.
cat > "$work/kelvane.ini" <<'INI'
[log]
category=1
sitenumber=2
profile=0
[option]
autofill=1
autologin=0
[skin]
skin=2
INI

mkdir -p "$root/docs/screenshots"
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$work"
KELVANE_SCREENSHOT="$root/docs/screenshots/main-window.png" \
    KELVANE_SCREENSHOT_ABOUT="$root/docs/screenshots/about-box.png" \
    xvfb-run -a -s "-screen 0 1280x800x24" ./kelvane
echo "wrote docs/screenshots/main-window.png and about-box.png"
