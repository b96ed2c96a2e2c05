#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The state snapshot written at the end of a run (--state). The program fills the frame and
// store fields; each subsystem of the game adds its own fields with a contributor, so that the
// program never needs to know the game's components. Reached through Service<StateReport>.
class StateReport {
public:
    using Snapshot = nlohmann::ordered_json;
    using Contributor = std::function<void(Snapshot& snapshot)>;

    void AddContributor(Contributor contributor) { contributors_.push_back(std::move(contributor)); }

    // Runs every contributor, in the order they were added, over `snapshot`.
    void Fill(Snapshot& snapshot) const {
        for (const Contributor& contributor : contributors_) {
            contributor(snapshot);
        }
    }

private:
    std::vector<Contributor> contributors_;
};

} // namespace engine
