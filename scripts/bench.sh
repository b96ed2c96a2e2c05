#!/bin/sh
# Builds the benchmarks with optimisation and runs them: the crowd benchmark (our crowd step
# against a bare navigation-mesh crowd on a wide flat track), then the game benchmark (the
# game's own members on the shipped tracks at 100 to 3000 members, and the five levels played
# through at 100, 300 and 1000 members, climb included), each with its goals and whether they
# are met. Arguments go to the game benchmark (--crowd SIZES, --game SIZES, --levels N,
# --frames N, --warmup N). Last the drawing goals (bench/draw_goals.sh: the window at 1000
# members on two software rasteriser threads, the browser at 300; SHAMBLE_BENCH_DRAW=0 skips
# them). Figures and their meaning: docs/performance.md.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHAMBLE_BUILD_TESTS=OFF -DSHAMBLE_WERROR=ON >/dev/null
cmake --build build-bench --target crowd_bench game_bench shamble
# The machine's load beside the figures: on a shared machine they mean little without it.
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
./build-bench/bench/crowd_bench
echo
./build-bench/bench/game_bench "$@"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${SHAMBLE_BENCH_DRAW:-1}" != 0 ]; then
    echo
    ./bench/draw_goals.sh build-bench
fi
