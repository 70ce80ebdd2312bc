#!/usr/bin/env bash
# Every way the program ends goes through its normal teardown, so the record is stored
# with the position the frame was dragged to (only the exit step takes it; TARVEL's
# ticks store the start position) and the status is 0: the window manager's close, Alt+F4, SIGTERM, SIGINT, SIGHUP, and
# the X server going away. Without a display: one line naming it, and status 1.
# Usage: endings.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"

# No display at all, and one that nobody serves: a free name the system gives us and that
# is held until the script ends, so no server can take it meanwhile.
coproc UNSERVED { exec python3 "$(dirname "$0")/unserved_display.py"; }
read -r -t 10 gone <&"${UNSERVED[0]}" || fail "no display name is free"
for display in "" "$gone"; do
  rc=0
  DISPLAY=$display timeout 10 "$BUILD_DIR/$1" >"$WORK/out" 2>"$WORK/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "DISPLAY='$display': status $rc"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "DISPLAY='$display': $(cat "$WORK/err")"
  grep -q "^$1: cannot open display" "$WORK/err" || fail "unclear: $(cat "$WORK/err")"
  [ -z "$display" ] || grep -qF "'$display'" "$WORK/err" || fail "display not named: $(cat "$WORK/err")"
done

e2e_start_x 1024x768
prog_setup "$1"

# The frame dragged away from where it started, and its new position: sets WHERE.
drag_away() {
  drag_frame "$1" 60
  platform_pos "$WIN"
  WHERE="$PX $PY"
}
expect_where() {
  [ "$(rec_field "$REC" 0 4) $(rec_field "$REC" 4 4)" = "$WHERE" ] ||
    fail "$1: stored $(rec_field "$REC" 0 4),$(rec_field "$REC" 4 4), the frame was at $WHERE"
}

step=0
for how in wm alt-f4 TERM INT HUP; do
  sqlite3 "$USER_INI" "DELETE FROM profile" 2>/dev/null || true
  start_prog
  wait_figure
  step=$((step + 1))
  drag_away $((step * 40 - 120))
  case "$how" in
    wm) "$BUILD_DIR/tests/x11/wm_close" "$WIN" ;;
    alt-f4) xdotool key alt+F4 ;;
    *) kill -s "$how" "$PROG_PID" ;;
  esac
  expect_stored
  expect_where "$how"
  note "$how: stored $REC"
done

# The window manager's close is refused while a dialog is up; the dialog ends first.
start_prog
wait_figure
options_by_menu
"$BUILD_DIR/tests/x11/wm_close" "$WIN"
! wait_for 1 sh -c "! kill -0 $PROG_PID" || fail "closed while the Options dialog was up"
xdotool key Escape
wait_gone "$APP  Options"
"$BUILD_DIR/tests/x11/wm_close" "$WIN"
expect_stored

# A signal while a dialog is up still ends the program through its teardown.
sqlite3 "$USER_INI" "DELETE FROM profile"
start_prog
wait_figure
drag_away 100
options_by_menu
kill -TERM "$PROG_PID"
expect_stored
expect_where "TERM with a dialog up"
note "TERM with a dialog up: stored $REC"

# The X server goes away.
sqlite3 "$USER_INI" "DELETE FROM profile"
start_prog
wait_figure
drag_away -100
kill "$XVFB_PID"
expect_stored
expect_where "server gone"
note "server gone: stored $REC"
note "ok"
