#!/bin/sh
# Builds the benchmarks with optimisation and runs the crowd benchmark; arguments go to it
# (--frames N, --warmup N). Figures and their meaning: docs/performance.md.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHAMBLE_BUILD_TESTS=OFF -DSHAMBLE_WERROR=ON >/dev/null
cmake --build build-bench --target crowd_bench
exec ./build-bench/bench/crowd_bench "$@"
