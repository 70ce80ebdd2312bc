#!/usr/bin/env bash
# A keyboard of another script: with ru,us and the Russian group on, the keys marked with
# the Latin letters still work the menus and dialogs (pressed through XTEST on whichever
# group has the letter, the group left as it is): F10 and O open Options, Alt+S toggles
# Save position, H opens Help.
# Usage: keyboard.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/../e2e/lib.sh"
command -v setxkbmap >/dev/null || { echo "SKIP: setxkbmap is not installed (scripts/deps.sh)"; exit 77; }
e2e_start_x 1024x768
setxkbmap -layout ru,us
prog_setup "$1"
case "$PROG" in tarvel) HELP="Tarvel Help information" ;; zolm) HELP="ZOLM Help information" ;; esac
key() { "$BUILD_DIR/tests/x11/xtest_key" "$@"; }
# The record's fSavePos, as the program stored it.
save_pos() { echo "${REC:16:4}"; }
# Starts the program and opens Options by the keys: F10, then the key marked O.
options_by_keys() {
  start_prog
  wait_figure
  focus_frame
  key F10
  wait_for 5 menu_open || fail "F10 opens no menu"
  key o
  wait_dialog "$APP  Options"
}

options_by_keys
key alt+s
key h
wait_dialog "$HELP"
shot "$PROG-keyboard-ru"
key Escape
wait_gone "$HELP"
key Escape
wait_gone "$APP  Options"
close_frame
expect_stored
[ "$(save_pos)" = 0000 ] || fail "Alt+S did not clear Save position (set at first): record $REC"
# The next start: the same keys set it again.
options_by_keys
key alt+s Escape
wait_gone "$APP  Options"
close_frame
expect_stored
[ "$(save_pos)" = 0100 ] || fail "Alt+S did not set Save position: record $REC"
note "ok"
