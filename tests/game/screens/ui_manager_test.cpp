/*
 * Drives the screen registry of the real game scene and checks which screens it shows, zooms and
 * closes and which ads it requests. The fixture builds the scene on a scripted ad network and a
 * switchable connection, and most tests put counting controllers into the registry's list in place
 * of the scene's own screens. A test then calls a show or close operation, steps frames and reads
 * back the counters, the panel scale, the request count or the tracked events. Work queued by the
 * ad network reaches the game at the start of a frame, so ad results need steps, while a screen's
 * state can be read right after the call.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "game/boot/GameScene.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/PopupBase.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupNoConnectControl.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/PopupLoadingAdsControl.h"
#include "game/screens/ZoomOutPopup.h"
#include "game/level_fixture.h"
#include "engine/platform/platform.h"
#include "game/boot/GameServices.h"
#include "services/MainThreadQueue.h"
#include "services/ScriptedAdNetwork.h"

namespace {

using game::UIManager;

// A screen controller that counts what the registry asks of it.
class CountingPopup : public game::PopupBase {
public:
    int inits = 0, closes = 0;
    void Init() override { ++inits; }
    void ClosePopup() override {
        ++closes;
        // The base close still runs, so counting does not replace the work of closing.
        PopupBase::ClosePopup();
    }
};

// How the scripted ad network answers the next interstitial request.
enum class AdAnswer { Shown, Failed, None };

// The game scene with extra screen objects added to the registry's list, on a scripted ad network.
struct Registry {
    // The order of these members matters: the ad network is built on the queue, and the scene
    // comes last so that it is destroyed first, while the queue and both networks it points to
    // still exist.
    svc::MainThreadQueue queue;
    svc::ScriptedAdNetwork ads{queue};
    eng::FixedNetwork network{true};
    eng::Scene scene;
    Registry() {
        testing_game::RegisterOnce();
        // The connection, the ad network and the queue hook are in place before the scene is
        // built, so whatever the build sets up already finds the scripted ones.
        scene.SetNetwork(&network);
        scene.Local<game::GameServices>().adNetwork = &ads;
        scene.AddFrameStartHook([this] { queue.Drain(); });
        game::CreateGameScene(scene, BARKWELL_DATA_DIR);
    }
    // The ad manager starts and loads its first interstitial; then the next request ends as asked.
    void Arrange(AdAnswer outcome) {
        // The first load has to be over before the ad is expired or the connection cut; otherwise
        // the change would hit the start-up load and not the request under test.
        Step(3);
        if (outcome == AdAnswer::Failed) ads.Expire(svc::AdKind::Interstitial);
        // Offline, a request is still counted but leaves no force_ads event, which is why the
        // expected list stays empty for this answer.
        if (outcome == AdAnswer::None) network.Set(false);
    }
    // Interstitial requests of the screens, without the ad manager's own one at its start.
    int Requests() const { return game::AdvertisementManager::Instance()->interstitialRequests - 1; }
    UIManager& ui() { return *UIManager::Instance; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(eng::Time::kFixedDelta);
    }

    // A screen with a zoom panel, in place of the scene's own of that name; C is its controller.
    template <class C>
    C* AddScreen(const std::string& name, bool zoom = true) {
        // Entries of that name go first, since a lookup by name could otherwise stop at the
        // scene's own screen. Only the list entry is removed, not the object, and empty references
        // are left alone.
        std::erase_if(ui().listUI, [&](const eng::Ref<eng::GameObject>& e) { return e && e->name == name; });
        eng::GameObject* o = scene.CreateObject(name);
        C* c = o->AddComponent<C>();
        // The zoom works on a child named "Panel", the one ZoomScale looks up. With zoom false
        // there is no such child.
        if (zoom) o->AddComponent<game::ZoomOutPopup>()->objZoom = scene.CreateObject("Panel", o)->ref();
        ui().listUI.push_back(o->ref());
        return c;
    }
    // The screen must be in the list and have a "Panel" child, as neither lookup is checked.
    eng::Vec2 ZoomScale(const std::string& name) {
        return ui().FindScreen(name)->FindChild("Panel")->local().localScale;
    }
    std::vector<std::string> ForceAds() const {
        // Joins the second to fourth values of each matching event, giving for example
        // "popup_lv/fo/succeed". The log's order and its repeats are kept, so an event sent twice
        // shows up in a comparison.
        std::vector<std::string> out;
        for (const auto& e : game::TrackingClass::Events())
            if (e.name == "ad_tracking" && e.params.size() == 5 && e.params[0].second == "force_ads")
                out.push_back(e.params[1].second + "/" + e.params[2].second + "/" + e.params[3].second);
        return out;
    }
};

// Screens whose controller is a plain PopupBase, by show and close operation and whether the show zooms.
struct PlainScreen {
    const char* name;
    std::function<void(UIManager&)> show, close;
    bool zoom;
};

// Names are matched letter for letter, so they stand here as the registry looks them up, even
// where the operation is called otherwise: ShowPopupAddCoin opens "PopupNoEnoughCoin". Operations
// that take an animation flag are wrapped to pass true, so that they zoom.
std::vector<PlainScreen> PlainScreens() {
    return {
        {"HomeUI", &UIManager::ShowUIHome, &UIManager::CloseUIHome, false},
        {"PopupLoadding", &UIManager::ShowPopupLoading, &UIManager::ClosePopupLoading, false},
        {"PopupSkins", [](UIManager& u) { u.ShowPopupSkins(true); }, &UIManager::ClosePopupSkins, true},
        {"PopupNoAds", &UIManager::ShowPopupNoAds, &UIManager::ClosePopupNoAds, true},
        {"PopupSetting", &UIManager::ShowPopupSetting, &UIManager::ClosePopupSetting, true},
        {"PopupSelectLV", &UIManager::ShowPopupSelectLV, &UIManager::ClosePopupSelectLV, true},
        {"PopupLogginReward", &UIManager::ShowPopupLogginReward, &UIManager::ClosePopupLogginReward, true},
        {"PopupNoEnoughCoin", &UIManager::ShowPopupAddCoin, &UIManager::ClosePopupAddCoin, true},
        {"PopupRatting", &UIManager::ShowPopupRatting, &UIManager::ClosePopupRatting, true},
        {"PopupSelectLV-NightMare", [](UIManager& u) { u.ShowPopupSelectLVNM(true); }, &UIManager::ClosePopupSelectLVNM, true},
        {"PopupSelectLVBeeQueen", [](UIManager& u) { u.ShowPopupSelectLVBeeQueen(true); },
         &UIManager::ClosePopupSelectLVBeeQueen, true},
        {"PopupSelectLVLion", [](UIManager& u) { u.ShowPopupSelectLVLion(true); }, &UIManager::ClosePopupSelectLVLion, true},
    };
}

TEST(UIManager, ShowFindsTheScreenByExactNameRunsInitAndZoomsAsTheTableSays) {
    for (const PlainScreen& s : PlainScreens()) {
        // A new game for each row, so no counter or open screen carries over to the next.
        Registry r;
        // The name differs by one trailing space, so a lookup by prefix or with trimmed names
        // would stop here. For the same reason adding the real screen next does not push this one
        // out of the list.
        auto* decoy = r.AddScreen<CountingPopup>(std::string(s.name) + " ");  // a near miss comes first
        auto* popup = r.AddScreen<CountingPopup>(s.name);
        // Both screens are inactive from here on, so finding one active later proves that the show
        // did it.
        r.ui().CloseAllPopup();
        s.show(r.ui());
        EXPECT_TRUE(popup->gameObject().activeSelf()) << s.name;
        EXPECT_EQ(popup->inits, 1) << s.name;
        EXPECT_FALSE(decoy->gameObject().activeSelf()) << s.name;
        EXPECT_EQ(decoy->inits, 0) << s.name;
        // Read before any frame has run: a zoom sets half size within the show itself, and a
        // screen without one keeps its scale of 1.
        EXPECT_EQ(r.ZoomScale(s.name).x, s.zoom ? 0.5f : 1.0f) << s.name;
        s.close(r.ui());
        EXPECT_EQ(popup->closes, 1) << s.name;
        EXPECT_FALSE(popup->gameObject().activeSelf()) << s.name;
    }
}

TEST(UIManager, ShowWithoutAnimationRefreshesWithoutTheZoom) {
    Registry r;
    auto* skins = r.AddScreen<CountingPopup>("PopupSkins");
    r.ui().ShowPopupSkins(false);
    EXPECT_EQ(skins->inits, 1);
    // A zoom that had started would read 0.5 here, as no frame has passed.
    EXPECT_EQ(r.ZoomScale("PopupSkins").x, 1.0f);
}

TEST(UIManager, ZoomStartsOverFromHalfSizeWhenShownAgain) {
    Registry r;
    auto* setting = r.AddScreen<CountingPopup>("PopupSetting");
    r.ui().ShowPopupSetting();
    r.Step(15);  // a quarter second in: half-way through the zoom
    // The scale runs from 0.5 to 1, so 0.75 is the middle; the wide bounds leave the shape of the
    // curve open.
    float mid = r.ZoomScale("PopupSetting").x;
    EXPECT_GT(mid, 0.6f);
    EXPECT_LT(mid, 0.9f);
    r.ui().ShowPopupSetting();
    EXPECT_EQ(setting->inits, 2);
    // Showing an open screen again runs Init a second time and drops the scale back at once,
    // without going on from the middle value.
    EXPECT_EQ(r.ZoomScale("PopupSetting").x, 0.5f);
    // Fifteen frames were about half of the zoom, so forty are more than enough to end it.
    r.Step(40);
    EXPECT_FLOAT_EQ(r.ZoomScale("PopupSetting").x, 1.0f);
}

TEST(UIManager, SpecialScreensGetTheirArgumentsPassedOn) {
    Registry r;
    auto* noNet = r.AddScreen<game::PopupNoConnectControl>("PopupNoInternet");
    auto* noNm = r.AddScreen<game::PopupNoNMController>("PopupNoNightmare");
    // This one is the scene's own screen, not a replacement, so the real closing code runs.
    auto* loading = r.ui().FindScreen("PopupAdsLoadding")->GetComponent<game::PopupLoadingAdsControl>();
    // The controller's flag is the opposite of the argument: true, for no internet, gives
    // isNullAds false.
    r.ui().ShowPopupNoInternet(true);
    EXPECT_FALSE(noNet->isNullAds);
    r.ui().ShowPopupNoInternet(false);
    EXPECT_TRUE(noNet->isNullAds);
    r.ui().ShowPopupNoNightmare(4, true);
    EXPECT_EQ(noNm->type, 4);
    EXPECT_TRUE(noNm->fromLVNM);
    // The second argument defaults to false, and the call must also clear the true left by the one
    // before.
    r.ui().ShowPopupNoNightmare(2);
    EXPECT_FALSE(noNm->fromLVNM);

    // The ad wait closes through a routine the registry runs; the loading form goes at once.
    r.ui().ShowPopupLoadingAds();
    r.Step();
    EXPECT_TRUE(loading->gameObject().activeSelf());
    r.ui().ClosePopupLoadingAds();
    EXPECT_FALSE(loading->gameObject().activeSelf());
}

TEST(UIManager, InterstitialPositionsAreSentExactlyOnSuccessAndOnFailure) {
    // The positions for success and failure are kept apart because they differ in some rows, such
    // as "popup_add_coin" and "popup_popup_add_coin". Each is compared as the exact string sent.
    struct Op {
        std::function<void(UIManager&)> call;
        const char* succeed;
        const char* fail;
    };
    std::vector<Op> ops = {
        {&UIManager::ClosePopupSkins, "close_popup_skin", "close_popup_skin"},
        {&UIManager::ShowPopupNoAds, "popup_noads", "popup_noads"},
        {&UIManager::ClosePopupNoAds, "close_popup_noads", "close_popup_noads"},
        {&UIManager::ShowPopupSetting, "btn_setting", "btn_setting"},
        {&UIManager::ClosePopupSetting, "close_setting", "close_setting"},
        {&UIManager::ShowPopupSelectLV, "popup_lv", "popup_lv"},
        {&UIManager::ClosePopupSelectLV, "close_popup_select_lv", "close_popup_select_lv"},
        {&UIManager::ShowPopupLogginReward, "popup_login_reward", "popup_login_reward"},
        {&UIManager::ClosePopupLogginReward, "close_popup_login_reward", "close_popup_login_reward"},
        {&UIManager::ShowPopupAddCoin, "popup_add_coin", "popup_popup_add_coin"},
        {&UIManager::ClosePopupAddCoin, "close_popup_addcoin", "close_popup_addcoin"},
        {[](UIManager& u) { u.ShowPopupNoNightmare(1, false); }, "popup_noti_nightmare",
         "popup_noti_nightmare"},
        {[](UIManager& u) { u.ShowPopupNoNightmare(4); }, "popup_noti_nightmare",
         "popup_noti_nightmare"},
        {&UIManager::ClosePopupNoNightmare, "close_popup_noti_nightmare", "close_popup_noti_nightmaew"},
        {[](UIManager& u) { u.ShowPopupSelectLVNM(false); }, "popup_select_lv_nm", "popup_select+lv_nm"},
        {&UIManager::ClosePopupSelectLVNM, "close_popup_select_lv_nm", "popup_select_lv_nm"},
        {[](UIManager& u) { u.ShowPopupSelectLVBeeQueen(true); }, "popup_select_lv_queen", "popup_select+lv_queen"},
        {&UIManager::ClosePopupSelectLVBeeQueen, "close_popup_select_lv_queen", "popup_select_lv_queen"},
        {[](UIManager& u) { u.ShowPopupSelectLVLion(true); }, "popup_select_lv_lion", "popup_select+lv_lion"},
        {&UIManager::ClosePopupSelectLVLion, "close_popup_select_lv_lion", "popup_select_lv_lion"},
    };
    for (AdAnswer outcome : {AdAnswer::Shown, AdAnswer::Failed, AdAnswer::None}) {
        // Every operation gets its own game under each answer, so the single request counted below
        // can only be its own.
        for (std::size_t i = 0; i < ops.size(); ++i) {
            // No screen is in the list: the request follows all the same.
            Registry r;
            r.Arrange(outcome);
            ops[i].call(r.ui());
            // At sixty frames a second this is 1.25 seconds, enough for the break and the ad's
            // result.
            r.Step(75);  // a shown interstitial comes after a second's break
            // The request is counted whatever the answer; only the tracked event depends on it.
            EXPECT_EQ(r.Requests(), 1) << "op " << i;
            std::vector<std::string> expected;
            if (outcome == AdAnswer::Shown) expected = {std::string(ops[i].succeed) + "/fo/succeed"};
            if (outcome == AdAnswer::Failed) expected = {std::string(ops[i].fail) + "/fo/fail"};
            EXPECT_EQ(r.ForceAds(), expected) << "op " << i;
        }
    }
    Registry r;
    std::size_t positions = 0;
    // A row adds 0, 1 or 2, one for each ad position it has. The list above has 20 operations for
    // 19 positions, so a position added to the table without an operation here fails the test.
    for (const UIManager::ScreenRow& row : r.ui().screenTable) positions += row.adOnShow.has_value() + row.adOnClose.has_value();
    EXPECT_EQ(positions, ops.size() - 1) << "both no-nightmare forms share one row";
}

TEST(UIManager, OperationsOutsideTheTableRequestNoAd) {
    Registry r;
    // Needed for the count as well: Requests takes off the ad manager's own request, which must
    // have been made by then for zero to mean none.
    r.Arrange(AdAnswer::Shown);
    UIManager& u = r.ui();
    u.ShowUIHome();
    u.CloseUIHome();
    // The skin shop has its ad on closing, so showing it belongs among the operations without one.
    u.ShowPopupSkins(true);
    u.ShowPopupRatting();
    u.ShowPopupQuit();
    u.ShowPopupNewSkin();
    u.ShowPopupLoading();
    u.ShowPopupReallyToPlay();
    u.ShowPopupNoInternet(true);
    u.ShowPopupBreakAds();
    u.ClosePopupBreakAds();
    r.Step(3);
    EXPECT_EQ(r.Requests(), 0);
    EXPECT_TRUE(r.ForceAds().empty());
}

TEST(UIManager, AScreenWithoutItsControllerStopsTheOperationBeforeZoomAndAd) {
    Registry r;
    r.AddScreen<CountingPopup>("PopupSetting");  // takes the scene's own out of the list
    r.ui().listUI.pop_back();
    eng::GameObject* bare = r.scene.CreateObject("PopupSetting");
    // Starts inactive, so that the check below can tell whether the show activated it.
    bare->SetActive(false);
    r.ui().listUI.push_back(bare->ref());
    r.ui().ShowPopupSetting();
    r.Step(2);
    EXPECT_TRUE(bare->activeSelf()) << "activated before the controller is looked for";
    // With its controller, this show would request the "btn_setting" ad, so zero means the
    // operation stopped before that step.
    EXPECT_EQ(r.Requests(), 0);
}

TEST(UIManager, CloseAllHidesEveryPresentScreenAndCompleteReadsEntryTwo) {
    Registry r;
    auto* extra = r.AddScreen<CountingPopup>("HomeUI");
    eng::GameObject* gone = r.scene.CreateObject("Gone");
    r.ui().listUI.push_back(gone->ref());
    // After the next frame the list holds a reference to an object that is gone, which closing all
    // has to pass over.
    gone->Destroy();
    r.Step();
    // CompletePopupActive goes by position, and AddScreen has just removed one entry and appended
    // another, so the place of the win popup is confirmed first.
    ASSERT_EQ(r.ui().listUI[2].get()->name, "PopupWin");
    EXPECT_FALSE(r.ui().CompletePopupActive());
    r.ui().ShowPopupWin(false, true);
    EXPECT_TRUE(r.ui().CompletePopupActive());
    r.ui().ShowUIBattle();  // the HUD's Init closes the home screen once
    // Taken after the battle screen is up, so the close that its Init caused is not blamed on
    // CloseAllPopup.
    int closes = extra->closes;
    r.ui().CloseAllPopup();
    for (const auto& entry : r.ui().listUI) {
        if (entry.get()) {
            EXPECT_FALSE(entry.get()->activeSelf()) << entry.get()->name;
        }
    }
    EXPECT_EQ(extra->closes, closes) << "closing all deactivates; it runs no close step";
    EXPECT_FALSE(r.ui().CompletePopupActive());
}

TEST(UIManager, PointerCountsOnlyOverElementsOnTheInterfaceLayer) {
    Registry r;
    // The scene's own screens are hidden so that they cannot take the hits.
    r.ui().CloseAllPopup();
    int uiLayer = r.scene.physics().layers().Index("UI");
    eng::GameObject* lower = r.scene.CreateObject("OnUi");
    lower->layer = uiLayer;
    auto* a = lower->AddComponent<eng::UIImage>();
    a->position = {100, 100};
    a->size = {50, 50};
    eng::GameObject* upper = r.scene.CreateObject("OnDefault");
    auto* b = upper->AddComponent<eng::UIImage>();
    b->position = {100, 100};
    b->size = {200, 200};
    // Places the default-layer element above the other. A check that looked only at the topmost
    // hit would answer false where the two overlap.
    b->sortingOrder = 5;
    EXPECT_TRUE(r.ui().IsPointerOverUIElement({100, 100})) << "a hit below another still counts";
    EXPECT_FALSE(r.ui().IsPointerOverUIElement({180, 180})) << "only the default-layer element is there";
    EXPECT_FALSE(r.ui().IsPointerOverUIElement({400, 400}));
    // Nothing but the layer changes, so the changed answer comes from the layer and not from place
    // or size.
    lower->layer = 0;
    EXPECT_FALSE(r.ui().IsPointerOverUIElement({100, 100}));
}

TEST(UIManager, FirstScreenOfARunFollowsThePrivacyAnswer) {
    for (bool accepted : {false, true}) {
        Registry r;
        // Set before the first frame, because the choice of the first screen is made in the step
        // below.
        game::PlayerDataManager::Instance->Edit().acceptPrivacyPolicy = accepted;
        auto* privacy = r.AddScreen<CountingPopup>("PopupReallyToPlay");
        auto* loading = r.AddScreen<CountingPopup>("PopupLoadding", false);
        r.ui().CloseAllPopup();
        r.Step();
        int visible = 0;
        // Counts over the whole list, so any third screen left open fails the test too.
        for (const auto& entry : r.ui().listUI) visible += entry.get() && entry.get()->activeSelf();
        EXPECT_EQ(visible, 1) << accepted;
        EXPECT_EQ(privacy->gameObject().activeSelf(), !accepted);
        EXPECT_EQ(privacy->inits, 0) << "the privacy popup has no initialisation";
        EXPECT_EQ(loading->gameObject().activeSelf(), accepted);
        EXPECT_EQ(loading->inits, accepted ? 1 : 0);
    }
}

TEST(UIManager, AddCoinAddsAThousandCoinsAndTheSaveKeepsThem) {
    Registry r;
    game::PlayerDataManager& pdm = *game::PlayerDataManager::Instance;
    const int before = pdm._playerData.coinCounts;
    // Looked up by name among the shared operations; at() throws if none is registered as
    // "AddCoin".
    r.scene.ui().sharedOperations().at("AddCoin")();  // what a button bound to it calls
    const int after = pdm._playerData.coinCounts;
    EXPECT_EQ(after, before + 1000);
    pdm.OnPause(true);  // a pause or the way out writes the record
    pdm.LoadData();
    // The record has been loaded again, so this compares what was saved, not the value left in
    // memory.
    EXPECT_EQ(pdm._playerData.coinCounts, after);
}

}  // namespace
