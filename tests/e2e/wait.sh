# wait.sh - the one wait the end-to-end scripts use: poll a condition with a bound, never
# sleep a fixed time. Source it.

# wait_for TIMEOUT_SECONDS COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
