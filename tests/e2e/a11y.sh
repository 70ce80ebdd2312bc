#!/usr/bin/env bash
# A screen reader's client on the session's accessibility bus (at-spi2-core's launcher,
# pyatspi as Orca uses it) reads the program and works it: the frame and its figure, the
# system menu, the Options dialog by Tab, mnemonics and the Action interface; then the
# record the program stores at its end must hold what was pressed. TARVEL is already
# running when the bus comes up (it joins then); ZOLM starts with the bus there. With
# A11Y_VIA=session the display publishes no bus, as under a Wayland compositor: the
# program starts before the session's bus launcher, starts none itself, and stays off the
# bus until the session turns accessibility on.
if [ -z "${A11Y_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed (scripts/deps.sh)"; exit 77; }
  # Settings the bus launcher writes (turning accessibility on) stay in this session.
  A11Y_SESSION=1 GSETTINGS_BACKEND=memory exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || { echo "SKIP: at-spi2-core is not installed (scripts/deps.sh)"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed (scripts/deps.sh)"; exit 77; }

e2e_start_x 1024x768
if [ "$1" = msgbox ]; then
  # The timer-failure box, through the probe that calls WinMessageBox as the programs do.
  "$LAUNCHER" --launch-immediately >"$WORK/launcher.log" 2>&1 &
  E2E_PIDS+=("$!")
  wait_for 20 sh -c 'xprop -root AT_SPI_BUS | grep -q unix:' || fail "the bus launcher published no bus"
  e2e_run tests/x11/x11_probe msgbox
  /usr/bin/python3 "$E2E_DIR/a11y_msgbox.py" || fail "the screen reader's client failed: $(cat "$WORK/x11_probe.err")"
  e2e_wait_exit 10
  [ "$PROG_RC" -eq 0 ] && grep -q "probe ended" "$WORK/x11_probe.out" || fail "the probe did not end through its teardown"
  note "ok"
  exit 0
fi
prog_setup "$1"
start_bus() {
  "$LAUNCHER" --launch-immediately >"$WORK/launcher.log" 2>&1 &
  E2E_PIDS+=("$!")
  wait_for 20 sh -c 'xprop -root AT_SPI_BUS | grep -q unix:' || fail "the bus launcher published no bus: $(cat "$WORK/launcher.log")"
}
on_bus() {
  /usr/bin/python3 -c 'import pyatspi, sys
d = pyatspi.Registry.getDesktop(0)
sys.exit(0 if any(d.getChildAtIndex(i).name == sys.argv[1] for i in range(d.childCount)) else 1)' "$PROG"
}
if [ "${A11Y_VIA:-}" = session ]; then
  export WAYLAND_DISPLAY=wayland-none
  start_prog
  wait_figure
  # Asking the session does not start its bus launcher...
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q "boolean false" ||
    fail "the program started the session's bus launcher"
  # ...which comes as a session starts it: by D-Bus activation, on the first call.
  wait_for 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
    fail "the session bus does not start the bus launcher"
  ! xprop -root AT_SPI_BUS | grep -q unix: || fail "the launcher published its bus on the display"
  ! on_bus || fail "$PROG is on the bus while the session has accessibility off"
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
elif [ "$PROG" = tarvel ]; then
  start_prog
  wait_figure
  start_bus
else
  start_bus
  start_prog
  wait_figure
fi
/usr/bin/python3 "$E2E_DIR/a11y_client.py" "$PROG" >"$WORK/client.out" 2>&1 || {
  cat "$WORK/client.out"
  fail "the screen reader's client failed"
}
cat "$WORK/client.out"
read -r save display < <(sed -n 's/^RESULT fSavePos=\([0-9]*\) display=\([0-9]*\)$/\1 \2/p' "$WORK/client.out")
close_frame
expect_stored
# fSavePos and the display choice: USHORTs at bytes 8 and 10, little-endian.
want=$(printf '%02X00%02X00' "$save" "$display")
[ "${REC:16:8}" = "$want" ] || fail "stored record $REC, not ${want} at byte 8"
note "ok: record $REC"
