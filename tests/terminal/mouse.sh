#!/usr/bin/env bash
# The mouse on the title, through SGR reports as a terminal sends them (and X10 ones):
# TARVEL's right double click switches to the record and back, its left double click and middle click
# open Options; ZOLM's right double click opens Options. Esc closes the dialog.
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
T send-keys -t t C-c
expect_ended 0
expect_stored
