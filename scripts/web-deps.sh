#!/bin/sh
# Builds the libraries of the web build into build-web/deps/prefix, once: SDL2, SDL2_mixer (WAV
# only), Bullet, Recast/Detour/DetourCrowd, SQLite, GoogleTest and stb from the sources of the
# very Debian packages the desktop build uses, with emscripten, static, without a source patch;
# plus the header-only libraries (JSON, GLM, CLI11, stb). A library is built again only when its
# package version (or this script's recipe for it) changes: build-web/deps/stamps/ keeps them.
# No emscripten port is used: they download from the internet.
# Called by scripts/web.sh, which first installs the packages it needs.
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"
deps="$root/build-web/deps"
prefix="$deps/prefix"
src="$deps/src"
stamps="$deps/stamps"
logs="$deps/logs"
mkdir -p "$prefix/include" "$prefix/lib" "$src" "$stamps" "$logs"
jobs="${SHAMBLE_WEB_JOBS:-8}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Bumped when a recipe below changes, so that the libraries are built again.
recipe=1

# The source version of the Debian package that holds a desktop library (its -dev package).
source_version() {
    dpkg-query -W -f='${source:Version}' "$1"
}

# Whether NAME's stamp says VERSION; else the library must be built.
fresh() {
    [ -f "$stamps/$1" ] && [ "$(cat "$stamps/$1")" = "$2 recipe $recipe" ]
}

stamp() {
    echo "$2 recipe $recipe" >"$stamps/$1"
}

# Unpacks the source package PACKAGE=VERSION into $src/PACKAGE-VERSION; prints that folder.
fetch() {
    dir="$src/$1-$2"
    if [ ! -d "$dir" ]; then
        rm -rf "$src/tmp-$1"
        mkdir -p "$src/tmp-$1"
        (cd "$src/tmp-$1" && apt-get source -qq "$1=$2" >"$logs/$1-source.log" 2>&1) || {
            echo "web-deps: apt-get source $1=$2 failed (see $logs/$1-source.log)" >&2
            return 1
        }
        found="$(find "$src/tmp-$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
        mv "$found" "$dir"
        rm -rf "$src/tmp-$1"
    fi
    echo "$dir"
}

# Configures, builds and installs a CMake project with emscripten: SOURCE NAME [options...].
cmake_build() {
    source_dir="$1"
    name="$2"
    shift 2
    rm -rf "$deps/build/$name"
    emcmake cmake -S "$source_dir" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@"
}

build_sdl2() {
    v="$(source_version libsdl2-dev)"
    fresh sdl2 "$v" && return 0
    dir="$(fetch libsdl2 "$v")"
    cmake_build "$dir" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    cmake --build "$deps/build/sdl2" -j "$jobs"
    cmake --install "$deps/build/sdl2"
    stamp sdl2 "$v"
}

build_mixer() {
    v="$(source_version libsdl2-mixer-dev)"
    fresh sdl2_mixer "$v $(cat "$stamps/sdl2")" && return 0
    dir="$(fetch libsdl2-mixer "$v")"
    cmake_build "$dir" sdl2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
    cmake --build "$deps/build/sdl2_mixer" -j "$jobs"
    cmake --install "$deps/build/sdl2_mixer"
    stamp sdl2_mixer "$v $(cat "$stamps/sdl2")"
}

build_bullet() {
    v="$(source_version libbullet-dev)"
    fresh bullet "$v" && return 0
    dir="$(fetch bullet "$v")"
    cmake_build "$dir" bullet -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
        -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
    # Only the three libraries the game links; the install step wants them all, so copy.
    cmake --build "$deps/build/bullet" -j "$jobs" --target BulletCollision BulletDynamics LinearMath
    find "$deps/build/bullet" -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' -o -name 'libLinearMath.a' |
        xargs -I{} cp {} "$prefix/lib/"
    rm -rf "$prefix/include/bullet"
    mkdir -p "$prefix/include/bullet"
    (cd "$dir/src" && find . -name '*.h' -o -name '*.hpp' | cpio -pdm --quiet "$prefix/include/bullet")
    stamp bullet "$v"
}

build_recast() {
    v="$(source_version librecast-dev)"
    fresh recast "$v" && return 0
    dir="$(fetch recastnavigation "$v")"
    cmake_build "$dir" recast -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF
    cmake --build "$deps/build/recast" -j "$jobs"
    cmake --install "$deps/build/recast"
    stamp recast "$v"
}

build_sqlite() {
    v="$(source_version libsqlite3-dev)"
    fresh sqlite "$v" && return 0
    dir="$(fetch sqlite3 "$v")"
    # The source package has no amalgamation: it is made on the host (tclsh), then compiled.
    rm -rf "$deps/build/sqlite"
    mkdir -p "$deps/build/sqlite"
    (cd "$deps/build/sqlite" && "$dir/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1)
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$deps/build/sqlite/sqlite3.c" \
        -o "$deps/build/sqlite/sqlite3.o"
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$deps/build/sqlite/sqlite3.o"
    cp "$deps/build/sqlite/sqlite3.h" "$deps/build/sqlite/sqlite3ext.h" "$prefix/include/"
    stamp sqlite "$v"
}

build_gtest() {
    v="$(source_version googletest)"
    fresh gtest "$v" && return 0
    cmake_build /usr/src/googletest gtest -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON
    cmake --build "$deps/build/gtest" -j "$jobs"
    cmake --install "$deps/build/gtest"
    stamp gtest "$v"
}

# Header-only libraries are copied (-I/usr/include would pull glibc's headers in); stb's
# implementations, which the desktop takes from libstb, are compiled here into libstb.a.
build_headers() {
    v="$(source_version nlohmann-json3-dev) $(source_version libglm-dev) $(source_version libcli11-dev) $(source_version libstb-dev)"
    fresh headers "$v" && return 0
    for folder in nlohmann glm CLI stb; do
        rm -rf "${prefix:?}/include/$folder"
        cp -r "/usr/include/$folder" "$prefix/include/$folder"
    done
    mkdir -p "$deps/build/stb"
    cat >"$deps/build/stb/stb.c" <<'EOF'
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
EOF
    emcc -O2 -I"$prefix/include/stb" -c "$deps/build/stb/stb.c" -o "$deps/build/stb/stb.o"
    rm -f "$prefix/lib/libstb.a"
    emar rcs "$prefix/lib/libstb.a" "$deps/build/stb/stb.o"
    stamp headers "$v"
}

# One library: `web-deps.sh --one NAME` builds it in a shell of its own, where a failing step
# stops it before its stamp is written (inside an `if`, the shell would carry on).
if [ "${1:-}" = --one ]; then
    "build_$2"
    exit 0
fi

# Each library in the background with its own log; the mixer waits for SDL2.
failed=0
run() {
    name="$1"
    if sh "$root/scripts/web-deps.sh" --one "$2" >"$logs/$name.log" 2>&1; then
        echo "web-deps: $name ready"
    else
        echo "web-deps: $name failed; the end of $logs/$name.log:" >&2
        tail -n 30 "$logs/$name.log" >&2
        return 1
    fi
}
run headers headers &
p1=$!
run sqlite sqlite &
p2=$!
run bullet bullet &
p3=$!
run recast recast &
p4=$!
run gtest gtest &
p5=$!
(run sdl2 sdl2 && run sdl2_mixer mixer) &
p6=$!
for p in $p1 $p2 $p3 $p4 $p5 $p6; do
    wait "$p" || failed=1
done
exit "$failed"
