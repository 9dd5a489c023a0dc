#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz and runs each
# for the given number of seconds (default 60), one after the other.
#
#   fuzz/run.sh [seconds]
#
# The checked-in seeds under fuzz/corpus/<target>/ are read but never written;
# what a run discovers goes to build-fuzz/corpus/<target>/ and is kept for the
# next run, and a crashing input is saved as build-fuzz/artifacts/<target>-*.
# A crash makes the script fail.
#
# For a longer run, give more seconds, or run one fuzzer yourself after a run
# of this script has built it, e.g. for an hour at low priority:
#   nice build-fuzz/fuzz/pipeline_fuzzer -max_len=4096 -max_total_time=3600 \
#     build-fuzz/corpus/pipeline_fuzzer fuzz/corpus/pipeline_fuzzer
# (-jobs=N -workers=N runs N copies in parallel.) Replay one input with
#   build-fuzz/fuzz/<target> <file>
# and add inputs worth keeping to fuzz/corpus/<target>/, small ones only.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<EOF
usage: fuzz/run.sh [SECONDS]

Builds the fuzz targets with clang and libFuzzer in build-fuzz and fuzzes
each for SECONDS (a whole number, 1 or more; default 60), one after the
other. A crash fails the run and leaves its input in build-fuzz/artifacts/.
  -h, --help  print this and exit
EOF
}
case ${1:-} in
  -h | --help) usage; exit 0 ;;
esac
if [ $# -gt 1 ] || { [ $# -eq 1 ] && ! [[ $1 =~ ^[1-9][0-9]*$ ]]; }; then
  echo "fuzz/run.sh: expected one number of seconds, got: $*" >&2
  usage >&2
  exit 2
fi
seconds=${1:-60}
build=build-fuzz

CXX=clang++ cmake -S . -B "$build" -DZEB_FUZZ=ON -DZEB_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target pipeline_fuzzer read_filter_fuzzer web_reference_fuzzer

mkdir -p "$build/artifacts"
for target in pipeline_fuzzer read_filter_fuzzer web_reference_fuzzer; do
  mkdir -p "$build/corpus/$target"
  echo "== $target: ${seconds}s"
  "$build/fuzz/$target" -max_len=4096 -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "fuzz/corpus/$target" 2>&1 |
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|# Uses: [0-9]+$'
done
