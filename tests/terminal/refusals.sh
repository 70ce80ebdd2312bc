#!/usr/bin/env bash
# No display and no usable terminal: one line naming what is missing, status 1, and the
# terminal untouched. A terminal that cannot address the cursor (dumb, a hard-copy one),
# an entry whose cup cannot be used, output redirected, and a start in the background.
# Usage: refusals.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 100x30
PROG=$1

refused() {  # refused WHAT PATTERN
  wait_for 15 test -s "$WORK/rc" || fail "$1: $PROG did not end"
  [ "$(cat "$WORK/rc")" = 1 ] || fail "$1: status $(cat "$WORK/rc")"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "$1: $(cat "$WORK/err")"
  grep -q "^$PROG: cannot open display: DISPLAY is not set, and .*$2" "$WORK/err" ||
    fail "$1: unclear: $(cat "$WORK/err")"
  [ "$(flags)" = "0 0 1" ] || fail "$1: the terminal was touched: $(flags)"
  note "$1: $(cat "$WORK/err")"
}

rm -f "$WORK/rc"
run "TERM=dumb $BUILD_DIR/$PROG 2>$WORK/err; echo \$? >$WORK/rc"
refused "TERM=dumb" "TERM 'dumb' cannot address the cursor"

# Entries of the user's own: a hard-copy terminal, and a cup that would read a number as
# a string (expanding it would crash).
cat >"$WORK/entries.src" <<'ENTRIES'
pmhc|a printing terminal, hc, cols#80,
pmbadcup|cup with a string, cols#80, lines#24, cup=\E[%p1%s;%p2%dH, clear=\E[H\E[J,
ENTRIES
tic -x -o "$WORK/terminfo" "$WORK/entries.src" 2>/dev/null || fail "tic refused the entries"
rm -f "$WORK/rc"
run "TERMINFO=$WORK/terminfo TERM=pmhc $BUILD_DIR/$PROG 2>$WORK/err; echo \$? >$WORK/rc"
refused "TERM=pmhc" "TERM 'pmhc' cannot address the cursor"
rm -f "$WORK/rc"
run "TERMINFO=$WORK/terminfo TERM=pmbadcup $BUILD_DIR/$PROG 2>$WORK/err; echo \$? >$WORK/rc"
refused "TERM=pmbadcup" "TERM 'pmbadcup' has an unusable cup capability"

rm -f "$WORK/rc"
run "$BUILD_DIR/$PROG >$WORK/out 2>$WORK/err; echo \$? >$WORK/rc"
refused "output redirected" "standard output is not a terminal"

rm -f "$WORK/rc"
run "$BUILD_DIR/$PROG 2>$WORK/err & wait \$!; echo \$? >$WORK/rc"
refused "in the background" "background"
