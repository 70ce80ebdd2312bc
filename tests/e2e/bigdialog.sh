#!/usr/bin/env bash
# A dialog larger than the monitor: TARVEL's Help is 690 by 509 pixels at 96 dpi, 1380 by
# 960 at 192. On a smaller monitor it keeps to the screen with its OK in view; the wheel
# scrolls it to its first line and back, and a click on OK (real input, XTEST) closes it.
# With "panel", tint2 as Debian ships it runs along the bottom of the screen: Help then
# keeps to the window manager's work area, its OK wholly above the panel.
# Usage: bigdialog.sh tarvel|zolm WIDTHxHEIGHT DPI [panel]   (BUILD_DIR in the environment)
panel=${4:-}
E2E_NEEDS="convert${panel:+ tint2}"
source "$(dirname "$0")/lib.sh"
size=$2 dpi=$3
E2E_XRDB="Xft.dpi: $dpi" e2e_start_x "$size"
prog_setup "$1"
tag="$PROG-help-$size-${dpi}dpi${panel:+-panel}"

if [ -n "$panel" ]; then
  tint2 >"$WORK/tint2.log" 2>&1 &
  E2E_PIDS+=("$!")
  panel_up() { work_area; [ "$WA_H" -lt "$SCREEN_H" ]; }
  wait_for 20 panel_up || fail "tint2 keeps no room for itself: $(tail -n3 "$WORK/tint2.log")"
fi
work_area
note "work area $WA_X,$WA_Y, $WA_W by $WA_H"

start_prog
wait_figure
options_by_menu
xdotool key h
case "$PROG" in
  tarvel) help="Tarvel Help information" ;;
  zolm) help="ZOLM Help information" ;;
esac
wait_dialog "$help"
HELP=$DLG
win_geometry "$HELP"
note "Help at $GX,$GY, $GW by $GH on $SCREEN_W by $SCREEN_H"
[ "$GX" -ge "$WA_X" ] && [ "$GY" -ge "$WA_Y" ] && [ $((GX + GW)) -le $((WA_X + WA_W)) ] &&
  [ $((GY + GH)) -le $((WA_Y + WA_H)) ] ||
  fail "Help ($GW by $GH at $GX,$GY) is not wholly in the work area ($WA_W by $WA_H at $WA_X,$WA_Y)"

# The default button, found on the screen by its outline's colour: sets OK_X OK_Y.
default_button() {
  local box
  import -window root "$WORK/screen.png"
  box=$(convert "$WORK/screen.png" -fill black +opaque '#1F4E99' -fill white -opaque '#1F4E99' \
    -format '%@' info:)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [ "$w" -gt 10 ] && [ "$h" -gt 5 ] || return 1
  OK_X=$((x + w / 2)) OK_Y=$((y + h / 2)) OK_BOTTOM=$((y + h))
}
default_button || fail "no default button shows on the screen"
note "OK at $OK_X,$OK_Y"
[ "$OK_BOTTOM" -le $((WA_Y + WA_H)) ] || fail "OK reaches down to $OK_BOTTOM, below the work area"
shot "$tag"

# The wheel over the text, up to the top: the picture changes, and OK leaves the view.
before=$(convert "$WORK/screen.png" -format '%#' info:)
xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2))
for _ in $(seq 12); do xdotool click 4; done
scrolled() { import -window root "$WORK/now.png"; [ "$(convert "$WORK/now.png" -format '%#' info:)" != "$before" ]; }
wait_for 10 scrolled || fail "the wheel does not scroll Help"
shot "$tag-top"
# And down again, until OK shows.
for _ in $(seq 12); do xdotool click 5; done
wait_for 10 default_button || fail "the wheel does not bring OK back"
xdotool mousemove "$OK_X" "$OK_Y" click 1
wait_gone "$help"
xdotool key Escape
wait_gone "$APP  Options"
close_frame
expect_stored
note "ok"
