#!/usr/bin/env bash
# Builds and runs the game: a window when there is a display, otherwise a headless match that
# prints its progress. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release brindle
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/release/brindle play "$@"
else
  exec build/release/brindle sim --level 1 --seed 1 --policy greedy --progress "$@"
fi
