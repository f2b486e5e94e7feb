#!/bin/bash
# Compiles sources as the Release build does, with -Werror, and fails naming each one that warns.
# Each source's command is its own in the given build's compile_commands.json, with that build's
# optimisation, debug, sanitizer and -Wno-error options replaced by the Release build's -O3
# -DNDEBUG, run in its entry's folder. The file is read as JSON and each command is split into
# its arguments as a shell would split it, but without a shell (python3): nothing a command
# holds is expanded or run, so a clone whose path holds a space, a quote, "$", "$(…)" or
# backticks works as any other, and the compiler is started with those arguments directly. A
# source that the file has no command for, or whose command asks for a shell's expansion,
# fails, named as such. The objects go to a scratch folder; the compiler cache is used when
# there is one. Each --drop=<option> names one more option of the given build that the Release
# build has not (the sanitizer build's own warning options, cmake/Toolchain.cmake): it is left out.
# With --as-built each source is checked as the given build compiles it, its command as it stands
# but for -Werror and -fsyntax-only in place of the object: for the fuzz build, whose compiler
# (clang) gives every warning before it makes code (scripts/fuzz-warnings.sh).
# Usage: scripts/release-warnings.sh [--as-built] [--drop=<option>]... <compile_commands.json>
#        <source>...
set -u
dropped=()
as_built=0
while [ $# -gt 0 ]; do
  case $1 in
    --as-built) as_built=1 ;;
    --drop=*) dropped+=("${1#--drop=}") ;;
    *) break ;;
  esac
  shift
done
commands=${1:?usage: scripts/release-warnings.sh [--as-built] [--drop=<option>]... <compile_commands.json> <source>...}
shift
build_name="the Release build"
warn_text="warn in a Release compile"
if [ "$as_built" -eq 1 ]; then
  build_name="their build"
  warn_text="warn as their build compiles them"
fi
if [ ! -f "$commands" ]; then
  echo "release-warnings: $commands is missing" >&2
  exit 2
fi
root=$(pwd -P)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
launcher=()
command -v ccache >/dev/null && launcher=(ccache)

# The folder and the arguments of one source's command, each ended by a NUL. The file is read
# as JSON, so paths with spaces or quotes in them are found as CMake wrote them. A "command" is
# read as the build tool reads it (CMake writes each "$" of it as "$$") and split as a POSIX
# shell splits words: blanks separate them, single quotes keep everything, double quotes keep
# everything but a backslash before $ ` " \ or a line break, and a backslash elsewhere keeps the
# next character. An unquoted $ or backtick (an expansion), or an unquoted ; & | < > ( ) (an
# operator), is refused: such a command needs a shell, and none is used. "arguments" are taken
# as they stand. Fails with status 1 when the file lists no command for the source, 2 (and the
# reason on standard error) when its command cannot be read.
command_of() {
  python3 - "$commands" "$root/$1" <<'PY'
import json, os, sys

def words(line):
    out, word, i, n = [], None, 0, len(line)
    def refuse(what):
        raise ValueError(f"{what} at byte {i} of its command needs a shell, and none is used")
    while i < n:
        c = line[i]
        if c in " \t\n":
            if word is not None:
                out.append(word)
                word = None
            i += 1
            continue
        word = word or ""
        if c == "'":
            close = line.find("'", i + 1)
            if close < 0:
                refuse("an unclosed single quote")
            word += line[i + 1:close]
            i = close + 1
        elif c == '"':
            i += 1
            while i < n and line[i] != '"':
                if line[i] == "\\" and i + 1 < n and line[i + 1] in '$`"\\\n':
                    if line[i + 1] != "\n":
                        word += line[i + 1]
                    i += 2
                    continue
                if line[i] in "$`":
                    refuse(f"an expansion ({line[i]})")
                word += line[i]
                i += 1
            if i >= n:
                refuse("an unclosed double quote")
            i += 1
        elif c == "\\":
            if i + 1 < n and line[i + 1] != "\n":
                word += line[i + 1]
            i += 2
        elif c in "$`":
            refuse(f"an expansion ({c})")
        elif c in ";&|<>()":
            refuse(f"an operator ({c})")
        else:
            word += c
            i += 1
    if word is not None:
        out.append(word)
    return out

commands, source = sys.argv[1], os.path.realpath(sys.argv[2])
with open(commands, encoding="utf-8") as f:
    entries = json.load(f)
for entry in entries:
    directory = entry.get("directory", "")
    if os.path.realpath(os.path.join(directory, entry.get("file", ""))) != source:
        continue
    if "arguments" in entry:
        arguments = [str(a) for a in entry["arguments"]]
    else:
        try:
            arguments = words(entry.get("command", "").replace("$$", "$"))
        except ValueError as e:
            print(e, file=sys.stderr)
            sys.exit(2)
    if not arguments or any("\0" in a for a in [directory, *arguments]):
        print("its command is empty or holds a NUL", file=sys.stderr)
        sys.exit(2)
    sys.stdout.write("".join(a + "\0" for a in [directory, *arguments]))
    sys.exit(0)
sys.exit(1)
PY
}

is_dropped() {
  local option
  for option in "${dropped[@]}"; do
    [ "$1" = "$option" ] && return 0
  done
  return 1
}

# Status 3 when the source has no command it can read, 1 when it warns (or fails to compile).
compile() {
  local source="$1" n="$2" directory arg skip=0 status args=() found=()
  command_of "$source" >"$scratch/$n.command" 2>"$scratch/$n.why"
  status=$?
  if [ "$status" -eq 0 ]; then
    mapfile -d '' found <"$scratch/$n.command"
    [ "${#found[@]}" -ge 2 ] || status=2
  fi
  if [ "$status" -eq 1 ]; then
    echo "release-warnings: $source has no command in $commands" >"$scratch/$n.log"
    return 3
  elif [ "$status" -ne 0 ]; then
    echo "release-warnings: $source has no command in $commands that can be read without a shell: $(cat "$scratch/$n.why")" >"$scratch/$n.log"
    return 3
  fi
  directory=${found[0]}
  for arg in "${found[@]:1}"; do
    if [ "$skip" -eq 1 ]; then
      skip=0
      continue
    fi
    if [ "$arg" = -o ]; then
      skip=1
    elif [ "$as_built" -eq 0 ]; then
      case "$arg" in
        -O* | -g* | -fsanitize=* | -fno-sanitize-recover=* | -fno-omit-frame-pointer | -Wno-error=*) ;;
        *) is_dropped "$arg" || args+=("$arg") ;;
      esac
    else
      is_dropped "$arg" || args+=("$arg")
    fi
  done
  if [ "$as_built" -eq 1 ]; then
    (cd "$directory" && "${args[@]}" -Werror -fsyntax-only) >"$scratch/$n.log" 2>&1
  else
    (cd "$directory" &&
      "${launcher[@]}" "${args[@]}" -O3 -DNDEBUG -g0 -Werror -o "$scratch/$n.o") >"$scratch/$n.log" 2>&1
  fi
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
  echo "release-warnings: ${#failed[@]} of $n sources $warn_text: ${failed[*]}" >&2
fi
[ "${#missing[@]}" -eq 0 ] && [ "${#failed[@]}" -eq 0 ] || exit 1
echo "release-warnings: $n sources compile without a warning as $build_name compiles them"
