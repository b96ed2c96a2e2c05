#!/bin/sh
# Installs every Debian package that building, running and testing the game needs.
# Only packages that are missing are installed; apt's lists are refreshed first.
set -eu

PACKAGES="build-essential cmake ninja-build ccache pkg-config
libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev libgl1-mesa-dri libegl1 libegl-dev
xvfb xauth xdotool
librecast-dev libbullet-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libglm-dev
libcli11-dev
fonts-dejavu-core sox imagemagick libgtest-dev libgmock-dev libbenchmark-dev
clang clang-format clang-tidy cppcheck valgrind libclang-rt-14-dev python3"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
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
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
