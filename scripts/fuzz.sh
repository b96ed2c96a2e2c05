#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ and runs
# each for SECONDS (default 5) over its seed corpus, then prints the executions and findings.
#
#     ./scripts/fuzz.sh          # the short run of the test command
#     ./scripts/fuzz.sh 3600     # an hour per target
#
# The committed seeds in fuzz/corpus/<target>/ are copied to build-fuzz/corpus/<target>/, where
# the run keeps what it finds interesting; an input that fails is written to
# build-fuzz/findings/<target>/ and the script exits 1. Without clang or its fuzzer runtime the
# script says so and exits 0 (scripts/install-deps.sh test installs both).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-5}"
jobs="$(nproc 2>/dev/null || echo 2)"
root="$(pwd)"
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: skipped: clang++ is missing (scripts/install-deps.sh test installs clang)"
    exit 0
fi
if ! ls "$(clang++ -print-resource-dir)"/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
    echo "fuzz: skipped: clang's libFuzzer runtime is missing (scripts/install-deps.sh test installs libclang-rt-14-dev)"
    exit 0
fi

CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_scene_loader fuzz_script fuzz_prefs fuzz_recording fuzz_command_line \
    fuzz_text
# The fuzz programs use the game's math library, as every program does.
python3 tests/scripts/math_bindings.py "$build"/fuzz_scene_loader "$build"/fuzz_script "$build"/fuzz_prefs \
    "$build"/fuzz_recording "$build"/fuzz_command_line "$build"/fuzz_text

# seeds TARGET: the folders whose files seed a target, besides its committed corpus.
seeds() {
    case "$1" in
    scene_loader) echo assets/Scene assets/Map assets/Mapdata assets/Prefab assets/View ;;
    script) echo tests/scenarios/levels ;;
    text) echo assets/Text ;;
    *) ;;
    esac
}

failed=0
for target in scene_loader script prefs recording command_line text; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    cp fuzz/corpus/"$target"/* "$corpus"/
    for folder in $(seeds "$target"); do
        if [ -d "$folder" ]; then
            for file in "$folder"/*; do
                [ -f "$file" ] && cp "$file" "$corpus/seed-$(basename "$folder")-$(basename "$file")"
            done
        fi
    done
    log="$build/fuzz_$target.log"
    # Leak checks run after every input; a store or scene that grows without bound trips the
    # memory limit.
    if (cd "$findings" && "$build/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1); then
        status=0
    else
        status=$?
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    if [ "$status" -eq 0 ]; then
        echo "fuzz: $target: ${runs:-?} executions in $seconds s, no findings"
    else
        echo "fuzz: $target: FAILED after ${runs:-?} executions (exit $status); input in $findings/:"
        grep -E "ERROR|SUMMARY|^[a-z].*(error|store|file|line|parse)" "$log" | head -20 || true
        failed=1
    fi
done
exit "$failed"
