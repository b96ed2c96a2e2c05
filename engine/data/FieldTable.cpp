/*
 * Keeps the list of fields that a component's Describe registers, and turns their JSON values into
 * C++ values. The load function made by a typed registration calls one of the readers here, which
 * checks the JSON type and range before converting. A mismatch leaves through FieldContext::Fail,
 * for the field as a whole, or FailAt, for an entry in it; both throw, so the code after such a
 * call can rely on a good value. The path and enum readers return text that the header's templates
 * resolve later.
 */
#include "engine/data/FieldTable.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"

namespace engine {
namespace {
using json = nlohmann::json;

// "/i", a JSON pointer step. Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on
// the prepending form "/" + std::to_string(i).
std::string Slash(std::size_t index) {
    std::string step = "/";
    step += std::to_string(index);
    return step;
}

// Accepts integers as well as fractions. `sub` is the pointer step of the entry being read, or
// empty when the number is the whole field.
float Number(const json& j, FieldContext& ctx, const std::string& sub) {
    if (!j.is_number()) {
        if (sub.empty()) {
            ctx.Fail("expected a number");
        }
        ctx.FailAt(sub, "expected a number");
    }
    // Checked as a double before narrowing, because converting a value beyond float's range is
    // undefined: 1e39 is a fine double but exceeds the largest float, about 3.4e38.
    double value = j.get<double>();
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) {
        ctx.FailAt(sub, "number out of range");
    }
    return static_cast<float>(value);
}

// The length must be exactly N, which also keeps the indexing below in bounds. A bad element is
// reported at its own index, such as "/1" for y.
template <int N> glm::vec<N, float> Vector(const json& j, FieldContext& ctx) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) {
        ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    }
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        v[i] = Number(j[static_cast<std::size_t>(i)], ctx, Slash(i));
    }
    return v;
}

// The value of one hex digit in either case, or -1 for another character, which ReadColor tests
// for.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

// The reference points into fields_, so the next Add may invalidate it when the vector grows. The
// Builder made from it has the same limit: Optional() must be chained before another field is
// registered. Names are not checked for duplicates.
FieldEntry& FieldTable::Add(std::string name) {
    fields_.push_back(FieldEntry{std::move(name), false, {}, {}, ResourceKind::None, {}});
    return fields_.back();
}

// Compares names exactly, case included, and returns null when none matches. Of two fields with
// one name, the first registered is found.
const FieldEntry* FieldTable::Find(std::string_view name) const {
    for (const FieldEntry& field : fields_) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

bool FieldTable::ReadBool(const json& j, FieldContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Fail("expected true or false");
    }
    return j.get<bool>();
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so each kind is
// compared in its own type before narrowing. 3000000000 fails the range check; 5.0 is a
// floating-point value and fails as no integer.
std::int32_t FieldTable::ReadInt(const json& j, FieldContext& ctx) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto value = j.get<std::uint64_t>();
            if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return static_cast<std::int32_t>(value);
            }
        } else {
            auto value = j.get<std::int64_t>();
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max()) {
                return static_cast<std::int32_t>(value);
            }
        }
        ctx.Fail("integer out of the 32-bit range");
    }
    ctx.Fail("expected an integer");
    // Fail does not return; this tells the compiler that the function cannot end without a value.
    __builtin_unreachable();
}

float FieldTable::ReadFloat(const json& j, FieldContext& ctx) {
    return Number(j, ctx, "");
}

std::string FieldTable::ReadString(const json& j, FieldContext& ctx) {
    if (!j.is_string()) {
        ctx.Fail("expected a string");
    }
    return j.get<std::string>();
}

glm::vec2 FieldTable::ReadVec2(const json& j, FieldContext& ctx) {
    return Vector<2>(j, ctx);
}
glm::vec3 FieldTable::ReadVec3(const json& j, FieldContext& ctx) {
    return Vector<3>(j, ctx);
}

glm::vec4 FieldTable::ReadColor(const json& j, FieldContext& ctx) {
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        if (text.size() != 7 && text.size() != 9) {
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        if (text[0] != '#') {
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        // Starting from ones leaves alpha at 1 when the text has no alpha digits.
        glm::vec4 color(1.0f);
        // Each pass reads one pair of digits after the '#', and i / 2 is the channel. "#FF8000"
        // gives FF = 255 -> 1.0, 80 = 128 -> about 0.502 and 00 -> 0.0.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            int high = HexDigit(text[i + 1]);
            int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            }
            color[static_cast<int>(i / 2)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return color;
    }
    // Array components are stored as given, without the division by 255 that the hex form needs. A
    // missing fourth one leaves alpha at 1.
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        glm::vec4 color(1.0f);
        for (std::size_t i = 0; i < j.size(); ++i) {
            color[static_cast<int>(i)] = Number(j[i], ctx, Slash(i));
        }
        return color;
    }
    ctx.Fail("expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
    __builtin_unreachable();
}

// The conversion happens once, at load, so the component holds a quaternion and clones copy that.
glm::quat FieldTable::ReadRotation(const json& j, FieldContext& ctx) {
    return EulerToQuat(Vector<3>(j, ctx));
}

// Same range rule as ReadInt, but each error names the entry: a bad third element is reported at
// "/2". An empty array gives an empty list.
std::vector<std::int32_t> FieldTable::ReadIntList(const json& j, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected an array of integers");
    }
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number_integer()) {
            ctx.FailAt(Slash(i), "expected an integer");
        }
        // Read as signed, a number from 2^63 on would wrap round to a negative one.
        if (j[i].is_number_unsigned() &&
            j[i].get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            ctx.FailAt(Slash(i), "integer out of the 32-bit range");
        }
        // An unsigned entry is at most 2147483647 by now, so reading it as signed keeps its value.
        auto value = j[i].get<std::int64_t>();
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            ctx.FailAt(Slash(i), "integer out of the 32-bit range");
        }
        values.push_back(static_cast<std::int32_t>(value));
    }
    return values;
}

std::vector<float> FieldTable::ReadFloatList(const json& j, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected an array of numbers");
    }
    std::vector<float> values;
    for (std::size_t i = 0; i < j.size(); ++i) {
        values.push_back(Number(j[i], ctx, Slash(i)));
    }
    return values;
}

// Unlike ReadPathList, a null entry is an error here.
std::vector<std::string> FieldTable::ReadStringList(const json& j, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected an array of strings");
    }
    std::vector<std::string> values;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) {
            ctx.FailAt(Slash(i), "expected a string");
        }
        values.push_back(j[i].get<std::string>());
    }
    return values;
}

std::vector<glm::vec3> FieldTable::ReadVec3List(const json& j, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected an array of [x, y, z] entries");
    }
    std::vector<glm::vec3> values;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& entry = j[i];
        // Checked here and not through Vector, whose errors would leave out the index of the entry
        // in the outer list.
        if (!entry.is_array() || entry.size() != 3) {
            ctx.FailAt(Slash(i), "expected an array of 3 numbers");
        }
        glm::vec3 v;
        for (std::size_t k = 0; k < 3; ++k) {
            // Two steps joined: a bad y in the third entry is reported at "/2/1".
            v[static_cast<int>(k)] = Number(entry[k], ctx, Slash(i) + Slash(k));
        }
        values.push_back(v);
    }
    return values;
}

// null and "" both come back as the empty path, which ResolveLater takes as no object. Whether the
// field may be empty is decided there, not here.
std::string FieldTable::ReadPath(const json& j, FieldContext& ctx) {
    if (j.is_null()) {
        return {};
    }
    if (!j.is_string()) {
        ctx.Fail("expected an object path (a string) or null");
    }
    return j.get<std::string>();
}

std::vector<std::string> FieldTable::ReadPathList(const json& j, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected an array of object paths");
    }
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string() && !j[i].is_null()) {
            ctx.FailAt(Slash(i), "expected an object path (a string) or null");
        }
        // A null keeps its place as an empty path, because RefList sizes its list by this result
        // and fills it by index.
        paths.push_back(j[i].is_null() ? std::string() : j[i].get<std::string>());
    }
    return paths;
}

// Returns the text unchecked against the choices; ReadEnum compares it with the registered names
// and reports an unknown one.
std::string FieldTable::ReadEnumName(const json& j, FieldContext& ctx) {
    if (!j.is_string()) {
        ctx.Fail("expected a name (a string)");
    }
    return j.get<std::string>();
}

} // namespace engine
