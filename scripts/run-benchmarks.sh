#!/usr/bin/env bash
# Runs every benchmark executable built under the given folder.
set -euo pipefail
dir="$1"
found=0
for b in $(find "$dir" -type f -executable -name "bench_*" | sort); do
  found=1
  echo "== $(basename "$b")"
  "$b"
done
[ $found -eq 1 ] || echo "no benchmarks built"
