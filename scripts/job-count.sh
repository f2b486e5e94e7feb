#!/bin/sh
# Prints the number of parallel jobs for builds and test runs that fits this machine: one per
# core, but no more than one per 2 GiB of available memory (a sanitizer build of one large test
# file takes about 1.5 GiB), and at least one.
# Usage: scripts/job-count.sh [cores [meminfo file]]   (default: nproc and /proc/meminfo)
cores=${1:-$(nproc 2>/dev/null)}
meminfo=${2:-/proc/meminfo}
case $cores in
  '' | *[!0-9]*) cores=1 ;;
esac
jobs=$cores
# Without a MemAvailable line (an old kernel, another system) only the cores count.
available_kib=$(awk '$1 == "MemAvailable:" { print $2; exit }' "$meminfo" 2>/dev/null)
case $available_kib in
  '' | *[!0-9]*) ;;
  *)
    by_memory=$((available_kib / (2 * 1024 * 1024)))
    [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
    ;;
esac
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
