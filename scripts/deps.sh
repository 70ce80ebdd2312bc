#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and any others
# named as arguments.
set -euo pipefail
pkgs=(build-essential cmake pkg-config libgtest-dev libgmock-dev libsqlite3-dev sqlite3
      libx11-dev libxft-dev libfontconfig-dev libxinerama-dev libxrandr-dev libx11-xcb-dev libxcb-randr0-dev libxtst-dev fonts-dejavu-core
      xvfb xserver-xephyr openbox xdotool wmctrl x11-utils imagemagick
      libncurses-dev ncurses-term libvterm-dev tmux strace
      # the screen readers' bus: sd-bus's header to build, the bus and a reader's client to test
      libsystemd-dev at-spi2-core python3-pyatspi
      # a display name held free for the tests of a display nobody serves
      python3
      libpng-dev desktop-file-utils lintian groff man-db dpkg-dev file
      # the desktops the end-to-end tests run on, and what they use there
      fluxbox icewm xfwm4 i3 awesome jwm fvwm bspwm herbstluftwm dbus-daemon xterm x11-apps
      # a panel that keeps room for itself at the bottom of the screen
      tint2
      # keyboard layouts and monitors changed while a program runs, and twm
      x11-xkb-utils x11-xserver-utils twm
      # the virtual pointer headless sway is given
      libwayland-dev "$@")
# The Wayland compositors without what they recommend (a whole desktop each); breeze is
# the decoration kwin looks for, and Mesa's software GL the compositors draw with. xmonad
# without the Haskell compiler it recommends, which only a configuration of one's own needs;
# sway with the wallpaper its configuration names, and grim to take what it shows.
lean=(mutter kwin-wayland breeze weston xwayland libgl1-mesa-dri sway sway-backgrounds grim xmonad)
missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}
mapfile -t missing < <(missing "${pkgs[@]}")
mapfile -t missing_lean < <(missing "${lean[@]}")
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_lean[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq)
  [ ${#missing[@]} -eq 0 ] || "${apt[@]}" "${missing[@]}"
  [ ${#missing_lean[@]} -eq 0 ] || "${apt[@]}" --no-install-recommends "${missing_lean[@]}"
fi
