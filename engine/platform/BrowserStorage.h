#pragma once

#include <functional>

namespace engine {

// The browser's lasting storage under the store's folder. In the browser the store's file lives
// in memory over an IndexedDB copy that the page loads before the game starts; only the page can
// write the copy back (FS.syncfs), so after every commit the game asks the page to, through
// Module.shambleSync when the page has set it (docs/web.md). The desktop writes to its disk: no
// hook there.
class BrowserStorage {
public:
    // What the store calls after each commit (SqlitePrefs::SetCommitted); empty on the desktop.
    static std::function<void()> CommittedHook();
    // Asks the page to copy the store to the browser's storage now; nothing on the desktop.
    static void Flush();
};

} // namespace engine
