#!/bin/bash
# scripts/release-warnings.sh in a project whose path holds a space, a quote, "$", "$(…)" and
# backticks (as CMake quotes them in compile_commands.json): a clean source passes, one that
# warns at -O3 fails by name with the compiler's warning, a source with no command fails as
# having none, not as a warning, an option named by --drop is left out of the command, --as-built
# keeps the build's own options, and nothing the path spells is run. The project is a small one
# that CMake configures here, with the compiler of the machine.
script="$(pwd -P)/scripts/release-warnings.sh"
source scripts/tests/lib.sh

# Run by a shell that read the commands, the path would touch INJECTED and TICKED in the folder
# the script runs in, and expand $HOME.
project="$work/a clone's copy \$(touch INJECTED) \`touch TICKED\` \$HOME \$\$"
mkdir -p "$project/src" "$project/include dir"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(spaced CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(spaced OBJECT src/clean.cpp src/warns.cpp src/unused.cpp)
target_include_directories(spaced PRIVATE "include dir")
target_compile_options(spaced PRIVATE -Wall -Wextra -O0 -g)
target_compile_definitions(spaced PRIVATE "WHERE=\"a b\"")
CMAKE
printf '#pragma once\ninline int twice(int x) { return 2 * x; }\n' >"$project/include dir/twice.h"
cat >"$project/src/clean.cpp" <<'CPP'
#include <cstring>
#include "twice.h"
int clean(int x) { return twice(x) + int(std::strlen(WHERE)); }
CPP
# A write past the end of an array that only the optimizer's flow analysis sees.
cat >"$project/src/warns.cpp" <<'CPP'
#include "twice.h"
int warns(int x) {
  int a[4] = {1, 2, 3, 4};
  int i = 4;
  return a[i] + twice(x);
}
CPP
# A warning that the compiler gives before it makes any code.
printf 'int unused_local() {\n  int unused = 1;\n  return 0;\n}\n' >"$project/src/unused.cpp"
if ! out=$(cmake -S "$project" -B "$project/build" -G Ninja 2>&1); then
  echo "FAIL: the fixture project does not configure: $out"
  exit 1
fi
commands="$project/build/compile_commands.json"
grep -qF "a clone's copy" "$commands" || fail "the fixture's commands do not hold its path: $(cat "$commands")"
grep -qF '$(touch INJECTED)' "$commands" || fail "the fixture's commands do not hold its path: $(cat "$commands")"

cd "$project" || exit 1
out=$(bash "$script" "$commands" src/clean.cpp 2>&1) ||
  fail "a clean source in a path with a space failed: $out"
grep -q "1 sources compile without a warning" <<<"$out" || fail "the clean run says: $out"

if out=$(bash "$script" "$commands" src/clean.cpp src/warns.cpp 2>&1); then
  fail "a source that warns at -O3 passed: $out"
fi
grep -q "1 of 2 sources warn in a Release compile: src/warns.cpp" <<<"$out" ||
  fail "the warning source is not named: $out"
grep -q "warns.cpp:.*array-bounds" <<<"$out" || fail "the compiler's warning is not shown: $out"

if out=$(bash "$script" "$commands" src/missing.cpp 2>&1); then
  fail "a source without a command passed: $out"
fi
grep -q "src/missing.cpp has no command in" <<<"$out" || fail "the missing command is not said: $out"
grep -q "1 of 1 sources have no command" <<<"$out" || fail "the missing command is not counted: $out"
if grep -q "warn in a Release compile" <<<"$out"; then
  fail "a source without a command is blamed on a warning: $out"
fi

# An option of the given build that the Release build has not, named by --drop, is left out:
# the warning it silences shows.
quiet="$work/quiet.json"
python3 - "$commands" "$quiet" <<'PY'
import json, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] += " -Wno-array-bounds"
json.dump(entries, open(sys.argv[2], "w"))
PY
out=$(bash "$script" "$quiet" src/warns.cpp 2>&1) || fail "a silenced warning failed: $out"
if out=$(bash "$script" --drop=-Wno-array-bounds "$quiet" src/warns.cpp 2>&1); then
  fail "a warning silenced by a dropped option passed: $out"
fi
grep -q "warns.cpp:.*array-bounds" <<<"$out" || fail "the dropped option's warning is not shown: $out"

# --as-built keeps the build's own options (the fixture's -O0, where the overread goes unseen)
# and still fails a source that warns.
out=$(bash "$script" --as-built "$commands" src/clean.cpp src/warns.cpp 2>&1) ||
  fail "an -O0 check of sources clean at -O0 failed: $out"
grep -q "2 sources compile without a warning as their build compiles them" <<<"$out" ||
  fail "the as-built run says: $out"
if out=$(bash "$script" --as-built "$commands" src/unused.cpp 2>&1); then
  fail "a source with an unused variable passed as built: $out"
fi
grep -q "1 of 1 sources warn as their build compiles them: src/unused.cpp" <<<"$out" ||
  fail "the as-built warning source is not named: $out"

# A command that only a shell could run as written is refused, not run.
handmade="$work/handmade.json"
printf '[{"directory": "%s", "file": "src/clean.cpp", "command": "c++ -c src/clean.cpp; touch INJECTED"},
 {"directory": "%s", "file": "src/warns.cpp", "command": "c++ -c src/warns.cpp -DX=$(touch INJECTED)"}]' \
  "$project" "$project" >"$handmade"
if out=$(bash "$script" "$handmade" src/clean.cpp src/warns.cpp 2>&1); then
  fail "a command that needs a shell passed: $out"
fi
grep -q "src/clean.cpp has no command in .* that can be read without a shell: an operator (;)" <<<"$out" ||
  fail "the operator is not named: $out"
grep -q "src/warns.cpp has no command in .* that can be read without a shell: an expansion (\$)" <<<"$out" ||
  fail "the expansion is not named: $out"

for made in INJECTED TICKED; do
  [ ! -e "$project/$made" ] && [ ! -e "$work/$made" ] || fail "the script ran a command of the path: $made exists"
done

[ "$failures" -eq 0 ] || exit 1
echo "release-warnings: all cases passed"
