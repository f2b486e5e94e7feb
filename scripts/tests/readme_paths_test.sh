#!/bin/bash
# Every path that README.md and bench/README.md name in backticks is in the tree. A relative path
# is looked for under the folder its text is about (the Layout item's library folder, the
# Extending paragraph's folder) and the folders above it, and else anywhere in that library's home.
# `<name>` stands for every starter and `<stem>` for every starter's name without "-2d": each
# must be there; another placeholder (`<block>`, `<thing>`, ...) for at least one name. Also
# every row of the benchmark table names a folder under bench/ that adds its program.
set -u
root=$(pwd -P)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Names the READMEs give of things outside the tree: a game folder's and a test run's files, the
# user's config, the build folders.
outside() {
  case "$1" in
    build/* | types/* | runs/* | shots/ | world.json | report.html | events.jsonl) return 0 ;;
  esac
  return 1
}

starters=()
for dir in apps/cli/commands/local/starters/*/; do starters+=("$(basename "$dir")"); done
[ "${#starters[@]}" -gt 0 ] || fail "no starters found under apps/cli/commands/local/starters/"

# "<base>\t<token>" for every backticked span on one line that looks like a path or a file name.
tokens() {
  awk -v file="$1" '
    /^## / { section = $0; base = "" }
    section == "## Layout" && match($0, /^- `[^`]+`/) { base = substr($0, 4, RLENGTH - 4) }
    section == "## Extending it" && /^\*\*/ {
      base = ""
      if (match($0, /^\*\*[^*]+\*\* \(`[^`]+`\)/)) {
        head = substr($0, 1, RLENGTH)
        sub(/^[^`]*`/, "", head); sub(/`.*$/, "", head); base = head
      }
    }
    {
      line = $0
      while (match(line, /`[^`]+`/)) {
        token = substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
        if (token ~ /^[A-Za-z0-9_<>*-][A-Za-z0-9_.<>*-]*(\/[A-Za-z0-9_.<>*-]+)*\/?$/ &&
            (token ~ /\// || token ~ /\.(h|cpp|inc|txt|luau|sh|md|json|toml|html|cmake)$/))
          printf "%s\t%s\n", base, token
      }
    }' "$1"
}

# Whether the path (a shell pattern; a file's name may leave out its extension) is under the base
# or a folder above it, or anywhere below the base's home (its first two folders: the library's
# home, `morva/morva-blocks` for `morva/morva-blocks/live`).
found() {
  local base="${1%/}" path="${2%/}" dir home
  dir="$base"
  while :; do
    compgen -G "$root/${dir:+$dir/}$path" >/dev/null && return 0
    compgen -G "$root/${dir:+$dir/}$path.*" >/dev/null && return 0
    [ -n "$dir" ] || break
    case "$dir" in */*) dir="${dir%/*}" ;; *) dir="" ;; esac
  done
  [ -n "$base" ] || return 1
  home=$(cut -d/ -f1-2 <<<"$base")
  [ -n "$(find "$root/$home" -path "*/$path" -print -quit 2>/dev/null)" ]
}

check() {
  local readme="$1" base="$2" token="$3" name each
  outside "$token" && return
  if [[ "$token" == *"<name>"* || "$token" == *"<stem>"* ]]; then
    for name in "${starters[@]}"; do
      each="${token//<name>/$name}"
      each="${each//<stem>/${name%-2d}}"
      found "$base" "${each//<*>/*}" || fail "$readme names $token, but $each is not there"
    done
  elif ! found "$base" "$(sed 's/<[^>]*>/*/g' <<<"$token")"; then
    fail "$readme names $token${base:+ (under $base)}, which is not there"
  fi
}

for readme in README.md bench/README.md; do
  while IFS=$'\t' read -r base token; do
    check "$readme" "$base" "$token"
  done < <(tokens "$readme")
done

# The benchmark table: "| `bench_<program>` (<folder>) | ...".
while read -r program folder; do
  if [ ! -f "bench/$folder/CMakeLists.txt" ]; then
    fail "bench/README.md lists $program in bench/$folder/, which is not a bench folder"
  elif ! grep -q "\b$program\b" "bench/$folder/CMakeLists.txt"; then
    fail "bench/README.md lists $program in bench/$folder/, whose CMakeLists.txt does not add it"
  fi
done < <(sed -nE 's/^\| `(bench_[a-z0-9_]+)` \(([a-z0-9_]+)\).*/\1 \2/p' bench/README.md)

[ "$failures" -eq 0 ] || exit 1
echo "readme paths: every named path is in the tree"
