#!/usr/bin/env bash
# The benchmark: TARVEL and ZOLM against their floors (the least plain Xlib + Xft program
# doing the same visible work) and against the monitors a user would run instead.
#
# Usage: bash bench/run.sh [--quick] [--rounds N] [--idle S] [--record S] [--no-live] [--no-callgrind]
#
#   (default)       3 rounds, a 60 s idle window per program and round, requests recorded
#                   for 20 s in the first round, one round on a desktop: about 27 minutes
#   --quick         2 rounds, 10 s idle windows, figures 3 s after the start, 5 s of
#                   recording, xload and "Xvfb alone" left out: about 4.5 minutes
#   --rounds N      rounds of the live part
#   --idle S        seconds of each idle window
#   --record S      seconds of request recording after the idle window (first round only)
#   --no-live       skip the live part (Xvfb)
#   --no-callgrind  skip the instruction and allocation counts (valgrind on the headless driver)
#
# Installs what it needs with apt-get (through sudo when not root), builds our programs in
# Release in build-bench/, and writes the raw figures and the report to
# build-bench/bench-results/<time>/.
set -euo pipefail

# All in one function, so that bash has read the whole script before it runs: editing
# the file during a run cannot derail it.
main() {
cd "$(dirname "$0")/.."
root=$PWD

rounds=3 idle=60 record=20 settle=5 peers="xclock xload" alone=1 live=1 callgrind=1
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) rounds=2 idle=10 record=5 settle=3 peers=xclock alone=0 ;;
    --rounds) rounds=$2; shift ;;
    --idle) idle=$2; shift ;;
    --record) record=$2; shift ;;
    --no-live) live=0 ;;
    --no-callgrind) callgrind=0 ;;
    *) sed -n '2,18p' "$0" >&2; exit 2 ;;
  esac
  shift
done

# Peers, a desktop and tools, on top of what building needs.
bash scripts/deps.sh x11-apps xvfb openbox tint2 valgrind linux-perf python3 libxtst-dev

build=$root/build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPM_TESTS=OFF >/dev/null
targets=(bench_probe bench_floor bench_floor_tarvel bench_floor_zolm)
known=$(cmake --build "$build" --target help)
have() { grep -qx "\.\.\. $1" <<<"$known"; }
for t in tarvel zolm bench_tick_tarvel bench_tick_zolm; do have "$t" && targets+=("$t"); done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

out=$build/bench-results/$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
raw=$out/raw.txt
: >"$raw"
work=$(mktemp -d)
profiles=$build/bench-profiles
rm -rf "$profiles"
mkdir -p "$profiles"
trap 'rm -rf "$work" "$profiles"' EXIT

# The programs, in the order of the first round; each later round starts one further on.
names=() cmds=()
for p in tarvel zolm; do
  exe=$(find "$build" -maxdepth 3 -type f -name "$p" -perm -u+x | head -1)
  if [ -n "$exe" ]; then names+=("$p"); cmds+=("$exe"); else echo "note: $p is not built yet, left out" >&2; fi
done
names+=(xclock) cmds+=("xclock -digital -update 1")
case " $peers " in *" xload "*) names+=(xload) cmds+=("xload -update 1") ;; esac
names+=(floor-tarvel floor-zolm floor-xlib floor-xft)
cmds+=("$build/bench/bench_floor_tarvel" "$build/bench/bench_floor_zolm"
       "$build/bench/bench_floor xlib" "$build/bench/bench_floor xft")

xvfb_start() {  # sets xpid and DISPLAY; $tag tells servers started side by side apart
  local dfile=$work/display${tag:-}
  : >"$dfile"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$dfile" >"$work/xvfb${tag:-}.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do
    grep -q . "$dfile" && break
    sleep 0.1
  done
  export DISPLAY=:$(head -1 "$dfile")
}
xvfb_stop() {
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
}
probe() {  # name command settle idle record [probe options...]
  local name=$1 cmd=$2 settle=$3 idle_s=$4 rec_s=$5
  shift 5
  # Each program keeps its profile from start to start, as a user's does (the warm-up
  # start creates it). It lives on the disk of the build, not in a tmpfs: a durable
  # commit must reach a disk.
  # shellcheck disable=SC2086  # the command is a program and its arguments
  USER_INI=$profiles/$name.ini "$build/bench/bench_probe" --xpid "$xpid" --settle "$settle" \
    --idle "$idle_s" --record "$rec_s" "$@" -- $cmd
}
run_one() {  # name command settle idle record
  xvfb_start
  probe "$@"
  xvfb_stop
}
# The same on a desktop as Debian ships it: openbox and the tint2 taskbar in their
# packaged configuration (an empty configuration folder of their own).
run_desktop() {  # name command settle idle
  xvfb_start
  local conf=$work/desktop-config
  rm -rf "$conf"
  mkdir -p "$conf"
  XDG_CONFIG_HOME=$conf openbox >"$work/openbox.log" 2>&1 &
  local wm=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  XDG_CONFIG_HOME=$conf tint2 >"$work/tint2.log" 2>&1 &
  local bar=$!
  sleep 1  # the panel drawn, the window manager idle
  probe "$1" "$2" "$3" "$4" 0 --desktop "$wm,$bar" || echo "failed=1"
  kill "$bar" "$wm" 2>/dev/null || true
  wait "$bar" "$wm" 2>/dev/null || true
  xvfb_stop
}
schedstat_ms() {  # CPU time of all threads of a process, in ms
  awk '{ s += $1 } END { printf "%.3f", s / 1e6 }' /proc/"$1"/task/*/schedstat
}

if [ "$live" = 1 ]; then
  n=${#names[@]}
  echo "warm-up (page cache, font caches): one start of each, not counted" >&2
  for i in $(seq 0 $((n - 1))); do run_one "${names[$i]}" "${cmds[$i]}" 0 0 0 >/dev/null; done

  if [ "$alone" = 1 ]; then
    s=$((idle < 30 ? idle : 30))
    echo "Xvfb alone over ${s} s (the server's own idle cost)" >&2
    xvfb_start
    sleep 1
    a=$(schedstat_ms "$xpid"); sleep "$s"; b=$(schedstat_ms "$xpid")
    xvfb_stop
    echo "round=0 prog=Xvfb-alone xcpu_ms_min=$(awk -v a="$a" -v b="$b" -v s="$s" 'BEGIN { printf "%.3f", (b - a) * 60 / s }')" >>"$raw"
  fi

  for r in $(seq 1 "$rounds"); do
    rec=0; [ "$r" = 1 ] && rec=$record
    for k in $(seq 0 $((n - 1))); do
      i=$(( (k + r - 1) % n ))
      echo "round $r/$rounds: ${names[$i]}" >&2
      # The two yardsticks only map; xload's requests are left unrecorded (it draws a
      # graph every second, which nothing here compares).
      case "${names[$i]}" in floor-xft | floor-xlib) w=0 wr=0 ;; xload) w=$idle wr=0 ;; *) w=$idle wr=$rec ;; esac
      line=$(run_one "${names[$i]}" "${cmds[$i]}" "$settle" "$w" "$wr") || line="failed=1"
      echo "round=$r prog=${names[$i]} $line" | tee -a "$raw" >&2
    done
  done

  # What the desktop pays: the X server, the window manager and the taskbar, while each
  # program idles, against the same with xclock. One round.
  for i in $(seq 0 $((n - 1))); do
    case "${names[$i]}" in tarvel | zolm | xclock) ;; *) continue ;; esac
    echo "desktop (openbox, tint2): ${names[$i]}" >&2
    line=$(run_desktop "${names[$i]}" "${cmds[$i]}" "$settle" "$idle") || line="failed=1"
    echo "round=desk prog=${names[$i]} $line" | tee -a "$raw" >&2
  done
fi

if [ "$callgrind" = 1 ]; then
  bash bench/ticks.sh "$build" "$out" >>"$raw" || echo "note: the tick counts failed" >&2
  # Under callgrind, live on Xvfb: a start up to the first map (dumped when the first call
  # that maps a window returns; the layer maps with XMapRaised), and, for the programs and
  # their floors, the instructions of a few quiet seconds (counters zeroed and dumped by
  # callgrind_control as the window opens and closes). Side by side, each on its own
  # server: instruction counts do not depend on the company.
  cgidle=$((idle < 5 ? idle : 5))
  for i in "${!names[@]}"; do
    case "${names[$i]}" in tarvel | zolm | floor-tarvel | floor-zolm) w=$cgidle ;; floor-xft) w=0 ;; *) continue ;; esac
    (
      tag=-cg$i
      cg=$out/callgrind-${names[$i]}
      xvfb_start
      probe "${names[$i]}" "valgrind --tool=callgrind --dump-after=XMapRaised --dump-after=XMapWindow \
        --callgrind-out-file=$cg.out ${cmds[$i]}" 6 "$w" 0 --quiet \
        --at-idle-start "callgrind_control -z" --at-idle-end "callgrind_control -d" >/dev/null 2>&1 || true
      xvfb_stop
    ) &
  done
  echo "callgrind: starts and quiet seconds, live" >&2
  wait
  for i in "${!names[@]}"; do
    cg=$out/callgrind-${names[$i]}
    if [ -s "$cg.out.1" ]; then
      callgrind_annotate --threshold=100 "$cg.out.1" >"$out/startup-${names[$i]}.txt" 2>/dev/null || true
      echo "round=startup prog=${names[$i]} file=$out/startup-${names[$i]}.txt" >>"$raw"
    fi
    if [ -s "$cg.out.2" ]; then
      callgrind_annotate --threshold=100 "$cg.out.2" >"$out/quiet-${names[$i]}.txt" 2>/dev/null || true
      echo "round=cgquiet prog=${names[$i]} seconds=$cgidle file=$out/quiet-${names[$i]}.txt" >>"$raw"
    fi
  done
fi

python3 bench/report.py "$raw" --idle "$idle" --settle "$settle" | tee "$out/report.txt"
echo "raw figures: $raw" >&2
}

main "$@"; exit $?
