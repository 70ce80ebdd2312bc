#!/usr/bin/env bash
# The manual pages render with groff and with man without a single warning, carry the
# sections a user looks for, and give mandb a NAME line it can index.
# Usage: check_man.sh PAGE...
set -euo pipefail
. "$(dirname "$0")/lib.sh"
for page in "$@"; do
  out=$(groff -ww -man -z "$page" 2>&1) || fail "$page: groff failed: $out"
  [ -z "$out" ] || fail "$page: groff -ww: $out"
  err=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) || fail "$page: man -l failed: $err"
  [ -z "$err" ] || fail "$page: man -l: $err"
  text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>/dev/null | col -b)
  for section in NAME SYNOPSIS DESCRIPTION "MOUSE AND MENU" OPTIONS ENVIRONMENT FILES \
                 "THE USER PROFILE" "STARTING AT LOGIN" "EXIT STATUS" "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || fail "$page: no $section section"
  done
  grep -qF 'CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL,' <<<"$text" \
    || fail "$page: the profile's schema is missing"
  lexgrog "$page" >/dev/null || fail "$page: lexgrog cannot read its NAME section"
done
echo "manual pages render cleanly"
