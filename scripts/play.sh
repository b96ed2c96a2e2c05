#!/bin/sh
# Builds the game (release preset) and starts it. Extra arguments go to the game:
#   ./scripts/play.sh --headless --seconds 5 --state /tmp/state.json
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target shamble
exec ./build/shamble "$@"
