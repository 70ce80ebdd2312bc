#!/usr/bin/env bash
# A DISPLAY that names no display (a tmux session that outlived its X session): in a
# usable terminal the program runs there, after one line saying the display could not be
# opened, which stays on the shell's screen; where the terminal is not usable either, one
# line names both, status 1.
# Usage: display.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 100x30

# A display name nobody serves: a free one the system gives us and that is held until the
# script ends, so no server can take it while the test runs.
coproc UNSERVED { exec python3 "$TERM_E2E_DIR/../e2e/unserved_display.py"; }
read -r -t 10 gone <&"${UNSERVED[0]}" || fail "no display name is free"

# Standard error is the terminal's, as a user's would be.
PROG=$1 APP=${1^^} RECLEN=16
[ "$PROG" = zolm ] && RECLEN=12
run "DISPLAY=$gone sh -c 'echo \$\$ >$WORK/pid; exec $BUILD_DIR/$PROG'"
wait_for 10 test -s "$WORK/pid" || fail "$PROG did not start"
PID=$(cat "$WORK/pid")
wait_figure
[ "$(flags)" = "1 1 0" ] || fail "the terminal is not taken over (alternate, mouse, cursor: $(flags))"
T send-keys -t t C-c
expect_ended 0
expect_stored
# Said once, before the terminal was taken over: there on the shell's screen.
line="$PROG: cannot open display '$gone'; running in the terminal"
said=$(screen | grep -F "$PROG: " || true)
[ "$said" = "$line" ] || fail "said: '$said'"
note "$said"

rm -f "$WORK/rc"
run "DISPLAY=$gone $BUILD_DIR/$PROG >$WORK/out 2>$WORK/err; echo \$? >$WORK/rc"
wait_for 15 test -s "$WORK/rc" || fail "$PROG did not end"
[ "$(cat "$WORK/rc")" = 1 ] || fail "redirected: status $(cat "$WORK/rc")"
[ "$(cat "$WORK/err")" = "$PROG: cannot open display '$gone', and standard output is not a terminal" ] ||
  fail "redirected: said: $(cat "$WORK/err")"
[ "$(flags)" = "0 0 1" ] || fail "redirected: the terminal was touched: $(flags)"
note "$(cat "$WORK/err")"
