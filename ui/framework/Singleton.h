#pragma once

#include <memory>
#include <utility>

namespace game {

// Holds the one instance of a plain class T: the screen registry and the screen stack, each
// made anew by the start-up component at every load of the game scene. Create replaces the
// instance; whoever still holds the previous one keeps it alive until they let go. Instance
// never creates one: it is empty before the first Create and after Destroy.
template <class T> class Singleton {
public:
    Singleton() = delete;

    // Makes a new T (with the given arguments) and stores it, replacing any earlier instance.
    template <class... Args> static std::shared_ptr<T> Create(Args&&... args) {
        // A class that keeps its constructor to itself names Singleton<T> a friend.
        _instance = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        return _instance;
    }
    static const std::shared_ptr<T>& Instance() { return _instance; }
    static void Destroy() { _instance.reset(); }

private:
    static inline std::shared_ptr<T> _instance;
};

} // namespace game
