#!/usr/bin/env bash
# The keyboard as terminals send it: F10 and Alt+Space open the system menu (Esc closes
# it), a letter of another script picks by its key's Latin letter, its Move (M) moves
# the frame a cell per arrow until Enter, Alt+F4 closes the program, which stores the
# place the frame was moved to.
# Usage: keys.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 100x30
start_prog "$1"
wait_figure

for keys in F10 M-Space; do
  T send-keys -t t "$keys"
  wait_text "Close"
  T send-keys -t t Escape
  wait_no_text "Close"
done

# A keyboard on its Russian group types Cyrillic letters: the key marked O (щ) still
# picks Options, as it would on X.
T send-keys -t t F10
wait_text "Close"
T send-keys -t t -l $'\u0449'
wait_text "Termination control"
T send-keys -t t Escape
wait_no_text "Termination control"

frame_pos
x0=$FX y0=$FY
T send-keys -t t F10
wait_text "Move"
T send-keys -t t m
T send-keys -t t Left Left Left Up Up Enter
moved() { frame_pos && [ "$FX $FY" = "$((x0 - 3)) $((y0 + 2))" ]; }
wait_for 10 moved || fail "the frame is at $FX,$FY after a move from $x0,$y0 by -3,+2"

T send-keys -t t M-F4
expect_ended 0
expect_stored_at
