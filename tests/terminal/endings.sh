#!/usr/bin/env bash
# Every ending gives the terminal back as it was (main screen, mouse reporting off, the
# cursor on, the title it had, nothing after the program's line): the system menu's Close from the keyboard (F10, then C), Ctrl+C, SIGTERM,
# SIGINT and SIGHUP through the normal teardown (status 0,
# the record stored with the position the frame was left at), a crash by restoring and
# dying of the signal. Ctrl+Z gives the terminal to the shell and fg takes it back.
# Usage: endings.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/lib.sh"
start_pane 100x30

for how in menu C-c C-c+reports TERM INT HUP; do
  sqlite3 "$USER_INI" "DELETE FROM profile" 2>/dev/null || true
  title_before=$(pane_title)
  start_prog "$1"
  wait_figure
  case "$how" in
    menu)
      T send-keys -t t F10
      wait_text "Options"
      T send-keys -t t c
      ;;
    C-c) T send-keys -t t C-c ;;
    C-c+reports)  # mouse reports still coming in as it ends: none may reach the shell
      mouse $'\003' "$(sgr 32 10 10 M)" "$(sgr 32 11 10 M)" "$(sgr 32 12 10 M)" "$(sgr 0 12 10 m)" ;;
    *) kill -"$how" "$PID" ;;
  esac
  expect_ended 0
  expect_stored
  ! screen | grep -qF '[<' || fail "$how: reports reached the shell"
  # Nothing after the program's line: the answer to its last query (;1R) stays unseen.
  ! screen | grep -qE '[0-9];[0-9]+R' || fail "$how: the terminal's answer reached the shell"
  [ "$(pane_title)" = "$title_before" ] || fail "$how: the title is '$(pane_title)', not '$title_before'"
  note "$how: stored $REC"
done

# What the window manager on X keeps of the frame (here: above the others) outlives a run
# in the terminal.
sqlite3 "$USER_INI" "INSERT OR REPLACE INTO profile VALUES ('$APP', 'ManagerState', X'01000000')"
start_prog "$1"
wait_figure
T send-keys -t t C-c
expect_ended 0
state=$(sqlite3 "$USER_INI" "SELECT hex(value) FROM profile WHERE app='$APP' AND key='ManagerState'")
[ "$state" = 01000000 ] || fail "the window manager's state is '$state' after a run in the terminal"

# Suspended and continued by the shell's job control.
start_prog "$1"
wait_figure
T send-keys -t t C-z
wait_for 10 sh -c "[ \"\$(tmux -L $SOCK display -p -t t '#{alternate_on} #{mouse_any_flag} #{cursor_flag}')\" = '0 0 1' ]" ||
  fail "Ctrl+Z does not give the terminal back: $(flags)"
wait_for 10 sh -c "tmux -L $SOCK capture-pane -p -t t | grep -q Stopped" || fail "the shell does not see it stopped"
run fg
wait_for 10 sh -c "[ \"\$(tmux -L $SOCK display -p -t t '#{alternate_on} #{mouse_any_flag} #{cursor_flag}')\" = '1 1 0' ]" ||
  fail "fg does not take the terminal again: $(flags)"
wait_figure
T send-keys -t t C-c
expect_ended 0

# A crash: the terminal first, then the signal's own ending.
start_prog "$1"
wait_figure
kill -SEGV "$PID"
wait_for 15 ended || fail "$PROG did not end on SIGSEGV"
run "echo \$? >$WORK/rc"
wait_for 15 test -s "$WORK/rc" || fail "the shell does not answer"
[ "$(cat "$WORK/rc")" != 0 ] || fail "a crash ended with status 0"
[ "$(flags)" = "0 0 1" ] || fail "a crash leaves the terminal taken (alternate, mouse, cursor: $(flags))"
