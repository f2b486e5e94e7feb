#!/bin/bash
# The fuzz build configures: every fuzz target's sources are where its CMakeLists.txt names them,
# so a source that moves fails here, in `make test`, and not at the next `make fuzz`. Every fuzz
# entry point of the tree is also a source of some target of that build, so a fuzz folder that
# no CMakeLists.txt adds any more, or a harness its CMakeLists.txt forgot, fails here too.
# Configuring compiles nothing of ours; the fuzzing compiler is used when it is installed, else
# the default.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compilers=()
if command -v clang-16 >/dev/null && command -v clang++-16 >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
fi
if ! out=$(cmake -S . -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" \
  -DTOVLEN_TESTS=OFF -DTOVLEN_FUZZ=ON 2>&1); then
  echo "FAIL: the fuzz build does not configure:"
  grep -v '^-- ' <<<"$out" | head -n 60
  exit 1
fi
list="$work/fuzz-targets.txt"
if [ ! -s "$list" ]; then
  echo "FAIL: the fuzz build lists no fuzz targets"
  exit 1
fi
sources="$work/fuzz-sources.txt"
if [ ! -s "$sources" ]; then
  echo "FAIL: the fuzz build lists no fuzz sources"
  exit 1
fi
# A fuzz entry point is a definition of the entry function (the test build's replay driver only
# declares it). Tracked files when this is a clone, else every file below the source folders.
entry_definition='LLVMFuzzerTestOneInput\(.*\) *\{'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  entries=$(git grep -l -E -e "$entry_definition" -- '*.cpp' '*.cc')
else
  entries=$(grep -rlE --include='*.cpp' --include='*.cc' --exclude-dir=build \
    -e "$entry_definition" .)
fi
root=$(pwd -P)
orphans=0
while read -r entry; do
  [ -n "$entry" ] || continue
  if ! grep -qxF "$root/${entry#./}" "$sources"; then
    echo "FAIL: $entry is a fuzz entry point that no fuzz target builds"
    orphans=$((orphans + 1))
  fi
done <<<"$entries"
[ "$orphans" -eq 0 ] || exit 1
echo "fuzz build: $(grep -c . "$list") fuzz targets configure, every fuzz entry point built"
