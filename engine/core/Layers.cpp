/*
 * Converts layer names to indices and back by scanning one shared table, so both directions agree.
 */
#include "engine/core/Layers.h"

#include <array>
#include <utility>

namespace engine::layers {
namespace {
// The count must match the rows: a larger one would add an empty name mapped to layer 0.
constexpr std::array<std::pair<std::string_view, int>, 6> kLayers = {{
    {"Default", kDefault},
    {"Ignore Raycast", kIgnoreRaycast},
    {"UI", kUI},
    {"Player", kPlayer},
    {"Climber", kClimber},
    {"Leader", kLeader},
}};
} // namespace

std::optional<int> FromName(std::string_view name) {
    for (const auto& [layerName, layer] : kLayers) {
        if (layerName == name) {
            return layer;
        }
    }
    return std::nullopt;
}

std::string_view Name(int layer) {
    for (const auto& [layerName, index] : kLayers) {
        if (index == layer) {
            return layerName;
        }
    }
    // An index without a row, such as 1, gives an empty view.
    return {};
}

} // namespace engine::layers
