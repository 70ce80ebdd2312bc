#!/usr/bin/env bash
# private.sh COMMAND...: runs COMMAND as the first process of namespaces of its own (pid,
# mount, network), with a private tmpfs on /tmp and an XDG_RUNTIME_DIR of its own, so that
# the display and Wayland socket numbers a compositor picks cannot collide with anyone
# else's, and whatever the test started ends with it. Folders the test needs that live
# under /tmp (a build made there) stay reachable at their own paths. COMMAND's exit status
# is written to descriptor 9 when it is open.
# Started by lib.sh through unshare; not meant to be run by hand.
set -euo pipefail

keep=()
for dir in "$BUILD_DIR" "${ARTIFACTS:-}" "$(cd "$(dirname "$0")" && pwd)"; do
  case "$dir" in /tmp/*) keep+=("$dir") ;; esac
done
fd=20
for dir in "${keep[@]}"; do
  eval "exec $fd<\"\$dir\""
  fd=$((fd + 1))
done

mount --make-rprivate /
mount -t tmpfs -o mode=1777 tmpfs /tmp
fd=20
for dir in "${keep[@]}"; do
  mkdir -p "$dir"
  # -c: bind what the descriptor holds, not what its path names now.
  mount -c --bind "/proc/self/fd/$fd" "$dir"
  eval "exec $fd<&-"
  fd=$((fd + 1))
done
# X servers want their socket folder world-writable and sticky, not made with our umask.
mkdir -m 1777 /tmp/.X11-unix
# An X server compiles its keymap to /var/lib/xkb/server-<display>.xkm: every namespace's
# server is display 0, so each gets that folder to itself.
[ ! -d /var/lib/xkb ] || mount -t tmpfs tmpfs /var/lib/xkb
export XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
ip link set lo up 2>/dev/null || true

rc=0
"$@" || rc=$?
if { true >&9; } 2>/dev/null; then echo "$rc" >&9; fi
exit "$rc"
