#pragma once

namespace game {

// Lets the level run open the win and lose screens: installs the handlers of LevelScreens that
// push a WinViewContext or a LoseViewContext onto the current screen stack. The program calls
// this once; a request while there is no stack does nothing.
void InstallLevelScreenHandlers();

} // namespace game
