#!/bin/bash
# The test runner (scripts/run-tests.sh) on small CTest projects: a test that failed by a
# script's CPU budget runs once more alone and the run passes when it does; a budget stop that
# comes back, a failure of any other kind, a budget stop beside one, a failure in a source that
# provokes budget stops on purpose or one that merely logs a stop fail the run; a CTest run that
# was ended midway fails, whatever the last run left; both spellings of the job count hold.
root=$(pwd)
source scripts/tests/lib.sh

# The tests' kinds, as shell commands. Failures are reported as the test framework reports them:
# `budget` by a budget stop, `once` the same in its first run only (in a source named relative to
# the build folder, as ccache writes it), `other` by an assertion; `provoked` fails once by a stop
# in a source that provokes stops on purpose, `logged` fails once by an assertion while a stop is
# logged, `crash` fails once showing a stop but reporting no failure; `killer` ends CTest with
# the signal KILL_CTEST names, when it names one; each `meet` passes only beside another.
budget_text='script error in Timeout: server/main.luau:95: cpu budget exceeded'
kind_command() {
  local first="if [ -e \"$work/ran-\$0\" ]; then exit 0; fi; touch \"$work/ran-\$0\";"
  local plain="$1/src/plain_test.cpp"
  case $2 in
    pass) echo "true" ;;
    once) echo "$first printf '../src/plain_test.cpp:7: Failure\n%s\n[  FAILED  ] Case.once\n' '$budget_text'; exit 1" ;;
    budget) echo "printf '%s:7: Failure\n%s\n' '$plain' '$budget_text'; exit 1" ;;
    other) echo "printf '%s:9: Failure\nExpected equality of these values\n' '$plain'; exit 1" ;;
    provoked) echo "$first printf '%s:4: Failure\nValue of: fixed\n%s\n' '$1/src/provoking_test.cpp' '$budget_text'; exit 1" ;;
    logged) echo "$first printf '%s\n%s:9: Failure\nExpected equality of these values\n[  FAILED  ] Case.logged\n' '$budget_text' '$plain'; exit 1" ;;
    crash) echo "$first echo '$budget_text'; exit 1" ;;
    killer) echo "if [ -n \"\${KILL_CTEST:-}\" ]; then kill -\$KILL_CTEST \$PPID; fi; exit 0" ;;
    meet) echo "touch \"$work/met-\$0\"; for i in \$(seq 100); do [ \$(ls \"$work\" | grep -c '^met-') -ge 2 ] && exit 0; sleep 0.1; done; exit 1" ;;
  esac
}

# Makes and configures a project of the given test kinds; prints its folder.
make_project() {
  local dir=$work/project-$RANDOM$RANDOM
  mkdir -p "$dir/src"
  echo "int main() { return 0; }" >"$dir/src/plain_test.cpp"
  printf 'int main() {\n  // expects "%s"\n}\n' "$budget_text" >"$dir/src/provoking_test.cpp"
  {
    echo "cmake_minimum_required(VERSION 3.20)"
    echo "project(runner_check NONE)"
    echo "enable_testing()"
    local n=0
    for kind in "$@"; do
      n=$((n + 1))
      printf 'add_test(NAME Case%d.%s COMMAND sh -c [==[%s]==] Case%d)\n' \
        "$n" "$kind" "$(kind_command "$dir" "$kind")" "$n"
    done
  } >"$dir/src/CMakeLists.txt"
  cmake -S "$dir/src" -B "$dir/build" >/dev/null 2>&1 || { echo "configure failed" >&2; return 1; }
  echo "$dir"
}

# Runs the runner on a project's build with the given arguments; prints its exit code and output.
run_runner() {
  local dir=$1
  shift
  local output
  output=$(bash "$root/scripts/run-tests.sh" "$dir/build" "$@" 2>&1)
  echo "exit $?"
  echo "$output"
}

# Checks a runner's result: passes (yes/no) and how many tests it ran again alone.
check() {
  local what=$1 result=$2 passes=$3 again=$4
  local code
  code=$(head -1 <<<"$result")
  if [ "$passes" = yes ]; then
    [ "$code" = "exit 0" ] || fail "$what: $code, want a pass: $result"
  else
    [ "$code" != "exit 0" ] || fail "$what: passed, want a failure: $result"
  fi
  local got
  got=$(grep -c "running it again alone" <<<"$result")
  [ "$got" = "$again" ] || fail "$what: $got tests run again, want $again: $result"
}

# kinds | passes (yes/no) | tests run again alone
cases=(
  "pass pass|yes|0"
  "pass once|yes|1"
  "once once pass|yes|2"
  "once once once|yes|3"
  "once once once once|no|0"
  "pass budget|no|1"
  "pass other|no|0"
  "once other|no|0"
  "pass provoked|no|0"
  "pass logged|no|0"
  "pass crash|no|0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r kinds passes again <<<"$row"
  rm -f "$work"/ran-*
  # shellcheck disable=SC2086
  dir=$(make_project $kinds) || { fail "$kinds: configure failed"; continue; }
  check "$kinds" "$(run_runner "$dir" -j 2)" "$passes" "$again"
done

# A run that CTest did not finish fails, though the last run left reports of a budget stop that
# passes when run again.
for signal in KILL TERM; do
  rm -f "$work"/ran-*
  dir=$(make_project once killer) || { fail "$signal: configure failed"; continue; }
  check "a first run" "$(run_runner "$dir" -j 2)" yes 1
  check "CTest ended by $signal" "$(KILL_CTEST=$signal run_runner "$dir" -j 2)" no 0
done

# The job count, in both spellings, reaches CTest: two tests that pass only side by side.
for spelling in "-j 2" "-j2"; do
  rm -f "$work"/met-*
  dir=$(make_project meet meet) || { fail "$spelling: configure failed"; continue; }
  # shellcheck disable=SC2086
  check "jobs as $spelling" "$(run_runner "$dir" $spelling)" yes 0
done

[ "$failures" -eq 0 ] || exit 1
echo "test runner: all cases passed"
