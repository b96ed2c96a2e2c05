#!/bin/sh
# Checks the formatting, then builds and runs every test: in the release build (the suite twice
# at once), then in the debug build with AddressSanitizer and UndefinedBehaviorSanitizer; then
# a short run of each fuzz target; then the web build and its tests (docs/web.md).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh play test
jobs="$(nproc 2>/dev/null || echo 2)"

# Formatting: every C++ file of the project as .clang-format lays it out (third_party/*/src/ holds
# other projects' files as they wrote them).
echo "== format =="
git ls-files -z -- '*.cpp' '*.h' ':!third_party/*/src/*' | xargs -0 clang-format --dry-run -Werror

for preset in release debug; do
    echo "== $preset =="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    if [ "$preset" = release ]; then
        # Two runs of the suite at once: no test may share a file or folder with another run.
        mkdir -p build/Testing
        ctest --preset "$preset" -j "$jobs" >build/Testing/side-by-side.out 2>&1 &
        other=$!
        ctest --preset "$preset" -j "$jobs" || { wait "$other" || true; exit 1; }
        wait "$other" || { cat build/Testing/side-by-side.out; exit 1; }
    else
        ctest --preset "$preset" -j "$jobs"
    fi
done

# A few seconds of each fuzz target, built with clang in build-fuzz/.
echo "== fuzz =="
./scripts/fuzz.sh 5

# The web build (scripts/web.sh): the game and the test suites built with emscripten, the suites
# run by node (CTest with node as the emulator), the same traces and recordings from the web
# build and the desktop's, then the browser test in headless Chromium.
echo "== web =="
./scripts/web.sh --build-only --tests
ctest --test-dir build-web -j "$jobs" --output-on-failure
sh tests/web/parity.sh
if [ -f tests/web/run.sh ]; then
    sh tests/web/run.sh
fi
