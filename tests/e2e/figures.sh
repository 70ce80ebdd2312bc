# figures.sh - the figure a program shows, against the system's own: TARVEL's duration
# against /proc/uptime (within a minute), ZOLM's megabytes against /proc/meminfo (within
# a tenth, as memory moves); and the fields of the record it stores. Source it; fail
# must be defined.

# check_figure PROGRAM TEXT
check_figure() {
  local prog=$1 title=$2 shown up kb now diff
  case "$prog" in
    tarvel)
      [[ "$title" =~ ^([0-9]+)\ Days?\ \ ([0-9]+):([0-9][0-9])$ ]] || fail "not a duration: '$title'"
      shown=$((BASH_REMATCH[1] * 1440 + BASH_REMATCH[2] * 60 + 10#${BASH_REMATCH[3]}))
      up=$(($(cut -d. -f1 /proc/uptime) / 60))
      [ $((up - shown)) -ge -1 ] && [ $((up - shown)) -le 1 ] || fail "shows $shown minutes, uptime is $up"
      ;;
    zolm)
      [[ "$title" =~ ^([0-9,]+)\.([0-9])\ MB\ available$ ]] || fail "not a memory figure: '$title'"
      shown=$(( ${BASH_REMATCH[1]//,/} * 10 + BASH_REMATCH[2] ))  # tenths of a megabyte
      if [ "$(cat /proc/sys/vm/overcommit_memory)" = 2 ]; then
        kb=$(awk '/^CommitLimit:/ {l=$2} /^Committed_AS:/ {c=$2} END {print l - c}' /proc/meminfo)
      else
        kb=$(awk '/^MemAvailable:/ {a=$2} /^SwapFree:/ {s=$2} END {print a + s}' /proc/meminfo)
      fi
      now=$((kb * 10 / 1024))
      diff=$((now - shown)); diff=${diff#-}
      [ "$diff" -le $((now / 10 + 100)) ] || fail "shows $shown tenths of a MB, /proc/meminfo says $now"
      ;;
  esac
}

# The little-endian field at byte OFFSET (SIZE 2 or 4, 4 signed) of a record in hex.
rec_field() {
  local hex=$1 off=$(($2 * 2)) size=$3 v
  if [ "$size" -eq 2 ]; then
    echo $((0x${hex:off+2:2}${hex:off:2}))
  else
    v=$((0x${hex:off+6:2}${hex:off+4:2}${hex:off+2:2}${hex:off:2}))
    [ "$v" -ge 2147483648 ] && v=$((v - 4294967296))
    echo "$v"
  fi
}
