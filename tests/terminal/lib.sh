# lib.sh - shared by the terminal end-to-end scripts: the built program in a pane of a
# private tmux server (its own socket, no configuration), typed into by send-keys, read
# back by capture-pane. The pane runs an interactive bash, so that the program starts,
# stops and is continued the way a user's would be, and so that the pane's modes after
# the program are those the shell got back. Source it; the EXIT trap ends everything.
set -euo pipefail

for tool in tmux sqlite3 bash; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

TERM_E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${BUILD_DIR:?BUILD_DIR must name the build directory}"
ARTIFACTS=${ARTIFACTS:-$BUILD_DIR/artifacts}
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d)
export USER_INI=$WORK/profile.db
export XDG_CONFIG_HOME=$WORK/config
SOCK=pm-terminal-$$-$RANDOM

fail() {
  echo "FAIL: $*" >&2
  [ -z "${PANE_UP:-}" ] || { echo "--- screen:" >&2; screen >&2 || true; }
  exit 1
}
note() { echo "# $*"; }
source "$TERM_E2E_DIR/../e2e/figures.sh"
source "$TERM_E2E_DIR/../e2e/wait.sh"

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

T() { tmux -L "$SOCK" "$@"; }
screen() { T capture-pane -p -t t; }
flags() { T display -p -t t '#{alternate_on} #{mouse_any_flag} #{cursor_flag}'; }
pane_title() { T display -p -t t '#{pane_title}'; }

# start_pane [COLSxROWS]: an interactive bash without a display, at a "$ " prompt.
start_pane() {
  local size=${1:-100x30}
  T -f /dev/null new-session -d -s t -x "${size%x*}" -y "${size#*x}" \
    "env -u DISPLAY PS1='$ ' TERM=tmux-256color LANG=C.UTF-8 bash --norc --noprofile -i"
  T set-option -g remain-on-exit on >/dev/null
  PANE_UP=1
  wait_for 10 sh -c "tmux -L $SOCK capture-pane -p -t t | grep -q '^\\$'" || fail "no shell prompt"
}

# run LINE: types a command line into the shell.
run() { T send-keys -t t -l "$1"; T send-keys -t t Enter; }

# start_prog PROGRAM [ENV...]: runs the program in the pane (sets PID), as a command line
# of its own, so that job control treats it as a user's.
start_prog() {
  PROG=$1; shift
  APP=${PROG^^}
  case "$PROG" in
    tarvel) RECLEN=16 ;;
    zolm) RECLEN=12 ;;
  esac
  rm -f "$WORK/rc" "$WORK/pid"
  run "$* sh -c 'echo \$\$ >$WORK/pid; exec $BUILD_DIR/$PROG' 2>$WORK/err"
  wait_for 10 test -s "$WORK/pid" || fail "$PROG did not start"
  PID=$(cat "$WORK/pid")
}

# The figure on the screen: the one row that holds it (sets FIGURE).
figure_row() {
  local s
  s=$(screen)
  case "$PROG" in
    tarvel) FIGURE=$(grep -oE '[0-9]+ Days?  [0-9]+:[0-9][0-9]( R)?' <<<"$s" | head -n1) ;;
    zolm) FIGURE=$(grep -oE '[0-9,]+\.[0-9] MB available|[0-9,]+ K available' <<<"$s" | head -n1) ;;
  esac
  [ -n "$FIGURE" ]
}
wait_figure() { wait_for 20 figure_row || fail "$PROG shows no figure: $(cat "$WORK/err" 2>/dev/null)"; }

# Where text $1 is on the screen: sets ROW and COL (from 1, as mouse reports count).
find_text() {
  local s line
  s=$(screen)
  line=$(grep -nF -- "$1" <<<"$s" | head -n1) || return 1
  ROW=${line%%:*}
  local rest=${line#*:}
  local before=${rest%%"$1"*}
  COL=$(( $(printf '%s' "$before" | wc -m) + 1 ))
}
wait_text() { wait_for "${2:-10}" find_text "$1" || fail "\"$1\" never shows"; find_text "$1"; }
wait_no_text() { wait_for "${2:-10}" sh -c "! tmux -L $SOCK capture-pane -p -t t | grep -qF -- '$1'" || fail "\"$1\" stays"; }

# An SGR mouse report typed into the pane: sgr BUTTON COL ROW M|m (xterm's buttons: 0
# left, 1 middle, 2 right).
sgr() { printf '\033[<%d;%d;%d%s' "$1" "$2" "$3" "$4"; }
# An X10 mouse report, as tmux sends them when the outer terminal has no SGR: x10 BUTTON
# COL ROW, with BUTTON 3 for a release (columns and rows up to 94).
x10() { printf "\033[M\\$(printf %03o $((32 + $1)))\\$(printf %03o $((32 + $2)))\\$(printf %03o $((32 + $3)))"; }
# mouse BYTES...: sends raw bytes to the program as the terminal would.
mouse() { T send-keys -t t -l "$(printf '%s' "$@")"; }
click() { mouse "$(sgr "$1" "$2" "$3" M)" "$(sgr "$1" "$2" "$3" m)"; }
dblclick() { mouse "$(sgr "$1" "$2" "$3" M)" "$(sgr "$1" "$2" "$3" m)" "$(sgr "$1" "$2" "$3" M)" "$(sgr "$1" "$2" "$3" m)"; }

# The program has ended with status $1 and the shell has the terminal back, as it was.
ended() { ! kill -0 "$PID" 2>/dev/null; }
expect_ended() {
  wait_for 15 ended || fail "$PROG did not end"
  run "echo \$? >$WORK/rc"
  wait_for 15 test -s "$WORK/rc" || fail "the shell does not answer"
  local rc; rc=$(cat "$WORK/rc")
  [ "$rc" = "$1" ] || fail "$PROG ended with $rc, not $1: $(cat "$WORK/err")"
  local f; f=$(flags)
  [ "$f" = "0 0 1" ] || fail "the terminal is not given back (alternate, mouse, cursor: $f)"
}

# The stored record of the program, as hex (sets REC).
expect_stored() {
  REC=$(sqlite3 "$USER_INI" "SELECT hex(value) FROM profile WHERE app='$APP' AND key='OptionsData'")
  [ "${#REC}" -eq $((RECLEN * 2)) ] || fail "stored record is '$REC', not $RECLEN bytes"
}

# The frame's position in cells as the program keeps it (lower-left corner, y up), from
# its outline's top-left corner on the screen: sets FX FY.
frame_pos() {
  local rows
  rows=$(T display -p -t t '#{pane_height}')
  find_text "┌" || return 1
  FX=$((COL - 1)) FY=$((rows - ROW - 2))
}
# The terminal's own position as stored, beside the record, as hex (sets TPOS; empty when
# there is none).
terminal_pos() {
  TPOS=$(sqlite3 "$USER_INI" "SELECT hex(value) FROM profile WHERE app='$APP' AND key='TerminalPosition'")
}
# The record is stored, and the terminal's position is (FX, FY).
expect_stored_at() {
  expect_stored
  terminal_pos
  [ "${#TPOS}" -eq 16 ] || fail "the terminal's position is stored as '$TPOS'"
  [ "$(rec_field "$TPOS" 0 4) $(rec_field "$TPOS" 4 4)" = "$FX $FY" ] ||
    fail "stored $(rec_field "$TPOS" 0 4),$(rec_field "$TPOS" 4 4), the frame was at $FX,$FY"
}

shot() { screen >"$ARTIFACTS/$1.txt"; note "screen $ARTIFACTS/$1.txt"; }
