#!/usr/bin/env bash
# Makes every picture again, on a virtual display: the user guide's pictures
# (Help/src/images/) and docs/screenshots/ (the main window in the plain look
# and in each skin, the About box). The program's screenshot tour
# (KELVANE_SCREENSHOT_TOUR) runs in a fresh demo folder /tmp/Kelvane, so no
# build or test path shows, and adds the page of scripts/tour/, shown as
# http://links.example/add-url.html.
# Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build="$root/$build"
images="$root/Help/src/images"
docs="$root/docs/screenshots"
work=/tmp/Kelvane
marker="$work/.made-by-screenshots"

if [ -e "$work" ] && [ ! -e "$marker" ]; then
    echo "$work exists and was not made by this script: move it away first." >&2
    exit 1
fi
cmake --build "$build" -j2 --target kelvane kelvane-demo
mkdir -p "$images" "$docs"
export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM

# The tour's site, served through a proxy so that it keeps its own address.
port_file=$(mktemp)
python3 -u "$root/scripts/tour/serve.py" "$root/scripts/tour" >"$port_file" &
server=$!
trap 'kill "$server"; rm -f "$port_file"' EXIT
for _ in $(seq 50); do
    [ -s "$port_file" ] && break
    sleep 0.1
done
port=$(head -n 1 "$port_file")
[ -n "$port" ] || { echo "The tour's page server did not start." >&2; exit 1; }

# A fresh demo folder with a neutral name, laid out as scripts/run.sh does.
rm -rf "$work"
mkdir -p "$work"
touch "$marker"
"$build/src/app/kelvane-demo" "$work" >/dev/null
cp "$build/src/app/kelvane" "$work/kelvane"
ln -s "$root/Skins" "$work/Skins"
ln -s "$root/Help" "$work/Help"
(
    cd "$work"
    KELVANE_SCREENSHOT_TOUR="$images" \
        KELVANE_SCREENSHOT_SITE="http://links.example/add-url.html" \
        QTWEBENGINE_CHROMIUM_FLAGS="--proxy-server=http://127.0.0.1:$port" \
        xvfb-run -a -s "-screen 0 1280x800x24" ./kelvane
)
mv "$images"/main-window-*.png "$images/about-box.png" "$docs/"
cp "$images/main-window.png" "$docs/main-window.png"
echo "wrote $images and $docs"
