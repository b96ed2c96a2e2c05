#!/bin/sh
# Two package builds of one commit, in two build folders, give the same bytes; and the package's
# program carries Debian's hardening (dpkg-buildflags): RELRO, BIND_NOW, the stack protector and
# FORTIFY's checked functions.
# Usage: reproducible_test.sh SOURCE_DIR
set -u
SOURCE="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# The second build takes the first one's objects from the compiler cache (the flags name no
# folder of the build); a base folder would make ccache see each build's own relative paths.
unset CCACHE_BASEDIR
export CCACHE_NOHASHDIR=1
failed=0
fail() {
    echo "FAIL: $1"
    failed=1
}

for side in a b; do
    if ! "$SOURCE/scripts/package.sh" "$WORK/build-$side" "$WORK/out-$side" >"$WORK/log-$side" 2>&1; then
        fail "the package build in build-$side"
        tail -20 "$WORK/log-$side"
        exit 1
    fi
done
a="$(ls "$WORK"/out-a/shamble_*.deb)"
b="$(ls "$WORK"/out-b/shamble_*.deb)"
if cmp "$a" "$b"; then
    echo "ok: two package builds in two folders are byte-identical ($(wc -c <"$a") bytes)"
else
    fail "the two packages differ"
fi

mkdir "$WORK/x"
dpkg-deb --extract "$a" "$WORK/x"
program="$WORK/x/usr/games/shamble"
readelf --wide --dynamic "$program" | grep -Eq '\(FLAGS\).*\bNOW\b|BIND_NOW' || fail "no BIND_NOW"
readelf --wide --program-headers "$program" | grep -q GNU_RELRO || fail "no RELRO"
readelf --wide --dyn-syms "$program" | grep -q __stack_chk_fail || fail "no stack protector"
readelf --wide --dyn-syms "$program" | grep -Eq '__[a-z_]+_chk@' || fail "no FORTIFY checked functions"
if strings "$program" | grep -Fq -e "$WORK" -e "$SOURCE"; then
    fail "the program holds a build or source path"
fi
[ "$failed" -eq 0 ] && echo "ok: the packaged program is hardened and holds no build path"
exit "$failed"
