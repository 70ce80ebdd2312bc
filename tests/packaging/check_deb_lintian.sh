#!/usr/bin/env bash
# lintian finds no error in the Debian package (warnings are allowed).
# Usage: check_deb_lintian.sh DEB_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
debs=("$1"/*.deb)
[ -f "${debs[0]}" ] || fail "no package in $1"
rc=0
out=$(lintian --fail-on error --tag-display-limit 0 "${debs[0]}" 2>&1) || rc=$?
grep -v 'running with root privileges' <<<"$out" || true
[ $rc = 0 ] || fail "lintian reports errors"
echo "lintian: no errors"
