#!/usr/bin/env bash
# The benchmark: TARVEL and ZOLM against the monitors a user would run instead.
#
# Usage: bash bench/run.sh [--quick] [--rounds N] [--idle S] [--record S] [--no-live] [--no-callgrind]
#
#   (default)       3 rounds, a 60 s idle window per program and round, requests recorded
#                   for 60 s in the first round: about 25 minutes
#   --quick         2 rounds, 10 s idle windows, 10 s of recording: about 4 minutes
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

rounds=3 idle=60 record=60 live=1 callgrind=1
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) rounds=2 idle=10 record=10 ;;
    --rounds) rounds=$2; shift ;;
    --idle) idle=$2; shift ;;
    --record) record=$2; shift ;;
    --no-live) live=0 ;;
    --no-callgrind) callgrind=0 ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
  shift
done

# Peers and tools, on top of what building needs.
bash scripts/deps.sh x11-apps xvfb valgrind python3 libxtst-dev

build=$root/build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPM_TESTS=OFF >/dev/null
targets=(bench_probe bench_floor)
known=$(cmake --build "$build" --target help)
have() { grep -qx "\.\.\. $1" <<<"$known"; }
for t in tarvel zolm bench_tick_tarvel bench_tick_zolm; do have "$t" && targets+=("$t"); done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

out=$build/bench-results/$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
raw=$out/raw.txt
: >"$raw"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The programs, in the order of the first round; each later round starts one further on.
names=() cmds=()
for p in tarvel zolm; do
  exe=$(find "$build" -maxdepth 3 -type f -name "$p" -perm -u+x | head -1)
  if [ -n "$exe" ]; then names+=("$p"); cmds+=("$exe"); else echo "note: $p is not built yet, left out" >&2; fi
done
names+=(xclock xload floor-xlib floor-xft)
cmds+=("xclock -digital -update 1" "xload -update 1" "$build/bench/bench_floor xlib" "$build/bench/bench_floor xft")

xvfb_start() {  # sets xpid and DISPLAY
  local dfile=$work/display
  : >"$dfile"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$dfile" >"$work/xvfb.log" 2>&1 &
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
run_one() {  # name command settle idle record
  local name=$1 cmd=$2
  # Each program keeps its profile from start to start, as a user's does (the warm-up
  # start creates it).
  xvfb_start
  # shellcheck disable=SC2086  # the command is a program and its arguments
  USER_INI=$work/$name.ini "$build/bench/bench_probe" --xpid "$xpid" --settle "$3" --idle "$4" --record "$5" -- $cmd
  xvfb_stop
}
schedstat_ms() {  # CPU time of all threads of a process, in ms
  awk '{ s += $1 } END { printf "%.3f", s / 1e6 }' /proc/"$1"/task/*/schedstat
}

if [ "$live" = 1 ]; then
  n=${#names[@]}
  echo "warm-up (page cache, font caches): one start of each, not counted" >&2
  for i in $(seq 0 $((n - 1))); do run_one "${names[$i]}" "${cmds[$i]}" 0 0 0 >/dev/null; done

  echo "Xvfb alone over ${idle} s (the server's own idle cost)" >&2
  xvfb_start
  sleep 1
  a=$(schedstat_ms "$xpid"); sleep "$idle"; b=$(schedstat_ms "$xpid")
  xvfb_stop
  echo "round=0 prog=Xvfb-alone xcpu_ms_min=$(awk -v a="$a" -v b="$b" -v s="$idle" 'BEGIN { printf "%.3f", (b - a) * 60 / s }')" >>"$raw"

  for r in $(seq 1 "$rounds"); do
    rec=0; [ "$r" = 1 ] && rec=$record
    for k in $(seq 0 $((n - 1))); do
      i=$(( (k + r - 1) % n ))
      echo "round $r/$rounds: ${names[$i]}" >&2
      # Of the yardsticks only the plain one idles: the floor of waking once a second.
      case "${names[$i]}" in floor-xft) w=0 wr=0 ;; floor-xlib) w=$idle wr=0 ;; *) w=$idle wr=$rec ;; esac
      line=$(run_one "${names[$i]}" "${cmds[$i]}" 5 "$w" "$wr") || line="failed=1"
      echo "round=$r prog=${names[$i]} $line" | tee -a "$raw" >&2
    done
  done
fi

if [ "$callgrind" = 1 ]; then
  bash bench/ticks.sh "$build" "$out" >>"$raw" || echo "note: the tick counts failed" >&2
fi

python3 bench/report.py "$raw" --idle "$idle" | tee "$out/report.txt"
echo "raw figures: $raw" >&2
}

main "$@"; exit $?
