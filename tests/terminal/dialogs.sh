#!/usr/bin/env bash
# The dialogs in a terminal of 80 by 24: Options from the mouse shortcut, About and Help
# from Options by their mnemonics, each shown with its texts and closed from the
# keyboard (Enter on OK; Esc for Options). TARVEL's Help is taller than the screen: its
# top stays on it and its OK is still the Enter key away.
# Usage: dialogs.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 80x24
start_prog "$1"
wait_figure
find_text "$FIGURE"
col=$((COL + 2)) row=$ROW

case "$PROG" in
  tarvel)
    dblclick 0 "$col" "$row"
    options=("Display Control" "Tarvel" "Record Tarvel" "Termination control"
             "Save position & Record" "Restore defaults")
    about="Adapted from Zolm 1.0"
    help="Tarvel consists simply of a title bar"
    ;;
  zolm)
    dblclick 2 "$col" "$row"
    options=("Termination control" "Save screen position" "Restore defaults"
             "Data display format" "MegaBytes" "KiloBytes")
    about="Displays the largest block of"
    help="ZOLM consists simply of a title bar"
    ;;
esac
wait_text "$APP  Options"
for t in "${options[@]}" OK About Help; do find_text "$t" || fail "Options shows no \"$t\""; done
shot "terminal-$PROG-options-80x24"

T send-keys -t t a
wait_text "$about"
shot "terminal-$PROG-about-80x24"
T send-keys -t t Enter
wait_no_text "$about"

T send-keys -t t h
wait_text "$help"
shot "terminal-$PROG-help-80x24"
T send-keys -t t Enter
wait_no_text "$help"

wait_text "$APP  Options"
T send-keys -t t Escape
wait_no_text "$APP  Options"
T send-keys -t t C-c
expect_ended 0
