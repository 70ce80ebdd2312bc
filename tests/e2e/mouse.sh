#!/usr/bin/env bash
# The title bar's mouse shortcuts and the dialogs they open, used with the mouse:
# TARVEL's record toggle (right double click) and Options (middle click, left double
# click); ZOLM's Options (right double click) and its unit buttons acting at once; the
# dialogs placed from their templates relative to their owner, modal, and the About and
# Help dialogs opened from Options.
# Usage: mouse.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
e2e_start_x 1024x768
prog_setup "$1"
start_prog
wait_figure
# fvwm holds a click on a window it has not focused to raise it first, which can make a
# quick double click two single ones: there the user has clicked the frame once before.
[ "$E2E_WM" != fvwm ] || focus_frame

# A dialog's lower-left corner is the template's (x, y) in dialog units from its owner's.
expect_placed() {  # dialog owner x_du y_du
  local ox oy
  # The frame's lower-left corner is its own frame's, in a window the manager may make
  # larger.
  if [ "$2" = "$WIN" ]; then platform_pos "$WIN"; ox=$PX; oy=$((SCREEN_H - PY))
  else win_geometry "$2"; ox=$GX; oy=$((GY + GH)); fi
  win_geometry "$1"
  local ex=$((ox + $3 * AVE / 4)) ey=$((oy - $4 * CHARH / 8))
  # kept to the work area (clear of panels) with the manager's frame around it
  work_area
  frame_extents "$1"
  local left=$((WA_X + FE_L)) right=$((WA_X + WA_W - FE_R))
  local top=$((WA_Y + FE_T)) bottom=$((WA_Y + WA_H - FE_B))
  [ "$ex" -gt $((right - GW)) ] && ex=$((right - GW))
  [ "$ex" -lt "$left" ] && ex=$left
  [ "$ey" -gt "$bottom" ] && ey=$bottom
  [ "$ey" -lt $((top + GH)) ] && ey=$((top + GH))
  local dx=$((GX - ex)) dy=$((GY + GH - ey))
  if [ -n "$E2E_PLACES_DIALOGS" ]; then
    note "$E2E_WM placed the dialog at $GX,$((GY + GH)), the template at $ex,$ey"
  else
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "dialog at $GX,$((GY + GH)), template puts it at $ex,$ey"
  fi
  [ "$GX" -ge 0 ] && [ $((GX + GW)) -le "$SCREEN_W" ] && [ "$GY" -ge 0 ] || fail "dialog off the screen"
}

# Modal: a click on the frame's title does nothing while a dialog is up. TARVEL's double
# click would turn the figure between the time since boot and the record (" R"); the
# figure itself may turn a minute meanwhile.
expect_modal() {
  shows() { [[ $(win_name "$WIN") == *" R" ]] && echo record || echo uptime; }
  local before; before=$(shows)
  click_title --repeat 2 --delay 80 3
  [ "$(xdotool search --onlyvisible --name "^$APP  Options\$" | wc -l)" -le 1 ] || fail "a second Options dialog"
  [ "$PROG" = zolm ] || [ "$(shows)" = "$before" ] || fail "the frame took a click while modal"
}

# Options' own buttons: About (50, 5, 40 by 14) and Help (90, 5, 40 by 14) open their
# dialogs relative to Options; OK (10, 5) closes it.
options_buttons() {
  local about=$1 help=$2 opt=$DLG
  click_dlg 1 70 12 "$opt"
  wait_dialog "$about"
  expect_placed "$DLG" "$opt" -20 -40
  shot "$PROG-about-from-options"
  click_dlg 1 90 12 "$DLG"
  wait_gone "$about"
  click_dlg 1 110 12 "$opt"
  wait_dialog "$help"
  expect_placed "$DLG" "$opt" -45 -75
  shot "$PROG-help"
  xdotool key Escape
  wait_gone "$help"
  click_dlg 1 30 12 "$opt"
  wait_gone "$APP  Options"
}

case "$PROG" in
  tarvel)
    click_title --repeat 2 --delay 80 3
    wait_for 5 sh -c "xprop -id $WIN _NET_WM_NAME | grep -q ' R\"\$'" || fail "right double click shows no record"
    note "record: $(win_name "$WIN")"
    shot tarvel-record
    click_title --repeat 2 --delay 80 3
    wait_for 5 sh -c "! xprop -id $WIN _NET_WM_NAME | grep -q ' R\"\$'" || fail "second right double click keeps the record"

    click_title 2
    wait_dialog "TARVEL  Options"
    expect_placed "$DLG" "$WIN" -15 -112
    expect_modal
    xdotool key Escape
    wait_gone "TARVEL  Options"

    click_title --repeat 2 --delay 80 1
    wait_dialog "TARVEL  Options"
    # "Record Tarvel" (15, 67, 110 by 10) switches the title at once, "~Tarvel" back.
    click_dlg 1 40 72 "$DLG"
    wait_for 3 sh -c "xprop -id $WIN _NET_WM_NAME | grep -q ' R\"\$'" || fail "Record Tarvel does not show the record"
    click_dlg 1 40 82 "$DLG"
    wait_for 3 sh -c "! xprop -id $WIN _NET_WM_NAME | grep -q ' R\"\$'" || fail "Tarvel does not show the time"
    options_buttons "About  Tarvel" "Tarvel Help information"
    ;;
  zolm)
    click_title --repeat 2 --delay 80 3
    wait_dialog "ZOLM  Options"
    expect_placed "$DLG" "$WIN" -15 -112
    expect_modal
    # "~KiloBytes" (15, 29, 110 by 10) changes the title at once, "~MegaBytes" back.
    click_dlg 1 40 34 "$DLG"
    wait_for 3 sh -c "xprop -id $WIN _NET_WM_NAME | grep -q ' K available\"\$'" || fail "KiloBytes leaves '$(win_name "$WIN")'"
    note "kilobytes: $(win_name "$WIN")"
    shot zolm-options-kilobytes
    click_dlg 1 40 44 "$DLG"
    wait_for 3 sh -c "xprop -id $WIN _NET_WM_NAME | grep -q ' MB available\"\$'" || fail "MegaBytes leaves '$(win_name "$WIN")'"
    options_buttons "About  ZOLM" "ZOLM Help information"
    # Left double click and middle click are the frame's own business in ZOLM.
    click_title --repeat 2 --delay 80 1
    click_title 2
    ! wait_for 1 sh -c "xdotool search --onlyvisible --name '^ZOLM  Options\$' | grep -q ." ||
      fail "ZOLM opened Options on a left double or middle click"
    ;;
esac
kill -0 "$PROG_PID" || fail "$PROG ended"
expect_manager_content
note "ok"
