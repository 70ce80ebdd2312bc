#!/usr/bin/env bash
# The programs' icons as rendered for the icon theme: each at its size, with something
# opaque to see, and the larger sizes exactly the 32-pixel icon blown up pixel for pixel
# (no blur, no new colours).
# Usage: check_icons.sh ICON_DIR PROGRAMS_BUILT(0|1)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
dir=$1
[ "$2" = 1 ] || skip "tarvel and zolm are not part of this build yet"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for p in tarvel zolm; do
  base=$dir/$p-32.png
  [ -f "$base" ] || fail "$base was not rendered"
  opaque=$(convert "$base" -alpha extract -format '%[fx:mean>0]' info:)
  [ "$opaque" = 1 ] || fail "$base is fully transparent"
  for size in 32 64 128 256; do
    png=$dir/$p-$size.png
    [ -f "$png" ] || fail "$png was not rendered"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "$png is not ${size}x$size"
    convert "$base" -sample "${size}x$size" "$scratch/up.png"
    diff=$(compare -metric AE "$scratch/up.png" "$png" null: 2>&1) || true
    [ "$diff" = 0 ] || fail "$png is not the 32-pixel icon scaled by whole pixels ($diff pixels differ)"
  done
done
echo "icons rendered sharp at every size"
