#!/usr/bin/env bash
# An installed Kelvane on a fresh home folder: cmake --install into a scratch
# prefix, then the menu entry's command. It must bring up the main window in
# ~/Kelvane with the demo, the skins and the help, and the demo's choices in
# the settings file the installed program reads.
# Usage: test_newcomer_install.sh BUILD_DIR
set -euo pipefail
build=$1
. "$(dirname "$0")/first_start.sh"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in "${installed_files[@]}"; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done
entry="$prefix/share/applications/kelvane.desktop"
launcher=$(sed -n 's/^Exec=//p' "$entry")
[ "$launcher" = "$prefix/libexec/kelvane/kelvane-launcher" ] || fail "menu entry runs '$launcher'"
grep -qx 'Icon=kelvane' "$entry" || fail "menu entry without the icon"

first_start "$launcher" "$prefix/bin" "$work"
echo "installed Kelvane starts with the demo in ~/Kelvane"
