#!/usr/bin/env bash
# The menu and autostart entries pass desktop-file-validate (errors and warnings both
# count) and the menu entries sit in the System and Monitor categories.
# Usage: check_desktop.sh MENU_ENTRY... -- AUTOSTART_ENTRY...
set -euo pipefail
. "$(dirname "$0")/lib.sh"
menu=1
for f in "$@"; do
  if [ "$f" = -- ]; then menu=0; continue; fi
  out=$(desktop-file-validate --no-hints "$f" 2>&1) || fail "$f: $out"
  [ -z "$out" ] || fail "$f: $out"
  if [ $menu = 1 ]; then
    grep -qx 'Categories=System;Monitor;' "$f" || fail "$f: not in Categories=System;Monitor;"
  else
    # An autostart entry is not a second menu entry.
    grep -qx 'NoDisplay=true' "$f" || fail "$f: an autostart entry must not show in the menu"
  fi
done
echo "desktop entries valid"
