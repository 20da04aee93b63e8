#!/bin/sh
# Installs the build into a fresh prefix as `cmake --install` does for a user, and looks at what
# a desktop finds there: the programs (working), the desktop entry (valid), the icons (of their
# sizes) and the type of problem files (known to the prefix's MIME database).
# Usage: install_test.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for f in bin/kivo bin/kivo-render bin/kivo-desktop share/applications/kivo.desktop \
         share/mime/packages/kivo.xml share/icons/hicolor/scalable/apps/kivo.svg; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/kivo" ] && [ -x "$prefix/bin/kivo-render" ] && [ -x "$prefix/bin/kivo-desktop" ] || fail "the programs cannot run"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 48 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/kivo.png"
  [ -f "$png" ] || fail "the ${size} px icon is not installed"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size} px icon is $dims"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/kivo.svg" || fail "the SVG icon is not SVG"

# The desktop entry follows the Desktop Entry Specification, without a hint either (two main
# categories would show it twice in a menu).
out=$(desktop-file-validate "$prefix/share/applications/kivo.desktop" 2>&1) ||
  fail "desktop-file-validate: $out"
if [ -n "$out" ]; then fail "desktop-file-validate: $out"; fi
grep -qx 'Exec=kivo %f' "$prefix/share/applications/kivo.desktop" || fail "Exec"
grep -qx 'Categories=Science;Math;' "$prefix/share/applications/kivo.desktop" ||
  fail "Categories"

# Installing ran update-mime-database on the prefix: *.kivo is a type there, opened by Kivo.
grep -qx 'application/x-kivo:\*\.kivo' "$prefix/share/mime/globs" ||
  fail "*.kivo is not in the prefix's MIME database"
[ -f "$prefix/share/mime/application/x-kivo.xml" ] || fail "no x-kivo.xml in the MIME database"
grep -q 'application/x-kivo=kivo.desktop' "$prefix/share/applications/mimeinfo.cache" ||
  fail "the desktop database does not open *.kivo with Kivo"

# The installed programs work, kivo handing the drawing commands to kivo-render beside it.
printf 'mode = "one"\nequations = ["x1"]\ninitial = [1]\nend = 1\n' >"$prefix/p.kivo"
lines=$("$prefix/bin/kivo" solve "$prefix/p.kivo" | wc -l)
[ "$lines" -eq 11 ] || fail "kivo solve gave $lines lines"
"$prefix/bin/kivo" render "$prefix/p.kivo" --full "$prefix/g.png" || fail "kivo render"
[ -s "$prefix/g.png" ] || fail "kivo render wrote no picture"
echo "installed and checked in $prefix"
