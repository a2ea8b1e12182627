#!/usr/bin/env bash
# Runs the ctest entries whose names match a regular expression under valgrind's memcheck, with
# the suppressions of tools/valgrind.supp, and lists each entry's verdict. Not part of CI.
#   tools/memcheck.sh [-j N] [-b BUILD_DIR] REGEX
# The build tree (default build-vg) is best configured without sanitizers and with debug
# information, for example:
#   cmake -S . -B build-vg -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOST_BENCHMARKS=OFF \
#     -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g"
# Each entry runs as ctest runs it (command, working folder, environment), with HOST_HEADLESS=1,
# and the first program of the build tree on its command line (a test program, luarun, the
# player) runs under valgrind (the programs it starts do not: MEMCHECK_OPTIONS=--trace-children=yes
# follows them, slowing each to valgrind's pace too). The logs go to
# BUILD_DIR/memcheck/NAME.PID.log. An entry fails when valgrind reports an error (exit 99) or when
# the test itself fails: valgrind makes the programs 20 to 50 times slower, so a test that counts
# on a helper's timing (the desktop tests under Xvfb) may fail for that alone, and so does a test
# that a program fails to start (valgrind runs posix_spawn's child as a fork, whose exec failure
# the parent never hears of: the spawn answers success), and one whose results rest on long double
# arithmetic (valgrind computes it with 64 bits: SQLite reads some real literals one bit apart,
# extensions_lua_lsqlite3_interface). Extra valgrind options come from
# MEMCHECK_OPTIONS (for example --leak-check=full), the time limit of one entry from
# MEMCHECK_TIMEOUT (seconds, default 3600).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

jobs=3
build=$root/build-vg
while getopts "j:b:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ]; then
  echo "usage: tools/memcheck.sh [-j N] [-b BUILD_DIR] REGEX" >&2
  exit 2
fi
for tool in valgrind jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "memcheck: $tool is not installed (apt-get install valgrind jq)" >&2
    exit 1
  fi
done

logs=$build/memcheck
mkdir -p "$logs"
tests=$(mktemp "$logs/tests.XXXXXX.json")
trap 'rm -f "$tests"' EXIT
ctest --test-dir "$build" -R "$1" --show-only=json-v1 >"$tests"
count=$(jq '.tests | length' "$tests")
if [ "$count" -eq 0 ]; then
  echo "memcheck: no test matches $1" >&2
  exit 1
fi

# One entry: its command with the first program of the build tree replaced by a wrapper that
# starts it under valgrind (a shell script that calls the program through "$0" or "$1" then
# reaches valgrind too).
run_one() {
  local index=$1 name dir wrapper
  local -a command env
  name=$(jq -r ".tests[$index].name" "$tests")
  dir=$(jq -r ".tests[$index].properties[]? | select(.name == \"WORKING_DIRECTORY\") | .value" "$tests")
  mapfile -t command < <(jq -r ".tests[$index].command[]" "$tests")
  mapfile -t env < <(jq -r ".tests[$index].properties[]? | select(.name == \"ENVIRONMENT\") | .value[]" "$tests")
  rm -f "$logs/$name".*.log
  wrapper=$logs/$name.wrapper
  local i
  for i in "${!command[@]}"; do
    if [[ ${command[$i]} == "$build"/bin/* ]]; then
      cat >"$wrapper" <<EOF
#!/bin/sh
exec valgrind --error-exitcode=99 --track-origins=yes --num-callers=30 \\
  --suppressions="$root/tools/valgrind.supp" --log-file="$logs/$name.%p.log" \\
  ${MEMCHECK_OPTIONS:-} "${command[$i]}" "\$@"
EOF
      chmod +x "$wrapper"
      command[i]=$wrapper
      break
    fi
  done
  local status=0
  (cd "${dir:-$build}" && env "${env[@]}" HOST_HEADLESS=1 \
     timeout "${MEMCHECK_TIMEOUT:-3600}" "${command[@]}") >"$logs/$name.out" 2>&1 || status=$?
  local errors
  errors=$(cat "$logs/$name".*.log 2>/dev/null |
             sed -n -E 's/.*ERROR SUMMARY: ([0-9]+) errors.*/\1/p' | awk '{ s += $1 } END { print s + 0 }')
  local skip pass
  skip=$(jq -r ".tests[$index].properties[]? | select(.name == \"SKIP_RETURN_CODE\") | .value" "$tests")
  pass=$(jq -r ".tests[$index].properties[]? | select(.name == \"PASS_REGULAR_EXPRESSION\") | .value[]" "$tests")
  if [ -n "$pass" ] && [ "$status" -ne 99 ]; then
    # ctest judges such an entry by its output alone.
    grep -q -E -- "$pass" "$logs/$name.out" && status=0 || status=1
  fi
  if [ "$errors" -eq 0 ] && [ -n "$skip" ] && [ "$status" -eq "$skip" ]; then
    echo "skipped $name"
  elif [ "$status" -eq 0 ] && [ "$errors" -eq 0 ]; then
    echo "ok      $name"
  else
    echo "FAILED  $name (exit $status, $errors valgrind errors; $logs/$name.*)"
  fi
}

export -f run_one
export tests build root logs MEMCHECK_OPTIONS MEMCHECK_TIMEOUT
results=$(seq 0 $((count - 1)) | xargs -P "$jobs" -I{} bash -c 'run_one {}')
sort -k2 <<<"$results"
failed=$(grep -c '^FAILED' <<<"$results" || true)
skipped=$(grep -c '^skipped' <<<"$results" || true)
echo "$((count - failed - skipped)) passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
