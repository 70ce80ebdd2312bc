#!/usr/bin/env bash
# Text follows the display's Xft.dpi, and with it the frame and, through the dialog
# units, the dialogs: at 144 dpi the Options dialog is half as large again as at 96.
# Usage: dpi.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
e2e_start_x 1280x1024
prog_setup "$1"

measure() {  # dpi: sets FRAME_H DLG_W DLG_H
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi: $1"
  start_prog
  wait_figure
  win_geometry "$WIN"; FRAME_H=$GH
  options_by_menu
  win_geometry "$DLG"; DLG_W=$GW; DLG_H=$GH
  shot "$PROG-options-${1}dpi"
  xdotool key Escape
  wait_gone "$APP  Options"
  "$BUILD_DIR/tests/x11/wm_close" "$WIN"
  e2e_wait_exit 15
}

measure 96; f96=$FRAME_H; w96=$DLG_W; h96=$DLG_H
measure 144; f144=$FRAME_H; w144=$DLG_W; h144=$DLG_H
note "frame $f96 -> $f144, Options ${w96}x$h96 -> ${w144}x$h144"
ratio_ok() { [ $(($2 * 100 / $1)) -ge 130 ] && [ $(($2 * 100 / $1)) -le 170 ]; }
ratio_ok "$f96" "$f144" || fail "frame height $f96 at 96 dpi, $f144 at 144"
ratio_ok "$w96" "$w144" || fail "dialog width $w96 at 96 dpi, $w144 at 144"
ratio_ok "$h96" "$h144" || fail "dialog height $h96 at 96 dpi, $h144 at 144"
note "ok"
