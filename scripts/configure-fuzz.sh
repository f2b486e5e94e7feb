#!/bin/bash
# Configures the fuzz build of `make fuzz` in a folder: clang 16 (the first that compiles
# libstdc++ 12's <expected>, though it still reports the older concepts level that the header
# checks for), RelWithDebInfo, every fuzz target and no tests. The Makefile and the test
# fuzz_warnings (scripts/fuzz-warnings.sh) configure it through this one script.
# Usage: scripts/configure-fuzz.sh <build folder>
set -u
build=${1:?usage: scripts/configure-fuzz.sh <build folder>}
exec cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  "-DCMAKE_CXX_FLAGS=-D__cpp_concepts=202002L -Wno-macro-redefined" \
  -DTOVLEN_TESTS=OFF -DTOVLEN_FUZZ=ON
