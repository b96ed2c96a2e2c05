/*
 * Checks a map's raw JSON in two stages. Search walks the object tree once and notes what it meets
 * in a Found record, and Require then turns the first gap in that record into an error. The order
 * of the tests in Require therefore decides which problem is reported when a map has several.
 */
#include "level/MapRules.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/data/LoadError.h"

namespace game {
namespace {

using json = nlohmann::json;

// Filled in across the whole recursion; the finish and the building may sit in different branches.
struct Found {
    // JSON pointer of the first building's ClimbBuildingScript component, when there is one.
    std::optional<std::string> building;
    // Describes the first building only, so a later building with rungs does not make up for a
    // first one without.
    bool buildingHasRung = false;
    bool finish = false;
};

// Walks the objects depth first, in file order; the loader reports malformed objects itself,
// so anything that is not shaped like an object is passed over here.
void Search(const json& object, const std::string& pointer, Found& found) {
    if (!object.is_object()) {
        return;
    }
    if (auto tag = object.find("tag"); tag != object.end() && tag->is_string() && *tag == "Finish") {
        found.finish = true;
    }
    if (auto components = object.find("components"); components != object.end() && components->is_array()) {
        // The loop ends at the first building, and once one is known later objects skip it
        // altogether.
        for (std::size_t i = 0; i < components->size() && !found.building; ++i) {
            const json& component = (*components)[i];
            // A component without a type yields a null value here, which compares unequal instead
            // of throwing.
            if (component.is_object() && component.value("type", json()) == "ClimbBuildingScript") {
                // The root's pointer is empty, so the first component of the root's third child
                // becomes "/children/2/components/0".
                found.building = pointer + "/components/" + std::to_string(i);
                auto rungs = component.find("positions");
                found.buildingHasRung = rungs != component.end() && rungs->is_array() && !rungs->empty();
            }
        }
    }
    if (auto children = object.find("children"); children != object.end() && children->is_array()) {
        // The walk goes on after a building is found, since the finish may still lie deeper.
        for (std::size_t i = 0; i < children->size(); ++i) {
            Search((*children)[i], pointer + "/children/" + std::to_string(i), found);
        }
    }
}

} // namespace

void MapRules::Require(const json& map, std::string_view file) {
    Found found;
    Search(map, "", found);
    const std::string where = std::string(file) + ": ";
    if (!found.building) {
        throw engine::LoadError(where + "/: the map has no building (an object with a ClimbBuildingScript); "
                                        "its level could never be won");
    }
    if (!found.buildingHasRung) {
        throw engine::LoadError(where + *found.building +
                                "/positions: the building has no rung; the crowd could never climb it");
    }
    if (!found.finish) {
        throw engine::LoadError(where + "/: the map has no finish (an object tagged \"Finish\"); "
                                        "its level could never be won");
    }
}

} // namespace game
