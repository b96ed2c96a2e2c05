/*
 * Gives the store a hook that asks the page to save after a commit; without Emscripten the hook is
 * empty and Flush does nothing.
 */
#include "engine/platform/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

std::function<void()> BrowserStorage::CommittedHook() {
#ifdef __EMSCRIPTEN__
    return &BrowserStorage::Flush;
#else
    return {};
#endif
}

void BrowserStorage::Flush() {
#ifdef __EMSCRIPTEN__
    // clang-format off
    EM_ASM({ if (Module.shambleSync) Module.shambleSync(); });
    // clang-format on
#endif
}

} // namespace engine
