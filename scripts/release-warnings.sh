#!/bin/bash
# Compiles sources as the Release build does, with -Werror, and fails naming each one that warns.
# Each source's command is its own in the given build's compile_commands.json, with that build's
# optimisation, debug, sanitizer and -Wno-error options replaced by the Release build's -O3
# -DNDEBUG, run in its entry's folder. The file is read as JSON (python3), so a clone whose path
# holds a space or a quote works as any other. A source that the file has no command for fails,
# named as such. The objects go to a scratch folder; the compiler cache is used when there is one.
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

# The folder and the command of one source, as compile_commands.json gives them (read as JSON,
# so paths with spaces or quotes in them are found as CMake wrote them), each ended by a NUL.
# Fails when the file lists no command for the source.
command_of() {
  python3 - "$commands" "$root/$1" <<'PY'
import json, os, shlex, sys
commands, source = sys.argv[1], os.path.realpath(sys.argv[2])
with open(commands, encoding="utf-8") as f:
    entries = json.load(f)
for entry in entries:
    directory = entry.get("directory", "")
    if os.path.realpath(os.path.join(directory, entry.get("file", ""))) != source:
        continue
    command = entry.get("command")
    if command is None:
        command = shlex.join(entry.get("arguments", []))
    sys.stdout.write(directory + "\0" + command + "\0")
    sys.exit(0)
sys.exit(1)
PY
}

# Status 3 when the source has no command, 1 when it warns (or fails to compile).
compile() {
  local source="$1" n="$2" directory line arg skip=0 args=() found=()
  if ! command_of "$source" >"$scratch/$n.command" ||
    ! mapfile -d '' found <"$scratch/$n.command" || [ "${#found[@]}" -ne 2 ]; then
    echo "release-warnings: $source has no command in $commands" >"$scratch/$n.log"
    return 3
  fi
  directory=${found[0]}
  line=${found[1]}
  # The command is a shell command line, as CMake quotes it.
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
  (cd "$directory" &&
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
missing=()
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"
  status=$?
  [ "$status" -eq 0 ] && continue
  cat "$scratch/$i.log"
  if [ "$status" -eq 3 ]; then
    missing+=("${sources[$i]}")
  else
    failed+=("${sources[$i]}")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "release-warnings: ${#missing[@]} of $n sources have no command in $commands: ${missing[*]}" >&2
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "release-warnings: ${#failed[@]} of $n sources warn in a Release compile: ${failed[*]}" >&2
fi
[ "${#missing[@]}" -eq 0 ] && [ "${#failed[@]}" -eq 0 ] || exit 1
echo "release-warnings: $n sources compile without a warning as the Release build compiles them"
