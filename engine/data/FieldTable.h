#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// What a field loader needs from the loader: deferred references, resolved once the whole
// file is built, and the place of the field for error messages.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // Asks for the object at `path` (names from the file's top level, joined with '/'); the
    // loader calls `assign` with it, or reports a missing object. An empty path is no object,
    // which only an optional field may hold: in a field a component needs it is a load error.
    // `entry` is the pointer step of a list entry ("/2"), empty for a single reference. `assign`
    // gets a context whose errors point at the same field.
    virtual void ResolveLater(std::string path, const std::string& entry,
                              std::function<void(GameObject*, FieldContext&)> assign) = 0;
    // Throws a LoadError for the current field: "FILE: POINTER: what".
    [[noreturn]] virtual void Fail(const std::string& what) const = 0;
    // Throws a LoadError for an entry of the current field (a list index or a sub-key).
    [[noreturn]] virtual void FailAt(const std::string& subPointer, const std::string& what) const = 0;
};

// Maps objects of a copied subtree to their copies, so that references inside it follow.
class CloneMap {
public:
    void Add(const Object& original, Object& copy) { map_[original.Id().index] = {original.Id(), &copy}; }
    // The copy of `original` when it was copied, else `original` itself.
    template <class T> Ref<T> Map(const Ref<T>& original) const {
        auto it = map_.find(original.Id().index);
        if (it == map_.end() || !(it->second.first == original.Id())) {
            return original;
        }
        return Ref<T>(static_cast<T*>(it->second.second));
    }

private:
    std::unordered_map<std::uint32_t, std::pair<ObjectId, Object*>> map_;
};

// What a string field names, for the loader's checks of resource paths.
enum class ResourceKind {
    None,
    Document, // a JSON document the component reads in play ("Mapdata/MapData_2")
    Template, // a template the component builds in play ("Prefab/CircleZone")
};

// One data field of a component: its JSON key, whether data may leave it out, how to read it
// from JSON and how to copy it to a clone; for a resource path, what it names and the path a
// component holds (the one its data gave, or the default).
struct FieldEntry {
    std::string name;
    bool optional = false;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> load;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
    ResourceKind resource = ResourceKind::None;
    std::function<std::string(const Component&)> resourcePath;
};

// The data fields of one component type, registered once in the type's static
// Describe(FieldTable&) next to the class:
//
//     static void Describe(FieldTable& t) {
//         t.Float("speed", &MyComponent::speed);            // required in data
//         t.Ref("target", &MyComponent::target).Optional(); // may be left out
//     }
//
// Every field is required unless marked Optional(): a designer's typo is an error, not a
// silent default. JSON keys are the field names.
class FieldTable {
public:
    class Builder {
    public:
        explicit Builder(FieldEntry& field) : field_(&field) {}
        Builder& Optional() {
            field_->optional = true;
            return *this;
        }

    private:
        FieldEntry* field_;
    };

    template <class C> Builder Bool(std::string name, bool C::*member) {
        return Plain<C>(std::move(name), member, ReadBool);
    }
    template <class C> Builder Int(std::string name, std::int32_t C::*member) {
        return Plain<C>(std::move(name), member, ReadInt);
    }
    template <class C> Builder Float(std::string name, float C::*member) {
        return Plain<C>(std::move(name), member, ReadFloat);
    }
    template <class C> Builder String(std::string name, std::string C::*member) {
        return Plain<C>(std::move(name), member, ReadString);
    }
    // A resource path naming a JSON document the component reads in play; "" is none. The
    // loader (given the resources) checks that it loads, naming this file and field if not.
    template <class C> Builder DocumentPath(std::string name, std::string C::*member) {
        return ResourcePath<C>(std::move(name), member, ResourceKind::Document);
    }
    // A resource path naming a template the component builds in play; "" is none. The loader
    // (given the resources) checks that it loads and that it does not contain, directly or
    // through the templates it names, itself or the file being built: a template that places
    // copies of itself would grow for ever. The default value is checked too.
    template <class C> Builder TemplatePath(std::string name, std::string C::*member) {
        return ResourcePath<C>(std::move(name), member, ResourceKind::Template);
    }
    template <class C> Builder Vec2(std::string name, glm::vec2 C::*member) {
        return Plain<C>(std::move(name), member, ReadVec2);
    }
    template <class C> Builder Vec3(std::string name, glm::vec3 C::*member) {
        return Plain<C>(std::move(name), member, ReadVec3);
    }
    // A colour as [r, g, b] or [r, g, b, a] with components 0..1, or "#RRGGBB" / "#RRGGBBAA".
    template <class C> Builder Color(std::string name, glm::vec4 C::*member) {
        return Plain<C>(std::move(name), member, ReadColor);
    }
    // A rotation written as Euler angles in degrees.
    template <class C> Builder Rotation(std::string name, glm::quat C::*member) {
        return Plain<C>(std::move(name), member, ReadRotation);
    }
    template <class C> Builder IntList(std::string name, std::vector<std::int32_t> C::*member) {
        return Plain<C>(std::move(name), member, ReadIntList);
    }
    template <class C> Builder FloatList(std::string name, std::vector<float> C::*member) {
        return Plain<C>(std::move(name), member, ReadFloatList);
    }
    template <class C> Builder StringList(std::string name, std::vector<std::string> C::*member) {
        return Plain<C>(std::move(name), member, ReadStringList);
    }
    template <class C> Builder Vec3List(std::string name, std::vector<glm::vec3> C::*member) {
        return Plain<C>(std::move(name), member, ReadVec3List);
    }

    // An enumeration written as one of the given names.
    template <class C, class E>
    Builder Enum(std::string name, E C::*member, std::vector<std::pair<std::string, E>> names) {
        return Plain<C>(std::move(name), member,
                        [names = std::move(names)](const nlohmann::json& j, FieldContext& ctx) {
                            return ReadEnum<E>(j, ctx, names);
                        });
    }

    // A reference to an object of the same file (its path), or to a component of type T on it
    // (the first one). null or "" is no reference, allowed only in a field marked Optional(),
    // whose component then does without. The reference follows a clone.
    template <class C, class T> Builder Ref(std::string name, engine::Ref<T> C::*member) {
        FieldEntry& field = Add(std::move(name));
        field.load = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            engine::Ref<Component> owner = &c;
            ctx.ResolveLater(ReadPath(j, ctx), "", [member, owner](GameObject* object, FieldContext& at) {
                if (C* target = static_cast<C*>(owner.Get())) {
                    target->*member = Pick<T>(object, at, "");
                }
            });
        };
        field.copy = [member](const Component& from, Component& to, const CloneMap& map) {
            static_cast<C&>(to).*member = map.Map(static_cast<const C&>(from).*member);
        };
        return Builder(field);
    }

    // A list of references, as a JSON array of paths; in a required field every entry must name
    // an object.
    template <class C, class T> Builder RefList(std::string name, std::vector<engine::Ref<T>> C::*member) {
        FieldEntry& field = Add(std::move(name));
        field.load = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            std::vector<std::string> paths = ReadPathList(j, ctx);
            C& self = static_cast<C&>(c);
            (self.*member).assign(paths.size(), engine::Ref<T>());
            engine::Ref<Component> owner = &c;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                std::string entry = std::string("/").append(std::to_string(i));
                ctx.ResolveLater(paths[i], entry,
                                 [member, owner, i, entry](GameObject* object, FieldContext& at) {
                                     if (C* target = static_cast<C*>(owner.Get())) {
                                         (target->*member)[i] = Pick<T>(object, at, entry);
                                     }
                                 });
            }
        };
        field.copy = [member](const Component& from, Component& to, const CloneMap& map) {
            const auto& source = static_cast<const C&>(from).*member;
            auto& target = static_cast<C&>(to).*member;
            target.clear();
            for (const auto& ref : source) {
                target.push_back(map.Map(ref));
            }
        };
        return Builder(field);
    }

    const std::vector<FieldEntry>& fields() const { return fields_; }
    const FieldEntry* Find(std::string_view name) const;

    // Readers shared by the typed registrations; each throws through ctx on a wrong type.
    static bool ReadBool(const nlohmann::json& j, FieldContext& ctx);
    static std::int32_t ReadInt(const nlohmann::json& j, FieldContext& ctx);
    static float ReadFloat(const nlohmann::json& j, FieldContext& ctx);
    static std::string ReadString(const nlohmann::json& j, FieldContext& ctx);
    static glm::vec2 ReadVec2(const nlohmann::json& j, FieldContext& ctx);
    static glm::vec3 ReadVec3(const nlohmann::json& j, FieldContext& ctx);
    static glm::vec4 ReadColor(const nlohmann::json& j, FieldContext& ctx);
    static glm::quat ReadRotation(const nlohmann::json& j, FieldContext& ctx);
    static std::vector<std::int32_t> ReadIntList(const nlohmann::json& j, FieldContext& ctx);
    static std::vector<float> ReadFloatList(const nlohmann::json& j, FieldContext& ctx);
    static std::vector<std::string> ReadStringList(const nlohmann::json& j, FieldContext& ctx);
    static std::vector<glm::vec3> ReadVec3List(const nlohmann::json& j, FieldContext& ctx);
    static std::string ReadPath(const nlohmann::json& j, FieldContext& ctx);
    static std::vector<std::string> ReadPathList(const nlohmann::json& j, FieldContext& ctx);
    static std::string ReadEnumName(const nlohmann::json& j, FieldContext& ctx);

private:
    FieldEntry& Add(std::string name);

    template <class C> Builder ResourcePath(std::string name, std::string C::*member, ResourceKind kind) {
        Builder builder = Plain<C>(std::move(name), member, ReadString);
        fields_.back().resource = kind;
        fields_.back().resourcePath = [member](const Component& c) {
            return static_cast<const C&>(c).*member;
        };
        return builder;
    }

    template <class C, class V, class Reader> Builder Plain(std::string name, V C::*member, Reader reader) {
        FieldEntry& field = Add(std::move(name));
        field.load = [member, reader](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            static_cast<C&>(c).*member = reader(j, ctx);
        };
        field.copy = [member](const Component& from, Component& to, const CloneMap&) {
            static_cast<C&>(to).*member = static_cast<const C&>(from).*member;
        };
        return Builder(field);
    }

    template <class E>
    static E ReadEnum(const nlohmann::json& j, FieldContext& ctx,
                      const std::vector<std::pair<std::string, E>>& names) {
        std::string text = ReadEnumName(j, ctx);
        std::string choices;
        for (const auto& [name, value] : names) {
            if (name == text) {
                return value;
            }
            choices += choices.empty() ? name : ", " + name;
        }
        ctx.Fail("expected one of " + choices + ", got \"" + text + "\"");
        __builtin_unreachable();
    }

    template <class T>
    static engine::Ref<T> Pick(GameObject* object, FieldContext& ctx, const std::string& sub) {
        if (object == nullptr) {
            return {};
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return object;
        } else {
            T* component = object->GetComponent<T>();
            if (component == nullptr) {
                ctx.FailAt(sub, "object '" + object->Path() + "' has no component of the referenced type");
            }
            return component;
        }
    }

    std::vector<FieldEntry> fields_;
};

} // namespace engine
