#!/usr/bin/env bash
# The benchmark in a terminal: each program idling in a tmux pane (100 x 30) against
# `watch -n 1 cat /proc/uptime` and `top -d 1` in a pane of the same size: CPU over the
# idle window (its children's included: watch runs cat every second), wakeups per
# minute, and the bytes written to the terminal, second by second (tmux pipe-pane).
# Then the CPU one change of the figure costs, at 80 x 24 and at 300 x 100 side by side,
# in rounds: ZOLM's CPU over the window divided by the seconds in which it wrote anything
# (its figure changes nearly every second; TARVEL's once a minute, so the idle figures
# above are its), and the ratio of the two sizes within each round.
#
# Usage: bash bench/terminal.sh [--idle S] [--rounds N]   (default 60 s per program and
# size, 5 rounds of the two sizes; not part of the tests)
#
# Targets: one wakeup a second; TARVEL writes nothing in a second whose text does not
# change and fewer than 200 bytes in one where it does; CPU over the idle window at most
# a tenth of watch's; a change costs the same at 300 x 100 as at 80 x 24 (what changed,
# not the screen): the middle half of the rounds' ratios within 1.2. Builds in Release in
# build-bench-tty/ and writes the report to build-bench-tty/bench-results/<time>/report.txt.
set -euo pipefail

main() {
cd "$(dirname "$0")/.."
idle=60 rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --idle) idle=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    *) sed -n '2,18p' "$0" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/deps.sh tmux procps python3
build=$PWD/build-bench-tty
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPM_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarvel zolm >/dev/null
out=$build/bench-results/$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
work=$(mktemp -d)
sock=pm-bench-tty-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export USER_INI=$work/profile.db

# Stamps each chunk of the pane's output with the second it came in.
cat >"$work/stamp.py" <<'PY'
import os, sys, time
out = open(sys.argv[1], "w")
while True:
    b = os.read(0, 65536)
    if not b:
        break
    out.write("%.3f %d\n" % (time.monotonic(), len(b)))
    out.flush()
PY

# cpu_ns PID: the CPU time of the process (all threads) and of its reaped children.
cpu_ns() {
  local pid=$1 own=0 t children
  for t in /proc/"$pid"/task/*/schedstat; do own=$((own + $(cut -d' ' -f1 "$t"))); done
  children=$(awk '{print ($16 + $17)}' /proc/"$pid"/stat)
  echo $((own + children * 1000000000 / $(getconf CLK_TCK)))
}
wakeups() {
  local pid=$1 n=0 t
  for t in /proc/"$pid"/task/*/status; do
    n=$((n + $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t")))
  done
  echo "$n"
}

# measure NAME COLS ROWS CMD...: runs CMD idle in a pane of that size; sets CPU (ms a
# minute), WAKE (a minute), BYTES (a minute), BUSY (seconds with output), LARGEST (bytes
# in the busiest second) and PER (CPU ms per second with output).
measure() {
  local name=$1 cols=$2 rows=$3; shift 3
  tmux -L "$sock" -f /dev/null new-session -d -s "$name" -x "$cols" -y "$rows" \
    "exec env -u DISPLAY TERM=tmux-256color LANG=C.UTF-8 $*"
  local pid c0 w0 t0 c1 w1 t1 span bytes
  pid=$(tmux -L "$sock" display -p -t "$name" '#{pane_pid}')
  sleep 5  # started, and settled
  rm -f "$work/$name.bytes"
  tmux -L "$sock" pipe-pane -o -t "$name" "exec python3 $work/stamp.py $work/$name.bytes"
  sleep 1
  c0=$(cpu_ns "$pid") w0=$(wakeups "$pid") t0=$(python3 -c 'import time; print(time.monotonic())')
  sleep "$idle"
  c1=$(cpu_ns "$pid") w1=$(wakeups "$pid") t1=$(python3 -c 'import time; print(time.monotonic())')
  tmux -L "$sock" kill-session -t "$name"
  read -r bytes BUSY LARGEST < <(awk -v a="$t0" -v b="$t1" '$1 >= a && $1 < b {
      s = int($1); n[s] += $2; total += $2 } END { m = 0; k = 0
      for (s in n) { k++; if (n[s] > m) m = n[s] } print total + 0, k, m }' "$work/$name.bytes" 2>/dev/null || echo "0 0 0")
  span=$(python3 -c "print($t1 - $t0)")
  CPU=$(python3 -c "print(($c1 - $c0) / 1e6 * 60 / $span)")
  WAKE=$(python3 -c "print(($w1 - $w0) * 60 / $span)")
  BYTES=$(python3 -c "print($bytes * 60 / $span)")
  PER=$(python3 -c "print(($c1 - $c0) / 1e6 / max($BUSY, 1))")
}

names=(tarvel zolm watch top)
cmds=("$build/tarvel" "$build/zolm" "watch -n 1 cat /proc/uptime" "top -d 1")
report=$out/report.txt
printf '%-8s %14s %12s %12s %14s %s\n' what "cpu ms/min" "wakeups/min" "bytes/min" "busy seconds" \
  "largest second (bytes)" | tee "$report"
declare -A cpu
for i in "${!names[@]}"; do
  name=${names[i]}
  measure "$name" 100 30 "${cmds[i]}"
  cpu[$name]=$CPU
  printf '%-8s %14.2f %12.1f %12.0f %14s %s\n' "$name" "$CPU" "$WAKE" "$BYTES" "$BUSY" "$LARGEST" | tee -a "$report"
done
for p in tarvel zolm; do
  python3 -c "r = ${cpu[$p]} / max(${cpu[watch]}, 1e-9); print('%s: CPU %.3f of watch\\'s (target <= 0.1): %s' % ('$p', r, 'ok' if r <= 0.1 else 'MISSED'))" | tee -a "$report"
done

# CPU per change by the terminal's size: both sizes side by side over the same window,
# so that a round's ratio shares the machine's load of the moment, in rounds, the ratio
# taken within each.
echo | tee -a "$report"
printf '%-8s %22s %22s %8s\n' round "80x24 ms/change" "300x100 ms/change" ratio | tee -a "$report"
ratios=()
for r in $(seq 1 "$rounds"); do
  for size in "80 24" "300 100"; do
    (
      # shellcheck disable=SC2086  # the size is two numbers
      measure "zolm-$r-${size% *}" $size "$build/zolm"
      echo "$PER $BUSY" >"$work/change-$r-${size% *}"
    ) &
  done
  wait
  read -r small small_busy <"$work/change-$r-80"
  read -r large large_busy <"$work/change-$r-300"
  ratio=$(python3 -c "print($large / max($small, 1e-9))")
  ratios+=("$ratio")
  printf '%-8s %14.3f (%3d ch) %14.3f (%3d ch) %8.3f\n' "$r" "$small" "$small_busy" "$large" \
    "$large_busy" "$ratio" | tee -a "$report"
done
python3 - "${ratios[@]}" <<'PY' | tee -a "$report"
import statistics, sys
r = sorted(float(x) for x in sys.argv[1:])
q = statistics.quantiles(r, n=4, method="inclusive") if len(r) > 1 else [r[0]] * 3
verdict = "PASS" if q[2] <= 1.2 else ("MISS" if q[0] > 1.2 else "MISS (straddles)")
print("zolm: a change at 300x100 against one at 80x24 (<= 1.2): %.3f [%.3f-%.3f]  %s" % (q[1], q[0], q[2], verdict))
PY
echo "report: $report"
}
main "$@"; exit $?
