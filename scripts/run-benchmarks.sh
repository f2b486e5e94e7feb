#!/usr/bin/env bash
# Runs every benchmark executable built under the given folder, each to its end, and fails when
# any of them failed, reported an error for one of its benchmarks (a bench's own checks end a
# run with an error rather than a figure) or exited without writing its report, naming each.
# Each program has a time limit (BENCH_LIMIT seconds, default 900): one still running then is
# stopped, named as such, and counts as failed; the rest still run. A folder that holds no
# benchmark program fails the run.
#
# Each program runs in a process group of its own (timeout's), so the terminal's Ctrl+C does not
# reach it: the run passes it on. On SIGINT, SIGTERM or SIGHUP the running program and everything
# it started get SIGTERM, and SIGKILL a second later if any of them is still there; no later
# program starts, and the run says it was interrupted and ends by that signal.
set -uo pipefail
dir="$1"
limit="${BENCH_LIMIT:-900}"
if ! [[ "$limit" =~ ^[1-9][0-9]*$ ]]; then
  echo "run-benchmarks: BENCH_LIMIT must be a whole number of seconds, not \"$limit\"" >&2
  exit 2
fi
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# The signal that interrupted the run, once one has; the group of the program running then.
interrupted=""
group=""
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064
  trap "interrupted=$signal" "$signal"
done

# Whether a process of the group is still there.
group_alive() { kill -0 -- "-$1" 2>/dev/null; }

# Ends the running program's group: SIGTERM, then SIGKILL to what is left a second later.
# timeout makes its group just after it starts; until then its process id is the only one.
stop_group() {
  local pid="$1" i
  kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null
  for i in 1 2 3 4 5 6 7 8 9 10; do
    group_alive "$pid" || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Ends the run after a signal: the running program's group first, then this script by the same
# signal, so that whatever started it (make, a shell) sees the interruption.
end_interrupted() {
  [ -n "$group" ] && stop_group "$group"
  echo "run-benchmarks: interrupted by SIG$interrupted${1:+ while $1 ran}; no later benchmark ran" >&2
  rm -rf "$results"
  trap - EXIT INT TERM HUP
  kill -s "$interrupted" $$
  exit 1
}

found=0
failed=()
for b in $(find "$dir" -type f -executable -name "bench_*" | sort); do
  found=1
  name=$(basename "$b")
  [ -n "$interrupted" ] && end_interrupted
  echo "== $name"
  report="$results/$name.json"
  # SIGTERM at the limit, SIGKILL 10 s later for a program that does not end on it.
  # (124, or 137 once the limit has passed: a SIGKILL before it is the program's own end.)
  start=$SECONDS
  timeout --kill-after=10 "$limit" "$b" --benchmark_out="$report" --benchmark_out_format=json &
  group=$!
  # A trapped signal ends the wait early and sets `interrupted` (one that came before the wait
  # is seen here too).
  [ -n "$interrupted" ] || wait "$group"
  status=$?
  [ -n "$interrupted" ] && end_interrupted "$name"
  group=""
  if [ "$status" -eq 124 ] || { [ "$status" -eq 137 ] && [ $((SECONDS - start)) -ge "$limit" ]; }; then
    echo "run-benchmarks: $name ran past its limit of $limit s and was stopped" >&2
    failed+=("$name")
  elif [ "$status" -ne 0 ]; then
    failed+=("$name")
  elif [ ! -s "$report" ]; then
    echo "run-benchmarks: $name exited 0 without writing its report" >&2
    failed+=("$name")
  elif grep -q '"error_occurred": *true' "$report"; then
    failed+=("$name")
  fi
done
[ -n "$interrupted" ] && end_interrupted
if [ $found -eq 0 ]; then
  echo "run-benchmarks: $dir holds no benchmark program (bench_*)" >&2
  exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "run-benchmarks: ${#failed[@]} benchmark programs failed or reported errors: ${failed[*]}" >&2
  exit 1
fi
