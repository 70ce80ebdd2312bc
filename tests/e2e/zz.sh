source "$(dirname "$0")/lib.sh"; e2e_start_x; prog_setup tarvel
start_prog; wait_figure
for i in 1 2 3 4 5; do
options_by_menu; win_geometry "$DLG"; a="$GX $GY"; f1=$(xdotool getwindowfocus); sleep 0.5; win_geometry "$DLG"; b="$GX $GY"; f2=$(xdotool getwindowfocus)
echo "dlg $a -> $b focus $f1 -> $f2 (dlg $DLG)"
xdotool key Escape; wait_gone "$APP  Options"
done
