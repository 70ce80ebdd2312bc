# lib.sh - shared by the end-to-end scripts: a private X server and window manager, the
# program under test with its own profile, waits that poll for a condition, and screenshots.
# Source it, then call e2e_start_x. Everything started here is ended by the EXIT trap.
#
# E2E_WM names the desktop to run on:
#   openbox-e2e  (the default) openbox with tests/e2e/openbox-rc.xml, which leaves
#                Alt+Space and Alt+F4 to the programs
#   openbox, fluxbox, icewm, xfwm4, i3, awesome, xmonad, jwm, fvwm, bspwm, herbstluftwm
#                that window manager on Xvfb, as its Debian package sets it up
#   mutter, kwin, weston, sway
#                that Wayland compositor, headless, with the programs on its Xwayland;
#                the whole test then runs in namespaces of its own (private.sh)
#   none         a bare Xvfb, where the program moves its frame by itself
set -euo pipefail

E2E_WM=${E2E_WM:-openbox-e2e}
case "$E2E_WM" in
  openbox-e2e | openbox) E2E_TOOLS=(Xvfb openbox) ;;
  fluxbox | icewm | i3 | awesome | xmonad | jwm | fvwm | herbstluftwm) E2E_TOOLS=(Xvfb "$E2E_WM") ;;
  bspwm) E2E_TOOLS=(Xvfb bspwm bspc sxhkd) ;;
  xfwm4) E2E_TOOLS=(Xvfb xfwm4 dbus-run-session) ;;
  mutter) E2E_TOOLS=(mutter Xwayland dbus-run-session unshare wmctrl) ;;
  kwin) E2E_TOOLS=(kwin_wayland Xwayland dbus-run-session unshare wmctrl) ;;
  weston) E2E_TOOLS=(weston Xwayland unshare wmctrl) ;;
  sway) E2E_TOOLS=(sway swaymsg Xwayland unshare setpriv xhost grim wmctrl) ;;
  none) E2E_TOOLS=(Xvfb) ;;
  *) echo "FAIL: unknown E2E_WM '$E2E_WM'" >&2; exit 1 ;;
esac
# The compositors, whose X server is their Xwayland.
E2E_XWAYLAND=
case "$E2E_WM" in mutter | kwin | weston | sway) E2E_XWAYLAND=1 ;; esac
for tool in "${E2E_TOOLS[@]}" xdotool xprop xwininfo import sqlite3 ${E2E_NEEDS:-}; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${BUILD_DIR:?BUILD_DIR must name the build directory}"
ARTIFACTS=${ARTIFACTS:-$BUILD_DIR/artifacts}
[ "$E2E_WM" = openbox-e2e ] || [ -n "${E2E_PRIVATE:-}" ] || ARTIFACTS=$ARTIFACTS/$E2E_WM
mkdir -p "$ARTIFACTS"
export BUILD_DIR ARTIFACTS E2E_WM

# A desktop of the matrix runs with the test in namespaces of its own (private.sh): a
# compositor's display numbers cannot collide with anyone's, and whatever the desktop
# starts (a session bus, xfconfd) ends with the test. The script runs again there; its
# status comes back through descriptor 9, not from unshare.
case "$E2E_WM" in
  openbox-e2e | none) ;;
  *)
    if [ -z "${E2E_PRIVATE:-}" ]; then
      if unshare --pid --mount-proc --mount --net --fork true 2>/dev/null; then
        status=$(mktemp)
        urc=0
        E2E_PRIVATE=1 unshare --pid --mount-proc --mount --net --fork --kill-child \
          bash "$E2E_DIR/private.sh" bash "$0" "$@" 9>"$status" || urc=$?
        rc=$(cat "$status"); rm -f "$status"
        # No status: the test was ended from outside (a signal, the kernel) before it
        # could tell; say so rather than fail without a word.
        [ -n "$rc" ] || echo "FAIL: the test ended without its status (unshare exited $urc)" >&2
        exit "${rc:-1}"
      fi
      case "$E2E_WM" in
        mutter | kwin | weston | sway)
          echo "SKIP: $E2E_WM needs pid, mount and network namespaces, which are refused here"
          exit 77
          ;;
      esac
    fi
    ;;
esac

# What the desktop lets a test do with XTEST: E2E_DRAG (a drag moves the frame; mutter and
# kwin move windows with their own pointer only, and fvwm takes a move over from where
# the pointer is by the time it gets to it, which on a loaded machine may be the drag's
# end) and E2E_INPUT (weston's Xwayland stops on XTEST input, so only placement is
# checked there). On sway the pointer is its own, a virtual device moved through swaymsg.
E2E_DRAG=1; E2E_INPUT=1
case "$E2E_WM" in
  mutter | kwin | fvwm) E2E_DRAG= ;;
  weston) E2E_DRAG= E2E_INPUT= ;;
esac

WORK=$(mktemp -d)
export USER_INI=$WORK/profile.db
export XDG_CONFIG_HOME=$WORK/config
# A home of its own, so a window manager finds none of the user's settings, only its own.
export HOME=$WORK/home
mkdir -p "$HOME"
E2E_PIDS=()

# Last started, first ended, each before the next: a window manager ends while its server
# is still there (fluxbox, told to end once the server is gone, never does). One that does
# not end within seconds is killed.
e2e_cleanup() {
  local i pid
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill "$pid" 2>/dev/null || continue
    wait_for 5 e2e_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  # A manager's helpers (xfconfd) may still be writing their settings as they go.
  wait_for 5 rm -rf "$WORK" || true
}
# Process $1 is gone or a zombie.
e2e_ended() { [ ! -e "/proc/$1" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]; }
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# A command that fails outside any check ends the script (set -e): name it, so that such
# an ending is never silent.
set -E
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/}:$LINENO: \"$BASH_COMMAND\" exited $?" >&2' ERR
note() { echo "# $*"; }
source "$E2E_DIR/figures.sh"
source "$E2E_DIR/wait.sh"

# A private server of the given size and the desktop E2E_WM names on it.
e2e_start_x() {
  local size=${1:-1024x768}
  if [ -n "$E2E_XWAYLAND" ]; then e2e_start_compositor "$size"; else e2e_start_xvfb "$size"; fi
  # X resources (e.g. "Xft.dpi: 144") straight into the root property xrdb would set.
  if [ -n "${E2E_XRDB:-}" ]; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$E2E_XRDB"
  fi
  case "$E2E_WM" in
    none) return 0 ;;
    mutter | kwin | weston | sway) ;;  # the compositor is the window manager
    *)
      # Each branch execs the manager, so that the pid kept is the manager's own, which the
      # cleanup ends while the server is still there (fluxbox outlives a server gone first).
      # What a manager starts besides (xfwm4's session bus) ends with the namespace.
      case "$E2E_WM" in
        openbox-e2e) exec openbox --config-file "$E2E_DIR/openbox-rc.xml" ;;
        openbox) exec openbox --config-file /etc/xdg/openbox/rc.xml ;;
        fluxbox | icewm | awesome | xmonad | jwm | fvwm | herbstluftwm) exec "$E2E_WM" ;;
        # bspwm starts nothing without a bspwmrc: its documentation has the user copy the
        # examples (bspwmrc, and the sxhkdrc of the key daemon it starts) into place.
        bspwm)
          mkdir -p "$XDG_CONFIG_HOME/bspwm" "$XDG_CONFIG_HOME/sxhkd"
          install -m 755 /usr/share/doc/bspwm/examples/bspwmrc "$XDG_CONFIG_HOME/bspwm/bspwmrc"
          cp /usr/share/doc/bspwm/examples/sxhkdrc "$XDG_CONFIG_HOME/sxhkd/sxhkdrc"
          exec bspwm
          ;;
        # A config of the user's own, the same as the packaged one, stops the stock config's
        # first-start wizard (which would grab the keyboard) as answering it would.
        i3)
          mkdir -p "$XDG_CONFIG_HOME/i3" && cp /etc/i3/config "$XDG_CONFIG_HOME/i3/config"
          exec i3 -c /etc/i3/config
          ;;
        # xfwm4 reads its settings through xfconfd, which the session bus starts.
        xfwm4) exec dbus-run-session -- xfwm4 ;;
      esac >"$WORK/wm.log" 2>&1 &
      E2E_PIDS+=("$!")
      ;;
  esac
  # xmonad's default configuration publishes nothing of itself (no EWMH): that it holds
  # the root window's redirection is the sign that it runs.
  if [ "$E2E_WM" = xmonad ]; then
    wait_for 30 "$BUILD_DIR/tests/x11/wm_running" || fail "$E2E_WM did not start: $(tail -n5 "$WORK/wm.log")"
  else
    wait_for 30 sh -c 'xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW' ||
      fail "$E2E_WM did not start: $(tail -n5 "$WORK/wm.log")"
  fi
  # bspwm and herbstluftwm run their start-up script beside themselves: its last rule
  # in place, the desktop is as the user's session has it; fvwm's is once the panel its
  # start function opens is up and the banner it shows over the middle of the screen at
  # a session's start has come and gone (five seconds).
  case "$E2E_WM" in
    fvwm)
      wait_for 30 sh -c "xdotool search --onlyvisible --class '^FvwmButtons\$' | grep -q ." || fail "fvwm's panel never came"
      wait_for 30 sh -c "xdotool search --onlyvisible --name '^FvwmBanner\$' | grep -q ." || fail "fvwm shows no banner"
      wait_for 30 sh -c "! xdotool search --onlyvisible --name '^FvwmBanner\$' | grep -q ." || fail "fvwm's banner stays"
      ;;
    bspwm) wait_for 30 sh -c 'bspc rule -l | grep -q Screenkey' || fail "bspwmrc did not run" ;;
    herbstluftwm) wait_for 30 sh -c 'herbstclient list_rules | grep -q fixedsize' || fail "the autostart did not run" ;;
  esac
  note "desktop: $E2E_WM on $DISPLAY, ${size}"
}

# Xvfb, on a free display number it chooses itself.
e2e_start_xvfb() {
  local fdfile=$WORK/display
  # E2E_DEPTH: another depth than 24 (8 gives a PseudoColor default visual).
  Xvfb -displayfd 3 -screen 0 "${1}x${E2E_DEPTH:-24}" -nolisten tcp -noreset 3>"$fdfile" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  E2E_PIDS+=("$XVFB_PID")
  wait_for 60 test -s "$fdfile" || fail "Xvfb did not start: $(tail -n3 "$WORK/xvfb.log")"
  export DISPLAY=:$(head -n1 "$fdfile")
}

# A headless Wayland compositor with Xwayland, in this test's own namespaces (so its
# display is the only one in /tmp/.X11-unix). kwin_wayland is run from a copy: the packaged
# binary carries a file capability that exec refuses in a namespace like this one.
e2e_start_compositor() {
  local w=${1%x*} h=${1#*x} sock run=$WORK/sway-run
  case "$E2E_WM" in
    mutter) dbus-run-session -- mutter --wayland --headless --virtual-monitor "${w}x$h" ;;
    kwin)
      cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
      KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 dbus-run-session -- "$WORK/kwin_wayland" --virtual \
        --xwayland --width "$w" --height "$h" --no-lockscreen
      ;;
    weston) weston --backend=headless-backend.so --xwayland --width="$w" --height="$h" ;;
    # sway refuses to run as root: it runs as nobody, with a home and a runtime folder of
    # its own, drawing in software on a headless output.
    sway)
      mkdir -p "$run" "$WORK/sway-home"
      chmod 755 "$WORK"
      chown nobody "$run" "$WORK/sway-home"
      chmod 700 "$run"
      setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
        env HOME="$WORK/sway-home" XDG_RUNTIME_DIR="$run" PATH="$PATH" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway
      ;;
  esac >"$WORK/wm.log" 2>&1 &
  E2E_PIDS+=("$!")
  XVFB_PID=$!
  if [ "$E2E_WM" = sway ]; then
    wait_for 30 compgen -G "$WORK/sway-run/sway-ipc.*.sock" || fail "sway did not start: $(tail -n5 "$WORK/wm.log")"
    SWAYSOCK=$(compgen -G "$WORK/sway-run/sway-ipc.*.sock" | head -n1)
    export SWAYSOCK
    # The size a user would give the output, as sway's own command sets it.
    swaymsg -q "output * mode --custom ${w}x$h" || fail "sway sets no ${w}x$h mode"
    # Headless, sway has no pointer: a virtual one gives it the mouse a user has, which
    # its cursor commands then move and press (pointer below).
    local vp=$BUILD_DIR/tests/wayland/virtual_pointer
    [ -x "$vp" ] || { echo "SKIP: $vp is not built (libwayland-dev, scripts/deps.sh)"; exit 77; }
    export E2E_WAYLAND=$run/wayland-1
    WAYLAND_DISPLAY=$E2E_WAYLAND "$vp" >"$WORK/pointer.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_for 20 sh -c 'swaymsg -t get_seats | grep -q "\"capabilities\": [1-9]"' ||
      fail "sway takes no pointer: $(cat "$WORK/pointer.log")"
  fi
  # mutter names its public display first and keeps the next for its own services.
  wait_for 60 compgen -G "/tmp/.X11-unix/X*" || fail "$E2E_WM started no Xwayland: $(tail -n5 "$WORK/wm.log")"
  sock=$(find /tmp/.X11-unix -name 'X*' | sort -V | head -n1)
  export DISPLAY=:${sock##*/X}
  if [ "$E2E_WM" = mutter ]; then
    wait_for 20 compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" || fail "mutter wrote no Xauthority"
    XAUTHORITY=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n1)
    export XAUTHORITY
  fi
  # sway's Xwayland lets in its own user only: the programs, run as root here, are let
  # in as the user would let them (xhost).
  if [ "$E2E_WM" = sway ]; then
    wait_for 30 setpriv --reuid=nobody --regid=nogroup --clear-groups xhost +si:localuser:root ||
      fail "sway's Xwayland lets no one in"
  fi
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

# The work area of the current desktop (X coordinates), the screen less the panels the
# window manager keeps room for: sets WA_X WA_Y WA_W WA_H.
work_area() {
  local desk areas
  desk=$(xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p')
  areas=$(xprop -root _NET_WORKAREA | sed -n 's/.* = //p' | tr -d ' ')
  IFS=, read -r -a areas <<<"$areas"
  local i=$((4 * ${desk:-0}))
  WA_X=${areas[i]:-0} WA_Y=${areas[i + 1]:-0} WA_W=${areas[i + 2]:-$SCREEN_W} WA_H=${areas[i + 3]:-$SCREEN_H}
}

# What the window manager puts around window $1 (_NET_FRAME_EXTENTS): sets FE_L FE_R
# FE_T FE_B, 0 where it says nothing.
frame_extents() {
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  IFS=, read -r FE_L FE_R FE_T FE_B <<<"${e:-0,0,0,0}"
}

# The window that holds $1 just below the root: the window manager's frame, or $1 itself.
toplevel_of() {
  local w=$1 root parent
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -children -id "$w" | awk '/Parent window id:/ {print $4}') &&
    [ -n "$parent" ] && [ "$((parent))" -ne "$((root))" ]; do
    w=$parent
  done
  echo "$w"
}

# The managers that put a title bar or a border of their own around every window, the
# frame's included (they read no _MOTIF_WM_HINTS), and those that place a dialog by a
# policy of their own rather than where it asks to be (awesome where it would overlap
# another window, herbstluftwm by its own rule, bspwm in the middle of its owner, sway in
# the middle of the screen).
# herbstluftwm also places every floating window itself, the frame's first start and
# restarts included (E2E_PLACES_FRAME), and moves it with Alt and a drag only; sway
# centres every floating window, at least 50 pixels tall.
E2E_DECORATES=; E2E_PLACES_DIALOGS=; E2E_PLACES_FRAME=
case "$E2E_WM" in
  awesome | fvwm | herbstluftwm | bspwm | xmonad) E2E_DECORATES=1 ;;
esac
case "$E2E_WM" in awesome | herbstluftwm | bspwm | sway) E2E_PLACES_DIALOGS=1 ;; esac
case "$E2E_WM" in herbstluftwm | sway) E2E_PLACES_FRAME=1 ;; esac

# The window $1 is shown at least as large as the program made it ($2 by $3): the
# manager may make it larger (i3), and may take a border of its own out of it (xmonad
# gives a floating window the size it asked for with the border included).
expect_whole() {
  local b
  b=$(xwininfo -id "$1" | awk '/Border width:/ {print $NF}')
  win_geometry "$1"
  [ $((GW + 2 * b)) -ge "$2" ] && [ $((GH + 2 * b)) -ge "$3" ] ||
    fail "shown ${GW}x$GH with a border of $b, smaller than ${2}x$3"
}

# Undecorated: the window manager put nothing around window $1 (no frame extents, and
# what holds it on the root is exactly its size, with no border).
expect_undecorated() {
  local ext top g
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS)
  case "$ext" in *" = "*) [ "${ext#* = }" = "0, 0, 0, 0" ] || fail "decorated by $E2E_WM: $ext" ;; esac
  win_geometry "$1"; g="$GX $GY $GW $GH"
  top=$(toplevel_of "$1")
  win_geometry "$top"
  [ "$g" = "$GX $GY $GW $GH" ] || fail "$E2E_WM holds the ${g#* * } frame in a $GW by $GH window at $GX,$GY"
  xwininfo -id "$top" | grep -q "Border width: 0" || fail "$E2E_WM gives the frame a border"
}

# xdotool search --onlyvisible ARGS, asked again when a window it looked at went away in
# the meantime (a manager's splash, fvwm's banner) and it ended on the X error.
search_visible() {
  local i
  for i in 1 2 3; do xdotool search --onlyvisible "$@" 2>/dev/null && return 0; done
  return 1
}

# A top-level window of ours whose name is exactly $1.
find_named() { search_visible --name "^$1\$" | head -n1; }

# A screenshot of the whole screen. Xwayland keeps no picture of its root window, so
# there it is sway's own (grim), or put together from each mapped client window (those
# with a WM_CLASS; the compositor draws its frames itself), bottom to top.
shot() {
  local out=$ARTIFACTS/$1.png
  if [ -z "$E2E_XWAYLAND" ]; then
    import -window root "$out"
  elif [ "$E2E_WM" = sway ]; then
    # What sway shows, as it composes it: its stacking is not Xwayland's.
    WAYLAND_DISPLAY=$E2E_WAYLAND grim "$out"
  else
    local args=() id x y w h n=0
    while read -r id x y w h; do
      import -window "$id" "$WORK/shot-$n.png" 2>/dev/null || continue
      args+=("$WORK/shot-$n.png" -geometry "+$x+$y" -composite)
      n=$((n + 1))
    done < <(xwininfo -root -tree | awk '/^ +0x[0-9a-f]+ .*\("[^"]*" "[^"]*"\)/ {print $1}' |
      while read -r id; do
        xwininfo -id "$id" | awk -v id="$id" '
          /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
          /Width:/ {w=$NF} /Height:/ {h=$NF} /Map State: IsViewable/ {v=1}
          END {if (v && w > 1 && h > 1) print id, x, y, w, h}'
      done)
    convert -size "${SCREEN_W}x$SCREEN_H" xc:'#3b4a5a' "${args[@]}" "$out"
  fi
  note "screenshot $out"
}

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
  start_prog_wait
}
# Waits for the program started last to show its frame (sets WIN).
start_prog_wait() {
  wait_for 30 sh -c "xdotool search --onlyvisible --classname '^$PROG\$' | grep -q ." || {
    local w
    for w in $(xdotool search --classname "^$PROG\$"); do
      note "window $w: $(xwininfo -id "$w" | grep -E 'Map State|geometry') $(xprop -id "$w" WM_STATE WM_HINTS | tr '\n\t' '  ')"
    done
    note "$E2E_WM says: $(tail -n5 "$WORK/wm.log" 2>/dev/null)"
    fail "$PROG shows no window ($(kill -0 "$PROG_PID" 2>/dev/null && echo running || echo ended)): $(cat "$WORK/$PROG.err")"
  }
  WIN=$(search_visible --classname "^$PROG\$" | head -n1)
}

title_is_figure() { local n; n=$(win_name "$WIN"); [ -n "$n" ] && [ "$n" != "$INITIAL" ]; }
wait_figure() { wait_for 20 title_is_figure || fail "the title never shows the figure"; }


# The size the program gives its frame (the minimum in WM_NORMAL_HINTS), whatever size a
# manager makes the window (i3 makes it at least 153 by 50): sets OWN_W OWN_H.
own_size() {
  read -r OWN_W OWN_H < <(xprop -id "$1" WM_NORMAL_HINTS |
    sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
  [ -n "${OWN_W:-}" ] || fail "no minimum size in WM_NORMAL_HINTS"
}

# The frame's platform position (lower-left corner of the program's own frame, y up):
# sets PX PY.
platform_pos() {
  own_size "$1"
  win_geometry "$1"
  PX=$GX
  PY=$((SCREEN_H - GY - OWN_H))
}

# A visible window of ours, other than the frame, whose name is exactly $1: sets DLG.
# The dialog also has the keyboard focus, as one the user opened does: until then some
# managers (xfwm4) hold a click on it for themselves, and a key could overtake the click.
wait_dialog() {
  wait_for 10 sh -c "xdotool search --onlyvisible --name '^$1\$' | grep -q ." || fail "no dialog \"$1\""
  DLG=$(search_visible --name "^$1\$" | head -n1)
  wait_for 10 has_focus "$DLG" || fail "the dialog \"$1\" does not take the focus (on $(xdotool getwindowfocus))"
}
# Window $1, or a window inside it, has the keyboard focus.
has_focus() {
  local f
  f=$(xdotool getwindowfocus) || return 1
  [ "$(($(toplevel_of "$f")))" -eq "$(($(toplevel_of "$1")))" ]
}
wait_gone() {
  wait_for 10 sh -c "! xdotool search --onlyvisible --name '^$1\$' | grep -q ." || fail "\"$1\" stays open"
}

# pointer mousemove X Y | mousedown B | mouseup B | click [--repeat N --delay MS] B ...:
# the pointer moved and pressed as a user moves it on this desktop, in xdotool's words:
# through XTEST, or on sway through its own cursor (swaymsg), since a click that its
# Xwayland makes up itself is one sway never hears of (it gives no focus, moves nothing).
pointer() {
  [ "$E2E_WM" = sway ] || { xdotool "$@"; return; }
  local n d i
  while [ $# -gt 0 ]; do
    case "$1" in
      mousemove) swaymsg -q seat seat0 cursor set "$2" "$3"; shift 3 ;;
      mousedown) swaymsg -q seat seat0 cursor press "button$2"; shift 2 ;;
      mouseup) swaymsg -q seat seat0 cursor release "button$2"; shift 2 ;;
      click)
        shift; n=1; d=0
        while :; do
          case "$1" in
            --repeat) n=$2; shift 2 ;;
            --delay) d=$2; shift 2 ;;
            *) break ;;
          esac
        done
        for ((i = 0; i < n; i++)); do
          [ "$i" -eq 0 ] || sleep "$(printf '0.%03d' "$d")"
          swaymsg -q seat seat0 cursor press "button$1"
          swaymsg -q seat seat0 cursor release "button$1"
        done
        shift
        ;;
      *) fail "pointer: $1" ;;
    esac
  done
}

# Clicks button $1 at dialog-unit point ($2, $3) of dialog window $4: dialog units are
# a quarter of the average character width and an eighth of the character height.
# Each click here comes after the pointer's move, as a user's does, not in the same
# breath: a manager whose focus follows the pointer (xmonad) has focused the window by
# then, and lets the click through.
click_dlg() {
  win_geometry "$4"
  pointer mousemove $((GX + $2 * AVE / 4)) $((GY + GH - $3 * CHARH / 8))
  # xmonad (and at times fvwm and sway) keeps to itself a click that comes before the
  # pointer's entering has focused the window under it: a user sees the dialog take the
  # focus before clicking in it.
  case "$E2E_WM" in
    xmonad | fvwm | sway) wait_for 3 sh -c "[ \"\$(xdotool getwindowfocus)\" = $4 ]" || true ;;
  esac
  pointer click "$1"
}

# Clicks or double-clicks button $1 on the frame's title bar, away from the menu button.
click_title() {
  frame_picture
  pointer mousemove $((FX + OWN_W * 2 / 3)) $((FY + OWN_H / 2))
  pointer click "$@"
}

# Where the frame shows itself inside its window: the program's own frame, in the middle of
# a window the manager made larger (i3). Sets FX FY (top-left), OWN_W OWN_H, and GX GY GW GH.
frame_picture() {
  own_size "$WIN"
  win_geometry "$WIN"
  FX=$((GX + (GW - OWN_W) / 2)) FY=$((GY + (GH - OWN_H) / 2))
}

# Drags the frame by its title bar by ($1, $2) pixels (X directions) and waits until it
# has arrived, whoever moves it (the window manager or the program's own loop).
drag_frame() {
  local dx=$1 dy=$2 i
  frame_picture
  local tx=$((GX + dx)) ty=$((GY + dy)) px=$((FX + OWN_W * 2 / 3)) py=$((FY + OWN_H / 2))
  pointer mousemove "$px" "$py" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do pointer mousemove $((px + dx * i / 8)) $((py + dy * i / 8)); done
  at_target() {
    pointer mousemove $((px + dx + 1)) $((py + dy)) mousemove $((px + dx)) $((py + dy))
    win_geometry "$WIN"
    [ "$GX" -eq "$tx" ] && [ "$GY" -eq "$ty" ]
  }
  wait_for 10 at_target || { pointer mouseup 1; fail "the frame did not follow the drag ($GX,$GY for $tx,$ty)"; }
  pointer mouseup 1
}

# The system menu is open: a second visible window of ours, override-redirect.
menu_open() { [ "$(xdotool search --onlyvisible --classname "^$PROG\$" | wc -l)" -ge 2 ]; }
menu_closed() { [ "$(xdotool search --onlyvisible --classname "^$PROG\$" | wc -l)" -eq 1 ]; }

# The frame is the active window. A monitor takes no focus when it starts: a click on it
# gives it the focus.
frame_active() { [ "$(xdotool getwindowfocus)" = "$WIN" ]; }
focus_frame() {
  frame_active || click_to_focus frame_active || fail "a click on the frame does not activate it"
}
# Clicks the title bar and waits for CONDITION...: xmonad keeps to itself a click on a
# window it has not focused yet (as it does with any window, when the click comes before
# the pointer's entering has focused it), and so at times does fvwm, which raises such a
# window with it: the user clicks again. (On sway the first click leaves the keyboard
# focus on no window at times, the second gives it.)
click_to_focus() {
  local n
  click_title 1
  wait_for 3 "$@" && return 0
  case "$E2E_WM" in xmonad | fvwm | sway) ;; *) return 1 ;; esac
  for n in 2 3; do
    note "$E2E_WM kept click $((n - 1)) to itself"
    click_title 1
    wait_for 3 "$@" && return 0
  done
  return 1
}

# Opens the system menu with a click on its button, at the left end of the title bar.
# Two quick clicks at one point of the button would be a double click, which closes the
# window, so each click lands on the other half of the button from the last.
SYSMENU_SIDE=1
open_sysmenu() {
  frame_picture
  SYSMENU_SIDE=$((4 - SYSMENU_SIDE))
  pointer mousemove $((FX + OWN_H * SYSMENU_SIDE / 4)) $((FY + OWN_H / 2))
  pointer click 1
  wait_for 5 menu_open || fail "a click on the menu button opens no menu"
}

# Opens the Options dialog through the system menu and its mnemonic O.
options_by_menu() {
  open_sysmenu
  xdotool key o
  wait_dialog "$APP  Options"
}

# Moves the frame by ($1, $2) pixels the way this desktop lets a test: a drag of the
# title bar, or where XTEST drags move nothing, the window manager asked to move it
# (as its own pointer would). Waits until it has arrived.
move_frame() {
  if [ -n "$E2E_DRAG" ]; then drag_frame "$@"; return; fi
  win_geometry "$WIN"
  local tx=$((GX + $1)) ty=$((GY + $2))
  wmctrl -i -r "$WIN" -e "0,$tx,$ty,-1,-1"
  at_target() { win_geometry "$WIN"; [ "$GX" -eq "$tx" ] && [ "$GY" -eq "$ty" ]; }
  wait_for 10 at_target || fail "$E2E_WM did not move the frame ($GX,$GY for $tx,$ty)"
}

# Program ended with status 0 and a record of the right length stored.
expect_stored() {
  e2e_wait_exit 15
  [ "$PROG_RC" -eq 0 ] || fail "$PROG ended with $PROG_RC: $(cat "$WORK/$PROG.err")"
  REC=$(record_hex "$APP")
  [ "${#REC}" -eq $((RECLEN * 2)) ] || fail "stored record is '$REC', not $RECLEN bytes"
}

# The window manager found nothing wrong with what the program asked of it (mutter calls
# a client whose requests carry no real time a "Buggy client", naming a window). Windows
# of one client share the bits above the server's resource mask (0x1fffff here).
expect_manager_content() {
  [ -f "$WORK/wm.log" ] || return 0
  local id
  for id in $(grep -i "buggy client" "$WORK/wm.log" | grep -o '0x[0-9a-f]*' || true); do
    [ $((id & ~0x1fffff)) -ne $((WIN & ~0x1fffff)) ] ||
      fail "$E2E_WM complains of the program: $(grep -i "buggy client.*$id" "$WORK/wm.log" | head -n1)"
  done
}

# Closes the frame the way its desktop offers: the window manager's close, or on a bare
# server (no window manager to ask) and on weston (whose X window manager has no close
# request but its own pointer's) SIGTERM, as the session's end would.
close_frame() {
  if [ "$E2E_WM" = none ] || [ "$E2E_WM" = weston ]; then kill -TERM "$PROG_PID"; else "$BUILD_DIR/tests/x11/wm_close" "$WIN"; fi
}
