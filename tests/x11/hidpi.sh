#!/usr/bin/env bash
# At twice the dpi (Xft.dpi 192) the About dialog's icon and the thin lines double with the
# text: the icon shows four times the pixels of each colour it has at 96 dpi, each pixel
# a block of two by two, and the dialog's dark outer line is two pixels wide, not one.
# Usage: hidpi.sh tarvel|zolm   (BUILD_DIR in the environment)
source "$(dirname "$0")/../e2e/lib.sh"
e2e_start_x 1600x1200
prog_setup "$1"
case "$PROG" in tarvel) ABOUT="About  Tarvel" ;; zolm) ABOUT="About  ZOLM" ;; esac
GREEN="#008000" FRAME="#4D5560"  # a colour of both icons; the look's frame line

# about DPI: a picture of the About dialog alone, into $WORK/about-DPI.png.
about() {
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi: $1"
  start_prog
  wait_figure
  open_sysmenu
  xdotool key a
  wait_dialog "$ABOUT"
  import -window "$DLG" "$WORK/about-$1.png"
  cp "$WORK/about-$1.png" "$ARTIFACTS/$PROG-about-$1dpi.png"
  xdotool key Escape
  wait_gone "$ABOUT"
  close_frame
  expect_stored
}
# count FILE COLOUR: how many pixels of FILE have exactly COLOUR.
count() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# pixel FILE X Y: the colour at (X, Y), as #RRGGBB.
pixel() { convert "$1" -format "#%[hex:p{$2,$3}]" info: | cut -c1-7; }

about 96
about 192
n96=$(count "$WORK/about-96.png" "$GREEN") n192=$(count "$WORK/about-192.png" "$GREEN")
note "icon's green pixels: $n96 at 96 dpi, $n192 at 192"
[ "$n96" -gt 50 ] || fail "no icon in the About dialog at 96 dpi ($n96 green pixels)"
[ "$n192" -eq $((4 * n96)) ] || fail "the icon at 192 dpi has $n192 green pixels, not 4 x $n96"
for dpi in 96 192; do
  f=$WORK/about-$dpi.png
  h=$(identify -format %h "$f")
  want=$((dpi / 96))
  for x in 0 1 2; do
    c=$(pixel "$f" "$x" $((h / 2)))
    if [ "$x" -lt "$want" ]; then
      [ "$c" = "$FRAME" ] || fail "at $dpi dpi column $x of the dialog's edge is $c, not the frame line"
    else
      [ "$c" != "$FRAME" ] || fail "at $dpi dpi the frame line is wider than $want pixels"
    fi
  done
done
note "ok"
