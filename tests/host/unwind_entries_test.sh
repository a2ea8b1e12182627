#!/usr/bin/env bash
# No unwind entry of the given programs covers zero bytes: the unwinder's lookup can take such an
# entry for the code of the function placed at the same address, and a Lua error unwinding through
# that function then ends the process instead of reaching the script's pcall.
set -euo pipefail
command -v readelf >/dev/null || { echo "readelf is not installed"; exit 77; }
status=0
for program in "$@"; do
  empty=$(readelf --debug-dump=frames "$program" | grep -E ' FDE .* pc=([0-9a-f]+)\.\.\1$' || true)
  if [ -n "$empty" ]; then
    echo "$program: unwind entries of length 0:"
    echo "$empty"
    status=1
  fi
done
exit $status
