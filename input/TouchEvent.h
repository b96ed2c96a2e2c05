#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace game {

// A list of handlers that a static touch event calls in the order they subscribed. A handler
// is a method of an engine object (a component); two handlers are equal when they name the
// same method of the same object. Subscribing twice makes a handler run twice; unsubscribing
// removes the most recently added equal handler. A raise walks the list as it was when the
// raise began, so handlers may subscribe and unsubscribe while it runs, and a handler whose
// object has been destroyed is skipped.
template <class... Args> class TouchEvent {
public:
    template <class C> void Subscribe(C& object, void (C::*method)(Args...)) {
        auto list = std::make_shared<std::vector<Handler>>(*handlers_);
        list->push_back(Make(object, method));
        handlers_ = std::move(list);
    }

    template <class C> void Unsubscribe(C& object, void (C::*method)(Args...)) {
        Handler probe = Make(object, method);
        auto list = std::make_shared<std::vector<Handler>>(*handlers_);
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (it->owner == probe.owner && it->method == probe.method) {
                list->erase(std::next(it).base());
                break;
            }
        }
        handlers_ = std::move(list);
    }

    bool HasHandlers() const { return !handlers_->empty(); }
    std::size_t Count() const { return handlers_->size(); }
    void Clear() { handlers_ = std::make_shared<std::vector<Handler>>(); }

    void Raise(Args... args) const {
        std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
        for (const Handler& handler : *snapshot) {
            if (engine::Object::Lookup(handler.owner) != nullptr) {
                handler.call(args...);
            }
        }
    }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        engine::ObjectId owner;
        MethodKey method{};
        std::function<void(Args...)> call;
    };

    template <class C> static Handler Make(C& object, void (C::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(MethodKey), "method pointers of this class are too large");
        Handler handler;
        handler.owner = static_cast<engine::Object&>(object).Id();
        std::memcpy(handler.method.data(), &method, sizeof(method));
        C* target = &object;
        handler.call = [target, method](Args... args) { (target->*method)(args...); };
        return handler;
    }

    std::shared_ptr<const std::vector<Handler>> handlers_ = std::make_shared<std::vector<Handler>>();
};

} // namespace game
