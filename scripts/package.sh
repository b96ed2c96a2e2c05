#!/bin/sh
# Builds the game with optimisation and Debian's hardening flags and makes its Debian package,
# shamble_VERSION_ARCH.deb, in the repository's top folder (or OUT_DIR); install it with
#     sudo apt-get install ./shamble_*.deb
#
#     ./scripts/package.sh [BUILD_DIR [OUT_DIR]]
#
# The build lives in build-package/ (no tests, no benchmarks) unless BUILD_DIR is given. The
# package's bytes depend only on the commit: two builds of one commit, in any two folders, give
# the same file. Settings (cmake -D, see cmake/Package.cmake): SHAMBLE_MAINTAINER,
# SHAMBLE_HOMEPAGE, SHAMBLE_SCREENSHOTS_URL, SHAMBLE_APPSTREAM_ID; pass them in CMAKE_ARGS.
set -eu
cd "$(dirname "$0")/.."
top="$(pwd)"
./scripts/install-deps.sh play package
build="${1:-build-package}"
out="${2:-$top}"
mkdir -p "$build" "$out"
build="$(cd "$build" && pwd)"

# Debian's flags, as a package build takes them: stack protector, FORTIFY, full RELRO, BIND_NOW,
# and the source folder mapped to "." so that no folder name reaches the program. The package
# ships no debug symbols, so the build makes none (-g0): the build folder's name would otherwise
# reach the program's build id through them.
SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)"
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -g0"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHAMBLE_BUILD_TESTS=OFF \
    -DSHAMBLE_BUILD_BENCH=OFF -DSHAMBLE_WERROR=ON -DSHAMBLE_HARDENING=OFF \
    -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
deb="$(packaging/make_deb.sh "$build" "$build/packages")"
rm -f "$out"/shamble_*.deb
cp "$deb" "$out/"
echo "package: $out/$(basename "$deb")"
