#pragma once

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace game {

// The base of a component that exists once for the whole run (the analytics log component):
// the first one created keeps its object through scene loads, and every later one, such as the
// copy that each new load of the game scene brings, destroys its own object at once.
//
//     class DataLogScript : public MonoSingleton<DataLogScript> { ... };
template <class T> class MonoSingleton : public engine::Component {
public:
    // The live instance. Without one: any T of the scene, else a new object named after T's full
    // type name ("game::DataLogScript") carrying a new T; if even that fails, the log says
    // "MonoSingleton: Problem during the creation of " and the type name.
    static T* Instance(engine::Scene& scene) {
        if (T* live = m_Instance.Get()) {
            return live;
        }
        if (T* found = scene.FindComponent<T>(true)) {
            m_Instance = found;
        } else {
            engine::GameObject& object = scene.CreateObject(TypeName());
            object.AddComponent<T>();
        }
        if (m_Instance.IsDestroyed()) {
            engine::LogLine("MonoSingleton: Problem during the creation of " + TypeName());
        }
        return m_Instance.Get();
    }

    // T's full type name with its namespace.
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
    }

protected:
    void OnCreate() override {
        T* live = m_Instance.Get();
        if (live != nullptr && live != static_cast<T*>(this) && !live->gameObject().IsDestroying()) {
            scene().Destroy(gameObject());
            return;
        }
        m_Instance = static_cast<T*>(this);
        // Only a top-level object can be kept through scene loads.
        engine::GameObject* root = &gameObject();
        while (root->transform().parent() != nullptr) {
            root = &root->transform().parent()->gameObject();
        }
        scene().MarkPersistent(*root);
    }

private:
    // A handle, so that the instance reads as absent once its object is gone (the application
    // quitting destroys it with everything else).
    static inline engine::Ref<T> m_Instance;
};

} // namespace game
