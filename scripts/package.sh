#!/bin/sh
# Builds the game with optimisation and makes its Debian package, shamble_VERSION_ARCH.deb, in
# the repository's top folder; install it with
#     sudo apt-get install ./shamble_*.deb
# The build lives in build-package/ (no tests, no benchmarks).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHAMBLE_BUILD_TESTS=OFF \
    -DSHAMBLE_BUILD_BENCH=OFF -DSHAMBLE_WERROR=ON >/dev/null
cmake --build build-package
rm -rf build-package/packages
(cd build-package && cpack -G DEB -B "$(pwd)/packages")
rm -f shamble_*.deb
cp build-package/packages/shamble_*.deb .
echo "package: $(ls shamble_*.deb)"
