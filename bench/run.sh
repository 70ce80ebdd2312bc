#!/usr/bin/env bash
# The benchmark: TARVEL and ZOLM against their floors (the least plain Xlib + Xft program
# doing the same visible work) and against the monitors a user would run instead.
#
# Usage: bash bench/run.sh [--quick] [--starts N] [--per-round N] [--rounds N] [--instances N]
#                          [--crowd-rounds N] [--idle S] [--record S] [--displays FIRST]
#                          [--no-live] [--no-desktop] [--no-callgrind]
#
#   (default)        20 interleaved rounds of starts, each starting our programs and the
#                    Xlib+Xft floor 32 times and the other yardsticks 8 times;
#                    5 rounds of 60 s idle windows, 4 instances of every program side by
#                    side, each on its own server; 5 rounds of twenty instances per server;
#                    one round on a desktop; the instruction counts: about 20 minutes with
#                    the build
#   --quick          6 rounds of starts (8 starts a round), 2 idle rounds, 1 crowd round,
#                    no desktop: about 6 minutes
#   --starts N       rounds of starts
#   --rounds N       rounds of idle windows
#   --per-round N    starts of our programs and the Xlib+Xft floor in a round of starts (the
#                    other yardsticks a quarter as many)
#   --instances N    instances of each program in a round of idle windows (at most 4)
#   --crowd-rounds N rounds of twenty instances on one server
#   --idle S         seconds of each idle window, a whole number of minutes
#   --record S       seconds of request recording after the idle window (first round only)
#   --displays FIRST the X display numbers used, FIRST to FIRST+19 (default 170)
#   --no-live        skip the live part (Xvfb)
#   --no-desktop     skip the round on a desktop
#   --no-callgrind   skip the instruction and allocation counts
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

starts=20 per_round=32 rounds=5 instances=4 crowd_rounds=5 idle=60 record=20 settle=5 first_display=170
live=1 desktop=1 callgrind=1
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) starts=6 per_round=8 rounds=2 crowd_rounds=1 desktop=0 ;;
    --starts) starts=$2; shift ;;
    --per-round) per_round=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --instances) instances=$2; shift ;;
    --crowd-rounds) crowd_rounds=$2; shift ;;
    --idle) idle=$2; shift ;;
    --record) record=$2; shift ;;
    --displays) first_display=$2; shift ;;
    --no-live) live=0 ;;
    --no-desktop) desktop=0 ;;
    --no-callgrind) callgrind=0 ;;
    *) sed -n '2,29p' "$0" >&2; exit 2 ;;
  esac
  shift
done
if [ $((idle % 60)) != 0 ] || [ "$idle" -lt 60 ]; then
  echo "--idle must be a whole number of minutes: every figure is judged over whole minutes" >&2
  exit 2
fi
if [ "$per_round" -lt 1 ]; then
  echo "--per-round must be 1 or more" >&2
  exit 2
fi
if [ "$instances" -lt 1 ] || [ "$instances" -gt 4 ]; then
  echo "--instances must be 1 to 4: the idle windows use a display for each instance" >&2
  exit 2
fi

# Peers, a desktop and tools, on top of what building needs.
bash scripts/deps.sh x11-apps xvfb openbox tint2 valgrind linux-perf python3 libxtst-dev

build=$root/build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPM_TESTS=OFF >/dev/null
targets=(bench_probe bench_floor bench_floor_tarvel bench_floor_zolm)
known=$(cmake --build "$build" --target help)
have() { grep -qx "\.\.\. $1" <<<"$known"; }
for t in tarvel zolm bench_tick_tarvel bench_tick_zolm; do have "$t" && targets+=("$t"); done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
# A file just written is dirty in the page cache, and its pages count as private dirty
# memory of every process that maps it until they reach the disk.
sync

out=$build/bench-results/$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
raw=$out/raw.txt
: >"$raw"
work=$(mktemp -d)
profiles=$build/bench-profiles
rm -rf "$profiles"
mkdir -p "$profiles"
servers=()
cleanup() {
  for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work" "$profiles"
}
trap cleanup EXIT

declare -A cmd=()
for p in tarvel zolm; do
  exe=$(find "$build" -maxdepth 3 -type f -name "$p" -perm -u+x | head -1)
  if [ -n "$exe" ]; then cmd[$p]=$exe; else echo "note: $p is not built yet, left out" >&2; fi
done
cmd[xclock]="xclock -digital -update 1"
cmd[xload]="xload -update 1"
cmd[floor-tarvel]=$build/bench/bench_floor_tarvel
cmd[floor-zolm]=$build/bench/bench_floor_zolm
for k in xlib core xft xft-lean; do cmd[floor-$k]="$build/bench/bench_floor $k"; done
ours=()
for p in tarvel zolm; do [ -n "${cmd[$p]:-}" ] && ours+=("$p"); done
# Who starts, who idles side by side, who crowds a server twenty at a time.
starters=("${ours[@]}" floor-xft floor-xft-lean floor-core floor-xlib xclock)
idlers=("${ours[@]}" floor-tarvel floor-zolm xclock)
crowds=("${ours[@]}" floor-tarvel floor-zolm xload)

# An Xvfb of our own on display $1, once the one before it there has gone; prints its pid.
xvfb_on() {
  local n=$1
  for _ in $(seq 100); do
    [ -e "/tmp/.X$n-lock" ] || break
    sleep 0.05
  done
  rm -f "/tmp/.X11-unix/X$n"
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb$n.log" 2>&1 &
  local pid=$!
  for _ in $(seq 200); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done
  echo "$pid"
}
# Ends it and waits until it has gone (it may be no child of this shell).
xvfb_off() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  wait "$1" 2>/dev/null || true
}
probe() {  # display xpid name settle idle record [probe options...]
  local n=$1 xpid=$2 name=$3 settle=$4 idle_s=$5 rec_s=$6
  shift 6
  # Each program keeps its profile from start to start, as a user's does (the warm-up
  # start creates it); the further instances of an idle round have one each. It lives on
  # the disk of the build, not in a tmpfs: a durable commit must reach a disk.
  local ini=$profiles/$name.ini
  [ "${inst:-0}" = 0 ] || ini=$profiles/$name-$inst.ini
  # With clock_s set, the program runs, its probe with it, with a boot clock that many
  # seconds on (a time namespace of its own).
  local clock=()
  [ -z "${clock_s:-}" ] || clock=("${timens[@]}" --boottime "$clock_s")
  # shellcheck disable=SC2086  # the command is a program and its arguments
  DISPLAY=:$n USER_INI=$ini "${clock[@]}" "$build/bench/bench_probe" \
    --xpid "$xpid" --settle "$settle" --idle "$idle_s" --record "$rec_s" "$@" -- ${cmd[$name]}
}
# Every writer of a record (each instance of TARVEL and of its floor) commits it as its
# boot clock's minute turns, and instances side by side would do so in the same
# millisecond: two commits at once meet on the same disk, and how often each one's fsyncs
# find a write still under way, and wait (a wakeup each), then depends on the other's
# writes. So in the idle windows each writer runs with a boot clock of its own, in a time
# namespace, the 2N writers' turns spread evenly over the minute (its probe in it too, so
# that the minute it tells from the quiet ones is the one its record rises in); where no
# time namespace can be made, side by side.
timens=(unshare --time)
[ "$(id -u)" -eq 0 ] || timens=(unshare --user --map-current-user --time)
timens_ok=0
if "${timens[@]}" --boottime 30 true 2>/dev/null; then
  timens_ok=1
else
  echo "note: no time namespace to be had: the record's commits of TARVEL and its floor meet" >&2
fi
clock_of() {  # name instance: the seconds its boot clock runs on in an idle window, if any
  local j
  case "$1" in
    tarvel) j=$((2 * $2)) ;;
    floor-tarvel) j=$((2 * $2 + 1)) ;;
    *) return 0 ;;
  esac
  [ "$timens_ok" = 0 ] || echo $((j * 60 / (2 * instances)))
}
schedstat_ms() {  # CPU time of all threads of a process, in ms
  awk '{ s += $1 } END { printf "%.3f", s / 1e6 }' /proc/"$1"/task/*/schedstat
}
rotate() {  # round, then names: the names, starting one further on each round
  local r=$1
  shift
  local a=("$@") n=$#
  for k in $(seq 0 $((n - 1))); do echo "${a[$(((k + r) % n))]}"; done
}

if [ "$live" = 1 ]; then
  d=$first_display
  xp=$(xvfb_on "$d")
  servers+=("$xp")
  echo "warm-up (page cache, font caches, profiles): one start of each, not counted" >&2
  for p in "${starters[@]}" floor-tarvel floor-zolm; do probe "$d" "$xp" "$p" 0 0 0 >/dev/null || true; done

  # Starts: one server; in each round our programs and the floor they are judged against
  # start N times, in N passes whose order is turned by one each pass, and the other
  # yardsticks (reported beside them, judged against nothing) in the first quarter of the
  # passes. A start's CPU time varies by a sixth either way from one start to the next on
  # this kind of machine, the same program doing the same work, so a round's median of N
  # starts is good to about a sixth over the square root of N, and so is its ratio to the
  # floor's.
  judged=("${ours[@]}" floor-xft)
  all_passes=$((per_round / 4))
  [ "$all_passes" -ge 1 ] || all_passes=1
  for r in $(seq 1 "$starts"); do
    echo "starts, round $r/$starts" >&2
    for i in $(seq 0 $((per_round - 1))); do
      who=("${judged[@]}")
      [ "$i" -ge "$all_passes" ] || who=("${starters[@]}")
      for p in $(rotate $(((r - 1) * per_round + i)) "${who[@]}"); do
        line=$(probe "$d" "$xp" "$p" 0 0 0) || line="failed=1"
        echo "round=start$r prog=$p inst=$i $line" >>"$raw"
      done
    done
  done
  xvfb_off "$xp"

  # Idle minutes: N instances of every program of a round at once, each on a fresh
  # server of its own, over the same window, so that a round's ratios share the machine's
  # load of the moment; a round's figure of a program is the mean of its instances, as
  # two processes doing the same work the same way differ by a fifth and more in the CPU
  # the kernel spends on their wakeups. A window of whole minutes holds as many turns of
  # the boot clock's minute (TARVEL's text changing, its record rising) as it has minutes.
  for r in $(seq 1 "$rounds"); do
    echo "idle, round $r/$rounds: $instances of each of ${idlers[*]} side by side, ${idle} s" >&2
    k=0
    for i in $(seq 0 $((instances - 1))); do
      rec=0; [ "$r" = 1 ] && [ "$i" = 0 ] && rec=$record
      for p in "${idlers[@]}"; do
        (
          set +e
          n=$((first_display + k))
          x=$(xvfb_on "$n")
          line=$(inst=$i clock_s=$(clock_of "$p" "$i") probe "$n" "$x" "$p" "$settle" "$idle" \
            "$([ "$p" = xclock ] && echo 0 || echo "$rec")") || line="failed=1"
          xvfb_off "$x"
          echo "round=$r prog=$p inst=$i $line" >"$work/idle-$r-$p-$i"
        ) &
        k=$((k + 1))
      done
    done
    wait
    for i in $(seq 0 $((instances - 1))); do
      for p in "${idlers[@]}"; do
        cat "$work/idle-$r-$p-$i" >>"$raw" 2>/dev/null || echo "round=$r prog=$p inst=$i failed=1" >>"$raw"
      done
    done
  done

  # Twenty instances on one server: what the server pays for them, side by side.
  for r in $(seq 1 "$crowd_rounds"); do
    echo "twenty instances a server, round $r/$crowd_rounds: ${crowds[*]}" >&2
    k=0
    for p in "${crowds[@]}"; do
      (
        set +e
        n=$((first_display + 8 + k))
        x=$(xvfb_on "$n")
        pids=()
        for i in $(seq 1 20); do
          # shellcheck disable=SC2086
          DISPLAY=:$n USER_INI=$profiles/crowd-$p-$i.ini ${cmd[$p]} >/dev/null 2>&1 &
          pids+=($!)
        done
        sleep "$settle"
        a=$(schedstat_ms "$x") || a=
        sleep "$idle"
        b=$(schedstat_ms "$x") || b=
        alive=0
        for q in "${pids[@]}"; do kill -0 "$q" 2>/dev/null && alive=$((alive + 1)); done
        kill "${pids[@]}" 2>/dev/null || true
        wait "${pids[@]}" 2>/dev/null || true
        xvfb_off "$x"
        cpu=NA
        [ -n "$a" ] && [ -n "$b" ] && cpu=$(awk -v a="$a" -v b="$b" -v s="$idle" 'BEGIN { printf "%.3f", (b - a) * 60 / s }')
        echo "round=crowd$r prog=$p clients=$alive xcpu_ms_min=$cpu" >"$work/crowd-$r-$p"
      ) &
      k=$((k + 1))
    done
    wait
    for p in "${crowds[@]}"; do cat "$work/crowd-$r-$p" >>"$raw" 2>/dev/null || echo "round=crowd$r prog=$p failed=1" >>"$raw"; done
  done

  # What the desktop pays: openbox and the tint2 taskbar in their packaged configuration
  # (an empty configuration folder of their own), the X server, the window manager and
  # the taskbar while each program idles, against the same with xclock; side by side.
  if [ "$desktop" = 1 ]; then
    echo "desktop (openbox, tint2): ${ours[*]} xclock side by side" >&2
    k=0
    for p in "${ours[@]}" xclock; do
      (
        set +e
        n=$((first_display + 14 + k))
        x=$(xvfb_on "$n")
        conf=$work/desktop-config-$p
        mkdir -p "$conf"
        DISPLAY=:$n XDG_CONFIG_HOME=$conf openbox >"$work/openbox-$p.log" 2>&1 &
        wm=$!
        for _ in $(seq 50); do
          DISPLAY=:$n xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
          sleep 0.1
        done
        DISPLAY=:$n XDG_CONFIG_HOME=$conf tint2 >"$work/tint2-$p.log" 2>&1 &
        bar=$!
        sleep 1  # the panel drawn, the window manager idle
        line=$(probe "$n" "$x" "$p" "$settle" "$idle" 0 --desktop "$wm,$bar") || line="failed=1"
        kill "$bar" "$wm" 2>/dev/null || true
        wait "$bar" "$wm" 2>/dev/null || true
        xvfb_off "$x"
        echo "round=desk prog=$p $line" >"$work/desk-$p"
      ) &
      k=$((k + 1))
    done
    wait
    for p in "${ours[@]}" xclock; do cat "$work/desk-$p" >>"$raw" 2>/dev/null || echo "round=desk prog=$p failed=1" >>"$raw"; done
  fi
fi

if [ "$callgrind" = 1 ]; then
  bash bench/ticks.sh "$build" "$out" >>"$raw" || echo "note: the tick counts failed" >&2
  # Under callgrind, live on Xvfb, side by side, each on its own server (instruction
  # counts do not depend on the company): a start up to the first map (dumped when the
  # first call that maps a window returns; the layer maps with XMapRaised), and, for the
  # programs and their floors, the instructions of a whole idle minute, its turn
  # included (counters zeroed and dumped by callgrind_control as the window opens and
  # closes).
  echo "callgrind: starts, and a whole minute of each program and floor" >&2
  k=0
  for p in "${ours[@]}" floor-tarvel floor-zolm floor-xft floor-xft-lean floor-core floor-xlib; do
    case "$p" in tarvel | zolm | floor-tarvel | floor-zolm) w=60 ;; *) w=0 ;; esac
    (
      n=$((first_display + 4 + k))
      x=$(xvfb_on "$n")
      cg=$out/callgrind-$p
      saved=${cmd[$p]}
      cmd[$p]="valgrind --tool=callgrind --dump-after=XMapRaised --dump-after=XMapWindow --callgrind-out-file=$cg.out $saved"
      probe "$n" "$x" "$p" 6 "$w" 0 --at-idle-start "callgrind_control -z" \
        --at-idle-end "callgrind_control -d" >/dev/null 2>&1 || true
      xvfb_off "$x"
    ) &
    k=$((k + 1))
  done
  wait
  for p in "${ours[@]}" floor-tarvel floor-zolm floor-xft floor-xft-lean floor-core floor-xlib; do
    cg=$out/callgrind-$p
    if [ -s "$cg.out.1" ]; then
      callgrind_annotate --threshold=100 "$cg.out.1" >"$out/startup-$p.txt" 2>/dev/null || true
      echo "round=startup prog=$p file=$out/startup-$p.txt" >>"$raw"
    fi
    if [ -s "$cg.out.2" ]; then
      callgrind_annotate --threshold=100 "$cg.out.2" >"$out/minute-$p.txt" 2>/dev/null || true
      echo "round=cgminute prog=$p seconds=60 file=$out/minute-$p.txt" >>"$raw"
    fi
  done
fi

python3 bench/report.py "$raw" --idle "$idle" --settle "$settle" | tee "$out/report.txt"
echo "raw figures: $raw" >&2
}

main "$@"; exit $?
