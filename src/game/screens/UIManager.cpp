#include "game/screens/UIManager.h"

#include <algorithm>
#include <typeinfo>

#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/level/LevelController.h"
#include "game/ads/AdvertisementManager.h"
#include "game/ads/AppBannerRectangleAdManager.h"
#include "game/ads/ShowBannerRectangle.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/PopupBase.h"
#include "game/screens/PopupLoadingAdsControl.h"
#include "game/screens/PopupNewSkinController.h"
#include "game/screens/PopupNoConnectControl.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/PopupWinController.h"
#include "game/screens/ZoomOutPopup.h"

namespace game {

namespace {

constexpr int kTestCoins = 1000;

// A found screen without the part its operation needs is a fault of the scene: logged, and the
// operation stops there (no zoom, no interstitial).
template <class T>
T* Need(eng::GameObject& screen, const char* what) {
    T* part = screen.GetComponent<T>();
    if (!part) eng::log::Error("screen " + screen.name + " has no " + what);
    return part;
}

// Logs that the registry has no screen of that name. Kept out of line: GCC 12 warns falsely about the
// concatenation when it is inlined into every Show and Close.
[[gnu::noinline]] void NoScreenNamed(const char* name, const char* what) {
    eng::log::Error(std::string("no screen named ") + name + " in the registry; nothing is " + what);
}

// Activates the screen named, runs init on its controller C, then the zoom when asked.
// False only when the screen was found but could not be shown as the operation says.
template <class C, class Init>
bool Show(UIManager& ui, const char* name, const char* controller, bool zoom, Init init) {
    eng::GameObject* screen = ui.FindScreen(name);
    if (!screen) {
        NoScreenNamed(name, "shown");
        return true;
    }
    screen->SetActive(true);
    ui.Raise(*screen);
    C* c = Need<C>(*screen, controller);
    if (!c) return false;
    init(*c);
    if (!zoom) return true;
    auto* z = Need<ZoomOutPopup>(*screen, "ZoomOutPopup");
    if (!z) return false;
    z->ZoomPopup();
    return true;
}

// Runs close on the controller C of the screen named.
template <class C, class Step>
bool Close(UIManager& ui, const char* name, const char* controller, Step close) {
    eng::GameObject* screen = ui.FindScreen(name);
    if (!screen) {
        NoScreenNamed(name, "closed");
        return true;
    }
    C* c = Need<C>(*screen, controller);
    if (!c) return false;
    close(*c);
    ui.Settle();
    return true;
}

void InitBase(PopupBase& p) { p.Init(); }
void NoInit(PopupBase&) {}
void CloseBase(PopupBase& p) { p.ClosePopup(); }

}  // namespace

void UIManager::OnCreate() {
    Instance.Register(*this);
    CloseAllPopup();
    ShareOperations();
}

// Every screen's layout may bind a button to these by name, beside its own controller's operations.
void UIManager::ShareOperations() {
    using Op = void (UIManager::*)();
    static const std::pair<const char*, Op> kOps[] = {
        {"ShowUIHome", &UIManager::ShowUIHome},
        {"CloseUIHome", &UIManager::CloseUIHome},
        {"ShowUIBattle", &UIManager::ShowUIBattle},
        {"CloseUIBattle", &UIManager::CloseUIBattle},
        {"ShowUIBattleNM", &UIManager::ShowUIBattleNM},
        {"CloseUIBattleNM", &UIManager::CloseUIBattleNM},
        {"ClosePopupWin", &UIManager::ClosePopupWin},
        {"ShowPopupLose", &UIManager::ShowPopupLose},
        {"ClosePopupLose", &UIManager::ClosePopupLose},
        {"ClosePopupSkins", &UIManager::ClosePopupSkins},
        {"ShowPopupNoAds", &UIManager::ShowPopupNoAds},
        {"ClosePopupNoAds", &UIManager::ClosePopupNoAds},
        {"ShowPopupSetting", &UIManager::ShowPopupSetting},
        {"ClosePopupSetting", &UIManager::ClosePopupSetting},
        {"ShowPopupSelectLV", &UIManager::ShowPopupSelectLV},
        {"ClosePopupSelectLV", &UIManager::ClosePopupSelectLV},
        {"ShowPopupLogginReward", &UIManager::ShowPopupLogginReward},
        {"ClosePopupLogginReward", &UIManager::ClosePopupLogginReward},
        {"ShowPopupAddCoin", &UIManager::ShowPopupAddCoin},
        {"ClosePopupAddCoin", &UIManager::ClosePopupAddCoin},
        {"ShowPopupRatting", &UIManager::ShowPopupRatting},
        {"ClosePopupRatting", &UIManager::ClosePopupRatting},
        {"ShowPopupQuit", &UIManager::ShowPopupQuit},
        {"ClosePopupQuit", &UIManager::ClosePopupQuit},
        {"ClosePopupNoInternet", &UIManager::ClosePopupNoInternet},
        {"ClosePopupNoNightmare", &UIManager::ClosePopupNoNightmare},
        {"ClosePopupSelectLVNM", &UIManager::ClosePopupSelectLVNM},
        {"ClosePopupSelectLVBeeQueen", &UIManager::ClosePopupSelectLVBeeQueen},
        {"ClosePopupSelectLVLion", &UIManager::ClosePopupSelectLVLion},
        {"ShowPopupNewSkin", &UIManager::ShowPopupNewSkin},
        {"ClosePopupNewSkin", &UIManager::ClosePopupNewSkin},
        {"ClosePopupLoadingAds", &UIManager::ClosePopupLoadingAds},
        {"ClosePopupBreakAds", &UIManager::ClosePopupBreakAds},
        {"CloseAllPopup", &UIManager::CloseAllPopup},
        {"AddCoin", &UIManager::AddCoin},
    };
    eng::UIOperationTable& table = scene().ui().sharedOperations();
    for (const auto& entry : kOps) {
        auto op = entry.second;  // a copy: clang 14 cannot capture a structured binding
        table[entry.first] = [ref = ref<UIManager>(), op] {
            if (UIManager* ui = ref.get()) (ui->*op)();
        };
    }
    table["ShowPopupSkins"] = [ref = ref<UIManager>()] {
        if (UIManager* ui = ref.get()) ui->ShowPopupSkins(true);
    };
    // The mode popup's panels that only a button opens: the nightmare, queen bee and lion notes, and the lion's
    // "pick a level" once it is open.
    for (int type : {5, 7, 10, 11})
        table["ShowPopupNoNightmare" + std::to_string(type)] = [ref = ref<UIManager>(), type] {
            if (UIManager* ui = ref.get()) ui->ShowPopupNoNightmare(type);
        };
}

void UIManager::Load(const eng::FieldReader& f) {
    if (f.Has("listUI")) {
        const auto& names = f.raw().at("listUI");
        if (!names.is_array()) f.Fail("listUI", "is a list of screen-object names");
        screenNames.clear();
        for (const auto& n : names) {
            if (!n.is_string()) f.Fail("listUI", "is a list of screen-object names");
            screenNames.push_back(n.get<std::string>());
        }
    }
    completePopup = f.String("completePopup", completePopup);
    auto names = [&](const char* key, std::vector<std::string>& into) {
        if (!f.Has(key)) return;
        const auto& list = f.raw().at(key);
        if (!list.is_array()) f.Fail(key, "is a list of screen-object names");
        into.clear();
        for (const auto& n : list) {
            if (!n.is_string()) f.Fail(key, "is a list of screen-object names");
            into.push_back(n.get<std::string>());
        }
    };
    names("popups", popupNames);
    names("toasts", toastNames);
}

namespace {
bool Named(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}
}  // namespace

void UIManager::Raise(eng::GameObject& screen) {
    bool toast = Named(toastNames, screen.name);
    if (!toast && !Named(popupNames, screen.name)) return;
    std::erase_if(stack_, [&](const eng::Ref<eng::GameObject>& r) { return r.get() == &screen; });
    auto at = stack_.end();
    if (!toast)
        at = std::find_if(stack_.begin(), stack_.end(),
                          [&](const eng::Ref<eng::GameObject>& r) { return r.get() && Named(toastNames, r->name); });
    stack_.insert(at, screen.ref());
    Settle();
}

void UIManager::Settle() {
    auto veil = [](eng::GameObject& o, bool aside) {
        auto* v = o.GetComponent<eng::UIVeil>();
        if (!v && !aside) return;
        if (!v) v = o.AddComponent<eng::UIVeil>();
        if (v->enabled() != aside) v->SetEnabled(aside);
    };
    for (const auto& r : stack_)
        if (eng::GameObject* o = r.get(); o && !o->isDestroying() && !o->activeSelf()) veil(*o, false);
    std::erase_if(stack_, [](const eng::Ref<eng::GameObject>& r) {
        eng::GameObject* o = r.get();
        return !o || o->isDestroying() || !o->activeSelf();
    });
    eng::GameObject* top = nullptr;
    for (const auto& r : stack_)
        if (!Named(toastNames, r->name)) top = r.get();
    for (const auto& r : stack_) veil(*r, top ? r.get() != top : false);
    bool wanted = top && top->GetComponent<ShowBannerRectangle>();
    if (wanted == rectangleWanted_) return;
    rectangleWanted_ = wanted;
    if (auto* m = AppBannerRectangleAdManager::Instance()) {
        if (wanted) m->ShowBannerRectangle();
        else m->HideBannerRectangle();
    }
}

void UIManager::OnUpdate() { Settle(); }

std::vector<eng::GameObject*> UIManager::PopupStack() const {
    std::vector<eng::GameObject*> out;
    for (const auto& r : stack_)
        if (eng::GameObject* o = r.get(); o && o->activeSelf() && !Named(toastNames, o->name)) out.push_back(o);
    return out;
}

void UIManager::ResolveScreens(eng::GameObject& root, const std::string& sceneFile) {
    std::vector<eng::Ref<eng::GameObject>> screens;
    for (const std::string& name : screenNames) {
        eng::GameObject* o = root.FindChild(name);
        if (!o) throw eng::DataError(sceneFile + ": UIManager: listUI names '" + name + "', which the scene does not have");
        screens.push_back(o->ref());
    }
    bool hasComplete = false;
    for (const std::string& name : screenNames) hasComplete = hasComplete || name == completePopup;
    if (!hasComplete)
        throw eng::DataError(sceneFile + ": UIManager: completePopup '" + completePopup + "' is not in listUI");
    SetScreens(std::move(screens));
}

void UIManager::OnStart() {
    // A level already up when the scene starts was asked for by name; it is the first screen.
    if (!showFirstScreen || LevelController::Instance.get()) return;
    // The first screen of a run: the privacy question until the player has accepted it.
    auto* pdm = PlayerDataManager::Instance.get();
    if (pdm && pdm->_playerData.acceptPrivacyPolicy) ShowPopupLoading();
    else ShowPopupReallyToPlay();
}


void UIManager::SetScreens(std::vector<eng::Ref<eng::GameObject>> screens) {
    listUI = std::move(screens);
    CloseAllPopup();
}

eng::GameObject* UIManager::FindScreen(const std::string& name) const {
    for (const auto& entry : listUI)
        if (eng::GameObject* o = entry.get(); o && o->name == name) return o;
    return nullptr;
}

const std::vector<UIManager::InterstitialPositions>& UIManager::InterstitialTable() {
    // The failure positions are what the analytics dashboards already count; keep them as they are.
    static const std::vector<InterstitialPositions> table = {
        {"ClosePopupSkins", "close_popup_skin", "close_popup_skin"},
        {"ShowPopupNoAds", "popup_noads", "popup_noads"},
        {"ClosePopupNoAds", "close_popup_noads", "close_popup_noads"},
        {"ShowPopupSetting", "btn_setting", "btn_setting"},
        {"ClosePopupSetting", "close_setting", "close_setting"},
        {"ShowPopupSelectLV", "popup_lv", "popup_lv"},
        {"ClosePopupSelectLV", "close_popup_select_lv", "close_popup_select_lv"},
        {"ShowPopupLogginReward", "popup_login_reward", "popup_login_reward"},
        {"ClosePopupLogginReward", "close_popup_login_reward", "close_popup_login_reward"},
        {"ShowPopupAddCoin", "popup_add_coin", "popup_popup_add_coin"},
        {"ClosePopupAddCoin", "close_popup_addcoin", "close_popup_addcoin"},
        {"ShowPopupNoNightmare", "popup_noti_nightmare", "popup_noti_nightmare"},
        {"ClosePopupNoNightmare", "close_popup_noti_nightmare", "close_popup_noti_nightmaew"},
        {"ShowPopupSelectLVNM", "popup_select_lv_nm", "popup_select+lv_nm"},
        {"ClosePopupSelectLVNM", "close_popup_select_lv_nm", "popup_select_lv_nm"},
        {"ShowPopupSelectLVBeeQueen", "popup_select_lv_queen", "popup_select+lv_queen"},
        {"ClosePopupSelectLVBeeQueen", "close_popup_select_lv_queen", "popup_select_lv_queen"},
        {"ShowPopupSelectLVLion", "popup_select_lv_lion", "popup_select+lv_lion"},
        {"ClosePopupSelectLVLion", "close_popup_select_lv_lion", "popup_select_lv_lion"},
    };
    return table;
}

void UIManager::RequestInterstitial(const char* operation) {
    for (const auto& row : InterstitialTable()) {
        if (std::string(row.operation) != operation) continue;
        auto* ads = AdvertisementManager::Instance();
        if (!ads) return;  // the scene is being torn down
        std::string ok = row.succeed, fail = row.fail;
        StartRoutine(ads->ShowInterstitial(
            nullptr, [ok] { TrackingClass::AdsTracking("force_ads", ok, "fo", "succeed"); },
            [fail] { TrackingClass::AdsTracking("force_ads", fail, "fo", "fail"); }));
        return;
    }
}

// The screen table. Operations with an interstitial request it after the screen change.
void UIManager::ShowPopupReallyToPlay() { Show<PopupBase>(*this, "PopupReallyToPlay", "PopupReallyToPlayController", true, NoInit); }
void UIManager::ClosePopupReallyToPlay() { Close<PopupBase>(*this, "PopupReallyToPlay", "PopupReallyToPlayController", CloseBase); }
void UIManager::ShowPopupLoading() { Show<PopupBase>(*this, "PopupLoadding", "PopupLoadingController", false, InitBase); }
void UIManager::ClosePopupLoading() { Close<PopupBase>(*this, "PopupLoadding", "PopupLoadingController", CloseBase); }
void UIManager::ShowUIHome() { Show<PopupBase>(*this, "HomeUI", "UIHomeController", false, InitBase); }
void UIManager::CloseUIHome() { Close<PopupBase>(*this, "HomeUI", "UIHomeController", CloseBase); }
void UIManager::ShowUIBattle() { Show<PopupBase>(*this, "UIBattle", "UIBattleController", false, InitBase); }
void UIManager::CloseUIBattle() { Close<PopupBase>(*this, "UIBattle", "UIBattleController", CloseBase); }
void UIManager::ShowUIBattleNM() { Show<PopupBase>(*this, "UIBattleNightmare", "UIBattleController", false, InitBase); }
void UIManager::CloseUIBattleNM() { Close<PopupBase>(*this, "UIBattleNightmare", "UIBattleController", CloseBase); }

void UIManager::ShowPopupWin(bool useAds, bool completeNewLevel) {
    ++popupWinCount;
    lastWinUseAds = useAds;
    lastWinCompleteNewLevel = completeNewLevel;
    eng::log::Info(std::string("popup win asked (ads ") + (useAds ? "yes" : "no") + ", new level " +
                   (completeNewLevel ? "yes" : "no") + ")");
    Show<PopupWinController>(*this, "PopupWin", "PopupWinController", false,
                             [&](PopupWinController& c) { c.Init(useAds, completeNewLevel); });
}
void UIManager::ClosePopupWin() { Close<PopupBase>(*this, "PopupWin", "PopupWinController", CloseBase); }

void UIManager::ShowPopupLose() {
    ++popupLoseCount;
    eng::log::Info("popup lose asked");
    Show<PopupBase>(*this, "PopupLose", "PopupLoseController", false, InitBase);
}
void UIManager::ClosePopupLose() { Close<PopupBase>(*this, "PopupLose", "PopupLoseController", CloseBase); }

void UIManager::ShowPopupSkins(bool playAnim) { Show<PopupBase>(*this, "PopupSkins", "PopupSkinsController", playAnim, InitBase); }
void UIManager::ClosePopupSkins() {
    if (Close<PopupBase>(*this, "PopupSkins", "PopupSkinsController", CloseBase)) RequestInterstitial("ClosePopupSkins");
}
void UIManager::ShowPopupNoAds() {
    if (Show<PopupBase>(*this, "PopupNoAds", "PopupNoAdsController", true, InitBase)) RequestInterstitial("ShowPopupNoAds");
}
void UIManager::ClosePopupNoAds() {
    if (Close<PopupBase>(*this, "PopupNoAds", "PopupNoAdsController", CloseBase)) RequestInterstitial("ClosePopupNoAds");
}
void UIManager::ShowPopupSetting() {
    if (Show<PopupBase>(*this, "PopupSetting", "PopupSettingController", true, InitBase)) RequestInterstitial("ShowPopupSetting");
}
void UIManager::ClosePopupSetting() {
    if (Close<PopupBase>(*this, "PopupSetting", "PopupSettingController", CloseBase)) RequestInterstitial("ClosePopupSetting");
}
void UIManager::ShowPopupSelectLV() {
    if (Show<PopupBase>(*this, "PopupSelectLV", "PopupListLVController", true, InitBase)) RequestInterstitial("ShowPopupSelectLV");
}
void UIManager::ClosePopupSelectLV() {
    if (Close<PopupBase>(*this, "PopupSelectLV", "PopupListLVController", CloseBase)) RequestInterstitial("ClosePopupSelectLV");
}
void UIManager::ShowPopupLogginReward() {
    if (Show<PopupBase>(*this, "PopupLogginReward", "PopupLogginRewardController", true, InitBase))
        RequestInterstitial("ShowPopupLogginReward");
}
void UIManager::ClosePopupLogginReward() {
    if (Close<PopupBase>(*this, "PopupLogginReward", "PopupLogginRewardController", CloseBase))
        RequestInterstitial("ClosePopupLogginReward");
}
void UIManager::ShowPopupAddCoin() {
    if (Show<PopupBase>(*this, "PopupNoEnoughCoin", "PopupAddCoinController", true, InitBase)) RequestInterstitial("ShowPopupAddCoin");
}
void UIManager::ClosePopupAddCoin() {
    if (Close<PopupBase>(*this, "PopupNoEnoughCoin", "PopupAddCoinController", CloseBase)) RequestInterstitial("ClosePopupAddCoin");
}
void UIManager::ShowPopupRatting() { Show<PopupBase>(*this, "PopupRatting", "PopupRattingController", true, InitBase); }
void UIManager::ClosePopupRatting() { Close<PopupBase>(*this, "PopupRatting", "PopupRattingController", CloseBase); }
void UIManager::ShowPopupQuit() { Show<PopupBase>(*this, "PopupQuitGame", "PopupQuitController", true, NoInit); }
void UIManager::ClosePopupQuit() { Close<PopupBase>(*this, "PopupQuitGame", "PopupQuitController", CloseBase); }

void UIManager::ShowPopupNoInternet(bool isNoInternet) {
    Show<PopupNoConnectControl>(*this, "PopupNoInternet", "PopupNoConnectControl", true,
                                [&](PopupNoConnectControl& c) { c.Init(!isNoInternet); });
}
void UIManager::ClosePopupNoInternet() {
    Close<PopupNoConnectControl>(*this, "PopupNoInternet", "PopupNoConnectControl",
                                 [](PopupNoConnectControl& c) { c.ClosePopup(); });
}

void UIManager::ShowPopupNoNightmare(int type, bool fromLVNM) {
    if (Show<PopupNoNMController>(*this, "PopupNoNightmare", "PopupNoNMController", true,
                                  [&](PopupNoNMController& c) { c.Init(type, fromLVNM); }))
        RequestInterstitial("ShowPopupNoNightmare");
}
void UIManager::ShowPopupNoNightmare(int type) { ShowPopupNoNightmare(type, false); }
void UIManager::ClosePopupNoNightmare() {
    if (Close<PopupNoNMController>(*this, "PopupNoNightmare", "PopupNoNMController",
                                   [](PopupNoNMController& c) { c.ClosePopup(); }))
        RequestInterstitial("ClosePopupNoNightmare");
}

void UIManager::ShowPopupSelectLVNM(bool showAnim) {
    if (Show<PopupBase>(*this, "PopupSelectLV-NightMare", "PopupSelectLvNMController", showAnim, InitBase))
        RequestInterstitial("ShowPopupSelectLVNM");
}
void UIManager::ClosePopupSelectLVNM() {
    if (Close<PopupBase>(*this, "PopupSelectLV-NightMare", "PopupSelectLvNMController", CloseBase))
        RequestInterstitial("ClosePopupSelectLVNM");
}
void UIManager::ShowPopupSelectLVBeeQueen(bool showAnim) {
    if (Show<PopupBase>(*this, "PopupSelectLVBeeQueen", "PopupSelectLvBeeQueenController", showAnim, InitBase))
        RequestInterstitial("ShowPopupSelectLVBeeQueen");
}
void UIManager::ClosePopupSelectLVBeeQueen() {
    if (Close<PopupBase>(*this, "PopupSelectLVBeeQueen", "PopupSelectLvBeeQueenController", CloseBase))
        RequestInterstitial("ClosePopupSelectLVBeeQueen");
}
void UIManager::ShowPopupSelectLVLion(bool showAnim) {
    if (Show<PopupBase>(*this, "PopupSelectLVLion", "PopupSelectLvLionController", showAnim, InitBase))
        RequestInterstitial("ShowPopupSelectLVLion");
}
void UIManager::ClosePopupSelectLVLion() {
    if (Close<PopupBase>(*this, "PopupSelectLVLion", "PopupSelectLvLionController", CloseBase))
        RequestInterstitial("ClosePopupSelectLVLion");
}

void UIManager::ShowPopupNewSkin() {
    Show<PopupNewSkinController>(*this, "PopupNewSkin", "PopupNewSkinController", true,
                                 [](PopupNewSkinController& c) { c.PopupNewSkinController::Init(); });
}
void UIManager::ClosePopupNewSkin() { Close<PopupBase>(*this, "PopupNewSkin", "PopupNewSkinController", CloseBase); }

void UIManager::ShowPopupLoadingAds() {
    Show<PopupLoadingAdsControl>(*this, "PopupAdsLoadding", "PopupLoadingAdsControl", false,
                                 [](PopupLoadingAdsControl& c) { c.Init(false); });
}
void UIManager::ClosePopupLoadingAds() {
    Close<PopupLoadingAdsControl>(*this, "PopupAdsLoadding", "PopupLoadingAdsControl",
                                  [this](PopupLoadingAdsControl& c) { StartRoutine(c.ClosePopup(false)); });
}
void UIManager::ShowPopupBreakAds() {
    Show<PopupLoadingAdsControl>(*this, "PopupBreakAds", "PopupLoadingAdsControl", false,
                                 [](PopupLoadingAdsControl& c) { c.Init(true); });
}
void UIManager::ClosePopupBreakAds() {
    Close<PopupLoadingAdsControl>(*this, "PopupBreakAds", "PopupLoadingAdsControl",
                                  [this](PopupLoadingAdsControl& c) { StartRoutine(c.ClosePopup(true)); });
}

bool UIManager::PopupOpenOverBase() const {
    static const char* const kBase[] = {"HomeUI", "UIBattle", "UIBattleNightmare", "PopupQuitGame"};
    for (const auto& entry : listUI) {
        eng::GameObject* o = entry.get();
        if (!o || !o->activeSelf()) continue;
        bool base = false;
        for (const char* name : kBase) base = base || o->name == name;
        if (!base) return true;
    }
    return false;
}

void UIManager::BackOnBaseScreen() {
    eng::Input& input = scene().input();
    if (!input.BackPressed() || PopupOpenOverBase()) return;
    input.TakeBack();
    ShowPopupQuit();
}

void UIManager::CloseAllPopup() {
    for (const auto& entry : listUI)
        if (eng::GameObject* o = entry.get(); o && !o->isDestroying()) o->SetActive(false);
    Settle();
}

bool UIManager::CompletePopupActive() const {
    eng::GameObject* o = FindScreen(completePopup);
    if (!o) {
        eng::log::Error("the screen list has no level-complete entry " + completePopup);
        return false;
    }
    return o->activeSelf();
}

bool UIManager::IsPointerOverUIElement(eng::Vec2 screen) {
    return IsPointerOverUIElement(GetEventSystemRaycastResults(screen));
}

std::vector<eng::UIElement*> UIManager::GetEventSystemRaycastResults(eng::Vec2 screen) {
    eng::Scene* scene = eng::Scene::Current();
    return scene ? scene->ui().RaycastAll(screen) : std::vector<eng::UIElement*>{};
}

bool UIManager::IsPointerOverUIElement(const std::vector<eng::UIElement*>& results) {
    eng::Scene* scene = eng::Scene::Current();
    int uiLayer = scene ? scene->physics().layers().Index("UI") : -1;
    if (uiLayer < 0) return false;
    for (eng::UIElement* hit : results)
        if (hit->gameObject().layer == uiLayer) return true;
    return false;
}

void UIManager::AddCoin() {
    if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeCoinPlayer(kTestCoins);
}

bool UIManager::endPanelShown() const { return endPanelButton() != nullptr; }

eng::UIButton* UIManager::endPanelButton() const {
    for (auto [screen, button] : {std::pair{"PopupWin", "btnContinue"}, {"PopupLose", "btnRetry"}})
        if (eng::GameObject* o = FindScreen(screen); o && o->activeInHierarchy())
            if (auto* b = eng::FindWidget<eng::UIButton>(*o, button); b && b->gameObject().activeInHierarchy()) return b;
    return nullptr;
}

void UIManager::ResetLevelCounters() {
    popupWinCount = popupLoseCount = 0;
    lastWinUseAds = lastWinCompleteNewLevel = false;
}

}  // namespace game
