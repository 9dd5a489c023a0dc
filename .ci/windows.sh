#!/usr/bin/env bash
# Windows: cross-builds zeb.exe with MinGW-w64 and runs it under wine.
#
#   1. the fixture cases (tests/fixtures), each output compared byte for byte
#      with the checked-in expected files;
#   2. for code page 437 and code page 850, the fixture inputs, the sample page
#      and a page of every reference in the entity tables, zeb.exe against the
#      Linux build under a locale of the same code page;
#   3. command-line cases: usage, messages, the same-file refusal, devices and
#      the code page of a real console.
#
# Wine takes its code page from the locale: de_DE.UTF-8 gives the OEM code
# page 850, en_US.UTF-8 and C give 437. The locales are made with localedef
# into build-win/locale (LOCPATH), so nothing of the system is changed.
#
# Uses WINEPREFIX when set; otherwise a fresh prefix in a temporary folder,
# removed at the end. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
t0=$(date +%s)
phase_start=$t0
phase() {
  local now
  now=$(date +%s)
  printf '[windows %4ds] %s (previous step %ds)\n' $((now - t0)) "$1" $((now - phase_start))
  phase_start=$now
}

# --- What is needed --------------------------------------------------------
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
command -v wine >/dev/null || missing+=(wine)
[ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
command -v localedef >/dev/null || missing+=(locales)
command -v groff >/dev/null || missing+=(groff-base)  # the Windows package renders the manual
command -v script >/dev/null || missing+=(bsdutils)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
phase "tools ready"

# --- Builds ----------------------------------------------------------------
build=$root/build-win
host=$build/host
cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DZEB_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zeb -j2
exe=$build/zeb.exe
# The Linux build and the fixture runner, to compare with.
cmake -S . -B "$host" -DZEB_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host" --target zeb -j2
linux_zeb=$host/zeb
runner=$host/fixture_runner
if [ ! -x "$runner" ] || [ "$runner" -ot tests/fixture_runner.cpp ] || [ "$runner" -ot tests/zeb_process.cpp ]; then
  g++ -std=c++20 -O1 -Wall -Wextra -o "$runner" tests/fixture_runner.cpp tests/zeb_process.cpp
fi
phase "zeb.exe, Linux zeb and fixture runner built"

# --- Locales and wine --------------------------------------------------------
export LOCPATH=$build/locale
mkdir -p "$LOCPATH"
make_locale() {  # input charmap name
  [ -d "$LOCPATH/$3" ] && return
  localedef -i "$1" -f "$2" "$LOCPATH/$3" >/dev/null 2>&1 || [ -d "$LOCPATH/$3" ] ||
    { echo "FAIL cannot make the locale $3 with localedef"; exit 1; }
}
make_locale de_DE UTF-8 de_DE.UTF-8
make_locale en_US UTF-8 en_US.UTF-8
make_locale en_US IBM850 en_US.IBM850  # for the Linux build's code page 850

work=$(mktemp -d /tmp/zeb-windows.XXXXXX)
own_prefix=false
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX=$work/prefix
  own_prefix=true
fi
export WINEDEBUG=-all
export HOME=${HOME:-$work}  # wine wants one
own_server=false
cleanup() {
  if $own_server; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# A persistent wineserver, and the prefix made (or brought up) once, before
# any test: wine's background services must not start inside a test, where
# they would inherit its standard output.
mkdir -p "$WINEPREFIX"
# (When a server already runs for that prefix, it is left as it is.)
wineserver -p >/dev/null 2>&1 && own_server=true
WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i >/dev/null 2>&1
wine cmd /c exit >/dev/null 2>&1
$own_prefix && phase "wine prefix made" || phase "wine prefix $WINEPREFIX up"

passed=0
failed=0
check() {  # title, then a command that succeeds when the check passes
  local check_title=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok   $check_title"
  else
    failed=$((failed + 1))
    echo "FAIL $check_title"
  fi
}

# Runs the fixture runner over a folder of cases; counts its cases.
run_cases() {  # title, cases folder
  local out
  out=$("$runner" --all "$2" "$(command -v wine)" "$exe" 2>&1) || true
  printf '%s\n' "$out" | sed "s/^/  [$1] /"
  local ok bad
  ok=$(printf '%s\n' "$out" | grep -c '^ok ' || true)
  bad=$(printf '%s\n' "$out" | grep -c '^FAIL' || true)
  passed=$((passed + ok))
  failed=$((failed + bad))
  [ "$ok" -gt 0 ] || { failed=$((failed + 1)); echo "FAIL [$1] no case ran"; }
}

# The code page that a case's env file gives the Linux build (the runner
# sets LC_ALL=C first, so only LC_ALL counts).
case_code_page() {
  local lc=C
  [ -f "$1/env" ] && lc=$(sed -n 's/^LC_ALL=//p' "$1/env" | tail -n 1)
  case "${lc##*.}" in
    [Ii][Bb][Mm]850 | [Ii][Bb][Mm]-850 | [Cc][Pp]850) echo 850 ;;
    *) echo 437 ;;
  esac
}
wine_locale() { [ "$1" = 850 ] && echo de_DE.UTF-8 || echo en_US.UTF-8; }
linux_locale() { [ "$1" = 850 ] && echo en_US.IBM850 || echo C; }

# The env file of a case for wine: its locale gives wine the same code page
# as the Linux build had; its other lines are kept.
wine_env() {  # source case, target folder, code page
  {
    [ -f "$1/env" ] && grep -v -E '^(LC_ALL|LC_CTYPE|LANG)=' "$1/env" || true
    echo "LC_ALL=$(wine_locale "$3")"
  } >"$2/env.new"
  mv "$2/env.new" "$2/env"
}

# --- 1. The fixture cases, against their checked-in expected files -----------
mkdir -p "$work/fixtures"
for c in tests/fixtures/*/; do
  c=${c%/}
  t=$work/fixtures/$(basename "$c")
  mkdir -p "$t"
  cp "$c/input.html" "$c/expected.txt" "$t/"
  wine_env "$c" "$t" "$(case_code_page "$c")"
  [ -f "$c/expected.links" ] && cp "$c/expected.links" "$t/"
  [ -f "$c/options" ] && cp "$c/options" "$t/"
done
run_cases fixtures "$work/fixtures"
phase "fixture cases under wine"

# --- 2. Both code pages, against the Linux build ------------------------------
# A page with the text of every row of the entity tables.
sed -n 's/^ *{"\(&[^"]*\)".*/\1;/p' src/entities/entity_tables.cpp | tr '\n' ' ' >"$work/every-reference.html"
if [ ! -s "$work/every-reference.html" ]; then
  echo "FAIL no reference found in src/entities/entity_tables.cpp"
  failed=$((failed + 1))
fi
for cp in 437 850; do
  dir=$work/cp$cp
  inputs=()
  for c in tests/fixtures/*/; do inputs+=("${c%/}/input.html"); done
  inputs+=(samples/*.html "$work/every-reference.html")
  for input in "${inputs[@]}"; do
    name=$(basename "$input" .html)
    [ "$name" = input ] && name=$(basename "$(dirname "$input")")
    t=$dir/$name
    mkdir -p "$t"
    cp "$input" "$t/input.html"
    wine_env "$t" "$t" "$cp"
    (cd "$t" && LC_ALL=$(linux_locale "$cp") "$linux_zeb" input.html expected.txt expected.links >/dev/null) || true
  done
  run_cases "cp$cp" "$dir"
  phase "code page $cp under wine, compared with the Linux build"
done

# --- 3. The command line ---------------------------------------------------------
cli=$work/cli
mkdir -p "$cli"
cd "$cli"
# Runs zeb.exe in the current folder: its standard output goes to out.bin,
# the exit status to $status.
status=0
zeb_exe() {
  status=0
  LC_ALL=${LOCALE:-C} wine "$exe" "$@" >out.bin 2>/dev/null || status=$?
}
# out.bin holds what printf makes of the arguments.
output_is() { printf "$@" >want.bin && cmp -s want.bin out.bin; }
# The folder holds exactly these names (in C order), want.bin aside.
only_files() { [ "$(LC_ALL=C ls -A | grep -v -x want.bin | tr '\n' ' ')" = "$* " ]; }

# Usage: the same bytes as the Linux build given the same program name.
rm -f ./*
zeb_exe
wine_name=$(winepath -w "$exe" 2>/dev/null)
(exec -a "$wine_name" "$linux_zeb" >usage.linux) || true
check "usage, no file name: exit 2, the Linux build's screen" \
  eval '[ $status = 2 ] && [ -s out.bin ] && cmp -s out.bin usage.linux'
zeb_exe only.html
check "usage, one file name: exit 2, nothing created" \
  eval '[ $status = 2 ] && cmp -s out.bin usage.linux && only_files out.bin usage.linux'
# --help: the Linux build's lines, each ended by CR LF, Windows's line end.
(exec -a "$wine_name" "$linux_zeb" --help | sed 's/$/\r/' >help.linux) || true
zeb_exe --help
check "--help: exit 0, the help in CR LF lines" eval '[ $status = 0 ] && [ -s out.bin ] && cmp -s out.bin help.linux'
rm -f usage.linux help.linux
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$host/CMakeCache.txt")
zeb_exe --version
check "--version: exit 0, one line" eval '[ $status = 0 ] && output_is "zeb %s\r\n" "$version"'
zeb_exe page.html out.txt links.txt more.txt
check "four names: exit 2, nothing created" \
  eval '[ $status = 2 ] && output_is "\r\n too many file names: 4 given, 3 at most" && only_files out.bin'
zeb_exe --frob page.html out.txt
check "unknown option: exit 2, nothing created" \
  eval '[ $status = 2 ] && output_is "\r\n unknown option: --frob" && only_files out.bin'

zeb_exe missing.html out.txt links.txt
check "missing file1: its message, exit 1, nothing created" \
  eval '[ $status = 1 ] && output_is "\r\n missing.html was not found ! " && only_files out.bin'

mkdir folder
zeb_exe folder out.txt
check "file1 a folder: not found, exit 1" \
  eval '[ $status = 1 ] && output_is "\r\n folder was not found ! " && only_files folder out.bin'
rmdir folder

printf 'keep\r\nme\x1a' >page.html
cp page.html page.orig
for name in page.html PAGE.HTML '.\page.html' 'page.html '; do
  zeb_exe page.html "$name"
  check "file2 '$name' is file1: refused, file1 unchanged" \
    eval '[ $status = 1 ] && output_is "\r\n %s could not be created" "$name" && cmp -s page.html page.orig && only_files out.bin page.html page.orig'
done
zeb_exe page.html out.txt OUT.TXT
check "file3 is file2: refused, file2 empty" \
  eval '[ $status = 1 ] && output_is "\r\n OUT.TXT could not be created" && [ -f out.txt ] && [ ! -s out.txt ]'
rm -f out.txt

: >empty.html
zeb_exe empty.html out.txt links.txt
check "empty file1: empty file2 and file3, no output, exit 0" \
  eval '[ $status = 0 ] && [ ! -s out.bin ] && [ -f out.txt ] && [ ! -s out.txt ] && [ -f links.txt ] && [ ! -s links.txt ]'
rm -f out.txt links.txt

zeb_exe page.html out.txt
check "text mode: final 0x1A dropped, LF written as CR LF" \
  eval '[ $status = 0 ] && [ ! -s out.bin ] && printf "keep\r\nme\r\n" >want.bin && cmp -s want.bin out.txt'
rm -f out.txt

# "-": standard input and output, in binary mode like every file.
zeb_exe - out.txt <page.html
check "- as file1: standard input, a file here" \
  eval '[ $status = 0 ] && [ ! -s out.bin ] && printf "keep\r\nme\r\n" >want.bin && cmp -s want.bin out.txt'
rm -f out.txt
zeb_exe page.html -
check "- as file2: the text on standard output" \
  eval '[ $status = 0 ] && output_is "keep\r\nme\r\n"'
zeb_exe page.html - -
check "- as file2 and file3: the second refused, nothing on standard output" \
  eval '[ $status = 1 ] && [ ! -s out.bin ]'

# NUL is a character device: read as empty, and written by two Streams.
zeb_exe NUL out.txt
check "file1 NUL: an empty file2, exit 0" eval '[ $status = 0 ] && [ -f out.txt ] && [ ! -s out.txt ]'
zeb_exe page.html NUL NUL
check "file2 and file3 both NUL: exit 0" eval '[ $status = 0 ] && [ ! -s out.bin ]'
rm -f out.txt

# A FIFO reads as a pipe.
mkfifo fifo
timeout 30 sh -c 'printf "a\032b" >fifo' &
writer=$!
zeb_exe fifo out.txt
wait $writer || true
check "file1 a pipe: read as a file of the same bytes, 0x1A inside kept" \
  eval '[ $status = 0 ] && printf "a\032b\r\n" >want.bin && cmp -s want.bin out.txt'
rm -f fifo out.txt

# The code page: the locale's OEM code page when there is no console.
printf '&copy; &frac34; &cent; &#166; &brvbar;' >cp.html
LOCALE=de_DE.UTF-8 zeb_exe cp.html cp.txt
check "de_DE.UTF-8: code page 850 tables" \
  eval '[ $status = 0 ] && printf "\xB8 \xF3 \xBD \xDD |\r\n" >want.bin && cmp -s want.bin cp.txt'
LOCALE=en_US.UTF-8 zeb_exe cp.html cp.txt
check "en_US.UTF-8: code page 437 tables" \
  eval '[ $status = 0 ] && printf "  &frac34; \x9B | |\r\n" >want.bin && cmp -s want.bin cp.txt'
# With a console (a pseudo-terminal), the console's output code page.
rm -f cp.txt
LC_ALL=de_DE.UTF-8 script -qec "wine '$exe' cp.html cp.txt" /dev/null </dev/null >/dev/null 2>&1 || true
check "a console under de_DE.UTF-8: code page 850 tables" \
  eval 'printf "\xB8 \xF3 \xBD \xDD |\r\n" >want.bin && cmp -s want.bin cp.txt'
cd "$root"
phase "command-line cases under wine"

echo "windows: $passed passed, $failed failed"
[ "$failed" = 0 ]
