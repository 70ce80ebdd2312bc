#!/usr/bin/env bash
# The benchmark's second part: what one tick costs on the headless driver.
#
# Usage: bash bench/ticks.sh BUILD_DIR OUT_DIR   (bench/run.sh calls it)
#
# For each program: bench_tick_<prog> under callgrind, each one-tick window dumped on its
# own, joined with the program's own report of the window (title changed or not, draws,
# allocations); then a native run that keeps the call stack of every heap allocation
# after start-up. Prints raw lines for report.py; the per-function listings of each
# window and the allocation stacks stay in OUT_DIR/ticks-<prog>/.
set -euo pipefail
build=$1
out=$2
for prog in tarvel zolm; do
  exe=$build/bench/bench_tick_$prog
  [ -x "$exe" ] || { echo "note: $exe is not built, left out" >&2; continue; }
  dir=$out/ticks-$prog
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "callgrind: $prog" >&2
  USER_INI=$dir/profile-callgrind.ini valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$dir/callgrind.out" "$exe" >"$dir/windows.txt" 2>"$dir/valgrind.log"
  # Each dump names its window in its description and gives its instruction count.
  declare -A ir=()
  for f in "$dir"/callgrind.out.*; do
    [ -e "$f" ] || continue
    w=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    n=$(sed -n 's/^summary: //p' "$f")
    [ -n "$w" ] || continue
    ir[$w]=${n:-NA}
    callgrind_annotate --inclusive=yes "$f" 2>/dev/null | head -40 >"$dir/$w.functions.txt" || true
  done
  while read -r line; do
    case "$line" in
      round=tickwin*)
        w=$(sed -n 's/.* window=\([^ ]*\).*/\1/p' <<<"$line")
        echo "$line ir=${ir[$w]:-NA}" ;;
      *) echo "$line" ;;
    esac
  done <"$dir/windows.txt"
  unset ir
  # Natively, with the stacks of every allocation after start-up.
  USER_INI=$dir/profile-native.ini BENCH_ALLOC_SITES=1 "$exe" >"$dir/native.txt" 2>"$dir/allocation-sites.txt"
  # Whose allocations: those with SQLite on the stack are the profile's; the first frame
  # that is neither in a shared library nor the layer's (pm::, and the API functions
  # Win*, Gpi*, Prf*, Dos*) nor SQLite's (linked in from its archive) is the program's
  # own code calling the allocator.
  awk -v prog="$prog" '
    function flush() {
      if (n) { total += n; if (sq) sqlite += n; if (own) mine += n }
      n = 0; sq = 0; own = 0; decided = 0
    }
    /^allocation site/ { flush(); n = $4 + 0; next }
    /sqlite3/ { sq = 1 }
    !decided && /^    / {
      f = $0; sub(/^ +/, "", f)
      # Unnamed frames (static functions) leave the decision to the next named one.
      if (f ~ /\.so[.0-9]*[])]/ || f ~ /^(operator new|std::|__gnu|pm::)/ || f ~ /\(\+0x/) next
      decided = 1
      if (f !~ /^(Win|Gpi|Prf|Dos|Pm)[A-Z]/ && f !~ /^sqlite3/) own = 1
    }
    END { flush(); printf "round=tickalloc prog=%s total=%d sqlite=%d own=%d\n", prog, total, sqlite, mine }
  ' "$dir/allocation-sites.txt"
  echo "round=tickfiles prog=$prog dir=$dir"
done
