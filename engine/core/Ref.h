#pragma once

#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A weak handle to a game object or a component. It answers nullptr (and "destroyed") once the
// object is gone, however long the handle is kept; it never keeps anything alive. This is the
// only form in which game code keeps a reference to another object across frames.
//
//     Ref<ZombieScript> target = member;
//     if (ZombieScript* z = target.Get()) { ... }   // alive
//     if (target.IsDestroyed()) { ... }             // gone (or never set)
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.Id()) {}

    // The object, or nullptr when it has been destroyed or the handle was never set.
    T* Get() const { return static_cast<T*>(Object::Lookup(id_)); }
    // The object; the handle must not be empty (debug builds stop with the object's name).
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True when the handle is null or its object no longer exists.
    bool IsDestroyed() const { return Get() == nullptr; }
    bool IsNull() const { return id_.IsNull(); }
    ObjectId Id() const { return id_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    T* Checked() const {
        T* object = Get();
#ifndef NDEBUG
        if (object == nullptr) {
            Object::EmptyHandle(id_, typeid(T));
        }
#endif
        return object;
    }

    ObjectId id_;
};

} // namespace engine
