/*
 * Keeps the open screens as a stack of contexts and drives their views through it. Push and Pop
 * change the stack and call the views of the contexts involved, which ViewOf finds anew in the
 * registry for each call. The lookup comes before the trace entry, so a screen that can't be found
 * throws without leaving an entry.
 */
#include "ui/framework/ContextManager.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/trace/Trace.h"
#include "ui/framework/BaseView.h"
#include "ui/framework/HomeViewContext.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"

namespace game {

ContextManager::ContextManager() {
    // The stack is still empty here, so this push pauses nothing; without a registry it throws
    // from ViewOf.
    Push(std::make_shared<HomeViewContext>());
}

BaseView& ContextManager::ViewOf(const BaseContext& context, Lookup lookup) {
    const std::shared_ptr<UIManager>& registry = Singleton<UIManager>::Instance();
    if (!registry) {
        throw std::logic_error("ContextManager: the screen registry has not been created");
    }
    engine::GameObject& screen = lookup == Lookup::Home ? registry->GetHomeViewUI(*context.ViewType)
                                                        : registry->GetSingleUI(*context.ViewType);
    BaseView* view = screen.GetComponent<BaseView>();
    if (view == nullptr) {
        throw std::logic_error("ContextManager: screen " + screen.name() + " has no BaseView component");
    }
    return *view;
}

void ContextManager::Trace(const BaseContext& context, std::string_view op) {
    engine::TraceEvent("screen", {{"screen", context.ViewType->Name()}, {"op", op}});
}

void ContextManager::Push(std::shared_ptr<BaseContext> nextContext) {
    Lookup lookup = nextContext->ViewType == &UIType::HomeView ? Lookup::Home : Lookup::Template;
    if (!_contextStack.empty()) {
        // The copied pointer keeps the context alive through OnPause, even if the stack changes
        // during the call.
        std::shared_ptr<BaseContext> top = _contextStack.back();
        BaseView& paused = ViewOf(*top, lookup);
        Trace(*top, "OnPause");
        paused.OnPause(*top);
    }
    // Pushed before OnEnter, so a screen that looks at the stack while entering finds its own
    // context on top.
    _contextStack.push_back(nextContext);
    BaseView& entered = ViewOf(*nextContext, lookup);
    Trace(*nextContext, "OnEnter");
    entered.OnEnter(*nextContext);
}

void ContextManager::Pop() {
    if (_contextStack.empty()) {
        return;
    }
    // Holds the context past pop_back, since OnExit still takes a reference to it. With two
    // contexts open, the upper one exits and the lower resumes; with one, the stack ends empty and
    // nothing resumes.
    std::shared_ptr<BaseContext> popped = _contextStack.back();
    _contextStack.pop_back();
    BaseView& exited = ViewOf(*popped, Lookup::Template);
    Trace(*popped, "OnExit");
    exited.OnExit(*popped);
    if (!_contextStack.empty()) {
        std::shared_ptr<BaseContext> top = _contextStack.back();
        BaseView& resumed = ViewOf(*top, Lookup::Template);
        Trace(*top, "OnResume");
        resumed.OnResume(*top);
    }
}

void ContextManager::SendKey(ScreenKey key) {
    if (_contextStack.empty()) {
        return;
    }
    std::shared_ptr<BaseContext> top = _contextStack.back();
    Lookup lookup = top->ViewType == &UIType::HomeView ? Lookup::Home : Lookup::Template;
    BaseView& view = ViewOf(*top, lookup);
    if (key == ScreenKey::Confirm) {
        // The result is dropped: a Confirm that finds no clickable button does not fall through to
        // OnScreenKey.
        view.PressMainButton();
    } else {
        view.OnScreenKey(key);
    }
}

BaseContext* ContextManager::PeekOrNull() const {
    // The stack keeps ownership, so the pointer may dangle once its context is popped.
    return _contextStack.empty() ? nullptr : _contextStack.back().get();
}

std::vector<std::string> ContextManager::ScreenNames() const {
    std::vector<std::string> names;
    for (const std::shared_ptr<BaseContext>& context : _contextStack) {
        names.push_back(context->ViewType->Name());
    }
    return names;
}

} // namespace game
