#!/bin/bash
# scripts/run-fuzz.sh over fake fuzz targets: every listed target runs for the given time over
# a scratch corpus and its seed folder, a failing target fails the run by name, and a build
# without the list or with an empty one is an error rather than a run of nothing.
source scripts/tests/lib.sh

# A fake target records its arguments; `fuzz_bad` also fails as a crash would.
fake() {
  cat >"$work/$1" <<FAKE
#!/bin/bash
printf '%s\n' "\$@" >"$work/$1.args"
[ "$1" != fuzz_bad ]
FAKE
  chmod +x "$work/$1"
}
mkdir -p "$work/good" "$work/seeds"
fake fuzz_one
fake fuzz_two
fake fuzz_bad

printf '%s\n' "$work/fuzz_one|$work/seeds" "$work/fuzz_two|" >"$work/good/fuzz-targets.txt"
out=$(bash scripts/run-fuzz.sh "$work/good" 3 2>&1) || fail "a clean run failed: $out"
for name in fuzz_one fuzz_two; do
  [ -f "$work/$name.args" ] || { fail "$name did not run"; continue; }
  grep -qx -- '-max_total_time=3' "$work/$name.args" || fail "$name: no time limit"
  grep -qx -- "-artifact_prefix=$work/good/fuzz-artifacts/$name-" "$work/$name.args" ||
    fail "$name: crashes are not kept"
done
grep -qx -- "$work/seeds" "$work/fuzz_one.args" || fail "fuzz_one: its seeds are not read"
# The first corpus folder takes new inputs: a scratch one, never the seed folder.
first=$(grep -v '^-' "$work/fuzz_one.args" | head -n 1)
[ "$first" != "$work/seeds" ] || fail "new inputs would be written into the seed folder"
[ "$(grep -vc '^-' "$work/fuzz_two.args")" -eq 1 ] || fail "fuzz_two: a seed folder it has not"

mkdir -p "$work/bad"
printf '%s\n' "$work/fuzz_one|" "$work/fuzz_bad|" "$work/fuzz_two|" >"$work/bad/fuzz-targets.txt"
rm -f "$work"/*.args
if out=$(bash scripts/run-fuzz.sh "$work/bad" 1 2>&1); then fail "a failing target passed: $out"; fi
grep -q "1 of 3 fuzz targets failed: fuzz_bad" <<<"$out" || fail "the failure is not named: $out"
[ -f "$work/fuzz_two.args" ] || fail "a failure stopped the targets after it"

mkdir -p "$work/none" "$work/empty"
: >"$work/empty/fuzz-targets.txt"
for build in none empty; do
  if out=$(bash scripts/run-fuzz.sh "$work/$build" 2>&1); then
    fail "$build: passed without running anything: $out"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "run-fuzz: all cases passed"
