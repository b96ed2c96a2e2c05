#!/bin/sh
# Builds the game for the browser (WebAssembly and WebGL2) and serves it:
#   ./scripts/web.sh                 build, then serve build-web/site/ at http://127.0.0.1:8000/
#   ./scripts/web.sh --port 8080     another port
#   ./scripts/web.sh --build-only    build and stop
#   ./scripts/web.sh --tests         build the test suites too (scripts/test.sh runs them)
# First it installs the Debian packages it needs (emscripten, Chromium for the browser test, the
# source packages of the libraries), then builds the libraries once into build-web/deps/
# (scripts/web-deps.sh), then the game into build-web/ and its site into build-web/site/.
# docs/web.md says more.
set -eu
cd "$(dirname "$0")/.."
port=8000
build_only=0
tests=0
while [ $# -gt 0 ]; do
    case "$1" in
    --port)
        [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
        port="$2"
        shift 2
        ;;
    --port=*)
        port="${1#--port=}"
        shift
        ;;
    --build-only)
        build_only=1
        shift
        ;;
    --tests)
        tests=1
        shift
        ;;
    -h | --help)
        sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "web.sh: unknown option $1 (--port N, --build-only, --tests)" >&2
        exit 2
        ;;
    esac
done
case "$port" in
'' | *[!0-9]*)
    echo "web.sh: --port needs a number, not '$port'" >&2
    exit 2
    ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# The desktop's packages (CMake, Ninja, the header-only libraries, GoogleTest's sources, Python).
./scripts/install-deps.sh

# The web's own packages; apt pulls in udev, avahi and samba unless told not to recommend.
WEB_PACKAGES="emscripten chromium chromium-headless-shell tcl8.6 dpkg-dev cpio nodejs"
missing=""
for p in $WEB_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
# npm drives the browser test; a node from elsewhere may bring its own.
if ! command -v npm >/dev/null 2>&1; then
    missing="$missing npm"
fi

# The libraries are built from the Debian archive's own sources: without a deb-src entry,
# one is added beside each Debian deb entry, with the same URIs and suites.
has_deb_src() {
    grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}
updated=0
if ! has_deb_src; then
    echo "web.sh: adding the archive's source entries (/etc/apt/sources.list.d/shamble-deb-src.sources)"
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Each stanza of a Debian archive with Types: deb, as a deb-src one.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ && /debian/ { sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        grep -E '^deb [^#]*debian' "$f" | sed 's/^deb /deb-src /' >>"$tmp.list" || true
    done
    if [ -s "$tmp" ]; then
        $SUDO cp "$tmp" /etc/apt/sources.list.d/shamble-deb-src.sources
        $SUDO chmod 644 /etc/apt/sources.list.d/shamble-deb-src.sources
    fi
    if [ -s "$tmp.list" ]; then
        $SUDO cp "$tmp.list" /etc/apt/sources.list.d/shamble-deb-src.list
        $SUDO chmod 644 /etc/apt/sources.list.d/shamble-deb-src.list
    fi
    rm -f "$tmp" "$tmp.list"
    $SUDO apt-get update -qq
    updated=1
fi
if [ -n "$missing" ]; then
    echo "web.sh: installing:$missing"
    [ "$updated" = 1 ] || $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
        --no-install-recommends $missing
fi

# emcc's JavaScript tools need Debian's node modules (acorn) where the machine's node looks.
export NODE_PATH=/usr/share/nodejs
jobs="${SHAMBLE_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export SHAMBLE_WEB_JOBS="$jobs"

./scripts/web-deps.sh

# The game, with the project's own CMakeLists; the libraries are found in build-web/deps.
prefix="$(pwd)/build-web/deps/prefix"
# The test suites run under the machine's node as it is (emscripten's default adds a flag that
# today's node refuses).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHAMBLE_WEB=ON \
    -DSHAMBLE_BUILD_BENCH=OFF -DSHAMBLE_WEB_DEPS="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
if [ "$tests" = 1 ]; then
    cmake --build build-web -j "$jobs"
else
    cmake --build build-web -j "$jobs" --target shamble_site
fi
echo "web.sh: the site is in build-web/site/"

if [ "$build_only" = 1 ]; then
    exit 0
fi
echo "web.sh: serving http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 scripts/web_serve.py --port "$port" --directory build-web/site
