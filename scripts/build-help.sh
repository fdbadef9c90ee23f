#!/usr/bin/env bash
# Compiles the user guide Help/src (pages, pictures, contents) into
# Help/help.chm, or into OUTPUT when given, with chmcmd (Debian package
# fp-utils). The compiled file is committed, so a build does not need
# chmcmd; rerun this after editing the guide.
# Usage: scripts/build-help.sh [OUTPUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/Help/help.chm}
if ! command -v chmcmd >/dev/null; then
    echo "chmcmd not found: install it with 'apt-get install fp-utils'." >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root"/Help/src/. "$work/"
(cd "$work" && chmcmd help.hhp >/dev/null)
mv "$work/help.chm" "$output"
echo "wrote $output"
