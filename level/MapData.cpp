/*
 * Turns a level's gate document into a list of typed operations, in file order. The shape is
 * checked first, then each entry's operation and operand. The first problem throws with the file
 * and a JSON pointer, so a caller gets a complete list or none; an empty array gives an empty
 * list.
 */
#include "level/MapData.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"

namespace game {

MapData MapData::Load(std::string_view resourcePath) {
    const nlohmann::json& document = engine::Service<engine::Resources>::Get().LoadJson(resourcePath);
    std::string file = std::string(resourcePath) + ".json";
    // It throws on every call, so the code after a failed check never runs; the iterator uses
    // below depend on that.
    auto fail = [&](const std::string& pointer, const std::string& what) {
        throw engine::LoadError(file + ": " + pointer + ": " + what);
    };
    // The order matters: operator[] on a const json needs the key to exist, so contains has to
    // come first.
    if (!document.is_object() || !document.contains("zoneNode") || !document["zoneNode"].is_array()) {
        fail("/zoneNode", "expected an array of gate values");
    }
    MapData data;
    const nlohmann::json& nodes = document["zoneNode"];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::string pointer = "/zoneNode/" + std::to_string(i);
        const nlohmann::json& node = nodes[i];
        if (!node.is_object()) {
            fail(pointer, "expected an object {\"ChangeType\": ..., \"number\": ...}");
        }
        ZoneNode entry;
        auto type = node.find("ChangeType");
        if (type == node.end()) {
            fail(pointer, "missing field \"ChangeType\"");
        }
        bool known = false;
        if (type->is_string()) {
            for (const auto& [name, value] : ZoneChangeTypeNames()) {
                if (name == type->get<std::string>()) {
                    entry.ChangeType = value;
                    known = true;
                }
            }
        } else if (type->is_number_integer() && type->get<std::int64_t>() >= 0 &&
                   type->get<std::int64_t>() <= 3) {
            // The cast needs the range test above: 4 or -1 stays unknown and is reported. An
            // unsigned value from 2^63 on reads as negative and fails the same test.
            entry.ChangeType = static_cast<ZoneChangeType>(type->get<std::int64_t>());
            known = true;
        }
        if (!known) {
            fail(pointer + "/ChangeType", "expected one of Add, Multi, Minus, Divide");
        }
        auto number = node.find("number");
        if (number == node.end()) {
            fail(pointer, "missing field \"number\"");
        }
        // Read as signed, a number from 2^63 on would wrap round to a negative one.
        if (!number->is_number_integer() ||
            (number->is_number_unsigned() &&
             number->get<std::uint64_t>() >
                 static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) ||
            number->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
            number->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
            fail(pointer + "/number", "expected a 32-bit integer");
        }
        // The range check makes this narrowing lossless; 2147483647 passes and 2147483648 has
        // already thrown.
        entry.number = static_cast<std::int32_t>(number->get<std::int64_t>());
        data.zoneNode.push_back(entry);
    }
    return data;
}

} // namespace game
