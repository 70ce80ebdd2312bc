#!/usr/bin/env bash
# Where the frame starts: dragged and closed, it starts again where it was left; with
# Save position cleared it starts where it started before; with Restore checked the
# profile entry is gone and the next start is centred again.
# Usage: positions.sh tarvel|zolm   (BUILD_DIR in the environment; E2E_WM=none for a
# bare server, where the program runs its own move loop)
source "$(dirname "$0")/lib.sh"
[ -z "$E2E_PLACES_FRAME" ] || { echo "SKIP: $E2E_WM places the frame itself, wherever it was left"; exit 77; }
e2e_start_x 1024x768
prog_setup "$1"
# The Options dialog's check boxes, in dialog units: Save position, Restore defaults.
case "$PROG" in
  tarvel) SAVEPOS_Y=44; RESTORE_Y=34 ;;
  zolm) SAVEPOS_Y=82; RESTORE_Y=72 ;;
esac

expect_at() {  # x y: platform position of the frame
  platform_pos "$WIN"
  [ "$PX $PY" = "$1 $2" ] || fail "frame at $PX,$PY, expected $1,$2"
}

# 1: a first start, dragged, closed by the window manager: the real position is stored.
start_prog
wait_figure
platform_pos "$WIN"; centre="$PX $PY"
move_frame 150 -100
platform_pos "$WIN"; moved="$PX $PY"
note "centred at $centre, dragged to $moved"
close_frame
expect_stored
[ "$(rec_field "$REC" 0 4) $(rec_field "$REC" 4 4)" = "$moved" ] ||
  fail "stored $(rec_field "$REC" 0 4),$(rec_field "$REC" 4 4) after a drag to $moved"

# 2: it comes back there; Save position cleared, then dragged: the start position stays.
start_prog
expect_at $moved
options_by_menu
click_dlg 1 40 "$SAVEPOS_Y" "$DLG"
shot "$PROG-save-position-cleared"
xdotool key Escape
wait_gone "$APP  Options"
move_frame -200 50
close_frame
expect_stored
[ "$(rec_field "$REC" 0 4) $(rec_field "$REC" 4 4)" = "$moved" ] || fail "Save position cleared, yet the drag was stored"
[ "$(rec_field "$REC" 8 2)" = 0 ] || fail "fSavePos stored as $(rec_field "$REC" 8 2)"

# 3: so it starts where it started before; Restore checked: the entry is deleted.
start_prog
expect_at $moved
options_by_menu
click_dlg 1 40 "$RESTORE_Y" "$DLG"
xdotool key Escape
wait_gone "$APP  Options"
close_frame
e2e_wait_exit 15
[ "$PROG_RC" -eq 0 ] || fail "$PROG ended with $PROG_RC"
[ -z "$(record_hex "$APP")" ] || fail "Restore checked, yet the entry is still there"
[ -z "$(sqlite3 "$USER_INI" "SELECT key FROM profile WHERE app='$APP'")" ] || fail "keys left under $APP"

# 4: defaults again: centred.
start_prog
expect_at $centre
note "ok"
