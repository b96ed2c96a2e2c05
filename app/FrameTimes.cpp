#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace app {

void FrameTimes::Add(double seconds) {
    samples_.push_back(seconds);
}

double FrameTimes::Percentile(double q) const {
    if (samples_.empty()) {
        return 0.0;
    }
    // Asked once at the end of a run: a sorted copy leaves the record in frame order.
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size()));
    std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace app
