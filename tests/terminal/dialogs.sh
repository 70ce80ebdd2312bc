#!/usr/bin/env bash
# The dialogs in a terminal of 80 by 24: Options from the mouse shortcut, About and Help
# from Options by their mnemonics, each shown with its texts and closed from the
# keyboard (Enter on OK; Esc for Options). TARVEL's Help is larger than the screen: it
# keeps to the screen and opens with its last line and OK in view; Home brings its first
# line, the wheel takes it back down, and a click on OK closes it.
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
    help_last="program is exited!!"
    ;;
  zolm)
    dblclick 2 "$col" "$row"
    options=("Termination control" "Save screen position" "Restore defaults"
             "Data display format" "MegaBytes" "KiloBytes")
    about="Displays the largest block of"
    help="ZOLM consists simply of a title bar"
    help_last="ZOLM from your system."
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
wait_text "$help_last"
shot "terminal-$PROG-help-80x24"
# Its OK is in view, on or below its last line.
ok_below() {
  local at
  at=$(screen | awk -v r="$ROW" 'NR >= r && index($0, " OK ") { print NR ":" index($0, " OK "); exit }')
  [ -n "$at" ] || return 1
  OK_ROW=${at%%:*} OK_COL=$(( ${at#*:} + 2 ))
}
find_text "$help_last"
ok_below || fail "Help opens without its OK in view"
T send-keys -t t Home
wait_text "$help"
shot "terminal-$PROG-help-top-80x24"
find_text "$help"
for _ in 1 2 3 4; do mouse "$(sgr 65 "$((COL + 10))" "$((ROW + 2))" M)"; done  # the wheel, down
wait_text "$help_last"
find_text "$help_last"
ok_below || fail "the wheel does not bring OK back into view"
click 0 "$OK_COL" "$OK_ROW"
wait_no_text "$help"
wait_no_text "$help_last"

# Open again, the terminal shrinks to 60 by 16 and grows back: Help fits itself to the
# screen each time, its OK in view, and Enter still closes it.
T send-keys -t t h
wait_text "$help_last"
T resize-window -t t -x 60 -y 16
# Its box whole: the top-left corner in the first row, the bottom-left in the last.
boxed() { local s; s=$(screen); [[ $(sed -n 1p <<<"$s") == ┌* ]] && [[ $(sed -n 16p <<<"$s") == └* ]]; }
wait_for 10 boxed || fail "Help does not keep to the 60 by 16 screen"

wait_text "$help_last"
ok_below || fail "Help on 60 by 16 without its OK in view"
shot "terminal-$PROG-help-60x16"
T resize-window -t t -x 80 -y 24
wait_text "$help_last"
ok_below || fail "Help back on 80 by 24 without its OK in view"
T send-keys -t t Enter
wait_no_text "$help_last"

wait_text "$APP  Options"
T send-keys -t t Escape
wait_no_text "$APP  Options"
T send-keys -t t C-c
expect_ended 0
