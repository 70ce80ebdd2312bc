#!/usr/bin/env bash
# The timer-failure message box as the real driver draws it (through the probe, which
# calls WinMessageBox exactly as the programs do): a dialog transient for its frame, in
# front of it, that OK dismisses so the program ends normally.
source "$(dirname "$0")/lib.sh"
e2e_start_x 1024x768
e2e_run tests/x11/x11_probe msgbox
wait_for 20 sh -c "xdotool search --onlyvisible --name '^Error initializing  TARVEL\$' | grep -q ." ||
  fail "no message box: $(cat "$WORK/x11_probe.err")"
BOX=$(xdotool search --onlyvisible --name "^Error initializing  TARVEL\$" | head -n1)
FRAME=$(xdotool search --onlyvisible --name "^Probe Frame\$" | head -n1)
[ -n "$FRAME" ] || fail "the frame is not visible with its initial title"
props=$(xprop -id "$BOX")
grep -q "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$FRAME")" <<<"$props" || fail "box not transient for the frame"
grep -q "_NET_WM_WINDOW_TYPE_DIALOG" <<<"$props" || fail "box is not a dialog window"
win_geometry "$BOX"
[ "$GX" -ge 0 ] && [ "$GY" -ge 0 ] && [ $((GX + GW)) -le 1024 ] && [ $((GY + GH)) -le 768 ] || fail "box off the screen"
shot msgbox-timer-failure
xdotool key Return
e2e_wait_exit 10
[ "$PROG_RC" -eq 0 ] || fail "probe ended with $PROG_RC"
grep -q "probe ended" "$WORK/x11_probe.out" || fail "the probe did not run its teardown"
note "ok"
