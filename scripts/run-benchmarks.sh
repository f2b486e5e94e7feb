#!/usr/bin/env bash
# Runs every benchmark executable built under the given folder, each to its end, and fails when
# any of them failed or reported an error for one of its benchmarks (a bench's own checks end a
# run with an error rather than a figure), naming each.
set -uo pipefail
dir="$1"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
found=0
failed=()
for b in $(find "$dir" -type f -executable -name "bench_*" | sort); do
  found=1
  name=$(basename "$b")
  echo "== $name"
  report="$results/$name.json"
  if ! "$b" --benchmark_out="$report" --benchmark_out_format=json; then
    failed+=("$name")
  elif grep -q '"error_occurred": *true' "$report"; then
    failed+=("$name")
  fi
done
[ $found -eq 1 ] || echo "no benchmarks built"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "run-benchmarks: ${#failed[@]} benchmark programs failed or reported errors: ${failed[*]}" >&2
  exit 1
fi
