#!/usr/bin/env bash
# Starting a monitor leaves the keyboard focus where the user is typing (an xterm here),
# as xclock does: the frame comes up without taking it. A click on its title bar then
# activates it.
# Usage: focus.sh tarvel|zolm   (BUILD_DIR in the environment; E2E_WM names the desktop)
E2E_NEEDS="xterm wmctrl"
source "$(dirname "$0")/lib.sh"
e2e_start_x 1024x768
prog_setup "$1"

active() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
# The top-level window that has the keyboard focus, and the one the manager calls active.
focus_on() {
  local f
  f=$(xdotool getwindowfocus) || return 1
  [ "$(($(toplevel_of "$f")))" -eq "$(($(toplevel_of "$1")))" ] && [ "$(($(active)))" -eq "$(($1))" ]
}

xterm -name e2e-typing -geometry 60x10+40+40 -e cat >"$WORK/xterm.log" 2>&1 &
E2E_PIDS+=("$!")
wait_for 20 sh -c "xdotool search --onlyvisible --classname '^e2e-typing\$' | grep -q ." || fail "no xterm"
TERM_WIN=$(xdotool search --onlyvisible --classname '^e2e-typing$' | head -n1)
# The user clicks into the xterm; on mutter and kwin, whose own pointer is not the one
# XTEST moves, the manager is asked to activate it instead (as its task switcher would).
click_xterm() {
  if [ -n "$E2E_DRAG" ]; then
    # Near its corner: i3 tiles it over the whole screen, under the frame in the middle.
    win_geometry "$TERM_WIN"
    xdotool mousemove $((GX + 20)) $((GY + 20)) click 1
  else
    wmctrl -i -a "$TERM_WIN"
  fi
  wait_for 5 focus_on "$TERM_WIN" || fail "the xterm does not take the focus"
}
# Where the manager does not focus the new xterm itself, the user clicks into it.
wait_for 3 focus_on "$TERM_WIN" || click_xterm

start_prog
wait_figure
shot "$PROG-started-beside-xterm"
focus_left() { ! focus_on "$TERM_WIN"; }
! wait_for 2 focus_left ||
  fail "starting $PROG took the focus from the xterm (focus on $(xdotool getwindowfocus), active $(active))"

[ -n "$E2E_INPUT" ] || { note "ok (no clicks on $E2E_WM)"; exit 0; }
click_xterm
click_title 1
wait_for 5 focus_on "$WIN" || fail "a click on the title bar does not activate $PROG (active $(active))"
expect_manager_content
note "ok"
