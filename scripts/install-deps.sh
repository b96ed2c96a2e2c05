#!/bin/sh
# Installs the Debian 12 packages of the sets named on the command line (all of them without an
# argument). Only packages that are missing are installed; apt's lists are refreshed first.
#
#     scripts/install-deps.sh play          # building and running the game (scripts/play.sh)
#     scripts/install-deps.sh play test     # and every test (scripts/test.sh)
#     scripts/install-deps.sh play package  # and the Debian package (scripts/package.sh)
set -eu

# Building the game (compiler, CMake with Ninja, the libraries' headers) and running it
# (Mesa's GL for a window without a graphics driver, EGL, the default font).
PLAY="build-essential cmake ninja-build pkg-config
libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev libgl1-mesa-dri libegl1 libegl-dev
librecast-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev libcli11-dev
fonts-dejavu-core"

# What the tests and scripts/test.sh use besides: the compiler cache, the unit test and
# benchmark libraries, the format check, clang and its fuzzer and sanitizer runtime (the fuzz
# runs), a virtual display with mouse input and a picture reader (the window tests), the store's
# command-line client, Python (the scenario and reliability scripts), git (the package's date)
# and the package checks (lintian, appstreamcli, desktop-file-validate); sox for the sound tool; a
# CJK font, so that the tests draw characters from the fallback font too.
TEST="ccache libgtest-dev libgmock-dev libbenchmark-dev clang-format clang libclang-rt-14-dev
xvfb xauth xdotool imagemagick sqlite3 python3 git lintian appstream desktop-file-utils sox
fonts-wqy-microhei"

# The package build: its date comes from the last commit (dpkg-dev is part of build-essential).
PACKAGE="git"

[ "$#" -gt 0 ] || set -- play test package
PACKAGES=""
for set in "$@"; do
    case "$set" in
    play) PACKAGES="$PACKAGES $PLAY" ;;
    test) PACKAGES="$PACKAGES $TEST" ;;
    package) PACKAGES="$PACKAGES $PACKAGE" ;;
    *)
        echo "install-deps.sh: unknown set \"$set\" (play, test, package)" >&2
        exit 2
        ;;
    esac
done

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        case " $missing " in
        *" $p "*) ;;
        *) missing="$missing $p" ;;
        esac
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "installing:$missing"
$SUDO apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 $missing
