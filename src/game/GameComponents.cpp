/*
 * Fills a component registry with the engine's puppet components and then the game's own, pairing
 * a C++ type with the text name it goes by. The work is one straight run of calls on the caller's
 * registry, with no conditions and no state kept here. The headers above matter because a type has
 * to be declared before it can be given as a template argument. Adding a component to this list
 * therefore takes two edits: its include and its registration line.
 */
#include "engine/drawing/puppet.h"
#include "engine/scene/template.h"
#include "game/Launch.h"
#include "game/controller/BeeController.h"
#include "game/controller/DobboAnimController.h"
#include "game/controller/LionAttacking.h"
#include "game/controller/LionController.h"
#include "game/controller/LionMovement.h"
#include "game/controller/DrawLine.h"
#include "game/controller/DropObjController.h"
#include "game/controller/FireLook.h"
#include "game/controller/GlassController.h"
#include "game/controller/GlassShatter.h"
#include "game/controller/ObjDestroyAnimalController.h"
#include "game/controller/WaterLook.h"
#include "game/controller/LevelController.h"
#include "game/controller/Line.h"
#include "game/controller/ObjMoveRangeController.h"
#include "game/controller/ObjProtectedController.h"
#include "game/controller/ObjectRotationController.h"
#include "game/controller/SpawnBeeController.h"
#include "game/controller/StopMoveByCollider.h"
#include "game/database/LevelDatabaseController.h"
#include "game/database/SkinDatabaseController.h"
#include "game/manager/AudioManager.h"
#include "game/ui/CoinMove.h"
#include "game/ui/SpawnCoinMove.h"
#include "game/ui/ZoomOutPopup.h"
#include "game/manager/GamePlayManager.h"
#include "game/manager/PlayerDataManager.h"
#include "game/RemoteConfig.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdvertisementManager.h"
#include "game/manager/TimeManager.h"
#include "game/manager/UIManager.h"
#include "game/ui/PopupLoseController.h"
#include "game/ui/PopupWinController.h"
#include "game/ui/PopupSkinsController.h"
#include "game/ui/PopupLogginRewardController.h"
#include "game/ui/PopupNewSkinController.h"
#include "game/ui/UIBattleController.h"
#include "game/ui/FrontScreens.h"
#include "game/ui/LevelLists.h"
#include "game/ui/PopupNoNMController.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/ZoomOutPopup.h"
#include "game/controller/CGameManager.h"
#include "game/controller/DofadeTest.h"
#include "game/controller/GamePlayScript.h"
#include "game/controller/LuoiCauScript.h"
#include "game/controller/ParentDraw.h"
#include "game/controller/SpiderScript.h"
#include "game/controller/ThuyenScript.h"

namespace game {

// The registry is taken by reference, so the entries land in the caller's object and nothing is
// returned. The calls pass only a type and a name, never an instance, and none uses the result of
// another.
void RegisterGameComponents(eng::ComponentRegistry& registry) {
    // The engine's puppet components go into the same registry, ahead of the game's, so both sets
    // share one space of names. A new game component should not take a name that the puppet set
    // already uses.
    eng::RegisterPuppetComponents(registry);
    // The text is written by hand next to the type and the compiler does not compare the two.
    // Renaming the class changes only the part in angle brackets; the string stays as it was, and
    // whatever looks the component up by the old text depends on it.
    registry.Register<LevelController>("LevelController");
    registry.Register<DrawLine>("DrawLine");
    registry.Register<Line>("Line");
    registry.Register<SpawnBeeController>("SpawnBeeController");
    registry.Register<BeeController>("BeeController");
    registry.Register<ObjProtectedController>("ObjProtectedController");
    registry.Register<DobboAnimController>("DobboAnimController");
    registry.Register<LionController>("LionController");
    registry.Register<ObjMoveRangeController>("ObjMoveRangeController");
    registry.Register<StopMoveByCollider>("StopMoveByCollider");
    registry.Register<ObjectRotationController>("ObjectRotationController");
    registry.Register<GlassController>("GlassController");
    registry.Register<GlassShatter>("GlassShatter");
    registry.Register<DropObjController>("DropObjController");
    registry.Register<ObjDestroyAnimalController>("ObjDestroyAnimalController");
    registry.Register<FireLook>("FireLook");
    registry.Register<WaterLook>("WaterLook");
    // LionMovement and LionAttacking are types of their own beside LionController, so they have
    // their own entries; registering the controller does not bring them in.
    registry.Register<LionMovement>("LionMovement");
    registry.Register<LionAttacking>("LionAttacking");
    registry.Register<PlayerDataManager>("PlayerDataManager");
    registry.Register<UIManager>("UIManager");
    registry.Register<AudioManager>("AudioManager");
    registry.Register<GamePlayManager>("GamePlayManager");
    registry.Register<SkinDatabaseController>("SkinDatabaseController");
    registry.Register<LevelDatabaseController>("LevelDatabaseController");
    registry.Register<TimeManager>("TimeManager");
    registry.Register<UIBattleController>("UIBattleController");
    registry.Register<SpawnCoinMove>("SpawnCoinMove");
    registry.Register<ZoomOutPopup>("ZoomOutPopup");
    registry.Register<CoinMove>("CoinMove");
    registry.Register<PopupWinController>("PopupWinController");
    registry.Register<PopupSkinsController>("PopupSkinsController");
    registry.Register<PopupLogginRewardController>("PopupLogginRewardController");
    registry.Register<PopupNewSkinController>("PopupNewSkinController");
    registry.Register<PopupLoseController>("PopupLoseController");
    registry.Register<RemoteConfig>("RemoteConfig");
    registry.Register<AdvertisementManager>("AdvertisementManager");
    registry.Register<AdOverlay>("AdOverlay");
    // The spelling of the names from here on is part of the key. Tidying or translating a string
    // such as this one would break a lookup that uses the present text, even though the code would
    // still compile.
    registry.Register<LuoiCauScript>("LuoiCauScript");
    registry.Register<SpiderScript>("SpiderScript");
    registry.Register<ThuyenScript>("ThuyenScript");
    registry.Register<GamePlayScript>("GamePlayScript");
    registry.Register<CGameManager>("CGameManager");
    registry.Register<ParentDraw>("ParentDraw");
    registry.Register<DofadeTest>("DofadeTest");
    registry.Register<ZoomOutPopup>("ZoomOutPopup");
    // This type and several after it have no include of their own name above; their declarations
    // arrive through headers with other names. Before removing an include that seems unused, check
    // which of these types it supplies.
    registry.Register<PopupReallyToPlayController>("PopupReallyToPlayController");
    registry.Register<PopupLoadingController>("PopupLoadingController");
    registry.Register<UIHomeController>("UIHomeController");
    registry.Register<PopupListLVController>("PopupListLVController");
    registry.Register<PopupSelectLvNMController>("PopupSelectLvNMController");
    registry.Register<PopupSelectLvBeeQueenController>("PopupSelectLvBeeQueenController");
    registry.Register<PopupSelectLvLionController>("PopupSelectLvLionController");
    registry.Register<PopupNoNMController>("PopupNoNMController");
    registry.Register<PopupSettingController>("PopupSettingController");
    registry.Register<PopupRattingController>("PopupRattingController");
    registry.Register<PopupQuitController>("PopupQuitController");
    registry.Register<PopupNoConnectControl>("PopupNoConnectControl");
    // The small first letter is in both the class name and the string. C++ names are
    // case-sensitive, and the string should keep the same form for lookups that compare exact
    // text.
    registry.Register<popupNoConnectInternet>("popupNoConnectInternet");
    registry.Register<PopupAddCoinController>("PopupAddCoinController");
}

}  // namespace game
