#!/usr/bin/env bash
# On a terminal of 40 by 12 neither Options nor About fits: each keeps to the screen with
# a sign that there is more; the wheel brings Options' push buttons into view, a click on
# About opens it, and a click on its OK closes it.
# Usage: small.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 40x12
start_prog "$1"
wait_figure
T send-keys -t t F10
T send-keys -t t o
wait_text "$APP  Options"
# Whole on the screen: its top-left corner in the first row, the bottom-left in the last.
boxed() { local s; s=$(screen); [[ $(sed -n 1p <<<"$s") == *┌* ]] && [[ $(sed -n 12p <<<"$s") == *└* ]]; }
wait_for 10 boxed || fail "Options does not keep to the 40 by 12 screen"
find_text "v│" || fail "Options shows no sign that there is more below"
shot "terminal-$PROG-options-40x12"
find_text "$APP  Options"
for _ in 1 2 3; do mouse "$(sgr 65 "$COL" "$((ROW + 4))" M)"; done  # the wheel, down
wait_text "About"
shot "terminal-$PROG-options-down-40x12"
click 0 "$((COL + 3))" "$ROW"
case "$PROG" in
  tarvel) about="Adapted from Zolm 1.0" ;;
  zolm) about="Displays the largest block of" ;;
esac
wait_text "$about"
wait_text " OK "
shot "terminal-$PROG-about-40x12"
click 0 "$((COL + 2))" "$ROW"
wait_no_text "$about"
T send-keys -t t Escape
wait_no_text "$APP  Options"
T send-keys -t t C-c
expect_ended 0
