#!/usr/bin/env bash
# A monitor that goes away while the program runs: two RandR monitors side by side on one
# 2560x1024 screen, the frame dragged onto the right one, then the right one deleted and
# the screen made 1280x1024 (xrandr --delmonitor, --fb). The frame comes onto the left
# monitor at once, where the edge rules of a saved position put it (half of it beyond the
# right edge at most), and the Options dialog open on it comes wholly onto the left one;
# the record keeps the frame's place, and the next start puts it there again. A dialog
# opened afterwards stands on the monitor that is left.
# Usage: monitor_gone.sh tarvel|zolm none|twm|openbox   (BUILD_DIR in the environment)
E2E_WM=none
source "$(dirname "$0")/../e2e/lib.sh"
MANAGER=$2
command -v xrandr >/dev/null || { echo "SKIP: xrandr is not installed (scripts/deps.sh)"; exit 77; }
[ "$MANAGER" = none ] || command -v "$MANAGER" >/dev/null ||
  { echo "SKIP: $MANAGER is not installed (scripts/deps.sh)"; exit 77; }
e2e_start_x 2560x1024
case "$MANAGER" in
  none) ;;
  twm) twm >"$WORK/wm.log" 2>&1 & E2E_PIDS+=("$!") ;;
  openbox) openbox --config-file "$E2E_DIR/openbox-rc.xml" >"$WORK/wm.log" 2>&1 & E2E_PIDS+=("$!") ;;
  *) fail "unknown manager $MANAGER" ;;
esac
# twm sets no EWMH property; it is there once it has selected the root's redirection.
case "$MANAGER" in
  openbox) wait_for 20 sh -c 'xprop -root _NET_SUPPORTED | grep -q _NET_WM_MOVERESIZE' || fail "openbox not ready" ;;
  twm) wait_for 20 sh -c 'xwininfo -root -children | grep -q "child"' || fail "twm not ready" ;;
esac
xrandr --setmonitor left 1280/338x1024/271+0+0 none
xrandr --setmonitor right 1280/338x1024/271+1280+0 none
prog_setup "$1"
# How close_frame closes it: twm, like a bare server, knows no _NET_CLOSE_WINDOW (SIGTERM,
# as the session's end would).
[ "$MANAGER" = twm ] || E2E_WM=$MANAGER

start_prog
wait_figure
drag_frame 1000 0
platform_pos "$WIN"
[ "$PX" -ge 1280 ] || fail "the frame did not reach the right monitor ($PX,$PY)"
Y=$PY
# Options open on the right monitor as it goes: it comes along, wholly onto the left one.
options_by_menu
win_geometry "$DLG"
[ "$GX" -ge 1280 ] || fail "Options opened at $GX,$GY, not on the right monitor"
shot "$PROG-monitor-gone-before-$MANAGER"
xrandr --delmonitor right
xrandr --fb 1280x1024 2>/dev/null || true  # the screen shrinks, though its one output cannot
[ "$(xwininfo -root | awk '/Width:/ {print $NF}')" = 1280 ] || fail "the screen did not shrink"
SCREEN_W=1280
X=$((1280 - OWN_W / 2 + 3))
placed() { platform_pos "$WIN"; [ "$PX $PY" = "$X $Y" ]; }
wait_for 10 placed || fail "the frame stays at $PX,$PY, not $X,$Y"
on_left() { win_geometry "$DLG"; [ "$GX" -ge 0 ] && [ $((GX + GW)) -le 1280 ]; }
wait_for 10 on_left || fail "Options stays at $GX,$GY ($GW wide), off the monitor left"
shot "$PROG-monitor-gone-after-$MANAGER"
xdotool key Escape
wait_gone "$APP  Options"
# Opened again afterwards, it stands on the monitor left as well.
options_by_menu
win_geometry "$DLG"
[ "$GX" -ge 0 ] && [ $((GX + GW)) -le 1280 ] || fail "Options at $GX,$GY ($GW wide) is off the monitor"
xdotool key Escape
wait_gone "$APP  Options"
close_frame
expect_stored
start_prog
wait_figure
platform_pos "$WIN"
[ "$PX $PY" = "$X $Y" ] || fail "restarted at $PX,$PY, not where the running program put it ($X,$Y)"
close_frame
expect_stored
note "ok"
