#!/usr/bin/env bash
# Checks that every tracked C and C++ source keeps the root .clang-format; lists the files that
# drifted and fails when there is any. Set HOST_FORMAT_CHECK=off to skip the check.
#   tools/format-check.sh          check the whole tree
#   tools/format-check.sh FILE...  check only these files
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${HOST_FORMAT_CHECK:-on}" = off ]; then
  echo "format check skipped (HOST_FORMAT_CHECK=off)"
  exit 0
fi
if ! command -v clang-format >/dev/null; then
  echo "format check: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
fi

# One clang-format process per batch of files, batches on every core: starting clang-format costs
# more than checking a file, so one process per file took minutes. Each drifted file is named by
# its first violation on standard error.
jobs=${HOST_FORMAT_JOBS:-$(nproc)}
report=$(printf '%s\0' "${files[@]}" |
           xargs -0 -n 64 -P "$jobs" clang-format --dry-run --Werror --ferror-limit=1 2>&1 >/dev/null) && status=0 || status=$?
mapfile -t drifted < <(sed -n -E 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ "$status" -ne 0 ] && [ ${#drifted[@]} -eq 0 ]; then
  echo "format check: clang-format failed:" >&2
  printf '%s\n' "$report" >&2
  exit 1
fi

if [ ${#drifted[@]} -gt 0 ]; then
  echo "format check: ${#drifted[@]} file(s) differ from .clang-format (run clang-format -i on them):" >&2
  printf '  %s\n' "${drifted[@]}" >&2
  exit 1
fi
echo "format check: ${#files[@]} file(s) formatted"
