#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

class MainGenerator;
class MyPlayerControl;
class TitleCursorScript;
class ZombiesControl;

// The level bootstrap on "MainContainer": when it starts it reads the level, loads the map,
// tops the crowd up to the size bought with upgrade 0 and reports the level start. The home
// screen calls InitZombie again after upgrade 0 is bought.
class MainGameController : public engine::Component {
public:
    engine::Ref<MainGenerator> mainGenerator;
    engine::Ref<TitleCursorScript> titleCursorScript;
    engine::Ref<MyPlayerControl> myPlayerControl;
    // Its children, in order, are the spawn points of the starting crowd.
    engine::Ref<engine::GameObject> zombiePoints;
    // The crowd container; its child count is the number of members already present.
    engine::Ref<engine::GameObject> zombieParent;
    engine::Ref<ZombiesControl> zombiesControl;
    // A count that RefreshCountText shows; set in the scene only.
    std::int32_t zCount = 0;

    static void Describe(engine::FieldTable& table);

    // Tops the crowd up to GameData::GetUpgradeLevel(0) members. With more members than spawn
    // points the extra ones reuse the points in order, each round a little further aside.
    void InitZombie();
    void RefreshCountText();

protected:
    void OnStart() override;
};

} // namespace game
