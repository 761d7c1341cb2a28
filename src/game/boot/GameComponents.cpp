/*
 * Fills a component registry with pairs of a text name and a C++ type, so that a template or
 * scene.json can ask for a component by name. The one exception is the "coins" text kind, which
 * goes to the layout engine through a free function instead of the registry. The call has to come
 * before CreateGameScene instantiates scene.json, because the managers named there are then
 * reached through their Instance pointers. Launch goes on to use the UIManager instance without a
 * null test, so that name has to resolve.
 */
#include "engine/drawing/puppet.h"
#include "engine/scene/template.h"
#include "game/boot/Launch.h"
#include "game/bees/BeeController.h"
#include "game/level/DobboAnimController.h"
#include "game/lion/LionAttacking.h"
#include "game/lion/LionController.h"
#include "game/lion/LionMovement.h"
#include "game/level/DrawLine.h"
#include "game/props/DropObjController.h"
#include "game/props/FireLook.h"
#include "game/props/GlassController.h"
#include "game/props/GlassShatter.h"
#include "game/props/ObjDestroyAnimalController.h"
#include "game/props/WaterLook.h"
#include "game/level/LevelController.h"
#include "game/level/Line.h"
#include "game/props/ObjMoveRangeController.h"
#include "game/level/ObjProtectedController.h"
#include "game/props/ObjectRotationController.h"
#include "game/bees/SpawnBeeController.h"
#include "game/props/StopMoveByCollider.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/sound/AudioManager.h"
#include "engine/interface/layout.h"
#include "game/screens/CoinCounter.h"
#include "game/screens/CoinMove.h"
#include "game/screens/SpawnCoinMove.h"
#include "game/screens/ZoomOutPopup.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/online/RemoteConfig.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdvertisementManager.h"
#include "game/ads/AppBannerCollapseAdManager.h"
#include "game/ads/AppBannerRectangleAdManager.h"
#include "game/ads/BannerOverlay.h"
#include "game/ads/ConsentFormOverlay.h"
#include "game/ads/GDPRConsentManager.h"
#include "game/ads/ShowBannerRectangle.h"
#include "game/progress/PushNotification.h"
#include "game/screens/PopupLoadingAdsControl.h"
#include "game/screens/PopupNoAdsController.h"
#include "game/progress/TimeManager.h"
#include "game/screens/PopupBase.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupLoseController.h"
#include "game/screens/PopupWinController.h"
#include "game/screens/PopupSkinsController.h"
#include "game/screens/PopupLogginRewardController.h"
#include "game/screens/PopupNewSkinController.h"
#include "game/screens/UIBattleController.h"
#include "game/screens/FrontScreens.h"
#include "game/screens/LevelLists.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/SmallPopups.h"
#include "game/screens/ZoomOutPopup.h"
#include "game/level/CGameManager.h"
#include "game/screens/DofadeTest.h"
#include "game/level/GamePlayScript.h"
#include "game/props/LuoiCauScript.h"
#include "game/level/ParentDraw.h"
#include "game/props/SpiderScript.h"
#include "game/props/ThuyenScript.h"

namespace game {

// Each string is the contract with the data files. A class can be renamed in C++ alone as long as
// its string stays; changing the string means changing the templates that use it too. A component
// that is only attached in code with AddComponent, such as the StrokeDriver in Launch, needs no
// entry.
void RegisterGameComponents(eng::ComponentRegistry& registry) {
    // The engine's own puppet types go into the same registry, so one template can name them
    // beside the game's types.
    eng::RegisterPuppetComponents(registry);
    registry.Register<LevelController>("LevelController");
    // The report finds the drawer by type and walks its listLine from the back, passing over
    // currentLine. With three lines of which the third is still being drawn, "points" is the
    // second line's pointsCount.
    registry.Register<DrawLine>("DrawLine");
    registry.Register<Line>("Line");
    // BeesReleased looks for this component on the objects in LevelController's listTargetSpawbBee
    // and adds up the beeList sizes. Two hives with 8 and 5 bees give 13; an empty entry, or an
    // object without the component, adds nothing.
    registry.Register<SpawnBeeController>("SpawnBeeController");
    registry.Register<BeeController>("BeeController");
    registry.Register<ObjProtectedController>("ObjProtectedController");
    registry.Register<DobboAnimController>("DobboAnimController");
    // The report tests a lion's state in a fixed order: dead first, then not started ("waiting"),
    // and only then movement->move. A started lion with no LionMovement therefore reads as
    // "stopped".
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
    registry.Register<LionMovement>("LionMovement");
    registry.Register<LionAttacking>("LionAttacking");
    // Report works without a record: coins and completed levels are then 0.
    registry.Register<PlayerDataManager>("PlayerDataManager");
    // A finished level counts as won only when popupWinCount has grown since the level started. If
    // it stood at 2 then, 3 means a win and 2 means a loss, so the count must go up once a win
    // popup is asked for and must not be reset during a level.
    registry.Register<UIManager>("UIManager");
    // A plain popup: a screen whose layout is all it has, closed by hiding it.
    registry.Register<PopupBase>("PopupBase");
    // After the scene is instantiated, CreateGameScene rebuilds listAudioSource in the order of
    // slotNames, so an index means the same slot in both lists. A slot name the scene lacks stops
    // the start with a DataError.
    registry.Register<AudioManager>("AudioManager");
    // Its levelDatabase and blackPanel are filled in by CreateGameScene after the scene file has
    // been instantiated, so code that runs during instantiation can't count on them.
    registry.Register<GamePlayManager>("GamePlayManager");
    // CreateCatalogues attaches both catalogue components in code, before scene.json is read, so
    // the normal start doesn't look them up by these names.
    registry.Register<SkinDatabaseController>("SkinDatabaseController");
    registry.Register<LevelDatabaseController>("LevelDatabaseController");
    registry.Register<TimeManager>("TimeManager");
    // ContinueLevel sets rePlay here before it spawns the next map: false after a win, true when
    // the same map is played again.
    registry.Register<UIBattleController>("UIBattleController");
    registry.Register<SpawnCoinMove>("SpawnCoinMove");
    registry.Register<ZoomOutPopup>("ZoomOutPopup");
    registry.Register<CoinMove>("CoinMove");
    // A layout's "coins" text follows the record's coins by itself.
    eng::RegisterTextKind("coins", [](eng::GameObject& o) { o.AddComponent<CoinCounter>(); });
    registry.Register<PopupWinController>("PopupWinController");
    registry.Register<PopupSkinsController>("PopupSkinsController");
    registry.Register<PopupLogginRewardController>("PopupLogginRewardController");
    registry.Register<PopupNewSkinController>("PopupNewSkinController");
    registry.Register<PopupLoseController>("PopupLoseController");
    registry.Register<RemoteConfig>("RemoteConfig");
    registry.Register<AdvertisementManager>("AdvertisementManager");
    registry.Register<AdOverlay>("AdOverlay");
    registry.Register<AppBannerCollapseAdManager>("AppBannerCollapseAdManager");
    registry.Register<AppBannerRectangleAdManager>("AppBannerRectangleAdManager");
    registry.Register<ShowBannerRectangle>("ShowBannerRectangle");
    registry.Register<BannerOverlay>("BannerOverlay");
    registry.Register<GDPRConsentManager>("GDPRConsentManager");
    registry.Register<ConsentFormOverlay>("ConsentFormOverlay");
    registry.Register<PushNotification>("PushNotification");
    registry.Register<PopupNoAdsController>("PopupNoAdsController");
    registry.Register<PopupLoadingAdsControl>("PopupLoadingAdsControl");
    registry.Register<LuoiCauScript>("LuoiCauScript");
    registry.Register<SpiderScript>("SpiderScript");
    registry.Register<ThuyenScript>("ThuyenScript");
    registry.Register<GamePlayScript>("GamePlayScript");
    registry.Register<CGameManager>("CGameManager");
    registry.Register<ParentDraw>("ParentDraw");
    registry.Register<DofadeTest>("DofadeTest");
    registry.Register<ZoomOutPopup>("ZoomOutPopup");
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
    // The lower-case p is the class's own spelling, and a data file has to write the name the same
    // way.
    registry.Register<popupNoConnectInternet>("popupNoConnectInternet");
    registry.Register<PopupAddCoinController>("PopupAddCoinController");
}

}  // namespace game
