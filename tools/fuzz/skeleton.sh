#!/usr/bin/env bash
# Fuzzes the skeleton JSON reader and the atlas reader with clang's libFuzzer under ASan and UBSan, for a
# bounded time, seeded with the test fixtures. Usage: skeleton.sh SCRATCH_BUILD_ROOT [compile|fuzz] (the steps as
# in loaders.sh). Exits non-zero on a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?usage: skeleton.sh SCRATCH_BUILD_ROOT [compile|fuzz]}/skeleton
step=${2:-all}
seconds=${SKELETON_FUZZ_SECONDS:-30}  # per target
cxx=$(command -v clang++-14 || command -v clang++)
mkdir -p "$out"

# The runtime's own units: everything in the folder that does not use the engine.
mapfile -t sources < <(grep -L -E '#include "(cocos2d|2d/|base/|renderer/|platform/)' "$root"/skeletal-animation/*.cpp)
flags=(-std=c++20 -g1 -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -I"$root")
# Built once, on every core, for both targets, several sources to a translation unit.
jobs=${SKELETON_FUZZ_JOBS:-$(nproc)}
source "$root/tools/fuzz/common/compile_in_batches.sh"
if [ "$step" != fuzz ]; then
  rm -rf "$out/obj" && mkdir -p "$out/obj"
  compile_in_batches "$out/obj" "$jobs" "" "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -- "${sources[@]}"
fi
[ "$step" = compile ] && exit 0

fixtures=$root/tests/skeletal-animation/fixtures
link_one() {  # target
  "$cxx" "${flags[@]}" $(fuzz_link_flags) -fsanitize=fuzzer "$root/tests/skeletal-animation/fuzz/fuzz_$1.cpp" "$out"/obj/*.o \
    -o "$out/fuzz_$1"
}
fuzz_one() {  # target
  local target=$1 corpus=$out/corpus_$1 dict=$root/tests/skeletal-animation/fuzz/$1.dict extra=()
  rm -rf "$corpus" && mkdir -p "$corpus"
  if [ "$target" = atlas ]; then cp "$fixtures"/*.atlas "$corpus"/; else cp "$fixtures"/*.json "$corpus"/; fi
  [ -f "$dict" ] && extra=(-dict="$dict")
  echo "-- fuzzing $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$out/fuzz_$target" "${extra[@]}" -max_total_time="$seconds" -max_len=16384 \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$out/crash_${target}_" -print_final_stats=0 "$corpus" \
    2>"$out/fuzz_$target.log"; then
    echo "-- $target found a fault:"
    tail -n 60 "$out/fuzz_$target.log"
    return 1
  fi
  echo "-- $target: $(tail -n 2 "$out/fuzz_$target.log" | tr '\n' ' ')"
}
in_parallel "$jobs" link_one skeleton_json atlas
in_parallel "$jobs" fuzz_one skeleton_json atlas
