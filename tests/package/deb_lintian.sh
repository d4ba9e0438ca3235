#!/usr/bin/env bash
# The Debian package, made by cpack from the build, checked by lintian: any error or warning
# fails the test (the info and pedantic tags are printed for the log). Then the names a user
# meets in it: both programs, stripped, with their compressed manual pages, the desktop entry
# named after the AppStream id (which the metainfo's launchable finds), the changelog and the
# copyright file.
#   tests/package/deb_lintian.sh CPACK BUILD-FOLDER
set -uo pipefail
cpack=${1:?the cpack program}
build=$(readlink -f "${2:?the build folder}")
for tool in lintian dpkg-deb dpkg-shlibdeps readelf appstreamcli; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (scripts/setup.sh)"; exit 1; }
done
work=$(mktemp -d /tmp/vorlo-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAILED: cpack -G DEB"; exit 1; }
debs=("$work"/vorlo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: no one .deb in $work"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

fails=0
check() {  # description, then a command that must succeed
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else fails=$((fails + 1)); echo "FAILED: $what"; fi
}
# Every tag is printed for the log, the overridden ones with their reasons; the verdict is read
# from the tags (lintian's own --fail-on counts an overridden tag once overrides are shown). As
# root, lintian says on stderr that it would rather not run so.
lintian --fail-on none --display-info --pedantic --show-overrides "$deb" >"$work/lintian.txt"
status=$?
cat "$work/lintian.txt"
check "lintian ran" test "$status" -eq 0
check "lintian finds no error and no warning" test -z "$(grep -E '^[EW]: ' "$work/lintian.txt")"

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/vorlo ./usr/bin/vorlo-cli ./usr/share/man/man1/vorlo.1.gz \
    ./usr/share/man/man1/vorlo-cli.1.gz ./usr/share/applications/io.github.vorlo.desktop \
    ./usr/share/doc/vorlo/changelog.Debian.gz ./usr/share/doc/vorlo/copyright; do
    check "in the package: $f" grep -qx -- "$f" <<<"$listing"
done
check "no desktop entry under another name" test -z "$(grep 'applications/vorlo.desktop' <<<"$listing")"
dpkg-deb -x "$deb" "$work/root"
# The metainfo beside the desktop entry it launches, as a software centre reads them.
check "the metainfo finds its desktop entry (appstreamcli validate-tree)" \
    appstreamcli validate-tree --no-net --pedantic "$work/root"
stripped() {  # an executable with no symbol table
    [ -x "$1" ] && readelf -S "$1" >"$work/sections" && ! grep -qw '\.symtab' "$work/sections"
}
for program in vorlo vorlo-cli; do
    check "$program is stripped" stripped "$work/root/usr/bin/$program"
done

[ "$fails" -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "package: every check passed"
