#!/bin/bash
# The job count that fits the machine (scripts/job-count.sh) and the Makefile's use of it for
# every target that builds or runs tests, with JOBS= still overriding it.
root=$(pwd)
source scripts/tests/lib.sh

# cores | MemAvailable (kB, "-" for no such line) | jobs
cases=(
  "15|23068672|11"  # 22 GiB: memory decides
  "15|1048576|1"    # 1 GiB: at least one
  "4|67108864|4"    # 64 GiB: the cores decide
  "8|4194303|1"     # just under 4 GiB
  "8|4194304|2"     # 4 GiB
  "6|-|6"           # no MemAvailable line: the cores alone
  "0|67108864|1"    # no cores reported: at least one
)
for row in "${cases[@]}"; do
  IFS='|' read -r cores available want <<<"$row"
  {
    echo "MemTotal:       67108864 kB"
    [ "$available" = "-" ] || echo "MemAvailable:   $available kB"
    echo "Cached:         1024 kB"
  } >"$work/meminfo"
  got=$(sh scripts/job-count.sh "$cores" "$work/meminfo")
  [ "$got" = "$want" ] || fail "$cores cores, MemAvailable $available: $got jobs, want $want"
done

# The Makefile's build and test lines, dry run, on machines whose core count a stand-in nproc
# gives. Other tests run beside this one, so the available memory moves while it runs: a machine
# of 3 cores gets exactly 3 jobs wherever this one has 6 GiB to spare, and a machine of 1000
# cores gets fewer than 1000, as its memory decides.
mkdir -p "$work/bin"
by_memory() {
  awk '$1 == "MemAvailable:" { n = int($2 / 2097152); print (n < 1 ? 1 : n); exit }' /proc/meminfo
}
dry_run() {
  local cores=$1
  shift
  printf '#!/bin/sh\necho %s\n' "$cores" >"$work/bin/nproc"
  chmod +x "$work/bin/nproc"
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL "$@" PATH="$work/bin:$PATH" \
    make --no-print-directory -n -C "$root" test run bench fuzz 2>&1 |
    grep -E 'cmake --build|ctest |run-tests.sh '
}
check_lines() {
  local label=$1 low=$2 high=$3 lines=$4
  [ "$(grep -c . <<<"$lines")" -ge 5 ] || fail "$label: too few build lines: $lines"
  while read -r line; do
    [[ $line =~ -j\ ([0-9]+) ]] || { fail "$label: no job count in: $line"; continue; }
    local n=${BASH_REMATCH[1]}
    [ "$n" -ge "$low" ] && [ "$n" -le "$high" ] || fail "$label: $n jobs, want $low..$high: $line"
  done <<<"$lines"
}
before=$(by_memory)
lines=$(dry_run 3 -u JOBS)
after=$(by_memory)
if [ "$before" -ge 3 ] && [ "$after" -ge 3 ]; then
  check_lines "3 cores" 3 3 "$lines"
else
  check_lines "3 cores, little memory" 1 3 "$lines"
fi
check_lines "1000 cores" 1 999 "$(dry_run 1000 -u JOBS)"
check_lines "JOBS=3 in the environment" 3 3 "$(dry_run 1000 JOBS=3)"
check_lines "JOBS=5 on the command line" 5 5 "$(
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u JOBS make --no-print-directory -n -C "$root" \
    test run bench fuzz JOBS=5 2>&1 | grep -E 'cmake --build|ctest |run-tests.sh '
)"

[ "$failures" -eq 0 ] || exit 1
echo "job count: all cases passed"
