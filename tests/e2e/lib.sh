# lib.sh - shared by the end-to-end scripts: a private Xvfb and openbox, the program
# under test with its own profile, waits that poll for a condition, and screenshots.
# Source it, then call e2e_start_x. Everything started here is ended by the EXIT trap.
set -euo pipefail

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
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fdfile" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  E2E_PIDS+=("$XVFB_PID")
  wait_for 20 test -s "$fdfile" || fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$fdfile")
  if [ -n "${E2E_XRDB:-}" ]; then echo "$E2E_XRDB" | xrdb -merge; fi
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
