#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/BaseContext.h"

namespace engine {
class GameObject;
}

namespace game {

class BaseView;
enum class ScreenKey;

// The screen stack: the open screen contexts, the top one in front. Pushing pauses the top
// screen and enters the new one; popping exits the top screen and resumes the one below. The
// screens are looked up in the registry (Singleton<UIManager>), which must exist first.
//
// Every screen call is written to the trace as a `screen` entry with the screen's name and the
// operation, just before the call. One stack per load of the game scene, made by the start-up
// component through Singleton<ContextManager>; its constructor enters the home screen at once.
// Main thread only; every screen operation runs to completion inside the push or pop.
class ContextManager {
public:
    // The open contexts, bottom first; the last is the top.
    std::vector<std::shared_ptr<BaseContext>> _contextStack;

    // Makes the empty stack, then pushes a new HomeViewContext.
    ContextManager();

    // 1. Chooses the lookup: the registry's home lookup when the context's descriptor is
    //    UIType::HomeView itself, the template lookup otherwise.
    // 2. Pauses the top screen (found with that lookup), if there is one.
    // 3. Pushes the context, then 4. enters its screen. A failure in the screen's OnEnter leaves
    //    the context pushed.
    void Push(std::shared_ptr<BaseContext> nextContext);
    // Pops and exits the top screen, then resumes the new top screen, both through the template
    // lookup; on an empty stack, nothing.
    void Pop();
    // The top context, or nullptr when the stack is empty.
    BaseContext* PeekOrNull() const;
    // Hands a screen key to the top screen (template lookup, the home lookup for the home
    // screen): Confirm presses its main button, the others go to OnScreenKey; on an empty
    // stack, nothing.
    void SendKey(ScreenKey key);

    // The screens' names, bottom first (the state snapshot's `stack`).
    std::vector<std::string> ScreenNames() const;

private:
    enum class Lookup { Home, Template };
    static BaseView& ViewOf(const BaseContext& context, Lookup lookup);
    static void Trace(const BaseContext& context, std::string_view op);
};

} // namespace game
