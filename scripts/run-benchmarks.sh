#!/usr/bin/env bash
# Runs every benchmark executable built under the given folder, each to its end, and fails when
# any of them failed or reported an error for one of its benchmarks (a bench's own checks end a
# run with an error rather than a figure), naming each. Each program has a time limit
# (BENCH_LIMIT seconds, default 900): one still running then is stopped, named as such, and
# counts as failed; the rest still run. A folder that holds no benchmark program fails the run.
set -uo pipefail
dir="$1"
limit="${BENCH_LIMIT:-900}"
if ! [[ "$limit" =~ ^[1-9][0-9]*$ ]]; then
  echo "run-benchmarks: BENCH_LIMIT must be a whole number of seconds, not \"$limit\"" >&2
  exit 2
fi
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
found=0
failed=()
for b in $(find "$dir" -type f -executable -name "bench_*" | sort); do
  found=1
  name=$(basename "$b")
  echo "== $name"
  report="$results/$name.json"
  # SIGTERM at the limit, SIGKILL 10 s later for a program that does not end on it.
  # (124, or 137 once the limit has passed: a SIGKILL before it is the program's own end.)
  start=$SECONDS
  timeout --kill-after=10 "$limit" "$b" --benchmark_out="$report" --benchmark_out_format=json
  status=$?
  if [ "$status" -eq 124 ] || { [ "$status" -eq 137 ] && [ $((SECONDS - start)) -ge "$limit" ]; }; then
    echo "run-benchmarks: $name ran past its limit of $limit s and was stopped" >&2
    failed+=("$name")
  elif [ "$status" -ne 0 ]; then
    failed+=("$name")
  elif grep -q '"error_occurred": *true' "$report"; then
    failed+=("$name")
  fi
done
if [ $found -eq 0 ]; then
  echo "run-benchmarks: $dir holds no benchmark program (bench_*)" >&2
  exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "run-benchmarks: ${#failed[@]} benchmark programs failed or reported errors: ${failed[*]}" >&2
  exit 1
fi
