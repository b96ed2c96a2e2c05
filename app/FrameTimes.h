#pragma once

#include <cstddef>
#include <vector>

namespace app {

// The times of a run's frames (or of one part of each frame), kept so that the window's frame
// figures can give the median and the 95th percentile beside the mean and the worst.
class FrameTimes {
public:
    void Add(double seconds);
    std::size_t count() const { return samples_.size(); }
    // The sample at fraction q of the sorted samples (0: the best, 0.5: the median, 1: the
    // worst), by the nearest rank; 0 when there are none.
    double Percentile(double q) const;

private:
    std::vector<double> samples_;
};

} // namespace app
