#!/usr/bin/env bash
# The frame of tarvel or zolm on a first start: where it appears, its title, the figure
# it then shows, how it presents itself to the window manager, its system menu and the
# dialogs the menu opens, and Close from the menu storing the record.
# Usage: frame.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
e2e_start_x 1024x768
prog_setup "$1"

# Arguments are ignored: none of these moves, sizes or stops it.
# The first title is read as soon as the window has one, before a slow manager shows it.
e2e_run "$PROG" --help -geometry 10x10+0+0 -display :0 stray
first_title() {
  local w
  w=$(xdotool search --classname "^$PROG\$" | head -n1) && [ -n "$w" ] && first=$(win_name "$w") &&
    [ -n "$first" ]
}
wait_for 30 first_title || fail "$PROG makes no titled window: $(cat "$WORK/$PROG.err")"
[ "$first" = "$INITIAL" ] || fail "first title is '$first', not '$INITIAL'"
start_prog_wait
# Started, it leaves the focus where it was.
! wait_for 1 frame_active || fail "the frame took the focus as it started"

# Centred: the frame is xRight wide and yTop + 1 tall (its own size, whatever size the
# manager makes the window).
own_size "$WIN"
win_geometry "$WIN"
cx=$(((SCREEN_W - OWN_W) / 2)); cy=$(((SCREEN_H - (OWN_H - 1)) / 2))
if [ -n "$E2E_PLACES_FRAME" ]; then
  note "$E2E_WM placed the frame at $GX,$GY"
  [ "$GX" -ge 0 ] && [ "$GY" -ge 0 ] && [ $((GX + GW)) -le "$SCREEN_W" ] && [ $((GY + GH)) -le "$SCREEN_H" ] ||
    fail "first start at $GX,$GY ${GW}x$GH, off the screen"
else
  [ "$GX" -eq "$cx" ] && [ "$GY" -eq $((SCREEN_H - cy - OWN_H)) ] ||
    fail "first start at $GX,$GY ${GW}x$GH, not centred ($cx,$((SCREEN_H - cy - OWN_H)))"
fi
[ "$OWN_H" -gt $((CHARH + 2)) ] && [ "$OWN_H" -lt $((CHARH * 3)) ] || fail "frame height $OWN_H for a $CHARH font"
expect_whole "$WIN" "$OWN_W" "$OWN_H"

wait_figure
title=$(win_name "$WIN")
note "title: $title"
check_figure "$PROG" "$title"

# What the window manager and the taskbar see.
props=$(xprop -id "$WIN")
expect_prop() { grep -qF -- "$1" <<<"$props" || fail "property missing: $1"; }
expect_prop "WM_CLASS(STRING) = \"$PROG\", \"${PROG^}\""
expect_prop "_NET_WM_NAME(UTF8_STRING) = \"$title\""
expect_prop "WM_NAME(STRING) = \"$title\""
expect_prop "_NET_WM_PID(CARDINAL) = $PROG_PID"
expect_prop "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\""
expect_prop "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0"
expect_prop "WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW"
expect_prop "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL"
expect_prop "user specified location"
expect_prop "_NET_WM_USER_TIME(CARDINAL) = 0"
if [ -n "$E2E_DECORATES" ]; then note "$E2E_WM decorates the frame itself"; else expect_undecorated "$WIN"; fi
xprop -id "$WIN" -notype 32c _NET_WM_ICON | grep -q "= 32, 32, " || fail "no 32 by 32 _NET_WM_ICON"
shot "$PROG-frame"

# The system menu, from its button: Move, Close, two separators and the two new entries;
# the deleted entries' mnemonics do nothing.
open_sysmenu
shot "$PROG-sysmenu"
for k in r s h n x; do xdotool key "$k"; done
win_geometry "$WIN"; geom="$GX $GY $GW $GH"
menu_open || fail "a deleted entry's mnemonic did something"
kill -0 "$PROG_PID" || fail "$PROG ended"
xdotool key Escape
wait_for 5 menu_closed || fail "Escape leaves the menu open"

# F10 and Shift+Esc open it too, where the window manager leaves them to programs (icewm
# keeps Shift+Esc for its own window menu).
keys=(F10 shift+Escape)
[ "$E2E_WM" != icewm ] || keys=(F10)
for k in "${keys[@]}"; do
  focus_frame
  xdotool key "$k"
  wait_for 5 menu_open || fail "$k opens no menu on $E2E_WM"
  xdotool key Escape
  wait_for 5 menu_closed || fail "Escape leaves the menu open"
done

# About from the keyboard (Alt+Space, then the mnemonic) where the window manager leaves
# Alt+Space to the programs, from the button elsewhere.
if [ "$E2E_WM" = openbox-e2e ] || [ "$E2E_WM" = none ]; then
  focus_frame
  xdotool key alt+space
  wait_for 5 menu_open || fail "Alt+Space opens no menu"
  shot "$PROG-sysmenu-keyboard"
else
  open_sysmenu
fi
xdotool key a
about=$([ "$PROG" = tarvel ] && echo "About  Tarvel" || echo "About  ZOLM")
wait_dialog "$about"
dprops=$(xprop -id "$DLG")
grep -q "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$WIN")" <<<"$dprops" ||
  fail "About is not transient for the frame"
grep -q "_NET_WM_WINDOW_TYPE_DIALOG" <<<"$dprops" || fail "About is not a dialog window"
# Out of the taskbar and the pager (each where the manager knows it: awesome and
# herbstluftwm drop the states they do not), with the program's icon where a manager
# shows one.
supported=$(xprop -root _NET_SUPPORTED)
for s in TASKBAR PAGER; do
  grep -q "_NET_WM_STATE_SKIP_$s" <<<"$supported" || continue
  grep -q "_NET_WM_STATE_SKIP_$s" <<<"$dprops" ||
    fail "About is not kept out of the taskbar and pager: $(grep _NET_WM_STATE <<<"$dprops")"
done
xprop -id "$DLG" -notype 32c _NET_WM_ICON | grep -q "= 32, 32, " || fail "About has no 32 by 32 _NET_WM_ICON"
shot "$PROG-about"
xdotool key Return
wait_gone "$about"

options_by_menu
shot "$PROG-options"
xdotool key Escape
wait_gone "$APP  Options"
win_geometry "$WIN"
[ "$geom" = "$GX $GY $GW $GH" ] || fail "the frame moved or changed size: $geom -> $GX $GY $GW $GH"

# Close from the menu ends the program and stores the record with the real position.
open_sysmenu
platform_pos "$WIN"
xdotool key c
expect_stored
[ "$(rec_field "$REC" 0 4) $(rec_field "$REC" 4 4)" = "$PX $PY" ] ||
  fail "stored position $(rec_field "$REC" 0 4),$(rec_field "$REC" 4 4), frame was at $PX,$PY"
expect_manager_content
note "ok"
