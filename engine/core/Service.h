#pragma once

#include <cassert>

namespace engine {

// Service<T> is the one way game code reaches a process-wide engine service (the store, the
// device clock, the log, ...). The program installs each service once at start-up; tests install
// their own with Service<T>::Scoped, which puts the previous one back when it goes out of scope.
//
//     engine::Service<engine::Prefs>::Get().GetInt("PREF_GAME_LEVEL", 1);
template <class T> class Service {
public:
    // The installed service. Calling this with none installed is a programmer error.
    static T& Get() {
        assert(current_ != nullptr && "no service of this type is installed");
        return *current_;
    }
    // The installed service, or nullptr when there is none.
    static T* TryGet() { return current_; }
    static void Set(T* service) { current_ = service; }

    // Installs a service for the lifetime of this object and restores the previous one after.
    class Scoped {
    public:
        explicit Scoped(T& service) : previous_(current_) { current_ = &service; }
        ~Scoped() { current_ = previous_; }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        T* previous_;
    };

private:
    static inline T* current_ = nullptr;
};

} // namespace engine
