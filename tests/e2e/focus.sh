#!/usr/bin/env bash
# Starting a monitor leaves the keyboard focus where the user is typing (an xterm here),
# as xclock does: the frame comes up without taking it, xclock beside it as the yardstick.
# A click on its title bar then activates it, and F10 opens its menu.
# Usage: focus.sh tarvel|zolm   (BUILD_DIR in the environment; E2E_WM names the desktop)
E2E_NEEDS="xterm xclock wmctrl"
source "$(dirname "$0")/lib.sh"
e2e_start_x 1024x768
prog_setup "$1"

active() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
# The top-level window that has the keyboard focus, and the one the manager calls active
# (where it names one: xmonad's default configuration does not).
names_active=
xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW && names_active=1
keyboard_on() {
  local f
  f=$(xdotool getwindowfocus) || return 1
  [ "$(($(toplevel_of "$f")))" -eq "$(($(toplevel_of "$1")))" ]
}
active_is() { [ -z "$names_active" ] || [ "$(($(active)))" -eq "$(($1))" ]; }
focus_on() { keyboard_on "$1" && active_is "$1"; }

xterm -name e2e-typing -geometry 60x10+40+40 -e cat >"$WORK/xterm.log" 2>&1 &
E2E_PIDS+=("$!")
wait_for 20 sh -c "xdotool search --onlyvisible --classname '^e2e-typing\$' | grep -q ." || fail "no xterm"
TERM_WIN=$(search_visible --classname '^e2e-typing$' | head -n1)
# The user clicks into the xterm; on mutter and kwin, whose own pointer is not the one
# XTEST moves, the manager is asked to activate it instead (as its task switcher would).
click_xterm() {
  if [ "$E2E_WM" != mutter ] && [ "$E2E_WM" != kwin ]; then
    # Near its lower right corner: i3 and herbstluftwm tile it over the whole screen,
    # under the frame in the middle or at the top left.
    win_geometry "$TERM_WIN"
    pointer mousemove $((GX + GW - 20)) $((GY + GH - 20))
    pointer click 1
  else
    wmctrl -i -a "$TERM_WIN"
  fi
  wait_for 5 focus_on "$TERM_WIN" || fail "the xterm does not take the focus"
}
# Where the manager does not focus the new xterm itself, the user clicks into it.
wait_for 3 focus_on "$TERM_WIN" || click_xterm

# xclock takes no input: managers give it no keyboard (but icewm, which gives every new
# window the focus that does not say, with a _NET_WM_USER_TIME of 0, that it is not to
# have it: the user then clicks into the xterm again, and the frame, which says so, must
# leave it there). Some (bspwm, herbstluftwm) still call xclock the active window,
# their own choice for a new window: the frame may then be called so too, but the
# keyboard stays in the xterm.
xclock -digital -update 1 -geometry +600+40 >"$WORK/xclock.log" 2>&1 &
E2E_PIDS+=("$!")
wait_for 20 sh -c "xdotool search --onlyvisible --classname '^xclock\$' | grep -q ." || fail "no xclock"
CLOCK_WIN=$(search_visible --classname '^xclock$' | head -n1)
keyboard_left() { ! keyboard_on "$TERM_WIN"; }
if wait_for 2 keyboard_left; then
  [ "$E2E_WM" = icewm ] || fail "xclock took the keyboard from the xterm on $E2E_WM"
  note "$E2E_WM gave xclock the keyboard"
  click_xterm
fi
focus_left() { ! focus_on "$TERM_WIN"; }
if [ -n "$names_active" ] && [ "$(($(active)))" -eq "$((CLOCK_WIN))" ]; then
  note "$E2E_WM calls xclock active, the keyboard left in the xterm"
  focus_left() { keyboard_left; }
fi

start_prog
wait_figure
shot "$PROG-started-beside-xterm"
! wait_for 2 focus_left ||
  fail "starting $PROG took the focus from the xterm (focus on $(xdotool getwindowfocus), active $(active))"

[ -n "$E2E_INPUT" ] || { note "ok (no clicks on $E2E_WM)"; exit 0; }
click_xterm
click_to_focus focus_on "$WIN" || fail "a click on the title bar does not activate $PROG (active $(active), keyboard on $(xdotool getwindowfocus), frame $WIN)"
xdotool key F10
wait_for 5 menu_open || fail "F10 after the click opens no menu"
xdotool key Escape
wait_for 5 menu_closed || fail "Escape leaves the menu open"
expect_manager_content
note "ok"
