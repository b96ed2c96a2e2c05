#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

// The identity of a live engine object: a slot in the object table plus the generation of the
// slot when the object took it. A slot is reused after its object is gone, with a new
// generation, so an old id never finds the new object. Index 0 is never used: {0, 0} is null.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

// Base of every object that handles can refer to: game objects and components. Taking a slot
// on construction and giving it back on destruction is all it does; the table is process-wide
// because there is one main thread and one running game.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

    // One entry of the object table: the object holding it and how often it has been taken.
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };

    // The live object with this id, or nullptr when it has been destroyed (or id is null).
    // Inline: every handle's Get comes here, many times per member per frame.
    static Object* Lookup(ObjectId id) {
        if (id.index == 0 || id.index >= slotCount_) {
            return nullptr;
        }
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    // How many objects are alive in the process (the soak test watches this).
    static std::size_t LiveCount();

    // Ends the program with a message that names the handle's type and, where the table still
    // knows it, the object that was destroyed: a Ref dereferenced while empty is a programmer
    // error (Ref::operator-> and operator* call this in debug builds).
    [[noreturn]] static void EmptyHandle(ObjectId id, const std::type_info& type);

protected:
    // Keeps the name of an object that is going away, for EmptyHandle to cite (the last 1024
    // of them). The derived classes' destructors call it in debug builds, while they still know
    // the name.
    void RememberName(const std::string& name) const;

private:
    // The object table's slots as Lookup reads them, set again whenever the table grows.
    static inline const Slot* slots_ = nullptr;
    static inline std::size_t slotCount_ = 0;

    ObjectId id_;
};

} // namespace engine
