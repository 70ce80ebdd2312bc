#!/usr/bin/env bash
# The window manager's state the user gives the frame (above or below other windows:
# wmctrl here, the manager's own menu for a user) is kept across runs beside the record,
# applied as the frame is first mapped, and deleted by Restore defaults.
# Usage: manager_state.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/../e2e/lib.sh"
command -v wmctrl >/dev/null || { echo "SKIP: wmctrl is not installed (scripts/deps.sh)"; exit 77; }
e2e_start_x 1024x768
prog_setup "$1"
case "$PROG" in tarvel) RESTORE_Y=34 ;; zolm) RESTORE_Y=72 ;; esac

state_of() { xprop -id "$WIN" _NET_WM_STATE; }
has_state() { state_of | grep -q "_NET_WM_STATE_$1"; }
stored_state() { sqlite3 "$USER_INI" "SELECT hex(value) FROM profile WHERE app='$APP' AND key='ManagerState'"; }

start_prog
wait_figure
wmctrl -i -r "$WIN" -b add,above
wait_for 5 has_state ABOVE || fail "openbox did not put the frame above: $(state_of)"
close_frame
expect_stored
[ "$(stored_state)" = 01000000 ] || fail "stored state '$(stored_state)', not above"

# The next start maps the frame with it; the record kept its size (expect_stored).
start_prog
has_state ABOVE || fail "restarted without the state: $(state_of)"
shot "$PROG-manager-state"
wmctrl -i -r "$WIN" -b remove,above
wmctrl -i -r "$WIN" -b add,below
wait_for 5 has_state BELOW || fail "openbox did not put the frame below: $(state_of)"
close_frame
expect_stored
[ "$(stored_state)" = 02000000 ] || fail "stored state '$(stored_state)', not below"
start_prog
has_state BELOW && ! has_state ABOVE || fail "restarted without the state: $(state_of)"
close_frame
expect_stored

# Restore defaults deletes it with the record.
start_prog
wait_figure
options_by_menu
click_dlg 1 40 "$RESTORE_Y" "$DLG"
xdotool key Escape
wait_gone "$APP  Options"
close_frame
e2e_wait_exit 15
[ -z "$(stored_state)" ] || fail "Restore defaults left the state stored"
[ -z "$(record_hex "$APP")" ] || fail "Restore defaults left the record stored"
start_prog
! has_state ABOVE || fail "above after Restore defaults"
note "ok"
