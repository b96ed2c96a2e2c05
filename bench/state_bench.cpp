// The state snapshot's cost against the number of stored keys: --state writes every key, so a
// store of 200 000 rows must not take minutes. Prints the time per key at each size and the
// ratio of the largest size's time per key to the smallest's; linear work keeps it near 1
// (quadratic work makes it grow with the sizes). Exits 1 when the ratio is 3 or more.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

double SnapshotSeconds(int keys) {
    engine::MemoryPrefs prefs;
    for (int i = 0; i < keys; ++i) {
        prefs.SetInt("key_" + std::to_string(i), i);
    }
    app::GameHost host;
    app::GameHost::Config config;
    config.assetsDir = SHAMBLE_ASSETS_DIR;
    config.manualClockStart = 1700000000.0;
    config.prefsOverride = &prefs;
    if (app::Status started = host.Start(config); !started.ok()) {
        std::fprintf(stderr, "state_bench: %s\n", started.message().c_str());
        std::exit(1);
    }
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        std::string text = host.Snapshot().dump(2);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        if (text.size() < static_cast<std::size_t>(keys)) {
            std::exit(1);
        }
    }
    return best;
}

} // namespace

int main() {
    const std::vector<int> sizes = {5000, 10000, 20000, 40000};
    std::vector<double> perKey;
    for (int keys : sizes) {
        double seconds = SnapshotSeconds(keys);
        perKey.push_back(seconds / keys);
        std::printf("%6d keys: %8.1f ms, %6.2f us per key\n", keys, seconds * 1e3, seconds / keys * 1e6);
    }
    double ratio = perKey.back() / perKey.front();
    std::printf("time per key at %d keys / at %d keys: %.2f (goal: below 3)\n", sizes.back(), sizes.front(),
                ratio);
    return ratio < 3.0 ? 0 : 1;
}
