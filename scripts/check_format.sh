#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format. Lists the files that differ and
# exits 1 when there is any; with --fix, formats them in place instead.
# scripts/test.sh runs this check first, unless ZARN_CHECK_FORMAT=0 is set.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "check_format: $CLANG_FORMAT is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'cli/*.h' 'cli/*.cpp' 'tools/*.h' 'tools/*.cpp' \
  'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
if [ "${1:-}" = "--fix" ]; then
  "$CLANG_FORMAT" -i --style=file "${files[@]}"
  exit 0
fi
differ=0
for f in "${files[@]}"; do
  if ! "$CLANG_FORMAT" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    differ=1
  fi
done
if [ "$differ" -ne 0 ]; then
  echo "Run scripts/check_format.sh --fix to format them." >&2
fi
exit "$differ"
