#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the
# running program need (xdg-utils and a CHM viewer open the Help button's guide;
# dpkg-dev, file and fakeroot build and check the Debian package; ckeditor is
# a rich-text editor the browser tests load; npm, unless a Node.js of another
# origin brings it). Does nothing when all of them are present. Then installs
# the tests' web libraries from the npm registry (install-npm.sh).
set -euo pipefail
packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
    qt6-webengine-dev libqt6webenginecore6-bin libgl-dev libqt6svg6
    libsimpleini-dev libcsv-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth x11-utils python3
    xdg-utils xchm
    dpkg-dev file fakeroot
    clang libclang-rt-14-dev clang-format
    ckeditor
)
command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The web libraries the browser tests load into their pages.
"$(dirname "$0")/install-npm.sh"
