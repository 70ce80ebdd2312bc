#!/usr/bin/env bash
# The frame in a terminal: the terminal taken over (alternate screen, mouse reporting,
# no cursor), the figure against the system's, the frame centred, the pane's title
# carrying the figure, Ctrl+L repairing what others wrote, a smaller terminal keeping
# the frame on it; Ctrl+C ends the program as SIGINT does, storing the record, and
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

# Something else writes on the terminal (wall, a background job): Ctrl+L repairs it.
printf '\033[1;1HSCRIBBLE' >"$(T display -p -t t '#{pane_tty}')"
wait_text SCRIBBLE
T send-keys -t t C-l
wait_no_text SCRIBBLE
wait_figure

# A smaller terminal: the frame keeps its distance from the top as far as it can and
# stays whole on the screen.
T resize-window -t t -x 60 -y 12
wait_for 10 sh -c "[ \"\$(tmux -L $SOCK display -p -t t '#{pane_height}')\" = 12 ]" || fail "no resize"
on_screen() { figure_row && find_text "$FIGURE" && [ "$ROW" -le 12 ] && [ $((COL + ${#FIGURE} - 1)) -le 60 ]; }
wait_for 10 on_screen || fail "after the resize the figure is at row $ROW, column $COL"
shot "terminal-$PROG-small"

T send-keys -t t C-c
expect_ended 0
expect_stored
note "stored $REC"
