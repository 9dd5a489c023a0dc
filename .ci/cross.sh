#!/usr/bin/env bash
# Other architectures: zeb and its tests cross-built for arm64 (aarch64,
# char unsigned), i386 (i686, 32-bit) and s390x (big-endian) with Debian's
# cross compilers, and run under qemu-user. For each one:
#
#   1. GoogleTest built from Debian's sources (/usr/src/googletest) with the
#      target's toolchain, into build-cross/ARCH/googletest;
#   2. zeb, its tests, the benchmark and the fuzz targets cross-built
#      (cmake/TRIPLE.cmake) and the default test suite run by CTest, which
#      starts every test binary under qemu-ARCH -L /usr/TRIPLE; the
#      end-to-end tests start the built zeb the same way;
#   3. the sample pages, the fixture inputs and a missing file converted by
#      the target's zeb and by this machine's, under code pages 437 and 850:
#      the text, the links, the messages and the exit status must be the same
#      to the byte.
#
#   .ci/cross.sh                # all three
#   .ci/cross.sh s390x i686     # some of: aarch64 i686 s390x
#
# The tests labelled "large" (a page of more than 2 GiB) are left out, as in
# every default run; a 32-bit process could not hold that page anyway.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
t0=$(date +%s)
phase_start=$t0
phase() {
  local now
  now=$(date +%s)
  printf '[cross %4ds] %s (previous step %ds)\n' $((now - t0)) "$1" $((now - phase_start))
  phase_start=$now
}

arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(aarch64 i686 s390x)
for arch in "${arches[@]}"; do
  case $arch in
    aarch64 | i686 | s390x) ;;
    *) echo "unknown architecture: $arch (aarch64, i686 or s390x)"; exit 2 ;;
  esac
done
triple() { echo "$1-linux-gnu"; }
qemu() { [ "$1" = i686 ] && echo qemu-i386 || echo "qemu-$1"; }
byte_order() { [ "$1" = s390x ] && echo big || echo little; }

# --- What is needed --------------------------------------------------------
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
command -v localedef >/dev/null || missing+=(locales)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
for arch in "${arches[@]}"; do
  command -v "$(qemu "$arch")" >/dev/null || missing+=(qemu-user)
  command -v "$(triple "$arch")-g++" >/dev/null || missing+=("g++-$(triple "$arch")")
done
if [ ${#missing[@]} -gt 0 ]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi
phase "tools ready"

# --- This machine's zeb and the code page 850 locales, to compare with -------
host=$root/build-cross/host
cmake -S . -B "$host" -DZEB_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host" --target zeb -j2 >/dev/null
# localedef writes a locale in one byte order; a C library reads only its own.
locales=$root/build-cross/locale
for order in little big; do
  dir=$locales/$order
  [ -f "$dir/en_US.IBM850/LC_CTYPE" ] && continue
  mkdir -p "$dir"
  localedef "--$order-endian" -i en_US -f IBM850 "$dir/en_US.IBM850" >/dev/null 2>&1 ||
    [ -f "$dir/en_US.IBM850/LC_CTYPE" ] || { echo "FAIL cannot make a $order-endian en_US.IBM850"; exit 1; }
done
phase "this machine's zeb and the locales"

failed=()

# Runs one zeb on one input in folder $3 under code page $4; leaves out.txt,
# links.txt, messages and status there. $1: "host" or the architecture.
convert() {  # who input folder code_page
  local who=$1 input=$2 dir=$3 cp=$4 order=little
  local -a command=("$host/zeb")
  if [ "$who" != host ]; then
    command=("$(qemu "$who")" -L "/usr/$(triple "$who")" "$root/build-cross/$who/zeb/zeb")
    order=$(byte_order "$who")
  fi
  local -a env=(LC_ALL=C)
  [ "$cp" = 850 ] && env=(LOCPATH="$locales/$order" LC_ALL=en_US.IBM850)
  rm -rf "$dir"
  mkdir -p "$dir"
  local status=0
  (cd "$dir" && env "${env[@]}" "${command[@]}" "$input" out.txt links.txt >messages 2>&1) || status=$?
  echo "$status" >"$dir/status"
}

# The target's zeb against this machine's on the samples and fixture inputs.
compare_with_host() {  # arch
  local arch=$1 work=$root/build-cross/$1/compare same=0 differ=0
  local -a inputs=("$root"/samples/*.html "$root"/tests/fixtures/*/input.html "$root/build-cross/missing.html")
  for input in "${inputs[@]}"; do
    for cp in 437 850; do
      convert host "$input" "$work/host" "$cp"
      convert "$arch" "$input" "$work/target" "$cp"
      if diff -r -q "$work/host" "$work/target" >/dev/null; then
        same=$((same + 1))
      else
        differ=$((differ + 1))
        echo "DIFFERS ($arch, code page $cp): $input"
        diff -r -q "$work/host" "$work/target" || true
      fi
    done
  done
  rm -rf "$work"
  echo "$arch: $same conversions the same as on this machine, $differ different"
  [ "$differ" = 0 ] && [ "$same" -gt 2 ]
}

for arch in "${arches[@]}"; do
  tc=$root/cmake/$(triple "$arch").cmake
  dir=$root/build-cross/$arch
  gtest=$dir/googletest
  if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$dir/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$tc" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
    cmake --build "$dir/googletest-build" -j2 >/dev/null
    cmake --install "$dir/googletest-build" >/dev/null
    phase "$arch: GoogleTest built"
  fi
  # A changed toolchain file takes effect only in a fresh build folder.
  [ "$tc" -nt "$dir/zeb/CMakeCache.txt" ] && rm -rf "$dir/zeb"
  cmake -S . -B "$dir/zeb" -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_PREFIX_PATH="$gtest" >/dev/null
  cmake --build "$dir/zeb" -j2
  phase "$arch: zeb and its tests built"

  # Scratch files of the tests go to a folder of this run's own. Should the
  # system hand foreign programs to qemu itself (binfmt_misc), QEMU_LD_PREFIX
  # tells it where the target's libraries are.
  scratch=$dir/tmp
  rm -rf "$scratch"
  mkdir -p "$scratch"
  if TMPDIR=$scratch TEST_TMPDIR=$scratch/ QEMU_LD_PREFIX=/usr/$(triple "$arch") \
    ctest --test-dir "$dir/zeb" --output-on-failure -j2 -LE large --timeout 600; then
    :
  else
    failed+=("$arch tests")
  fi
  rm -rf "$scratch"
  phase "$arch: tests under $(qemu "$arch")"

  compare_with_host "$arch" || failed+=("$arch output")
  phase "$arch: output compared with this machine's"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "cross: FAILED: ${failed[*]}"
  exit 1
fi
echo "cross: ${arches[*]} passed"
