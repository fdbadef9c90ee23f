#!/usr/bin/env bash
# Starts Kelvane in ./workspace, the folder that holds the user's data:
# Sites.qsf, Profile.qpf, log/ and the settings file kelvane.ini. The program
# is copied there so its settings file lies beside it; Skins and Help are
# linked from the source tree. A folder without data gets the offline demo
# (kelvane-demo). `make run` builds first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build="$root/$build"
workspace="$root/workspace"

mkdir -p "$workspace/log"
"$build/src/app/kelvane-demo" "$workspace"
# Copy, then rename: a running Kelvane keeps its old file and is not disturbed.
cp "$build/src/app/kelvane" "$workspace/.kelvane.new"
mv -f "$workspace/.kelvane.new" "$workspace/kelvane"
for shared in Skins Help; do
    if [ -e "$root/$shared" ] && [ ! -e "$workspace/$shared" ]; then
        ln -s "$root/$shared" "$workspace/$shared"
    fi
done

# The browser engine refuses to run as root inside its sandbox.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

cd "$workspace"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Kelvane on a virtual display (xvfb-run); stop it with Ctrl+C." >&2
    exec xvfb-run -a ./kelvane
fi
exec ./kelvane
