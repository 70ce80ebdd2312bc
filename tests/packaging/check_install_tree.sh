#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and compares what lands there with the
# expected list: every file, and nothing outside the prefix.
# Usage: check_install_tree.sh BUILD_DIR EXPECTED_LIST PROGRAMS_BUILT(0|1)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
build=$1 expected=$2
[ "$3" = 1 ] || skip "tarvel and zolm are not part of this build yet"
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr/local >/dev/null
diff -u <(sed 's|^|usr/local/|' "$expected" | LC_ALL=C sort) \
        <(cd "$dest" && find . ! -type d -printf '%P\n' | LC_ALL=C sort) \
  || fail "the installed tree differs from $expected (- expected, + installed)"
for p in tarvel zolm; do
  [ -x "$dest/usr/local/bin/$p" ] || fail "bin/$p is not executable"
done
# Every menu and autostart entry starts an installed program and names an installed icon.
for f in "$dest"/usr/local/share/applications/*.desktop "$dest"/usr/local/share/tarvel-zolm/autostart/*.desktop; do
  exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$f")
  icon=$(sed -n 's/^Icon=//p' "$f")
  [ -x "$dest/usr/local/bin/$exe" ] || fail "$f starts $exe, which is not installed"
  [ -f "$dest/usr/local/share/icons/hicolor/32x32/apps/$icon.png" ] || fail "$f names icon $icon, which is not installed"
done
echo "installed tree matches $(wc -l <"$expected") files"
