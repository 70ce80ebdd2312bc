#!/usr/bin/env bash
# The window manager's own controls, kept: the states the user gives the frame through the
# manager (above and sticky, as wmctrl asks for them; each where the manager has it) come
# back at the next start, before the frame is shown, stored beside the record (which keeps
# its length); taken away, they stay away; Restore defaults deletes them with the rest.
# Usage: state.sh tarvel|zolm   (BUILD_DIR in the environment; E2E_WM names the desktop)
E2E_NEEDS=wmctrl
source "$(dirname "$0")/lib.sh"
e2e_start_x 1024x768
prog_setup "$1"
case "$PROG" in
  tarvel) RESTORE_Y=34 ;;
  zolm) RESTORE_Y=72 ;;
esac

# The states of the two this manager offers, as wmctrl names them.
supported=$(xprop -root _NET_SUPPORTED)
wanted=()
# (icewm keeps a window above for good when it is mapped so, whoever asks it to stop, and
# fvwm as Debian sets it up takes "above" from no client, an xterm neither: only sticky
# can be checked there.)
for s in above sticky; do
  [ "$E2E_WM$s" != icewmabove ] && [ "$E2E_WM$s" != fvwmabove ] || continue
  grep -q "_NET_WM_STATE_${s^^}\b" <<<"$supported" && wanted+=("$s")
done
[ ${#wanted[@]} -gt 0 ] || { echo "SKIP: $E2E_WM offers neither above nor sticky"; exit 77; }
list=$(IFS=,; echo "${wanted[*]}")
note "states on $E2E_WM: $list"

has_states() {  # yes|no: whether the frame shows every wanted state
  local st s
  st=$(xprop -id "$WIN" _NET_WM_STATE)
  for s in "${wanted[@]}"; do
    if [ "$1" = yes ]; then grep -q "_NET_WM_STATE_${s^^}\b" <<<"$st" || return 1
    else ! grep -q "_NET_WM_STATE_${s^^}\b" <<<"$st" || return 1; fi
  done
}
other_keys() { sqlite3 "$USER_INI" "SELECT count(*) FROM profile WHERE app='$APP' AND key<>'OptionsData'"; }

# Given through the manager, the states are stored when the program closes.
start_prog
wait_figure
has_states no || fail "a first start already has $(xprop -id "$WIN" _NET_WM_STATE)"
wmctrl -i -r "$WIN" -b "add,$list"
wait_for 5 has_states yes || fail "$E2E_WM did not set $list"
close_frame
expect_stored
[ "$(other_keys)" -ge 1 ] || fail "nothing stored beside OptionsData"

# Back at the next start, already on the first map.
start_prog
wait_for 5 has_states yes || fail "restarted without $list: $(xprop -id "$WIN" _NET_WM_STATE)"
shot "$PROG-state-kept"
# Taken away, they stay away.
wmctrl -i -r "$WIN" -b "remove,$list"
wait_for 5 has_states no || fail "$E2E_WM did not take $list away"
close_frame
expect_stored
start_prog
wait_figure
has_states no || fail "removed states came back: $(xprop -id "$WIN" _NET_WM_STATE)"

# Restore defaults deletes them with the record.
[ -n "$E2E_INPUT" ] || { close_frame; expect_stored; note "ok (no clicks on $E2E_WM)"; exit 0; }
wmctrl -i -r "$WIN" -b "add,$list"
wait_for 5 has_states yes || fail "$E2E_WM did not set $list"
options_by_menu
click_dlg 1 40 "$RESTORE_Y" "$DLG"
shot "$PROG-state-restore-checked"
xdotool key Escape
wait_gone "$APP  Options"
close_frame
e2e_wait_exit 15
[ "$PROG_RC" -eq 0 ] || fail "$PROG ended with $PROG_RC"
[ -z "$(sqlite3 "$USER_INI" "SELECT key FROM profile WHERE app='$APP'")" ] || fail "keys left under $APP"
start_prog
wait_figure
has_states no || fail "Restore defaults kept $(xprop -id "$WIN" _NET_WM_STATE)"
note "ok"
