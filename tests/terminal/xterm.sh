#!/usr/bin/env bash
# The program in a real xterm on Xvfb, as a user runs it there: typed into and clicked at
# through XTEST (xdotool without --window: no synthetic events), xterm's own entry
# (TERM=xterm, eight colours). Its figure is xterm's title while it runs; the system
# menu's Close (F10, C) and Ctrl+C end it with status 0, the record stored and xterm's
# title back as it was. Screenshots for a look: the frame, the system menu.
# Usage: xterm.sh tarvel|zolm   (BUILD_DIR in the environment)
E2E_WM=none
E2E_NEEDS=xterm
source "$(dirname "$0")/../e2e/lib.sh"
PROG=$1
APP=${PROG^^}
case "$PROG" in
  tarvel) RECLEN=16 ;;
  zolm) RECLEN=12 ;;
  *) fail "unknown program $PROG" ;;
esac
e2e_start_x 800x500

# xterm's title, from its WM_NAME.
title() { xprop -id "$XTERM_WIN" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'; }
showing_figure() {
  local t; t=$(title)
  case "$PROG" in
    tarvel) grep -qE '^[0-9]+ Days?  [0-9]+:[0-9][0-9]( R)?$' <<<"$t" ;;
    zolm) grep -qE ' (MB|K) available$|^Memory Depleted\.$' <<<"$t" ;;
  esac
}

# run_in_xterm: a fresh xterm with the program in it; sets XTERM_WIN, CW and CH (a cell's
# pixels) and the pointer over it, where the keyboard's focus follows it.
run_in_xterm() {
  rm -f "$WORK/rc"
  [ -z "${XTERM_PID:-}" ] || { kill "$XTERM_PID"; wait_for 10 e2e_ended "$XTERM_PID"; }
  xterm -T pm-xterm -geometry 80x24+0+0 -e sh -c \
    "env -u DISPLAY $BUILD_DIR/$PROG 2>$WORK/err; echo \$? >$WORK/rc; exec sleep 600" &
  XTERM_PID=$!
  E2E_PIDS+=("$XTERM_PID")
  wait_for 30 sh -c "xdotool search --pid $XTERM_PID | grep -q ." || fail "xterm did not start"
  XTERM_WIN=$(xdotool search --pid "$XTERM_PID" | head -n1)
  wait_for 20 showing_figure || fail "xterm's title is '$(title)', not the figure: $(cat "$WORK/err")"
  win_geometry "$XTERM_WIN"
  CW=$(((GW - 4) / 80)) CH=$(((GH - 4) / 24))  # xterm's inner border is 2 pixels
  xdotool mousemove $((GX + 5)) $((GY + 5))
}
# cell_xy COL ROW: the middle of a cell, in root coordinates (sets X Y).
cell_xy() { X=$((GX + 2 + $1 * CW + CW / 2)) Y=$((GY + 2 + $2 * CH + CH / 2)); }

expect_ended() {
  wait_for 15 test -s "$WORK/rc" || fail "$PROG did not end: $(title)"
  [ "$(cat "$WORK/rc")" = 0 ] || fail "$PROG ended with $(cat "$WORK/rc"): $(cat "$WORK/err")"
  local rec
  rec=$(sqlite3 "$USER_INI" "SELECT hex(value) FROM profile WHERE app='$APP' AND key='OptionsData'")
  [ "${#rec}" -eq $((RECLEN * 2)) ] || fail "stored record is '$rec'"
  wait_for 5 sh -c "xprop -id $XTERM_WIN WM_NAME | grep -q '\"pm-xterm\"'" || fail "xterm's title stays '$(title)'"
}

run_in_xterm
shot "xterm-$PROG-frame"
if [ "$PROG" = tarvel ]; then
  # A double click of the right button on the title switches to the record: the frame is
  # centred, its title row one of the middle rows.
  for row in 11 10 12 9 13; do
    cell_xy 40 "$row"
    xdotool mousemove "$X" "$Y" click --repeat 2 --delay 80 3
    if wait_for 2 sh -c "xprop -id $XTERM_WIN WM_NAME | grep -q ' R\"'"; then break; fi
  done
  title | grep -q ' R$' || fail "a right double click on the title does not show the record: $(title)"
  note "record mode by the mouse: $(title)"
fi
# What xterm shows, as a checksum of its pixels.
pixels() { import -window "$XTERM_WIN" rgb:- 2>/dev/null | md5sum; }
before=$(pixels)
xdotool key F10
wait_for 10 sh -c "[ \"\$(import -window $XTERM_WIN rgb:- 2>/dev/null | md5sum)\" != '$before' ]" ||
  fail "F10 shows nothing"
shot "xterm-$PROG-menu"
xdotool key c
expect_ended
note "menu Close: status 0, stored, title back"

run_in_xterm
xdotool key ctrl+c
expect_ended
note "Ctrl+C: status 0, stored, title back"
