#!/usr/bin/env bash
# Restarts in place, on whatever desktop E2E_WM names: a first start lands centred on the
# screen (or where a manager that places windows itself puts it); moved and closed by the
# window manager, the program stores where the frame is, and each of five restarts brings
# it back to exactly that place and stores it again, so nothing the manager puts around
# or adds to the frame makes it creep.
# Usage: restarts.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
e2e_start_x 1024x768
prog_setup "$1"

# At X,Y (top-left, X coordinates). A compositor tells the X server where it placed a
# window a moment after it shows it, so this is polled.
at_place() { win_geometry "$WIN"; [ "$GX $GY" = "$1 $2" ]; }

start_prog
own_size "$WIN"
cx=$(((SCREEN_W - OWN_W) / 2)); cy=$((SCREEN_H - (SCREEN_H - (OWN_H - 1)) / 2 - OWN_H))
# A manager that places the frame itself (herbstluftwm) does so at every start: the place
# it chose is the one the restarts must keep, with no creep, and there is no move to make.
if [ -n "$E2E_PLACES_FRAME" ]; then
  win_geometry "$WIN"; cx=$GX; cy=$GY
  [ "$GX" -ge 0 ] && [ "$GY" -ge 0 ] && [ $((GX + GW)) -le "$SCREEN_W" ] && [ $((GY + GH)) -le "$SCREEN_H" ] ||
    fail "first start at $GX,$GY ${GW}x$GH, off the screen"
fi
wait_for 5 at_place "$cx" "$cy" || { shot "$PROG-first-start"; fail "first start at $GX,$GY, not centred at $cx,$cy"; }
note "first start: $GX,$GY ${GW}x$GH (the program's size ${OWN_W}x$OWN_H)"
shot "$PROG-first-start"
expect_whole "$WIN" "$OWN_W" "$OWN_H"

if [ -n "$E2E_PLACES_FRAME" ]; then
  platform_pos "$WIN"; want="$PX $PY"
  at="$cx $cy"
  close_frame
  expect_stored
  [ "$(rec_field "$REC" 0 4) $(rec_field "$REC" 4 4)" = "$want" ] ||
    fail "at $want, stored $(rec_field "$REC" 0 4),$(rec_field "$REC" 4 4)"
elif [ -n "$E2E_INPUT" ]; then
  move_frame 150 -100
  platform_pos "$WIN"; want="$PX $PY"
  win_geometry "$WIN"; at="$GX $GY"
  close_frame
  expect_stored
  [ "$(rec_field "$REC" 0 4) $(rec_field "$REC" 4 4)" = "$want" ] ||
    fail "moved to $want, stored $(rec_field "$REC" 0 4),$(rec_field "$REC" 4 4)"
else
  # Weston moves windows with its own pointer only: store the place such a move would
  # have left, while the program is not running.
  close_frame
  expect_stored
  le32() { printf '%02X%02X%02X%02X' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
  px=$((cx + 150)); py=$((SCREEN_H - (cy - 100) - OWN_H))
  sqlite3 "$USER_INI" "UPDATE profile SET value = X'$(le32 $px)$(le32 $py)${REC:16}'
    WHERE app = '$APP' AND key = 'OptionsData'"
  want="$px $py"; at="$((cx + 150)) $((cy - 100))"
fi

for run in 1 2 3 4 5; do
  start_prog
  wait_for 5 at_place $at || { shot "$PROG-restart-$run"; fail "restart $run at $GX,$GY, left at $at"; }
  [ "$run" -lt 5 ] || shot "$PROG-restarted"
  close_frame
  expect_stored
  [ "$(rec_field "$REC" 0 4) $(rec_field "$REC" 4 4)" = "$want" ] ||
    fail "restart $run stored $(rec_field "$REC" 0 4),$(rec_field "$REC" 4 4), not $want"
done
note "ok: five restarts at $at"
