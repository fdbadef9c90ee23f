# Sourced by the install and package tests: a scratch folder $work (removed at
# exit), fail(), the list of installed files, and first_start, which starts an
# installed Kelvane's launcher on a fresh home folder, then again, and checks
# what a newcomer gets. Usage: first_start LAUNCHER BIN_DIR WORK_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What an install brings, relative to its prefix.
installed_files=(bin/kelvane bin/kelvane-data libexec/kelvane/kelvane-launcher
    libexec/kelvane/kelvane-demo share/kelvane/Help/help.chm share/kelvane/Help/src/index.html
    share/kelvane/Skins/Daylight.qss share/kelvane/Skins/Midnight/skin.qss
    share/applications/kelvane.desktop share/icons/hicolor/scalable/apps/kelvane.svg
    share/icons/hicolor/48x48/apps/kelvane.png)

first_start() {
    local launcher=$1 bin=$2 work=$3
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    mkdir -p "$HOME"
    local shot="$work/main-window.png"
    KELVANE_SCREENSHOT="$shot" QT_QPA_PLATFORM=offscreen timeout 120 "$launcher" ||
        fail "the launcher's Kelvane ended with status $?"
    [ -s "$shot" ] || fail "no main window came up"

    local data="$HOME/Kelvane" file settings
    for file in Sites.qsf Profile.qpf log/Demo.txt Help/help.chm \
        Help/src/index.html Skins/Daylight.qss; do
        [ -e "$data/$file" ] || fail "missing in ~/Kelvane: $file"
    done
    # Where the installed program keeps its settings: beside itself only when it
    # may write there (root may), else in the user's configuration folder.
    if [ -w "$bin" ]; then settings="$bin/kelvane.ini"; else settings="$XDG_CONFIG_HOME/Kelvane/kelvane.ini"; fi
    grep -qx 'profile=0' "$settings" || fail "the Demo profile is not chosen in $settings"
    [ ! -e "$data/kelvane.ini" ] || fail "a settings file no program reads was left in ~/Kelvane"

    # A second start keeps the user's data as it is.
    cp "$data/Sites.qsf" "$work/sites-before"
    KELVANE_SCREENSHOT="$shot" QT_QPA_PLATFORM=offscreen timeout 120 "$launcher" >/dev/null
    cmp -s "$data/Sites.qsf" "$work/sites-before" || fail "the second start changed Sites.qsf"
}
