#!/usr/bin/env bash
# The install rules and the Debian package, checked on the built tree:
#   install_check.sh BUILD_DIR
# installs into a temporary prefix, validates the desktop entry and the
# AppStream file there, runs the installed program, then makes the .deb and
# reads its control fields and file list.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }
id=com.tessary.Shadebox

# --- cmake --install into a prefix of our own
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/shadebox" ] || fail "no bin/shadebox"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo file"
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not $size x $size: $(file -b "$png")"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"

desktop-file-validate "$desktop" || fail "desktop entry invalid"
grep -qx "Exec=shadebox" "$desktop" || fail "desktop entry does not start shadebox"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"
appstreamcli validate --no-net "$metainfo" || fail "metainfo invalid"
version=$("$prefix/bin/shadebox" --version)
grep -q "<release version=\"${version#Shadebox }\"" "$metainfo" || fail "metainfo has no release $version"

# The copyright file in Debian's machine-readable form, and the changelog of
# this version, compressed as Debian keeps it.
doc="$prefix/share/doc/shadebox"
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "no machine-readable copyright file"
grep -q '^Copyright: .*Tessary' "$doc/copyright" || fail "the copyright file names no holder"
gzip -t "$doc/changelog.gz" || fail "changelog.gz is not compressed"
zcat "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "${version#Shadebox }" ] ||
  fail "the changelog's version is not ${version#Shadebox }"

# --- the Debian package
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb=$(find "$work/package" -maxdepth 1 -name 'shadebox_*.deb' | head -n 1)
[ -n "$deb" ] || fail "no package made"
info=$(dpkg-deb -I "$deb")
field() { printf '%s\n' "$info" | sed -n "s/^ $1: //p"; }
[ "$(field Package)" = shadebox ] || fail "package name: $(field Package)"
[ "$(field Version)" = "${version#Shadebox }" ] || fail "package version: $(field Version)"
depends=$(field Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6dbus6 libsodium23 libpng16-16 libqt6svg6 \
              hicolor-icon-theme; do
  printf '%s\n' "$depends" | grep -qE "(^|, )$needed( |,|$)" || fail "Depends lacks $needed: $depends"
done
# Every dependency is a package of this system's release (installed here).
for name in $(printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -v '^$'); do
  dpkg-query -W -f='${Status}\n' "$name" 2>/dev/null | grep -q 'install ok installed' ||
    fail "dependency $name is not a package of this system"
done
files=$(dpkg-deb -c "$deb")
for path in ./usr/bin/shadebox ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/icons/hicolor/scalable/apps/$id.svg \
            ./usr/share/doc/shadebox/copyright ./usr/share/doc/shadebox/changelog.gz; do
  printf '%s\n' "$files" | grep -qE " $path\$" || fail "package lacks $path"
done

# Debian's own checks of a package: no error, and none of the warnings that
# Debian's policy makes errors of for a package it ships.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
lintian --no-cfg --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian" >&2; fail "lintian finds errors"; }
cat "$work/lintian"
echo "install and package checked: $deb"
