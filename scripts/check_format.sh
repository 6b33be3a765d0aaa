#!/usr/bin/env bash
# Lists the C++ files that clang-format (Debian's clang-format 14, with
# .clang-format) would change, and fails when there are any. With --fix, formats
# them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "clang-format is not installed (apt-get install clang-format-14)" >&2; exit 2; }
fix=false
[ "${1:-}" = "--fix" ] && fix=true
unformatted=0
while IFS= read -r file; do
  if $fix; then
    "$format" -i --style=file "$file"
  elif ! "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "$file"
    unformatted=$((unformatted + 1))
  fi
done < <(git ls-files '*.cpp' '*.h')
if [ "$unformatted" -gt 0 ]; then
  echo "$unformatted files are not formatted; bash scripts/check_format.sh --fix formats them" >&2
  exit 1
fi
