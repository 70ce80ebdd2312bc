# Shared by the packaging checks: how a check fails or is skipped.
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
# The expected installed files, relative to the prefix, as the Debian package holds them:
# manual pages and the changelog compressed.
expected_in_deb() {
  sed -e 's|^share/man/\(.*\)$|share/man/\1.gz|' -e 's|^\(share/doc/.*/changelog\)$|\1.gz|' "$1"
}
