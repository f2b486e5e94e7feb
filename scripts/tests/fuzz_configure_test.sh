#!/bin/bash
# The fuzz build configures: every fuzz target's sources are where its CMakeLists.txt names them,
# so a source that moves fails here, in `make test`, and not at the next `make fuzz`. Configuring
# compiles nothing of ours; the fuzzing compiler is used when it is installed, else the default.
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
echo "fuzz build: $(grep -c . "$list") fuzz targets configure"
