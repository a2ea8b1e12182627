# Sourced by the fuzz scripts. compile_in_batches OBJ_DIR JOBS ALONE COMPILER... -- SOURCE...
# compiles the sources several of a folder to a translation unit, up to eight, as the libraries'
# unity builds do (their headers are parsed once per unit), JOBS compilers at a time, into
# OBJ_DIR/unit_N.o. The sources named in ALONE (space-separated), whose file-local names clash with
# their neighbours', compile alone. Sources are absolute paths.
compile_in_batches() {
  local dir=$1 jobs=$2 alone=" $3 " compiler=() source batch="" folder="" count=0 running=0 n=0 unit
  shift 3
  while [ "$1" != -- ]; do compiler+=("$1"); shift; done
  shift
  local batches=()
  for source in "$@"; do
    if [[ "$alone" == *" $source "* ]]; then batches+=("$source"); continue; fi
    if [[ "$(dirname "$source")" != "$folder" || $count -ge 8 ]]; then
      [ -n "$batch" ] && batches+=("$batch")
      batch="" folder=$(dirname "$source") count=0
    fi
    batch+="$source " count=$((count + 1))
  done
  [ -n "$batch" ] && batches+=("$batch")
  for batch in "${batches[@]}"; do
    unit=$dir/unit_$((n++)).cpp
    for source in $batch; do echo "#include \"$source\""; done >"$unit"
    "${compiler[@]}" -c "$unit" -o "${unit%.cpp}.o" &
    if ((++running >= jobs)); then wait -n; running=$((running - 1)); fi
  done
  while ((running > 0)); do wait -n; running=$((running - 1)); done
}

# The linker flag of LLVM's linker where it is installed (it links the fuzzers several times faster).
fuzz_link_flags() {
  if command -v ld.lld >/dev/null; then echo -fuse-ld=lld; fi
}

# in_parallel JOBS COMMAND ITEM... runs COMMAND ITEM for each item, JOBS at a time, and answers
# non-zero, once every run has ended, if any of them did. The fuzz scripts link their targets and
# then fuzz them this way: each target keeps its fixed time and a core of its own, so the fuzzing
# takes the targets' time divided by JOBS.
in_parallel() {
  local jobs=$1 command=$2 item failed=0 running=0
  shift 2
  for item in "$@"; do
    "$command" "$item" &
    if ((++running >= jobs)); then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
  done
  return $failed
}
