#!/bin/sh
# Builds the game (release preset, without the tests and benchmarks) and starts it. It installs
# only the packages that building and running need (scripts/install-deps.sh play). Extra
# arguments go to the game:
#   ./scripts/play.sh --headless --seconds 5 --state /tmp/state.json
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh play
cmake --preset release -DSHAMBLE_BUILD_TESTS=OFF -DSHAMBLE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target shamble
exec ./build/shamble "$@"
