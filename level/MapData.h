#pragma once

#include <string_view>
#include <vector>

#include "level/ZoneChangeType.h"

namespace game {

// One gate value of a level: its operation and operand.
struct ZoneNode {
    ZoneChangeType ChangeType = ZoneChangeType::Add;
    std::int32_t number = 0;
};

// The gate values of one level, in any order, loaded from "Mapdata/MapData_<level>":
//   {"zoneNode": [{"ChangeType": "Add", "number": 5}, {"ChangeType": "Multi", "number": 2}]}
// ChangeType may also be the operation's number (0 to 3).
struct MapData {
    std::vector<ZoneNode> zoneNode;

    // Loads and checks the asset; throws a LoadError naming the file and the entry.
    static MapData Load(std::string_view resourcePath);
};

} // namespace game
