#!/bin/bash
# Runs every fuzz target of a fuzz build for a few seconds, each over its seed corpus when it
# has one (the list that CMake writes, fuzz-targets.txt). New inputs go to a scratch corpus, never
# into the seed folders; a crash's input is kept in <build>/fuzz-artifacts/. Fails when any
# target fails, naming each.
# Usage: scripts/run-fuzz.sh <build folder> [seconds per target, default 5]
set -u
build=${1:?usage: scripts/run-fuzz.sh <build folder> [seconds per target]}
seconds=${2:-5}
list="$build/fuzz-targets.txt"
if [ ! -f "$list" ]; then
  echo "run-fuzz: $list is missing: configure $build with -DTOVLEN_FUZZ=ON" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
ran=0
failed=()
while IFS='|' read -r program seeds; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=30 -artifact_prefix="$artifacts/$name-" "$corpus")
  [ -n "$seeds" ] && args+=("$seeds")
  ran=$((ran + 1))
  if "$program" "${args[@]}" >"$scratch/$name.log" 2>&1; then
    echo "ok    $name"
  else
    echo "FAIL  $name"
    tail -n 40 "$scratch/$name.log"
    failed+=("$name")
  fi
done <"$list"
if [ "$ran" -eq 0 ]; then
  echo "run-fuzz: $list names no fuzz target" >&2
  exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "run-fuzz: ${#failed[@]} of $ran fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzz: all $ran fuzz targets ran ${seconds} s each"
