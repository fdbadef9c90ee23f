#!/usr/bin/env bash
# The Debian package as `make package` makes it: its control fields and file
# list, then unpacked into a scratch root (dpkg -x) and started through the
# launcher its menu entry names, on a fresh home folder.
# Usage: test_package.sh BUILD_DIR
set -euo pipefail
build=$1
. "$(dirname "$0")/first_start.sh"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null) ||
    fail "cpack could not make the package"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/out/kelvane_${version}_amd64.deb"
[ -f "$deb" ] || fail "no package $(basename "$deb"): $(ls "$work/out")"

info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = kelvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
for library in libc6 libqt6core6 libqt6widgets6 libqt6webenginecore6; do
    grep -q "\b$library\b" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done
grep -q '\bxchm\b' <<<"$(field Recommends)" || fail "Recommends lacks a CHM viewer: $(field Recommends)"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in "${installed_files[@]}"; do
    grep -qx "\./usr/$file" <<<"$contents" || fail "not in the package: /usr/$file"
done
! grep -E '/test_|/bench_' <<<"$contents" || fail "tests or benchmarks in the package"

root="$work/root"
dpkg -x "$deb" "$root"
launcher=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/kelvane.desktop")
[ "$launcher" = /usr/libexec/kelvane/kelvane-launcher ] || fail "menu entry runs '$launcher'"
first_start "$root$launcher" "$root/usr/bin" "$work"
echo "the package holds Kelvane, and Kelvane starts from it with the demo in ~/Kelvane"
