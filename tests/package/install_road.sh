#!/usr/bin/env bash
# The README's road from a fresh clone to an installed copy: run.sh's configure and build in a
# build folder of its own, then `cmake --install` into a prefix of its own. Both programs must be
# installed and answer, with the desktop's files under the names the package gives them.
#   tests/package/install_road.sh SOURCE-FOLDER
set -uo pipefail
src=$(readlink -f "${1:?the source folder}")
work=$(mktemp -d /tmp/vorlo-install.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The target run.sh builds, read from run.sh itself so that this test takes its road; none named
# means that it builds everything.
target=$(sed -n 's/^cmake --build build --target \([^ ]*\) .*/\1/p' "$src/run.sh")
build=(cmake --build "$work/build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-4}")
[ -n "$target" ] && build+=(--target "$target")
echo "run.sh's build: ${build[*]}"
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "FAILED: the configure of run.sh"; exit 1; }
"${build[@]}" >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log"; echo "FAILED: the build of run.sh"; exit 1; }

fails=0
check() {  # description, then a command that must succeed
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else fails=$((fails + 1)); echo "FAILED: $what"; fi
}
prefix=$work/prefix
# The README's command, with a prefix of the test's own.
check "cmake --install --strip after run.sh's build" \
    cmake --install "$work/build" --prefix "$prefix" --strip

nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
version=$(sed -n 's/^project(Vorlo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
check "vorlo --version answers without a display" \
    test "$("${nodisplay[@]}" "$prefix/bin/vorlo" --version 2>&1)" = "Vorlo $version"
check "vorlo --help names the program's options" \
    grep -q -- "--version" <<<"$("${nodisplay[@]}" "$prefix/bin/vorlo" --help 2>&1)"
check "vorlo-cli --help prints the usage" \
    grep -q "^usage: vorlo-cli derive" <<<"$("$prefix/bin/vorlo-cli" --help 2>&1)"
check "vorlo-cli derives a sequence" \
    grep -qx "equation: n^2 - n + 41" <<<"$("$prefix/bin/vorlo-cli" derive "41, 43, 47, 53")"
for f in share/applications/io.github.vorlo.desktop share/metainfo/io.github.vorlo.metainfo.xml \
    share/man/man1/vorlo.1.gz share/man/man1/vorlo-cli.1.gz share/icons/hicolor/48x48/apps/vorlo.png \
    share/doc/vorlo/copyright; do
    check "installed: $f" test -s "$prefix/$f"
done
check "no desktop entry under another name" test ! -e "$prefix/share/applications/vorlo.desktop"
stripped() {  # an executable with no symbol table
    [ -x "$1" ] && readelf -S "$1" >"$work/sections" && ! grep -qw '\.symtab' "$work/sections"
}
for program in vorlo vorlo-cli; do
    check "$program is stripped" stripped "$prefix/bin/$program"
done
check "the manual of vorlo-cli reads" \
    grep -q "vorlo-cli merge" <<<"$(MANWIDTH=100 man -l "$prefix/share/man/man1/vorlo-cli.1.gz" 2>&1)"

[ "$fails" -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "install road: every check passed"
