# lib.sh - shared by the end-to-end scripts: a private Xvfb and openbox, the program
# under test with its own profile, waits that poll for a condition, and screenshots.
# Source it, then call e2e_start_x. Everything started here is ended by the EXIT trap.
set -euo pipefail

for tool in Xvfb openbox xdotool xprop xwininfo import sqlite3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${BUILD_DIR:?BUILD_DIR must name the build directory}"
ARTIFACTS=${ARTIFACTS:-$BUILD_DIR/artifacts}
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d)
export USER_INI=$WORK/profile.db
export XDG_CONFIG_HOME=$WORK/config
E2E_PIDS=()

e2e_cleanup() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "# $*"; }
source "$E2E_DIR/figures.sh"

# wait_for TIMEOUT_SECONDS COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# A private server (a free display number chosen by Xvfb itself) and a window manager.
e2e_start_x() {
  local size=${1:-1024x768}
  local fdfile=$WORK/display
  # E2E_DEPTH: another depth than 24 (8 gives a PseudoColor default visual).
  Xvfb -displayfd 3 -screen 0 "${size}x${E2E_DEPTH:-24}" -nolisten tcp -noreset 3>"$fdfile" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  E2E_PIDS+=("$XVFB_PID")
  wait_for 20 test -s "$fdfile" || fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$fdfile")
  # X resources (e.g. "Xft.dpi: 144") straight into the root property xrdb would set.
  if [ -n "${E2E_XRDB:-}" ]; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$E2E_XRDB"
  fi
  # E2E_NO_WM=1: a bare server, where the program moves its frame by itself.
  [ -z "${E2E_NO_WM:-}" ] || return 0
  openbox --config-file "$E2E_DIR/openbox-rc.xml" >"$WORK/openbox.log" 2>&1 &
  E2E_PIDS+=("$!")
  wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
  wait_for 20 sh -c 'xprop -root _NET_SUPPORTED | grep -q _NET_WM_MOVERESIZE' || fail "openbox not ready"
}

# e2e_run PROGRAM [ARGS]: starts a built program in the background; sets PROG_PID.
e2e_run() {
  local prog=$1; shift
  local base=${prog##*/}
  "$BUILD_DIR/$prog" "$@" >"$WORK/$base.out" 2>"$WORK/$base.err" &
  PROG_PID=$!
  E2E_PIDS+=("$PROG_PID")
}

# The program's frame: the first mapped window of WM_CLASS $1 (sets WIN).
e2e_find_frame() {
  WIN=$(xdotool search --sync --onlyvisible --classname "$1" | head -n1)
  [ -n "$WIN" ] || fail "no window of class $1"
}

# Waits for the program to end, for at most $1 seconds; sets PROG_RC.
e2e_wait_exit() {
  local limit=$1
  wait_for "$limit" sh -c "! kill -0 $PROG_PID" || fail "program $PROG_PID did not end"
  PROG_RC=0
  wait "$PROG_PID" || PROG_RC=$?
}

win_name() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# Root position and size of a window: sets GX GY GW GH (X coordinates, top-left).
win_geometry() {
  eval "$(xwininfo -id "$1" | awk '
    /Absolute upper-left X/ {print "GX=" $NF}
    /Absolute upper-left Y/ {print "GY=" $NF}
    /Width:/ {print "GW=" $NF}
    /Height:/ {print "GH=" $NF}')"
}

# A top-level window of ours whose name is exactly $1.
find_named() { xdotool search --onlyvisible --name "^$1\$" | head -n1; }

shot() { import -window root "$ARTIFACTS/$1.png"; note "screenshot $ARTIFACTS/$1.png"; }

# The stored record of application $1 as hex, or nothing.
record_hex() {
  [ -f "$USER_INI" ] || return 0
  sqlite3 "$USER_INI" "SELECT hex(value) FROM profile WHERE app='$1' AND key='OptionsData'"
}

# prog_setup PROGRAM: what the checks need to know of tarvel or zolm.
prog_setup() {
  PROG=$1
  APP=${PROG^^}
  case "$PROG" in
    tarvel) INITIAL="Time Since Boot"; RECLEN=16 ;;
    zolm) INITIAL="Virtual Memory"; RECLEN=12 ;;
    *) fail "unknown program $PROG" ;;
  esac
  SCREEN_W=$(xwininfo -root | awk '/Width:/ {print $NF}')
  SCREEN_H=$(xwininfo -root | awk '/Height:/ {print $NF}')
  read -r AVE CHARH < <("$BUILD_DIR/tests/x11/x11_probe" metrics)
}

# Starts the program (with any arguments given) and waits for its frame (sets PROG_PID, WIN).
start_prog() {
  e2e_run "$PROG" "$@"
  wait_for 30 sh -c "xdotool search --onlyvisible --classname '^$PROG\$' | grep -q ." ||
    fail "$PROG shows no window: $(cat "$WORK/$PROG.err")"
  WIN=$(xdotool search --onlyvisible --classname "^$PROG\$" | head -n1)
}

title_is_figure() { local n; n=$(win_name "$WIN"); [ -n "$n" ] && [ "$n" != "$INITIAL" ]; }
wait_figure() { wait_for 20 title_is_figure || fail "the title never shows the figure"; }


# The frame's platform position (lower-left corner, y up): sets PX PY.
platform_pos() {
  win_geometry "$1"
  PX=$GX
  PY=$((SCREEN_H - GY - GH))
}

# A visible window of ours, other than the frame, whose name is exactly $1: sets DLG.
wait_dialog() {
  wait_for 10 sh -c "xdotool search --onlyvisible --name '^$1\$' | grep -q ." || fail "no dialog \"$1\""
  DLG=$(xdotool search --onlyvisible --name "^$1\$" | head -n1)
}
wait_gone() {
  wait_for 10 sh -c "! xdotool search --onlyvisible --name '^$1\$' | grep -q ." || fail "\"$1\" stays open"
}

# Clicks button $1 at dialog-unit point ($2, $3) of dialog window $4: dialog units are
# a quarter of the average character width and an eighth of the character height.
click_dlg() {
  win_geometry "$4"
  xdotool mousemove $((GX + $2 * AVE / 4)) $((GY + GH - $3 * CHARH / 8)) click "$1"
}

# Clicks or double-clicks button $1 on the frame's title bar, away from the menu button.
click_title() { win_geometry "$WIN"; xdotool mousemove $((GX + GW * 2 / 3)) $((GY + GH / 2)) click "$@"; }

# Drags the frame by its title bar by ($1, $2) pixels (X directions) and waits until it
# has arrived, whoever moves it (the window manager or the program's own loop).
drag_frame() {
  local dx=$1 dy=$2 i
  win_geometry "$WIN"
  local tx=$((GX + dx)) ty=$((GY + dy)) px=$((GX + GW * 2 / 3)) py=$((GY + GH / 2))
  xdotool mousemove "$px" "$py" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $((px + dx * i / 8)) $((py + dy * i / 8)); done
  at_target() {
    xdotool mousemove $((px + dx + 1)) $((py + dy)) mousemove $((px + dx)) $((py + dy))
    win_geometry "$WIN"
    [ "$GX" -eq "$tx" ] && [ "$GY" -eq "$ty" ]
  }
  wait_for 10 at_target || { xdotool mouseup 1; fail "the frame did not follow the drag ($GX,$GY for $tx,$ty)"; }
  xdotool mouseup 1
}

# The system menu is open: a second visible window of ours, override-redirect.
menu_open() { [ "$(xdotool search --onlyvisible --classname "^$PROG\$" | wc -l)" -ge 2 ]; }
menu_closed() { [ "$(xdotool search --onlyvisible --classname "^$PROG\$" | wc -l)" -eq 1 ]; }

# The frame is the active window. A monitor takes no focus when it starts: a click on it
# gives it the focus.
frame_active() { [ "$(xdotool getwindowfocus)" = "$WIN" ]; }
focus_frame() {
  frame_active || click_title 1
  wait_for 5 frame_active || fail "a click on the frame does not activate it"
}

# Opens the Options dialog through the system menu (Alt+Space, then its mnemonic O).
options_by_menu() {
  focus_frame
  xdotool key alt+space
  wait_for 5 menu_open || fail "Alt+Space opens no menu"
  xdotool key o
  wait_dialog "$APP  Options"
}

# Program ended with status 0 and a record of the right length stored.
expect_stored() {
  e2e_wait_exit 15
  [ "$PROG_RC" -eq 0 ] || fail "$PROG ended with $PROG_RC: $(cat "$WORK/$PROG.err")"
  REC=$(record_hex "$APP")
  [ "${#REC}" -eq $((RECLEN * 2)) ] || fail "stored record is '$REC', not $RECLEN bytes"
}

# Closes the frame the way its desktop offers: the window manager's close, or on a bare
# server (no window manager to ask) SIGTERM.
close_frame() {
  if [ -n "${E2E_NO_WM:-}" ]; then kill -TERM "$PROG_PID"; else "$BUILD_DIR/tests/x11/wm_close" "$WIN"; fi
}
