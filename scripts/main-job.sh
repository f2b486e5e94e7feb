#!/usr/bin/env bash
# The main job of `make run`: shows what the tool offers, then creates a starter game in a
# temporary folder and checks it.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
"$cli" --help
"$cli" init "$work/game" --starter obby
"$cli" check "$work/game"
