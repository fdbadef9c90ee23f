#!/usr/bin/env bash
# Compiles the user guide Help/src/*.html into Help/help.chm with chmcmd
# (Debian package fp-utils). The compiled file is committed, so a build does
# not need chmcmd; rerun this after editing the guide.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v chmcmd >/dev/null; then
    echo "chmcmd not found: install it with 'apt-get install fp-utils'." >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/Help/src/* "$work/"
(cd "$work" && chmcmd help.hhp >/dev/null)
mv "$work/help.chm" "$root/Help/help.chm"
echo "wrote Help/help.chm"
