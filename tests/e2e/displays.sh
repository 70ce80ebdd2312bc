#!/usr/bin/env bash
# The display's odd corners. On an 8-bit PseudoColor display every colour is a colormap
# cell that has to be allocated: the frame must show its title bar, not black. With no
# font at all (an empty fontconfig configuration) the program says so on one line and
# ends with status 1 instead of showing an empty sliver.
# Usage: displays.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
E2E_DEPTH=8 e2e_start_x
prog_setup "$1"
xwininfo -root | grep -q "Visual Class: PseudoColor" || fail "the server's default visual is not PseudoColor"

start_prog
wait_figure
shot "$PROG-pseudocolor"
win_geometry "$WIN"
# A point of the title bar right of the text (the border is one pixel).
pixel=$(import -window root -crop "1x1+$((GX + GW - 4))+$((GY + GH / 2))" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1)
note "title bar pixel #$pixel"
[ -n "$pixel" ] || fail "could not read the title bar's colour"
[ "$pixel" != "000000" ] || fail "the title bar is drawn black"
options_by_menu
shot "$PROG-pseudocolor-options"
win_geometry "$DLG"
pixel=$(import -window root -crop "1x1+$((GX + GW / 2))+$((GY + GH - 4))" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1)
[ "$pixel" != "000000" ] || fail "the dialog is drawn black"
xdotool key Escape
wait_gone "$APP  Options"
close_frame
expect_stored

# No font to be had.
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig></fontconfig>\n' >"$WORK/empty-fonts.conf"
FONTCONFIG_FILE=$WORK/empty-fonts.conf e2e_run "$PROG"
e2e_wait_exit 15
[ "$PROG_RC" -eq 1 ] || fail "$PROG without fonts ended with $PROG_RC"
err=$(cat "$WORK/$PROG.err")
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "not one line on standard error: $err"
case "$err" in *font*) ;; *) fail "the line does not say what is missing: $err" ;; esac
note "without fonts: $err"
note "ok"
