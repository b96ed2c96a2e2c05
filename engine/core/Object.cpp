#include "engine/core/Object.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine {
namespace {

struct ObjectTable {
    // Slot 0 is the null id and never handed out.
    std::vector<Object::Slot> slots{Object::Slot{}};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

ObjectTable& Table() {
    // Never freed: a scene held by a static (a test harness's game) is torn down with the
    // program's statics, maybe after this table would have been, and its objects look themselves
    // up as they go.
    static ObjectTable* table = new ObjectTable;
    return *table;
}

// The names of the objects that went last, newest overwriting oldest.
struct Remembered {
    ObjectId id;
    std::string name;
};
struct RememberedNames {
    std::array<Remembered, 1024> ring;
    std::size_t next = 0;
};

RememberedNames& Names() {
    // Never freed: objects may still go while the program's statics are torn down.
    static RememberedNames* names = new RememberedNames;
    return *names;
}

std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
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
        slots_ = table.slots.data();
        slotCount_ = table.slots.size();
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

std::size_t Object::LiveCount() {
    return Table().live;
}

void Object::RememberName([[maybe_unused]] const std::string& name) const {
#ifndef NDEBUG
    RememberedNames& names = Names();
    names.ring[names.next] = {id_, name};
    names.next = (names.next + 1) % names.ring.size();
#endif
}

void Object::EmptyHandle(ObjectId id, const std::type_info& type) {
    std::string what = "Ref<" + Demangled(type) + ">";
    if (id.IsNull()) {
        what += " dereferenced but never set";
    } else {
        what += " dereferenced after its object was destroyed";
        for (const Remembered& remembered : Names().ring) {
            if (remembered.id == id) {
                what += ": " + remembered.name;
                break;
            }
        }
    }
    std::fprintf(stderr, "%s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
