#!/usr/bin/env bash
# The frame in a terminal: the terminal taken over (alternate screen, mouse reporting,
# no cursor), the figure against the system's, the frame centred, the pane's title
# carrying the figure; Ctrl+C ends the program as SIGINT does, storing the record, and
# gives the terminal back.
# Usage: frame.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 100x30
start_prog "$1"
wait_figure
note "figure: $FIGURE"
check_figure "$PROG" "$FIGURE"
[ "$(flags)" = "1 1 0" ] || fail "the terminal is not taken over (alternate, mouse, cursor: $(flags))"

# Centred: the figure's row is the middle one of the screen, the text about the middle.
find_text "$FIGURE"
[ "$ROW" -ge 14 ] && [ "$ROW" -le 17 ] || fail "the figure is on row $ROW of 30"
mid=$((COL + ${#FIGURE} / 2))
[ "$mid" -ge 44 ] && [ "$mid" -le 57 ] || fail "the figure is centred at column $mid of 100"

title_is_figure() { figure_row && [ "$(pane_title)" = "$FIGURE" ]; }
wait_for 10 title_is_figure || fail "the pane title is '$(pane_title)', the figure '$FIGURE'"
shot "terminal-$PROG-frame"

T send-keys -t t C-c
expect_ended 0
expect_stored
note "stored $REC"
