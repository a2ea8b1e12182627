#!/usr/bin/env bash
# Line and function coverage of the suite, with clang's source-based coverage. Not part of CI.
#   tools/coverage.sh [summary-file]
# configures build-cov/ (Debug at -O1, HOST_COVERAGE, no benchmarks, no sanitizers), builds it, runs
# ctest there with every process writing its own profile (build-cov/profiles/), merges them, and
# writes build-cov/coverage/ : summary.txt (per-file line and function coverage of the project's
# sources), never-run.txt (every function no test ran, largest first: file:line, lines, name) and
# folders.txt (line coverage per folder); summary-file, when given, gets the totals and folders.txt.
# JOBS (default 3) sets the build's and ctest's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
dir=$here/build-cov
jobs=${JOBS:-3}

cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DHOST_COVERAGE=ON -DHOST_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 >/dev/null
cmake --build "$dir" -j "$jobs"

rm -rf "$dir/profiles" "$dir/coverage"
mkdir -p "$dir/profiles" "$dir/coverage"
# %p: one file per process (tests start luarun, the player and helpers of their own).
LLVM_PROFILE_FILE="$dir/profiles/%p.profraw" ctest --test-dir "$dir" -j "$jobs" --output-on-failure \
  >"$dir/coverage/ctest.log" 2>&1 || echo "coverage: some tests failed (see $dir/coverage/ctest.log)" >&2
tail -n 3 "$dir/coverage/ctest.log"

llvm-profdata-14 merge -sparse "$dir"/profiles/*.profraw -o "$dir/coverage/merged.profdata"

# Every program and shared library of the tree that carries coverage data: the code is counted
# wherever it was linked.
objects=()
while IFS= read -r file; do
  if llvm-readelf-14 -S "$file" 2>/dev/null | grep -q __llvm_covfun; then
    objects+=(-object "$file")
  fi
done < <(find "$dir/bin" "$dir/lib" -type f \( -perm -u+x -o -name '*.so' \) ! -name '*.a' | sort)
[ ${#objects[@]} -gt 0 ] || { echo "coverage: no programs in $dir" >&2; exit 1; }

# Only the project's own sources; its tests, the generated bindings and tools are left out.
ignore='(^|/)(tests|build-cov|bench|tools)/|^/usr/'
# An inline function that one program never emits carries an empty record there; llvm-cov warns of
# it ("functions have mismatched data") and counts the function from the programs that emit it.
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$dir/coverage/merged.profdata" \
  -ignore-filename-regex="$ignore" >"$dir/coverage/summary.txt"
llvm-cov-14 export "${objects[@]:1}" -instr-profile="$dir/coverage/merged.profdata" \
  -ignore-filename-regex="$ignore" -skip-expansions >"$dir/coverage/export.json"
luajit "$here/tools/coverage_report.lua" "$here/" "$dir/coverage/export.json" "$dir/coverage"
rm "$dir/coverage/export.json"
echo "coverage: $dir/coverage/summary.txt, never-run.txt and folders.txt"
if [ $# -gt 0 ]; then
  { sed -n '$p' "$dir/coverage/summary.txt"; echo; cat "$dir/coverage/folders.txt"; } >"$1"
fi
