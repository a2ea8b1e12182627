#!/usr/bin/env bash
# One entry point for set-up, build, run and test.
#   ./build.sh run   installs what is missing, builds into build/, runs the player on sample/
#   ./build.sh test  installs what is missing, checks the format (tools/format-check.sh), builds
#                    into build/, runs every test with ctest,
#                    then the same suite built with ASan and UBSan into build/asan/, then the fuzzers
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
jobs=$(nproc)

configure_and_build() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# Runs a phase and reports its time, so a log shows where the time of the command goes.
timed() {  # name, command...
  local name=$1 start=$SECONDS; shift
  "$@"
  echo "== $name took $((SECONDS - start)) s"
}

tools/setup.sh

case "${1:-}" in
  run)
    configure_and_build build
    exec build/bin/player -workdir "$here/sample"
    ;;
  test)
    # The fuzzers' objects compile from the start at the lowest priority, on the cycles the other
    # phases leave idle (a configure step, a link reading its inputs, a test waiting for a frame or
    # a server); the fuzz phase waits for what is left of them.
    mkdir -p build/fuzz
    fuzz_compile_log=$here/build/fuzz/compile.log
    (for fuzz in tools/fuzz/*.sh; do nice -n 19 bash "$fuzz" "$here/build/fuzz" compile || exit 1; done) \
      >"$fuzz_compile_log" 2>&1 &
    fuzz_compile=$!
    trap 'kill "$fuzz_compile" 2>/dev/null || true' EXIT
    timed "format check" tools/format-check.sh
    # Optimised as the benchmarks are, without debug information: a quarter less compile time.
    timed "release build" configure_and_build build -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
    timed "release tests" ctest --test-dir build --output-on-failure -j "$jobs"
    echo "== sanitizer build (ASan + UBSan)"
    # Line tables only: reports keep file and line, compiles and links are lighter than with -g.
    # Built by clang where it is installed (the fuzzers' compiler): its instrumented units compile
    # in about 60 % of g++'s time.
    sanitizer_compilers=()
    if command -v clang-14 >/dev/null && command -v clang++-14 >/dev/null; then
      sanitizer_compilers=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
    fi
    timed "sanitizer build" configure_and_build build/asan -DHOST_SANITIZE=ON -DHOST_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 "${sanitizer_compilers[@]}"
    # intercept_tls_get_addr=0: this sanitizer runtime misreads glibc 2.36's dynamic TLS slots (of
    # the GL driver's libraries) and its leak check then crashes at exit, depending on the memory
    # layout; the TLS blocks are still scanned through the threads' own TLS.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
      timed "sanitizer tests" ctest --test-dir build/asan --output-on-failure -j "$jobs"
    start=$SECONDS
    wait "$fuzz_compile" || { cat "$fuzz_compile_log"; exit 1; }
    trap - EXIT
    echo "== fuzzers' compile, what the tests left of it, took $((SECONDS - start)) s"
    for fuzz in tools/fuzz/*.sh; do
      echo "== $fuzz"
      timed "$fuzz" bash "$fuzz" "$here/build/fuzz" fuzz
    done
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
