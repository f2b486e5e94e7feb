#!/bin/bash
# Compiles sources as the Release build does, with -Werror, and fails naming each one that warns.
# Each source's command is its own in the given build's compile_commands.json, with that build's
# optimisation, debug, sanitizer and -Wno-error options replaced by the Release build's -O3
# -DNDEBUG. The objects go to a scratch folder; the compiler cache is used when there is one.
# Usage: scripts/release-warnings.sh <compile_commands.json> <source, from the project root>...
set -u
commands=${1:?usage: scripts/release-warnings.sh <compile_commands.json> <source>...}
shift
if [ ! -f "$commands" ]; then
  echo "release-warnings: $commands is missing" >&2
  exit 2
fi
root=$(pwd -P)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
launcher=()
command -v ccache >/dev/null && launcher=(ccache)

# The command of one source, as compile_commands.json gives it (JSON escapes undone).
command_of() {
  grep -F -- "-c $root/$1\"" "$commands" | head -n 1 |
    sed -E 's/^[[:space:]]*"command": "//; s/",?[[:space:]]*$//; s/\\"/"/g; s/\\\\/\\/g'
}

compile() {
  local source="$1" n="$2" line arg skip=0 args=()
  line=$(command_of "$source")
  if [ -z "$line" ]; then
    echo "release-warnings: $source has no command in $commands" >"$scratch/$n.log"
    return 1
  fi
  eval "set -- $line"
  for arg in "$@"; do
    if [ "$skip" -eq 1 ]; then
      skip=0
      continue
    fi
    case "$arg" in
      -o) skip=1 ;;
      -O* | -g* | -fsanitize=* | -fno-sanitize-recover=* | -fno-omit-frame-pointer | -Wno-error=*) ;;
      *) args+=("$arg") ;;
    esac
  done
  (cd "$(dirname "$commands")" &&
    "${launcher[@]}" "${args[@]}" -O3 -DNDEBUG -g0 -Werror -o "$scratch/$n.o") >"$scratch/$n.log" 2>&1
}

n=0
pids=()
sources=()
for source in "$@"; do
  compile "$source" "$n" &
  pids+=($!)
  sources+=("$source")
  n=$((n + 1))
done
failed=()
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    cat "$scratch/$i.log"
    failed+=("${sources[$i]}")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "release-warnings: ${#failed[@]} of $n sources warn in a Release compile: ${failed[*]}" >&2
  exit 1
fi
echo "release-warnings: $n sources compile without a warning as the Release build compiles them"
