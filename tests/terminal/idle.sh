#!/usr/bin/env bash
# An idle program asks the terminal nothing: its size is read at the start and after a
# resize (SIGWINCH), never once a tick. Counted with strace, ticks as the waits that end
# by their timeout.
# Usage: idle.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || { echo "SKIP: strace is not installed (scripts/deps.sh)"; exit 77; }
strace -o /dev/null true 2>/dev/null || { echo "SKIP: strace may not trace here"; exit 77; }
start_pane 100x30
trace=$WORK/trace
start_prog "$1" "strace -o $trace -e trace=ioctl,poll"
wait_figure
sizes() { grep -c TIOCGWINSZ "$trace" || true; }
ticks() { grep -c 'poll(.*) = 0 (Timeout)' "$trace" || true; }
at_start=$(sizes)
t0=$(ticks)
wait_for 20 sh -c "[ \$(grep -c 'poll(.*) = 0 (Timeout)' $trace) -ge $((t0 + 3)) ]" || fail "no ticks"
[ "$(sizes)" = "$at_start" ] || fail "the size was read $(( $(sizes) - at_start )) times in $(( $(ticks) - t0 )) idle ticks"
note "$(( $(ticks) - t0 )) ticks, no size read"

T resize-window -t t -x 70 -y 20
wait_for 10 sh -c "[ \"\$(tmux -L $SOCK display -p -t t '#{pane_height}')\" = 20 ]" || fail "no resize"
wait_for 10 sh -c "[ \$(grep -c TIOCGWINSZ $trace) -gt $at_start ]" || fail "the size is not read after a resize"
wait_figure
T send-keys -t t C-c
wait_for 15 sh -c "! kill -0 $PID 2>/dev/null" || true
