#!/usr/bin/env bash
# Where the frame comes up in a terminal, as users meet it: after a run on X (the record
# holds a position in pixels) the first start is centred and the record's position is
# left as X stored it; after a run in a taller terminal, in a shorter one, after the
# terminal shrinks, and after a move far below the screen, the whole frame, its
# system-menu button included, is on the screen.
# Usage: positions.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 80x24
PROG=$1 APP=${1^^}

# The whole frame on a screen of COLS by ROWS: its outline's corners, the button beside
# the left edge and the figure (sets FX, FY).
whole() {
  local cols=$1 rows=$2 s top
  s=$(screen)
  frame_pos || return 1
  figure_row || return 1
  top=$((rows - FY - 3))  # the outline's top row, from 0
  [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ "$top" -ge 0 ] || return 1
  sed -n "$((top + 2))p" <<<"$s" | grep -q "^.\{$FX\}│≡" || return 1
  sed -n "$((top + 3))p" <<<"$s" | grep -q "^.\{$FX\}└─*┘" || return 1
  local right
  right=$(sed -n "$((top + 1))p" <<<"$s" | sed 's/ *$//')
  [ "$(printf '%s' "$right" | wc -m)" -le "$cols" ]
}
expect_whole() {
  wait_for 10 whole "$1" "$2" || { shot "terminal-$PROG-$3"; fail "$3: the frame is not whole on $1x$2"; }
  note "$3: the frame at $FX,$FY"
}

# A record X wrote: the frame at (435, 372) in pixels, position saved.
case "$PROG" in
  tarvel) xrec=B3010000740100000100120000000000 RECLEN=16 ;;
  zolm) xrec=B30100007401000001000D00 RECLEN=12 ;;
esac
sqlite3 "$USER_INI" "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (app, key));
  INSERT INTO profile VALUES ('$APP', 'OptionsData', x'$xrec')"
start_prog "$PROG"
wait_figure
expect_whole 80 24 "after X"
find_text "$FIGURE"
[ "$ROW" -ge 11 ] && [ "$ROW" -le 14 ] || fail "after X: not centred: the figure is on row $ROW of 24"
T send-keys -t t C-c
expect_ended 0
expect_stored_at
[ "${REC:0:16}" = "${xrec:0:16}" ] || fail "after X: the record's position became ${REC:0:16}"

# Left at the far corner of a 200 by 60 terminal, started in 80 by 24.
sqlite3 "$USER_INI" "INSERT OR REPLACE INTO profile VALUES ('$APP', 'TerminalPosition', x'AA00000037000000')"
start_prog "$PROG"
wait_figure
expect_whole 80 24 "left at 200x60"

# The terminal shrinks under it, narrower than the frame: its left edge and button stay.
T resize-window -t t -x 16 -y 8
wait_for 10 sh -c "[ \"\$(tmux -L $SOCK display -p -t t '#{pane_height}')\" = 8 ]" || fail "no resize"
wait_for 10 sh -c "tmux -L $SOCK capture-pane -p -t t | grep -q '≡'" || fail "after the shrink: no button on the screen"
frame_pos
[ "$FX" -eq 0 ] || fail "after the shrink: the frame's left edge is at $FX"
T resize-window -t t -x 80 -y 24
wait_for 10 sh -c "[ \"\$(tmux -L $SOCK display -p -t t '#{pane_height}')\" = 24 ]" || fail "no resize"
expect_whole 80 24 "grown again"

# Moved by the keyboard far below the screen and to the left: it stops at the edges.
T send-keys -t t F10
wait_text "Move"
T send-keys -t t m
for _ in $(seq 40); do T send-keys -t t Down Left; done
T send-keys -t t Enter
at_corner() { whole 80 24 && [ "$FX $FY" = "0 0" ]; }
wait_for 10 at_corner || fail "after a move far below: the frame is at $FX,$FY"
T send-keys -t t C-c
expect_ended 0
expect_stored_at
[ "${REC:0:16}" = "${xrec:0:16}" ] || fail "the record's position became ${REC:0:16}"
