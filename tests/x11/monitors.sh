#!/usr/bin/env bash
# The frame on two monitors of uneven height: a 1280x1024 one (the primary) and a
# 1280x768 one to its right, top edges level, as Xephyr's Xinerama shows them (Xvfb's
# Xinerama puts every head at 0,0). A first start is centred on the primary monitor; a
# saved position beside the shorter monitor, or on one that is no longer there, comes
# onto the nearest monitor by the edge rules; one on a monitor stays.
# Usage: monitors.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/../e2e/lib.sh"
command -v Xephyr >/dev/null || { echo "SKIP: Xephyr is not installed (scripts/deps.sh)"; exit 77; }

# A host server for Xephyr's two windows, then Xephyr with Xinerama over both.
Xvfb -displayfd 3 -screen 0 2600x1100x24 -nolisten tcp -noreset 3>"$WORK/host" 2>"$WORK/host.log" &
E2E_PIDS+=("$!")
wait_for 20 test -s "$WORK/host" || fail "Xvfb did not start"
DISPLAY=:$(head -n1 "$WORK/host") Xephyr -displayfd 3 +xinerama -screen 1280x1024 \
  -screen 1280x768 -nolisten tcp -noreset 3>"$WORK/nested" 2>"$WORK/xephyr.log" &
E2E_PIDS+=("$!")
wait_for 20 test -s "$WORK/nested" || fail "Xephyr did not start: $(cat "$WORK/xephyr.log")"
export DISPLAY=:$(head -n1 "$WORK/nested")
openbox --config-file "$E2E_DIR/openbox-rc.xml" >"$WORK/openbox.log" 2>&1 &
E2E_PIDS+=("$!")
wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
wait_for 20 sh -c 'xprop -root _NET_SUPPORTED | grep -q _NET_WM_MOVERESIZE' || fail "openbox not ready"
prog_setup "$1"
[ "$SCREEN_W $SCREEN_H" = "2560 1024" ] || fail "the screen is ${SCREEN_W}x$SCREEN_H"

case "$PROG" in tarvel) CHOICE=18 ;; zolm) CHOICE=13 ;; esac
le32() { local v=$(($1 & 0xFFFFFFFF)); printf '%02X%02X%02X%02X' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)); }
# store_at X Y: a record saved at platform position (X, Y), Save position set.
store_at() {
  local hex
  hex=$(le32 "$1")$(le32 "$2")0100$(printf '%02X00' "$CHOICE")
  [ "$RECLEN" -eq 16 ] && hex+=00000000
  sqlite3 "$USER_INI" "CREATE TABLE IF NOT EXISTS profile (app TEXT NOT NULL, key TEXT NOT NULL,
    value BLOB NOT NULL, PRIMARY KEY (app, key));
    INSERT OR REPLACE INTO profile VALUES ('$APP', 'OptionsData', x'$hex')"
}
# run_at WHAT X Y: starts the program, checks its platform position, closes it.
run_at() {
  start_prog
  wait_figure
  platform_pos "$WIN"
  shot "$PROG-monitors-$1"
  [ "$PX $PY" = "$2 $3" ] || fail "$1: the frame is at $PX,$PY, not $2,$3"
  note "$1: at $PX,$PY"
  close_frame
  expect_stored
}

start_prog
wait_figure
win_geometry "$WIN"
W=$GW H=$GH
close_frame
expect_stored

sqlite3 "$USER_INI" "DELETE FROM profile"
run_at first-start $(((1280 - W) / 2)) $(((1024 - (H - 1)) / 2))
# Below the shorter monitor, where no monitor shows it: up onto that monitor, 3 pixels
# of it beyond the bottom edge (the platform's y of that edge is 1024 - 768 = 256).
store_at 1500 50
run_at beside-the-shorter 1500 253
# Where a third monitor was: the nearest one's right rule.
store_at 3000 500
run_at unplugged $((2560 - W / 2 + 3)) 500
# On the shorter monitor, and near the top of the taller one: where they were.
store_at 1500 500
run_at on-the-shorter 1500 500
store_at 200 990
run_at top-of-the-taller 200 990
note "ok"
