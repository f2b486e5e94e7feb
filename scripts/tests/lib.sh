# What the scripts' tests share, sourced from the project root: a scratch folder `work` that goes
# when the test ends, and `fail`, which reports a failed check and counts it in `failures`.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
