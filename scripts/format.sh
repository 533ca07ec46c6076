#!/usr/bin/env bash
# Formats the C++ sources; with --check it only reports files that are not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | grep -v '^build')
if [[ "${1:-}" == "--check" ]]; then
  "$fmt" --dry-run -Werror "${files[@]}"
  echo "format check: ${#files[@]} files clean"
else
  "$fmt" -i "${files[@]}"
fi
