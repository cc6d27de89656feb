#!/usr/bin/env bash
# check_format.sh - fails when a C++ file of ours differs from what clang-format (with the
# checked-in .clang-format) makes of it, and names the files. Run by CI.
#   tools/check_format.sh          check
#   tools/check_format.sh --fix    reformat the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if (( ${#bad[@]} )); then
  echo "check_format: not clang-format clean (fix: bash tools/check_format.sh --fix):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "check_format: ${#files[@]} files clean"
