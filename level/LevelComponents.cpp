/*
 * Binds the level's component classes to the names the registry knows them by, in a single call
 * that fills the registry it is given.
 */
#include "level/LevelComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "level/BaseEnemy.h"
#include "level/CameraRigScript.h"
#include "level/ClimbBuildingScript.h"
#include "level/CountLabelAnchor.h"
#include "level/DoorLook.h"
#include "level/EnemyDoor.h"
#include "level/FollowPointsScript.h"
#include "level/GateLook.h"
#include "level/GunManScript.h"
#include "level/HelicopterScript.h"
#include "level/MainGameController.h"
#include "level/MainGenerator.h"
#include "level/MapScript.h"
#include "level/MyCharacterController.h"
#include "level/MyPlayerControl.h"
#include "level/NavMeshUpdateOnEnable.h"
#include "level/TitleCursorScript.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"
#include "level/ZoneNodeScript.h"

namespace game {

// The strings are the keys, separate from the C++ names: a class can be renamed without touching
// data as long as its string stays, while a changed string no longer matches data that uses the
// old one. Register needs the full class, so a new entry also needs its header included above.
void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    registry.Register<MainGameController>("MainGameController");
    registry.Register<MainGenerator>("MainGenerator");
    registry.Register<MyPlayerControl>("MyPlayerControl");
    registry.Register<ZombiesControl>("ZombiesControl");
    registry.Register<ZombieScript>("ZombieScript");
    registry.Register<ZoneNodeScript>("ZoneNodeScript");
    registry.Register<MapScript>("MapScript");
    registry.Register<TitleCursorScript>("TitleCursorScript");
    registry.Register<MyCharacterController>("MyCharacterController");
    registry.Register<ClimbBuildingScript>("ClimbBuildingScript");
    registry.Register<HelicopterScript>("HelicopterScript");
    registry.Register<FollowPointsScript>("FollowPointsScript");
    registry.Register<NavMeshUpdateOnEnable>("NavMeshUpdateOnEnable");
    // EnemyDoor derives from BaseEnemy but has its own entry, since each name stands for one exact
    // type.
    registry.Register<BaseEnemy>("BaseEnemy");
    registry.Register<EnemyDoor>("EnemyDoor");
    registry.Register<GunManScript>("GunManScript");
    // The looks are components in their own right, tied to their gate or door by reference fields,
    // so they are registered separately from them.
    registry.Register<GateLook>("GateLook");
    registry.Register<DoorLook>("DoorLook");
    registry.Register<CameraRigScript>("CameraRigScript");
    registry.Register<CountLabelAnchor>("CountLabelAnchor");
}

} // namespace game
