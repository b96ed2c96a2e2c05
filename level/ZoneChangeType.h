#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {

// The operation of a gate.
enum class ZoneChangeType : std::int32_t { Add = 0, Multi = 1, Minus = 2, Divide = 3 };

// The names scene and map data use for the operations.
inline std::vector<std::pair<std::string, ZoneChangeType>> ZoneChangeTypeNames() {
    return {{"Add", ZoneChangeType::Add},
            {"Multi", ZoneChangeType::Multi},
            {"Minus", ZoneChangeType::Minus},
            {"Divide", ZoneChangeType::Divide}};
}

} // namespace game
