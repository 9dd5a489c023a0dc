#!/usr/bin/env bash
# Hardening checks beyond the plain build and tests:
#   1. every test, the 2 GiB input included, in a build with
#      AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), where
#      any report ends the process with a failure;
#   2. when clang with libFuzzer is there, one minute of fuzzing per fuzz
#      target (fuzz/run.sh, build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== sanitizer build and tests"
cmake -S . -B build-asan -DZEB_SANITIZE=ON -DZEB_LARGE_TESTS=ON >/dev/null
cmake --build build-asan -j2
ctest --test-dir build-asan --output-on-failure -j2 --no-tests=error

# libFuzzer ships with clang, but not with every clang package: try it on a
# one-line target before relying on it.
echo "== fuzzing"
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/probe.cpp"
if command -v clang++ >/dev/null &&
   clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  bash fuzz/run.sh 60
else
  echo "clang++ with libFuzzer not found: fuzzing skipped"
fi
