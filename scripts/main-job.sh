#!/usr/bin/env bash
# The main job of `make run`: shows what the tool offers.
set -euo pipefail
cli="$1"
"$cli" --help
