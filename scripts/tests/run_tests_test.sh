#!/bin/bash
# The test runner (scripts/run-tests.sh) on small CTest projects: a test that failed by a
# script's CPU budget runs once more alone and the run passes when it does; a budget stop that
# comes back, a failure of any other kind, or a budget stop beside one fail the run.
root=$(pwd)
source scripts/tests/lib.sh

# The tests' kinds, as shell commands; `once` fails by the budget in its first run only.
budget_text='script error in Timeout: server/main.luau:95: cpu budget exceeded'
kind_command() {
  case $1 in
    pass) echo "true" ;;
    once) echo "if [ -e \"$work/ran-\$0\" ]; then exit 0; fi; touch \"$work/ran-\$0\"; echo '$budget_text'; exit 1" ;;
    budget) echo "echo '$budget_text'; exit 1" ;;
    other) echo "echo 'Expected equality of these values'; exit 1" ;;
  esac
}

# Runs the runner on a project of the given test kinds; prints its exit code and output.
run_project() {
  local dir=$work/project-$RANDOM$RANDOM
  mkdir -p "$dir/src"
  {
    echo "cmake_minimum_required(VERSION 3.20)"
    echo "project(runner_check NONE)"
    echo "enable_testing()"
    local n=0
    for kind in "$@"; do
      n=$((n + 1))
      printf 'add_test(NAME Case%d.%s COMMAND sh -c [==[%s]==] Case%d)\n' \
        "$n" "$kind" "$(kind_command "$kind")" "$n"
    done
  } >"$dir/src/CMakeLists.txt"
  cmake -S "$dir/src" -B "$dir/build" >/dev/null 2>&1 || { echo "configure failed"; return; }
  rm -f "$work"/ran-*
  local output
  output=$(bash "$root/scripts/run-tests.sh" "$dir/build" -j 2 2>&1)
  echo "exit $?"
  echo "$output"
}

# kinds | passes (yes/no) | tests run again alone
cases=(
  "pass pass|yes|0"
  "pass once|yes|1"
  "once once pass|yes|2"
  "pass budget|no|1"
  "pass other|no|0"
  "once other|no|0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r kinds passes again <<<"$row"
  # shellcheck disable=SC2086
  result=$(run_project $kinds)
  code=$(head -1 <<<"$result")
  if [ "$passes" = yes ]; then
    [ "$code" = "exit 0" ] || fail "$kinds: $code, want a pass: $result"
  else
    [ "$code" != "exit 0" ] || fail "$kinds: passed, want a failure: $result"
  fi
  got=$(grep -c "running it again alone" <<<"$result")
  [ "$got" = "$again" ] || fail "$kinds: $got tests run again, want $again: $result"
done

[ "$failures" -eq 0 ] || exit 1
echo "test runner: all cases passed"
