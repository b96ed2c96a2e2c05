#!/bin/sh
# Makes the Debian package shamble_VERSION_ARCH.deb in OUT_DIR from a built tree:
#
#     packaging/make_deb.sh BUILD_DIR OUT_DIR
#
# It installs the build below a staging folder (prefix /usr, stripped), gives every file the
# owner root, fixed modes and the time of the last commit (SOURCE_DATE_EPOCH, or the last commit
# of the source tree when unset), lists the libraries' packages with dpkg-shlibdeps and packs it
# with dpkg-deb, whose file lists are sorted: the same build gives the same bytes.
set -eu
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$source_dir" log -1 --format=%ct)"
fi
export SOURCE_DATE_EPOCH

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/root"
DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip >/dev/null

# The libraries the program links, as their runtime packages; besides them the GL and EGL
# libraries that SDL and epoxy open at run time, and the default font. A CJK font is only
# suggested: the game draws Chinese, Japanese and Korean characters from it where it is installed.
mkdir -p "$work/shlibs/debian"
printf 'Source: shamble\n\nPackage: shamble\nArchitecture: any\n' >"$work/shlibs/debian/control"
libraries="$(cd "$work/shlibs" && dpkg-shlibdeps -O -e"$stage/usr/games/shamble" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')"
architecture="$(dpkg --print-architecture)"

# Modes as Debian wants them: folders and the program 0755, every other file 0644.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/games/shamble"

mkdir -p "$stage/DEBIAN"
size="$(du -sk --apparent-size "$stage/usr" | cut -f1)"
{
    sed '/^Description:/,$d' "$build/packaging/control"
    echo "Architecture: $architecture"
    echo "Installed-Size: $size"
    echo "Depends: $libraries, libgl1, libegl1, fonts-dejavu-core"
    echo "Suggests: fonts-noto-cjk | fonts-wqy-microhei"
    sed -n '/^Description:/,$p' "$build/packaging/control"
} >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

version="$(sed -n 's/^Version: //p' "$stage/DEBIAN/control")"
deb="$out/shamble_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
