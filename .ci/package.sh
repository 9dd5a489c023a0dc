#!/usr/bin/env bash
# Packaging check: builds a Release tree in build-pkg, checks that the manual
# page renders without warnings and that `cmake --install` installs the
# command and its manual and nothing else, makes the .deb with CPack, checks
# its fields and files and runs lintian on it (any tag fails, informational
# and pedantic ones included), installs it with dpkg, runs the installed
# command against the one just built, and removes the package again. Needs
# root (dpkg -i); installs its own tools when they are missing. Exits
# non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir=$(pwd)
build=build-pkg

fail() {
  echo "package.sh: FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

# dpkg refuses to run while another package tool holds its lock; wait for it
# (up to ten minutes) instead of failing at once.
run_dpkg() {
  local tries=0 out
  while :; do
    if out=$(dpkg "$@" 2>&1); then return 0; fi
    if ! grep -q 'lock' <<<"$out" || [ $tries -ge 120 ]; then
      echo "$out" >&2
      return 1
    fi
    tries=$((tries + 1))
    sleep 5
  done
}

[ "$(id -u)" -eq 0 ] || fail "must run as root (it installs and removes the package)"

# --- Tools ----------------------------------------------------------------
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
command -v groff >/dev/null || missing+=(groff-base)
command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
command -v file >/dev/null || missing+=(file)
command -v gzip >/dev/null || missing+=(gzip)
command -v lintian >/dev/null || missing+=(lintian)
if [ ${#missing[@]} -gt 0 ]; then
  step "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi

# --- The package must not meet a zeb of other origin ------------------------
if dpkg-query -W -f='${Status}' zeb 2>/dev/null | grep -q 'install ok installed'; then
  step "removing a zeb package left installed by an earlier run"
  run_dpkg -r zeb || fail "dpkg -r zeb failed"
fi
[ ! -e /usr/bin/zeb ] || fail "/usr/bin/zeb exists and belongs to no zeb package; not overwriting it"

tmp=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then run_dpkg -r zeb || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# --- Build ----------------------------------------------------------------
step "building a Release tree in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEB_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target zeb >/dev/null
[ -x "$build/zeb" ] || fail "$build/zeb was not built"
# The version is written once, in project() of CMakeLists.txt; the program,
# the manual page and the package must all carry that one.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
echo "   version $version"
[ "$("$build/zeb" --version)" = "zeb $version"$'\r' ] || fail "zeb --version does not print 'zeb $version'"
# The manual page as configured from doc/zeb.1.in.
manual=$build/zeb.1
head -n 1 "$manual" | grep -qF "\"zeb $version\"" || fail "$manual does not name version $version"

# --- Manual page ----------------------------------------------------------
step "rendering $manual"
warnings=$(groff -ww -man -z "$manual" 2>&1) || fail "groff failed on $manual: $warnings"
[ -z "$warnings" ] || fail "groff warns about $manual:
$warnings"
if command -v man >/dev/null; then
  warnings=$(man --warnings -l "$manual" 2>&1 >/dev/null) || fail "man failed on $manual: $warnings"
  [ -z "$warnings" ] || fail "man warns about $manual:
$warnings"
fi

# --- cmake --install ----------------------------------------------------------
step "cmake --install into a scratch prefix"
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
(cd "$tmp/prefix" && find . -type f | sort) > "$tmp/installed.txt"
printf './bin/zeb\n./share/man/man1/zeb.1\n' > "$tmp/expected.txt"
diff -u "$tmp/expected.txt" "$tmp/installed.txt" || fail "cmake --install installs other files than bin/zeb and share/man/man1/zeb.1"
cmp -s "$manual" "$tmp/prefix/share/man/man1/zeb.1" || fail "the installed manual page differs from $manual"

# --- .deb -----------------------------------------------------------------
step "cpack -G DEB"
rm -f "$build"/zeb_*.deb
(cd "$build" && cpack -G DEB) > "$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB failed"; }
shopt -s nullglob
debs=("$build"/zeb_*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "expected one zeb_*.deb in $build, found ${#debs[@]}"
deb=${debs[0]}
echo "   $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zeb ] || fail "Package is '$(field Package)', not zeb"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)', not utils"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 2 ] || fail "the Description has no long part"
depends=$(field Depends)
[ -n "$depends" ] || fail "no Depends field: dpkg-shlibdeps found no libraries"
# Only the C and C++ run-time libraries may be needed.
for dep in $(printf '%s' "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g'); do
  case "$dep" in
    libc6 | libstdc++6 | libgcc-s1 | libgcc1) ;;
    *) fail "unexpected dependency '$dep' (Depends: $depends)" ;;
  esac
done
echo "   Depends: $depends"
# A maintainer that names the machine the package was made on would tell
# nothing to its users.
case "$(field Maintainer)" in
  *"$(hostname)"* | *localhost* | *noreply* | *.example\>*) fail "the Maintainer field names a build machine: $(field Maintainer)" ;;
esac
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort)
expected_contents='./usr/bin/zeb
./usr/share/doc/zeb/changelog.gz
./usr/share/doc/zeb/copyright
./usr/share/man/man1/zeb.1.gz'
[ "$contents" = "$expected_contents" ] ||
  fail "unexpected package contents:
$contents"

step "the files Debian expects"
mkdir "$tmp/deb"
dpkg-deb -x "$deb" "$tmp/deb"
doc=$tmp/deb/usr/share/doc/zeb
# gzip -9n: no file name and no time stamp in the header (flags byte 0,
# modification time 0), so that a rebuild gives the same bytes.
for gz in "$tmp/deb/usr/share/man/man1/zeb.1.gz" "$doc/changelog.gz"; do
  [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] || fail "$gz holds a name or a time stamp"
done
zcat "$tmp/deb/usr/share/man/man1/zeb.1.gz" | cmp -s - "$manual" || fail "the packaged manual page differs from $manual"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^Copyright: 2026 the zeb authors$' "$doc/copyright" || fail "the copyright file names no copyright holder"
# Every line of LICENSE after its title is in the copyright file, indented.
tail -n +3 LICENSE | sed 's/^$/./; s/^/ /' | while IFS= read -r line; do
  grep -qxF -- "$line" "$doc/copyright" || { echo "missing: $line" >&2; exit 1; }
done || fail "the copyright file does not hold the licence of LICENSE"
changelog_version=$(zcat "$doc/changelog.gz" | sed -n '1s/^zeb (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$(field Version)" ] ||
  fail "the changelog's last entry is for version '$changelog_version', the package is $(field Version)"

step "lintian"
# No tag at all may remain, down to the informational and pedantic ones: a
# tag of any kind, or a failing lintian, fails.
lintian_status=0
lintian_out=$(lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" 2>&1) || lintian_status=$?
printf '%s\n' "$lintian_out" | grep -v -e '^running with root privileges' -e '^$' | sed 's/^/   /' || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports tags on $deb (status $lintian_status)"
if printf '%s\n' "$lintian_out" | grep -q -E '^[A-Z]: '; then
  fail "lintian reports tags on $deb"
fi
echo "   no tag"

# --- Install, run, compare ------------------------------------------------------
step "dpkg -i"
installed=1
run_dpkg -i "$deb" || fail "dpkg -i $deb failed"
[ -x /usr/bin/zeb ] || fail "/usr/bin/zeb is missing after dpkg -i"

step "running /usr/bin/zeb against $build/zeb on samples/sample.html"
sample="$root_dir/samples/sample.html"
mkdir "$tmp/installed" "$tmp/built"
(cd "$tmp/installed" && /usr/bin/zeb "$sample" out.txt links.txt) || fail "/usr/bin/zeb exited with status $?"
(cd "$tmp/built" && "$root_dir/$build/zeb" "$sample" out.txt links.txt) || fail "$build/zeb exited with status $?"
for f in out.txt links.txt; do
  [ -s "$tmp/installed/$f" ] || fail "/usr/bin/zeb wrote an empty $f"
  cmp "$tmp/built/$f" "$tmp/installed/$f" || fail "$f differs between $build/zeb and /usr/bin/zeb"
done
echo "   out.txt $(wc -c < "$tmp/installed/out.txt") bytes, links.txt $(wc -c < "$tmp/installed/links.txt") bytes, identical"

manpage=/usr/share/man/man1/zeb.1.gz
if grep -qs 'path-exclude[= ]*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "   dpkg is set to leave out manual pages here: not checking $manpage"
else
  [ -f "$manpage" ] && zcat "$manpage" | cmp -s "$manual" - || fail "$manpage is missing or differs from $manual"
  if command -v man >/dev/null; then
    found=$(man -w zeb) || fail "man -w zeb finds no page"
    [ "$found" = "$manpage" ] || fail "man -w zeb gives '$found', not $manpage"
    echo "   man -w zeb: $found"
  else
    echo "   man-db is not installed: not checking man -w zeb"
  fi
fi

# Images that leave out documentation still keep copyright files.
[ -f /usr/share/doc/zeb/copyright ] || fail "/usr/share/doc/zeb/copyright is missing after dpkg -i"

# --- Remove -----------------------------------------------------------------------
step "dpkg -r zeb"
run_dpkg -r zeb || fail "dpkg -r zeb failed"
installed=0
[ ! -e /usr/bin/zeb ] || fail "/usr/bin/zeb is still there after dpkg -r"
[ ! -e "$manpage" ] || fail "$manpage is still there after dpkg -r"
[ ! -e /usr/share/doc/zeb ] || fail "/usr/share/doc/zeb is still there after dpkg -r"
if dpkg-query -W -f='${Status}' zeb 2>/dev/null | grep -q 'install ok installed'; then
  fail "dpkg still lists zeb as installed"
fi

echo "package.sh: OK ($deb)"
