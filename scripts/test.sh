#!/bin/sh
# Builds and runs every test twice: in the release build, then in the debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then a short run of each fuzz target.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"

for preset in release debug; do
    echo "== $preset =="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

# A few seconds of each fuzz target, built with clang in build-fuzz/.
echo "== fuzz =="
./scripts/fuzz.sh 5
