#include "engine/core/Object.h"

#include <cassert>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};

struct ObjectTable {
    // Slot 0 is the null id and never handed out.
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

} // namespace

Object::Object() {
    ObjectTable& table = Table();
    std::uint32_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
    }
    Slot& slot = table.slots[index];
    slot.object = this;
    ++slot.generation;
    id_ = {index, slot.generation};
    ++table.live;
}

Object::~Object() {
    ObjectTable& table = Table();
    Slot& slot = table.slots[id_.index];
    assert(slot.object == this);
    slot.object = nullptr;
    table.freeSlots.push_back(id_.index);
    --table.live;
}

Object* Object::Lookup(ObjectId id) {
    const ObjectTable& table = Table();
    if (id.index == 0 || id.index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() {
    return Table().live;
}

} // namespace engine
