#!/bin/bash
# Checks sources as the fuzz build of `make fuzz` compiles them, with -Werror, and fails naming
# each one that warns: the fuzz build is configured, never built, in a scratch folder
# (scripts/configure-fuzz.sh), and each source is checked with its command from that build's
# compile_commands.json (scripts/release-warnings.sh --as-built; clang gives every warning before
# it makes code, so a syntax check shows them all).
# Usage: scripts/fuzz-warnings.sh <source, from the project root>...
set -u
if ! command -v clang++-16 >/dev/null || ! command -v clang-16 >/dev/null; then
  echo "fuzz-warnings: clang-16 is missing (scripts/install-deps.sh --test installs it)" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! out=$(bash scripts/configure-fuzz.sh "$scratch/build" 2>&1); then
  echo "fuzz-warnings: the fuzz build does not configure:"
  grep -v '^-- ' <<<"$out" | head -n 60
  exit 1
fi
bash scripts/release-warnings.sh --as-built "$scratch/build/compile_commands.json" "$@"
