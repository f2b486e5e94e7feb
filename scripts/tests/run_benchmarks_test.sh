#!/bin/bash
# scripts/run-benchmarks.sh over fake benchmark programs: a clean set passes, and one whose report
# holds an error, or that exits with a failure, fails the run by name without stopping the rest.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fake bench writes a report as Google Benchmark does, with an error when it is `bench_error`,
# and exits 1 when it is `bench_crash`; each leaves a mark that it ran.
fake() {
  mkdir -p "$work/$2"
  cat >"$work/$2/$1" <<FAKE
#!/bin/bash
touch "$work/$1.ran"
for arg in "\$@"; do
  case "\$arg" in --benchmark_out=*) out="\${arg#--benchmark_out=}" ;; esac
done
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

[ "$failures" -eq 0 ] || exit 1
echo "run-benchmarks: all cases passed"
