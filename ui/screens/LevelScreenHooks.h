#pragma once

namespace game {

// Lets the level run open the win and lose screens: installs the handlers of LevelScreens that
// push a WinViewContext or a LoseViewContext onto the current screen stack. The home screen,
// which lives exactly as long as the game scene, installs them as it is created and removes them
// as it is destroyed, so no scene inherits the previous one's; a request while there is no stack
// does nothing.
void InstallLevelScreenHandlers();
void RemoveLevelScreenHandlers();

} // namespace game
