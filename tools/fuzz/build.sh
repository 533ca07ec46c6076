#!/usr/bin/env bash
# Builds the fuzz harnesses (save file, save text, content file) with clang (libFuzzer, ASan,
# UBSan) and replays the seed corpus; `tools/fuzz/build.sh fuzz SECONDS` then fuzzes each harness for that long.
#   BUILD_DIR (default build/fuzz), CXX (default clang++-14; any other compiler builds replayers).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build/fuzz}"
cxx="${CXX:-clang++-14}"
cmake -S "$root/tools/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" -L fuzz --output-on-failure
if [[ "${1:-}" == "fuzz" ]]; then
  seconds="${2:-60}"
  for harness in save_file save_text content_file version_body; do
    work="$build/corpus-$harness"
    mkdir -p "$work"
    "$build/${harness}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      "$work" "$root/tools/fuzz/corpus/$harness"
  done
fi
