#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace game {

// What every level map must hold for its level to be winnable, checked on the map's data before
// it is built (MainGenerator::GenerateMap, and the level validator in tools/): a building (an
// object with a ClimbBuildingScript) with at least one rung in its "positions", and a finish (an
// object tagged "Finish"). A map missing one of them loads without complaint otherwise and then
// can never be won, so it is a load error that names the file and the JSON pointer.
class MapRules {
public:
    // Throws a LoadError for the first rule the map breaks; `file` names it ("Map/Map_3.json").
    static void Require(const nlohmann::json& map, std::string_view file);
};

} // namespace game
