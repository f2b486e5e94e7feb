#!/bin/bash
# scripts/run-benchmarks.sh over fake benchmark programs: a clean set passes, and one whose report
# holds an error, or that exits with a failure, fails the run by name without stopping the rest;
# one that hangs is stopped at the time limit and named, the programs after it still run; and a
# folder with no benchmark program fails.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fake bench writes a report as Google Benchmark does, with an error when it is `bench_error`,
# exits 1 when it is `bench_crash` and hangs (ignoring SIGTERM, as a program stuck in a join
# would not end on it either) when it is `bench_hang`; each leaves a mark that it ran.
fake() {
  mkdir -p "$work/$2"
  cat >"$work/$2/$1" <<FAKE
#!/bin/bash
touch "$work/$1.ran"
for arg in "\$@"; do
  case "\$arg" in --benchmark_out=*) out="\${arg#--benchmark_out=}" ;; esac
done
if [ "$1" = bench_hang ]; then
  trap '' TERM
  while :; do sleep 1; done
fi
error=false
[ "$1" = bench_error ] && error=true
printf '{\n  "benchmarks": [\n    {\n      "name": "BM_X",\n      "error_occurred": %s\n    }\n  ]\n}\n' "\$error" >"\$out"
[ "$1" != bench_crash ]
FAKE
  chmod +x "$work/$2/$1"
}
fake bench_a clean
fake bench_b clean
out=$(bash scripts/run-benchmarks.sh "$work/clean" 2>&1) || fail "a clean run failed: $out"
for name in bench_a bench_b; do [ -f "$work/$name.ran" ] || fail "$name did not run"; done

fake bench_a bad
fake bench_error bad
fake bench_crash bad
fake bench_z bad
rm -f "$work"/*.ran
if out=$(bash scripts/run-benchmarks.sh "$work/bad" 2>&1); then fail "errors passed: $out"; fi
grep -q "2 benchmark programs failed or reported errors: bench_crash bench_error" <<<"$out" ||
  fail "the failures are not named: $out"
[ -f "$work/bench_z.ran" ] || fail "a failure stopped the programs after it"

fake bench_a stuck
fake bench_hang stuck
fake bench_z stuck
rm -f "$work"/*.ran
start=$SECONDS
if out=$(BENCH_LIMIT=1 bash scripts/run-benchmarks.sh "$work/stuck" 2>&1); then
  fail "a hanging bench passed: $out"
fi
grep -q "bench_hang ran past its limit of 1 s and was stopped" <<<"$out" ||
  fail "the hanging bench is not named: $out"
grep -q "1 benchmark programs failed or reported errors: bench_hang" <<<"$out" ||
  fail "the hanging bench is not counted as failed: $out"
[ -f "$work/bench_z.ran" ] || fail "a hanging bench stopped the programs after it"
[ $((SECONDS - start)) -lt 60 ] || fail "the limit did not end the hanging bench"

mkdir -p "$work/empty"
if out=$(bash scripts/run-benchmarks.sh "$work/empty" 2>&1); then fail "an empty folder passed: $out"; fi
grep -q "holds no benchmark program" <<<"$out" || fail "an empty folder is not named: $out"

[ "$failures" -eq 0 ] || exit 1
echo "run-benchmarks: all cases passed"
