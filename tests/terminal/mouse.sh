#!/usr/bin/env bash
# The mouse on the title, through SGR reports as a terminal sends them (and X10 ones):
# TARVEL's right double click switches to the record and back, its left double click
# and middle click open Options; ZOLM's right double click opens Options. Esc closes
# the dialog. A drag by the title moves the frame, and the place it is left at is
# stored.
# Usage: mouse.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 100x30
start_prog "$1"
wait_figure
find_text "$FIGURE"
col=$((COL + 2)) row=$ROW

options_opens() {
  "$@"
  wait_text "Options"
  shot "terminal-$PROG-options"
  T send-keys -t t Escape
  wait_no_text "Options"
}

case "$PROG" in
  tarvel)
    dblclick 2 "$col" "$row"
    wait_text " R"
    note "record: $(grep -oE '[0-9]+ Days?  [0-9]+:[0-9][0-9] R' <<<"$(screen)")"
    dblclick 2 "$col" "$row"
    wait_no_text " R"
    # The same in X10 reports, whose release names no button.
    mouse "$(x10 2 "$col" "$row")" "$(x10 3 "$col" "$row")" "$(x10 2 "$col" "$row")" "$(x10 3 "$col" "$row")"
    wait_text " R"
    mouse "$(x10 2 "$col" "$row")" "$(x10 3 "$col" "$row")" "$(x10 2 "$col" "$row")" "$(x10 3 "$col" "$row")"
    wait_no_text " R"
    options_opens dblclick 0 "$col" "$row"
    options_opens click 1 "$col" "$row"
    ;;
  zolm)
    options_opens dblclick 2 "$col" "$row"
    ;;
esac
# A drag by the title: the core's move loop follows the motion reports, a cell at a time,
# and the position it is left at is stored at the end.
frame_pos
x0=$FX y0=$FY
mouse "$(sgr 0 "$col" "$row" M)" "$(sgr 32 $((col - 1)) "$row" M)" "$(sgr 32 $((col - 6)) $((row - 2)) M)" \
  "$(sgr 32 $((col - 10)) $((row - 4)) M)" "$(sgr 0 $((col - 10)) $((row - 4)) m)"
moved() { frame_pos && [ "$FX $FY" = "$((x0 - 10)) $((y0 + 4))" ]; }
wait_for 10 moved || fail "the frame is at $FX,$FY after a drag from $x0,$y0 by -10,+4"
# A release lost on the way: a motion report that says no button is held ends the drag,
# and the frame stays where it was dragged to.
frame_pos
x0=$FX y0=$FY
find_text "$FIGURE"
col=$((COL + 2)) row=$ROW
mouse "$(sgr 0 "$col" "$row" M)" "$(sgr 32 $((col - 2)) "$row" M)" "$(sgr 32 $((col - 4)) "$row" M)"
moved() { frame_pos && [ "$FX $FY" = "$((x0 - 4)) $y0" ]; }
wait_for 10 moved || fail "the frame is at $FX,$FY after a drag from $x0,$y0 by -4"
mouse "$(sgr 35 $((col - 8)) "$row" M)" "$(sgr 35 $((col - 9)) "$row" M)"
# The menu a later key opens shows that the reports before it were read (a move loop
# still running would take the key instead).
T send-keys -t t F10
wait_text "Close"
T send-keys -t t Escape
wait_no_text "Close"
frame_pos
[ "$FX $FY" = "$((x0 - 4)) $y0" ] || fail "the frame followed a pointer with no button held: $FX,$FY"

T send-keys -t t C-c
expect_ended 0
expect_stored_at
