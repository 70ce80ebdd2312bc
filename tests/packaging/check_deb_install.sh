#!/usr/bin/env bash
# Installs the Debian package with apt-get as a user would, starts both programs from
# /usr/bin under Xvfb with a scratch home (each must map its window, keep its profile
# where the manual page says, and end with status 0 on SIGTERM; without a display it
# must end with status 1 and one line of complaint), then removes the package and
# checks that nothing of it is left. This changes the machine, so it runs only as root
# (CI runs on a throwaway machine) and never over a tarvel-zolm already installed.
# Usage: check_deb_install.sh DEB_DIR EXPECTED_LIST SANITIZE(ON|OFF|)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
debs=("$1"/*.deb)
expected=$2
[ "$(id -u)" = 0 ] || skip "installing a package needs root"
case "${3^^}" in ON|TRUE|1|YES) skip "a sanitizer build is not a package to ship" ;; esac
command -v apt-get >/dev/null || skip "no apt-get on this machine"
[ -f "${debs[0]}" ] || fail "no package in $1"
deb=$(realpath "${debs[0]}")

# One install check at a time on this machine, whichever build directory it runs from.
exec 9>/tmp/tarvel-zolm-deb-check.lock
flock -w 240 9 || fail "another install check holds the lock"
if dpkg-query -W -f='${db:Status-Abbrev}' tarvel-zolm 2>/dev/null | grep -q '^.i'; then
  skip "tarvel-zolm is already installed here; remove it to run this check"
fi

scratch=$(mktemp -d)
installed=0
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  [ $installed = 0 ] || apt-get remove -y -qq tarvel-zolm >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
apt() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=120 "$@"; }

apt install "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get install $deb failed"; }
installed=1
dpkg -L tarvel-zolm >"$scratch/listed"
diff -u <(expected_in_deb "$expected" | sed 's|^|/usr/|' | LC_ALL=C sort) \
        <(while read -r f; do [ -d "$f" ] || echo "$f"; done <"$scratch/listed" | LC_ALL=C sort) \
  || fail "dpkg -L differs from $expected (- expected, + installed)"
[ "$(man -w tarvel)" = /usr/share/man/man1/tarvel.1.gz ] || fail "man -w tarvel: $(man -w tarvel 2>&1)"

# A display of our own: Xvfb picks a free number and tells it through the fifo.
mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/displayfd" >"$scratch/xvfb.log" 2>&1 9>&- &
xvfb=$!
read -r -t 30 display <"$scratch/displayfd" || { cat "$scratch/xvfb.log"; fail "Xvfb did not start"; }

home=$scratch/home
mkdir "$home"
# Only HOME says where the profile goes. (env execs the program, so $! is its pid; the
# lock stays with this script.)
clean_env=(env -u USER_INI -u XDG_CONFIG_HOME -u DISPLAY HOME="$home")
for p in tarvel zolm; do
  "${clean_env[@]}" DISPLAY=":$display" "/usr/bin/$p" >"$scratch/$p.out" 2>&1 9>&- &
  pid=$!
  if ! wid=$(DISPLAY=":$display" timeout 20 xdotool search --sync --pid "$pid" 2>/dev/null | head -1) \
     || [ -z "$wid" ] || ! kill -0 "$pid" 2>/dev/null; then
    cat "$scratch/$p.out"
    kill -KILL "$pid" 2>/dev/null || true
    fail "/usr/bin/$p showed no window within 20 s"
  fi
  # The menu entry claims the window, so a taskbar shows it under the entry's icon.
  wmclass=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$p.desktop")
  DISPLAY=":$display" xprop -id "$wid" WM_CLASS | grep -qF "\"$wmclass\"" \
    || fail "$p's window is not of class $wmclass: $(DISPLAY=":$display" xprop -id "$wid" WM_CLASS)"
  kill -TERM "$pid"
  timeout 20 tail --pid="$pid" -f /dev/null || { kill -KILL "$pid"; fail "$p did not end on SIGTERM"; }
  rc=0
  wait "$pid" || rc=$?
  [ $rc = 0 ] || { cat "$scratch/$p.out"; fail "$p ended on SIGTERM with status $rc"; }

  rc=0
  "${clean_env[@]}" "/usr/bin/$p" 9>&- >/dev/null 2>"$scratch/$p.err" || rc=$?
  [ $rc = 1 ] || fail "$p without a display ended with status $rc, not 1"
  [ "$(wc -l <"$scratch/$p.err")" = 1 ] || fail "$p without a display said: $(cat "$scratch/$p.err")"
done

# The profile, where the manual pages say it is, private, with one record each.
profile=$home/.config/tarvel-zolm/profile.sqlite
[ -f "$profile" ] || fail "no profile at $profile; $(cd "$home" && find . | tr '\n' ' ')"
[ "$(stat -c %a "$(dirname "$profile")")" = 700 ] || fail "the profile's folder is not 0700"
[ "$(stat -c %a "$profile")" = 600 ] || fail "the profile is not 0600"
rows=$(sqlite3 "$profile" "SELECT app || ' ' || key || ' ' || length(value) FROM profile ORDER BY app")
[ "$rows" = $'TARVEL OptionsData 16\nZOLM OptionsData 12' ] || fail "profile rows: $rows"
extra=$(cd "$home" && find . -mindepth 1 ! -path ./.config ! -path ./.config/tarvel-zolm \
           ! -path ./.config/tarvel-zolm/profile.sqlite ! -path ./.config/tarvel-zolm/profile.sqlite-lock)
[ -z "$extra" ] || fail "the programs left more than their profile (and its lock file) in the home folder: $extra"

apt remove tarvel-zolm >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get remove failed"; }
installed=0
status=$(dpkg-query -W -f='${db:Status-Abbrev}' tarvel-zolm 2>/dev/null || true)
[ -z "$status" ] || [[ "$status" == un* ]] || fail "after removal dpkg still knows tarvel-zolm: $status"
while read -r f; do
  [ -e "$f" ] || continue
  # A folder still there is fine only when another package shares it.
  [ -d "$f" ] && dpkg -S "$f" >/dev/null 2>&1 && continue
  fail "left behind after removal: $f"
done <"$scratch/listed"
echo "installed, started tarvel and zolm on :$display, removed without leftovers"
