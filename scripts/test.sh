#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [PRESET] (release by default).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
bash scripts/build.sh "$preset"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs"
