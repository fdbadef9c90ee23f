#!/usr/bin/env bash
# An installed Kelvane on a fresh home folder: cmake --install into a scratch
# prefix, then the menu entry's command. It must bring up the main window in
# ~/Kelvane with the demo, the skins and the help, and the demo's choices in
# the settings file the installed program reads.
# Usage: test_newcomer_install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/kelvane bin/kelvane-data libexec/kelvane/kelvane-launcher \
    libexec/kelvane/kelvane-demo share/kelvane/Help/help.chm share/kelvane/Help/src/index.html \
    share/kelvane/Skins/Daylight.qss \
    share/applications/kelvane.desktop share/icons/hicolor/scalable/apps/kelvane.svg \
    share/icons/hicolor/48x48/apps/kelvane.png; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done
entry="$prefix/share/applications/kelvane.desktop"
launcher=$(sed -n 's/^Exec=//p' "$entry")
[ "$launcher" = "$prefix/libexec/kelvane/kelvane-launcher" ] || fail "menu entry runs '$launcher'"
grep -qx 'Icon=kelvane' "$entry" || fail "menu entry without the icon"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
shot="$work/main-window.png"
KELVANE_SCREENSHOT="$shot" QT_QPA_PLATFORM=offscreen timeout 120 "$launcher" ||
    fail "the launcher's Kelvane ended with status $?"
[ -s "$shot" ] || fail "no main window came up"

data="$HOME/Kelvane"
for file in Sites.qsf Profile.qpf log/Demo.txt demo/classified.html Help/help.chm Skins/Daylight.qss; do
    [ -e "$data/$file" ] || fail "missing in ~/Kelvane: $file"
done
# Where the installed program keeps its settings: beside itself only when it
# may write there (root may), else in the user's configuration folder.
if [ -w "$prefix/bin" ]; then settings="$prefix/bin/kelvane.ini"; else settings="$XDG_CONFIG_HOME/Kelvane/kelvane.ini"; fi
grep -qx 'profile=0' "$settings" || fail "the Demo profile is not chosen in $settings"
[ ! -e "$data/kelvane.ini" ] || fail "a settings file no program reads was left in ~/Kelvane"

# A second start keeps the user's data as it is.
cp "$data/Sites.qsf" "$work/sites-before"
KELVANE_SCREENSHOT="$shot" QT_QPA_PLATFORM=offscreen timeout 120 "$launcher" >/dev/null
cmp -s "$data/Sites.qsf" "$work/sites-before" || fail "the second start changed Sites.qsf"
echo "installed Kelvane starts with the demo in ~/Kelvane"
