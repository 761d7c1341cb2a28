/*
 * Shows, closes and stacks the game's screens as a table in the scene file describes them. Load
 * checks the table, OnCreate publishes its operations for buttons, and ResolveScreens finds or
 * builds an object for each row and hands the list to SetScreens. The named Show and Close methods
 * and the shared operations go through Show and Close, which look the row and the object up by
 * name. Popups and toasts that are up sit in stack_: Raise puts a screen in, and Settle, run after
 * changes and on each update, drops closed ones, veils the popups beneath the top one and switches
 * the rectangle banner. The table must be loaded before OnCreate, and the screens resolved before
 * OnStart shows the first.
 */
#include "game/screens/UIManager.h"

#include <algorithm>
#include <set>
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
#include "game/screens/SceneManagers.h"
#include "game/screens/ZoomOutPopup.h"

namespace game {

namespace {

// The coins granted by one call of AddCoin, which is also a shared operation that a layout's
// button can name.
constexpr int kTestCoins = 1000;

// Logs that the registry has no screen of that name. Kept out of line: GCC 12 warns falsely about the
// concatenation when it is inlined into every Show and Close.
[[gnu::noinline]] void NoScreenNamed(const std::string& name, const char* what) {
    eng::log::Error("no screen named " + name + " in the registry; nothing is " + what);
}

// A step on the screen's controller C; false when the screen has none.
template <class C, class F>
std::function<bool(eng::GameObject&)> On(F step) {
    // The result tells whether the controller was found, not how the step went; Close uses it to
    // try one type after another, and Show to report a screen without its controller.
    return [step](eng::GameObject& screen) {
        C* c = screen.GetComponent<C>();
        if (c) step(*c);
        return c != nullptr;
    };
}

// Controllers whose Init takes what only the game knows (the level's end, the kind of notice, which wait):
// their screens are shown by their named operations, never by a button.
bool ShownWithArguments(const std::string& controller) {
    // A row with one of these controllers gets no show operation in ShareOperations, but its close
    // operation is still published.
    for (const char* c : {"PopupWinController", "PopupNoConnectControl", "PopupNoNMController", "PopupLoadingAdsControl"})
        if (controller == c) return true;
    return false;
}

}  // namespace

void UIManager::OnCreate() {
    Instance.Register(*this);
    CloseAllPopup();
    ShareOperations();
}

// Every screen's layout may bind a button to the table's operations by name, beside its own controller's.
void UIManager::ShareOperations() {
    eng::UIOperationTable& table = scene().ui().sharedOperations();
    for (const ScreenRow& row : screenTable) {
        // The entry keeps a reference that can turn null and its own copy of the screen's name, so
        // it does nothing once the manager is gone and does not point into screenTable.
        if (!ShownWithArguments(row.controller))
            table[row.show] = [ref = ref<UIManager>(), screen = row.screen] {
                if (UIManager* ui = ref.get()) ui->Show(screen);
            };
        table[row.close] = [ref = ref<UIManager>(), screen = row.screen] {
            if (UIManager* ui = ref.get()) ui->Close(screen);
        };
    }
    table["CloseAllPopup"] = [ref = ref<UIManager>()] {
        if (UIManager* ui = ref.get()) ui->CloseAllPopup();
    };
    table["AddCoin"] = [ref = ref<UIManager>()] {
        if (UIManager* ui = ref.get()) ui->AddCoin();
    };
    // The mode popup's panels that only a button opens: the nightmare, queen bee and lion notes, and the lion's
    // "pick a level" once it is open.
    for (int type : {5, 7, 10, 11})
        table["ShowPopupNoNightmare" + std::to_string(type)] = [ref = ref<UIManager>(), type] {
            if (UIManager* ui = ref.get()) ui->ShowPopupNoNightmare(type);
        };
}

namespace {

// One row of the scene file's "screens"; what is wrong names the row and the field.
UIManager::ScreenRow ReadRow(const eng::FieldReader& f, const nlohmann::json& j, std::size_t index) {
    // Rows are counted from 1 in messages, so index 0 reads "row 1".
    const std::string at = "row " + std::to_string(index + 1);
    if (!j.is_object()) f.Fail("screens", at + " is an object {\"screen\": ..., \"controller\": ..., ...}");
    // A misspelt optional field would otherwise be ignored and its default used unnoticed. A new
    // field has to be added here as well as read below.
    static const char* const kKeys[] = {"screen", "controller", "show", "close", "init", "zoom", "stack", "adOnShow", "adOnClose"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();  // not a structured binding: clang 14 cannot capture one
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) == std::end(kKeys))
            f.Fail("screens", at + " has an unknown field '" + key + "'");
    }
    UIManager::ScreenRow row;
    auto text = [&](const char* key, std::string& into) {
        // The contains test comes first because reading an absent key of a const JSON object with
        // [] is not allowed; the code after Fail relies on Fail not returning.
        if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
            f.Fail("screens", at + " needs \"" + key + "\", a name");
        into = j[key].get<std::string>();
    };
    // Read before the other fields so that the messages for flags, stack and ads can give the
    // screen's name beside its row number.
    text("screen", row.screen);
    const std::string named = at + " ('" + row.screen + "')";
    auto flag = [&](const char* key, bool& into) {
        // An absent flag keeps the default that ScreenRow gives it.
        if (!j.contains(key)) return;
        if (!j[key].is_boolean()) f.Fail("screens", named + ": \"" + key + "\" is true or false");
        into = j[key].get<bool>();
    };
    text("controller", row.controller);
    text("show", row.show);
    text("close", row.close);
    flag("init", row.init);
    flag("zoom", row.zoom);
    if (j.contains("stack")) {
        const auto& v = j["stack"];
        if (v == "popup") row.stack = UIManager::ScreenRow::Stack::Popup;
        else if (v == "toast") row.stack = UIManager::ScreenRow::Stack::Toast;
        else f.Fail("screens", named + ": \"stack\" is \"popup\" or \"toast\" (a base screen leaves it out)");
    }
    auto ad = [&](const char* key, std::optional<UIManager::ScreenRow::Ad>& into) {
        if (!j.contains(key)) return;
        const auto& v = j[key];
        // A single string serves both outcomes: "a" becomes succeed "a" and fail "a", while ["a",
        // "b"] becomes succeed "a" and fail "b".
        if (v.is_string()) into = UIManager::ScreenRow::Ad{v.get<std::string>(), v.get<std::string>()};
        else if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string())
            into = UIManager::ScreenRow::Ad{v[0].get<std::string>(), v[1].get<std::string>()};
        else
            f.Fail("screens", named + ": \"" + key + "\" is the interstitial's position, or [on success, on failure]");
    };
    ad("adOnShow", row.adOnShow);
    ad("adOnClose", row.adOnClose);
    return row;
}

}  // namespace

void UIManager::Load(const eng::FieldReader& f) {
    if (f.Has("screens")) {
        const auto& rows = f.raw().at("screens");
        if (!rows.is_array()) f.Fail("screens", "is the screen table, a list of rows");
        // The scene's table replaces the one held before and is not merged with it; without a
        // "screens" field the old one stays.
        screenTable.clear();
        std::set<std::string> screens, operations;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ScreenRow row = ReadRow(f, rows[i], i);
            // Checked at load, since ResolveScreens may have to build a component of this type by
            // name.
            if (!eng::ComponentRegistry::Global().Knows(row.controller))
                f.Fail("screens", "'" + row.screen + "' names the controller '" + row.controller + "', which is not a component type");
            if (!screens.insert(row.screen).second) f.Fail("screens", "'" + row.screen + "' has two rows");
            // Show and close names share one set because they become keys of one operation table,
            // where a second use would overwrite the first. A row whose show and close are the
            // same name is refused too.
            for (const std::string& op : {row.show, row.close})
                if (!operations.insert(op).second) f.Fail("screens", "the operation '" + op + "' is named twice");
            screenTable.push_back(std::move(row));
        }
    }
    completePopup = f.String("completePopup", completePopup);
}

const UIManager::ScreenRow* UIManager::Row(const std::string& screen) const {
    // The pointer returned leads into screenTable, so it must not be kept across a change of the
    // table.
    for (const ScreenRow& row : screenTable)
        if (row.screen == screen) return &row;
    return nullptr;
}

UIManager::ScreenRow::Stack UIManager::StackOf(const std::string& screen) const {
    const ScreenRow* row = Row(screen);
    // A screen without a row counts as a base screen, so Raise leaves it out of the stack.
    return row ? row->stack : ScreenRow::Stack::Base;
}

void UIManager::Raise(eng::GameObject& screen) {
    ScreenRow::Stack stack = StackOf(screen.name);
    if (stack == ScreenRow::Stack::Base) return;
    bool toast = stack == ScreenRow::Stack::Toast;
    // Taking out an earlier entry first keeps a screen in the stack once, and opening it again
    // moves it up. The insert position is looked for afterwards, because erasing invalidates
    // iterators.
    std::erase_if(stack_, [&](const eng::Ref<eng::GameObject>& r) { return r.get() == &screen; });
    auto at = stack_.end();
    // A popup goes in just before the first toast, so toasts stay at the end: with popups A and B
    // and toast T in the order A, B, T, raising A gives B, A, T.
    if (!toast)
        at = std::find_if(stack_.begin(), stack_.end(),
                          [&](const eng::Ref<eng::GameObject>& r) { return r.get() && StackOf(r->name) == ScreenRow::Stack::Toast; });
    stack_.insert(at, screen.ref());
    Settle();
}

void UIManager::Settle() {
    auto veil = [](eng::GameObject& o, bool aside) {
        auto* v = o.GetComponent<eng::UIVeil>();
        // A veil is added when a screen first has to stand aside; one that never does gets no
        // component.
        if (!v && !aside) return;
        if (!v) v = o.AddComponent<eng::UIVeil>();
        if (v->enabled() != aside) v->SetEnabled(aside);
    };
    // Closed screens lose their veil before they leave the stack, because the steps below no
    // longer reach them.
    for (const auto& r : stack_)
        if (eng::GameObject* o = r.get(); o && !o->isDestroying() && !o->activeSelf()) veil(*o, false);
    // From here on the entries are live and active, which is why the loops below use them without
    // a null test.
    std::erase_if(stack_, [](const eng::Ref<eng::GameObject>& r) {
        eng::GameObject* o = r.get();
        return !o || o->isDestroying() || !o->activeSelf();
    });
    // The last entry that is not a toast wins. With no popup open this stays null and nothing is
    // veiled.
    eng::GameObject* top = nullptr;
    for (const auto& r : stack_)
        if (StackOf(r->name) != ScreenRow::Stack::Toast) top = r.get();
    for (const auto& r : stack_) veil(*r, top ? r.get() != top : false);
    // The top popup alone decides on the banner; one that lies beneath it, or a toast, does not
    // bring it up.
    bool wanted = top && top->GetComponent<ShowBannerRectangle>();
    // Settle runs on each update, so the banner is asked to change just when the wish changes.
    if (wanted == rectangleWanted_) return;
    rectangleWanted_ = wanted;
    if (auto* m = AppBannerRectangleAdManager::Instance()) {
        if (wanted) m->ShowBannerRectangle();
        else m->HideBannerRectangle();
    }
}

// A popup can switch its own object off without going through Close, as
// PopupNoConnectControl::ClosePopup does; this pass then takes it off the stack.
void UIManager::OnUpdate() { Settle(); }

std::vector<eng::GameObject*> UIManager::PopupStack() const {
    std::vector<eng::GameObject*> out;
    // The result runs from the bottom popup to the top one. Activity is tested again because a
    // popup may have closed since the last Settle.
    for (const auto& r : stack_)
        if (eng::GameObject* o = r.get(); o && o->activeSelf() && StackOf(o->name) != ScreenRow::Stack::Toast) out.push_back(o);
    return out;
}

void UIManager::ResolveScreens(eng::GameObject& root, const std::string& sceneFile) {
    const std::string where = sceneFile + ": UIManager: screens: ";
    std::vector<eng::Ref<eng::GameObject>> screens;
    for (const ScreenRow& row : screenTable) {
        eng::GameObject* o = root.FindChild(row.screen);
        // The object is made inactive, so it stays hidden until Show; its name is the row's, which
        // FindScreen and StackOf rely on.
        if (!o) {
            // A screen the scene lacks is a plain one, all in its row and its layout.
            nlohmann::json made = {{"name", row.screen}, {"layer", "UI"}, {"active", false},
                                   {"components", {{{"type", "UIScreen"}}, {{"type", row.controller}}}}};
            // Show expects this component on a row with zoom and reports an error without it.
            if (row.zoom) made["components"].push_back({{"type", "ZoomOutPopup"}, {"objZoom", "Card"}});
            o = scene().Instantiate(eng::Template::FromJson(made, where + row.screen), &root);
        }
        // Objects already in the scene are checked as well as built ones, so a row with the wrong
        // controller stops the load and not the first Show. A match is decided by the registry's
        // IsOf, not by comparing type names here.
        bool carries = false;
        for (const auto& c : o->components()) carries = carries || eng::ComponentRegistry::Global().IsOf(row.controller, *c);
        if (!carries)
            throw eng::DataError(where + "'" + row.screen + "' has no " + row.controller + ", the controller its row names");
        screens.push_back(o->ref());
    }
    // CompletePopupActive looks this name up among the screens, so it has to be a row of the
    // table.
    if (!Row(completePopup))
        throw eng::DataError(sceneFile + ": UIManager: completePopup '" + completePopup + "' is not in the screen table");
    // Handed over after the checks above have passed, so an error leaves the old list in place.
    SetScreens(std::move(screens));
}

// Needs the list from SetScreens: Show finds screens there, and without it would just log that
// there is no such screen.
void UIManager::OnStart() {
    // A level already up when the scene starts was asked for by name; it is the first screen.
    if (!showFirstScreen || LevelController::Instance.get()) return;
    // The first screen of a run: the privacy question until the player has accepted it.
    if (Managers(*this).record._playerData.acceptPrivacyPolicy) ShowPopupLoading();
    else ShowPopupReallyToPlay();
}


void UIManager::SetScreens(std::vector<eng::Ref<eng::GameObject>> screens) {
    listUI = std::move(screens);
    // The new screens may be active in the scene file; this hides them and settles the stack.
    CloseAllPopup();
}

eng::GameObject* UIManager::FindScreen(const std::string& name) const {
    // Entries whose object is gone are passed over, and the first with the name wins.
    for (const auto& entry : listUI)
        if (eng::GameObject* o = entry.get(); o && o->name == name) return o;
    return nullptr;
}

void UIManager::RequestInterstitial(const ScreenRow::Ad& ad) {
    auto* ads = AdvertisementManager::Instance();
    if (!ads) return;  // the scene is being torn down
    // The position names are copied into the callbacks because the routine can outlive this call
    // and the row the reference comes from.
    StartRoutine(ads->ShowInterstitial(
        nullptr, [ok = ad.succeed] { TrackingClass::AdsTracking("force_ads", ok, "fo", "succeed"); },
        [fail = ad.fail] { TrackingClass::AdsTracking("force_ads", fail, "fo", "fail"); }));
}

// The steps run in order: activate, raise, initialise, zoom, then ask for the row's ad. A given
// init step takes the place of the default PopupBase::Init. The result is false when the
// controller or a needed ZoomOutPopup is missing, and then no ad is requested.
bool UIManager::Show(const std::string& name, bool zoom, const std::function<bool(eng::GameObject&)>& init) {
    const ScreenRow* row = Row(name);
    eng::GameObject* screen = FindScreen(name);
    if (!screen) {
        NoScreenNamed(name, "shown");
    } else {
        // Must come before Raise, whose Settle would drop a screen that is still inactive.
        screen->SetActive(true);
        Raise(*screen);
        // The row's init flag decides whether Init runs, but the PopupBase must be there either
        // way. A screen without a row gets its Init.
        const bool initDone = init ? init(*screen) : On<PopupBase>([run = !row || row->init](PopupBase& c) {
            if (run) c.Init();
        })(*screen);
        if (!initDone) {
            eng::log::Error("screen " + name + " has no " + (row ? row->controller : std::string("controller")));
            return false;
        }
        // The row allows the zoom and the caller can refuse it: ShowPopupSkins(false) opens
        // without it even when the row says zoom.
        if (row && row->zoom && zoom) {
            auto* z = screen->GetComponent<ZoomOutPopup>();
            if (!z) {
                eng::log::Error("screen " + name + " has no ZoomOutPopup");
                return false;
            }
            z->ZoomPopup();
        }
    }
    if (row && row->adOnShow) RequestInterstitial(*row->adOnShow);
    return true;
}

bool UIManager::Close(const std::string& name) {
    const ScreenRow* row = Row(name);
    eng::GameObject* screen = FindScreen(name);
    if (!screen) {
        NoScreenNamed(name, "closed");
    } else {
        // Most controllers are a PopupBase; three plain components close in their own way.
        bool closed = On<PopupBase>([](PopupBase& c) { c.ClosePopup(); })(*screen) ||
                      On<PopupNoConnectControl>([](PopupNoConnectControl& c) { c.ClosePopup(); })(*screen) ||
                      On<PopupNoNMController>([](PopupNoNMController& c) { c.ClosePopup(); })(*screen) ||
                      On<PopupLoadingAdsControl>([this](PopupLoadingAdsControl& c) {
                          // This close is a routine and may take time, so the screen can still be
                          // active at the Settle below; a later update then takes it off the
                          // stack.
                          StartRoutine(c.ClosePopup(c.isBreakAds));  // the form its show gave it
                      })(*screen);
        if (!closed) {
            eng::log::Error("screen " + name + " has no " + (row ? row->controller : std::string("controller")));
            return false;
        }
        // Moves the veil and the banner on at once instead of at the next update.
        Settle();
    }
    if (row && row->adOnClose) RequestInterstitial(*row->adOnClose);
    return true;
}

// The registry's named operations, each one line onto the table.
void UIManager::ShowPopupReallyToPlay() { Show("PopupReallyToPlay"); }
void UIManager::ClosePopupReallyToPlay() { Close("PopupReallyToPlay"); }
void UIManager::ShowPopupLoading() { Show("PopupLoadding"); }
void UIManager::ClosePopupLoading() { Close("PopupLoadding"); }
void UIManager::ShowUIHome() { Show("HomeUI"); }
void UIManager::CloseUIHome() { Close("HomeUI"); }
void UIManager::ShowUIBattle() { Show("UIBattle"); }
void UIManager::CloseUIBattle() { Close("UIBattle"); }
void UIManager::ShowUIBattleNM() { Show("UIBattleNightmare"); }
void UIManager::CloseUIBattleNM() { Close("UIBattleNightmare"); }
void UIManager::ShowPopupWin(bool useAds, bool completeNewLevel) {
    // Counted before Show, so the counters record requests, whether or not the screen could be
    // opened.
    ++popupWinCount;
    lastWinUseAds = useAds;
    lastWinCompleteNewLevel = completeNewLevel;
    eng::log::Info(std::string("popup win asked (ads ") + (useAds ? "yes" : "no") + ", new level " +
                   (completeNewLevel ? "yes" : "no") + ")");
    // Capturing by reference works because Show runs the step before it returns.
    Show("PopupWin", true, On<PopupWinController>([&](PopupWinController& c) { c.Init(useAds, completeNewLevel); }));
}
void UIManager::ClosePopupWin() { Close("PopupWin"); }
void UIManager::ShowPopupLose() {
    ++popupLoseCount;
    eng::log::Info("popup lose asked");
    Show("PopupLose");
}
void UIManager::ClosePopupLose() { Close("PopupLose"); }
void UIManager::ShowPopupSkins(bool playAnim) { Show("PopupSkins", playAnim); }
void UIManager::ClosePopupSkins() { Close("PopupSkins"); }
void UIManager::ShowPopupNoAds() { Show("PopupNoAds"); }
void UIManager::ClosePopupNoAds() { Close("PopupNoAds"); }
void UIManager::ShowPopupSetting() { Show("PopupSetting"); }
void UIManager::ClosePopupSetting() { Close("PopupSetting"); }
void UIManager::ShowPopupSelectLV() { Show("PopupSelectLV"); }
void UIManager::ClosePopupSelectLV() { Close("PopupSelectLV"); }
void UIManager::ShowPopupLogginReward() { Show("PopupLogginReward"); }
void UIManager::ClosePopupLogginReward() { Close("PopupLogginReward"); }
void UIManager::ShowPopupAddCoin() { Show("PopupNoEnoughCoin"); }
void UIManager::ClosePopupAddCoin() { Close("PopupNoEnoughCoin"); }
void UIManager::ShowPopupRatting() { Show("PopupRatting"); }
void UIManager::ClosePopupRatting() { Close("PopupRatting"); }
void UIManager::ShowPopupQuit() { Show("PopupQuitGame"); }
void UIManager::ClosePopupQuit() { Close("PopupQuitGame"); }
void UIManager::ShowPopupNoInternet(bool isNoInternet) {
    // The flag is turned round, since Init asks whether ads are missing: ShowPopupNoInternet(true)
    // calls Init(false).
    Show("PopupNoInternet", true, On<PopupNoConnectControl>([&](PopupNoConnectControl& c) { c.Init(!isNoInternet); }));
}
void UIManager::ClosePopupNoInternet() { Close("PopupNoInternet"); }
void UIManager::ShowPopupNoNightmare(int type, bool fromLVNM) {
    Show("PopupNoNightmare", true, On<PopupNoNMController>([&](PopupNoNMController& c) { c.Init(type, fromLVNM); }));
}
// The form behind the shared ShowPopupNoNightmare operations, which know just the type.
void UIManager::ShowPopupNoNightmare(int type) { ShowPopupNoNightmare(type, false); }
void UIManager::ClosePopupNoNightmare() { Close("PopupNoNightmare"); }
void UIManager::ShowPopupSelectLVNM(bool showAnim) { Show("PopupSelectLV-NightMare", showAnim); }
void UIManager::ClosePopupSelectLVNM() { Close("PopupSelectLV-NightMare"); }
void UIManager::ShowPopupSelectLVBeeQueen(bool showAnim) { Show("PopupSelectLVBeeQueen", showAnim); }
void UIManager::ClosePopupSelectLVBeeQueen() { Close("PopupSelectLVBeeQueen"); }
void UIManager::ShowPopupSelectLVLion(bool showAnim) { Show("PopupSelectLVLion", showAnim); }
void UIManager::ClosePopupSelectLVLion() { Close("PopupSelectLVLion"); }
void UIManager::ShowPopupNewSkin() { Show("PopupNewSkin"); }
void UIManager::ClosePopupNewSkin() { Close("PopupNewSkin"); }
void UIManager::ShowPopupLoadingAds() {
    // This screen and PopupBreakAds share one controller type; the flag given to Init tells them
    // apart, and Close passes isBreakAds on when closing.
    Show("PopupAdsLoadding", true, On<PopupLoadingAdsControl>([](PopupLoadingAdsControl& c) { c.Init(false); }));
}
void UIManager::ClosePopupLoadingAds() { Close("PopupAdsLoadding"); }
void UIManager::ShowPopupBreakAds() {
    Show("PopupBreakAds", true, On<PopupLoadingAdsControl>([](PopupLoadingAdsControl& c) { c.Init(true); }));
}
void UIManager::ClosePopupBreakAds() { Close("PopupBreakAds"); }

bool UIManager::PopupOpenOverBase() const {
    // This list stands apart from the table's stack field, so a new base screen has to be added
    // here too, or the back button will treat it as an open popup. The quit question is listed as
    // well and does not count as one.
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
    // With a popup open the press is left untaken, so that popup can still answer it.
    if (!input.BackPressed() || PopupOpenOverBase()) return;
    // Takes the press before the quit question opens, so that the same press is not handled a
    // second time.
    input.TakeBack();
    ShowPopupQuit();
}

void UIManager::CloseAllPopup() {
    // Objects are switched off directly: no controller's ClosePopup runs and no row's closing ad
    // is requested.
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
    // A missing screen is logged and counts as not active, so callers get false in both cases.
    return o->activeSelf();
}

bool UIManager::IsPointerOverUIElement(eng::Vec2 screen) {
    return IsPointerOverUIElement(GetEventSystemRaycastResults(screen));
}

std::vector<eng::UIElement*> UIManager::GetEventSystemRaycastResults(eng::Vec2 screen) {
    eng::Scene* scene = eng::Scene::Current();
    // With no current scene there is nothing to hit, so the list is empty.
    return scene ? scene->ui().RaycastAll(screen) : std::vector<eng::UIElement*>{};
}

bool UIManager::IsPointerOverUIElement(const std::vector<eng::UIElement*>& results) {
    eng::Scene* scene = eng::Scene::Current();
    // The layer is found by name. With no scene the index is -1, and the test below answers false
    // before any hit is compared.
    int uiLayer = scene ? scene->physics().layers().Index("UI") : -1;
    if (uiLayer < 0) return false;
    for (eng::UIElement* hit : results)
        if (hit->gameObject().layer == uiLayer) return true;
    return false;
}

void UIManager::AddCoin() { Managers(*this).record.ChangeCoinPlayer(kTestCoins); }

bool UIManager::endPanelShown() const { return endPanelButton() != nullptr; }

eng::UIButton* UIManager::endPanelButton() const {
    // The win panel is tried before the lose panel. Both the panel and its button must be active
    // in the hierarchy, so a panel that is up with its button still hidden does not count as
    // shown.
    for (auto [screen, button] : {std::pair{"PopupWin", "btnContinue"}, {"PopupLose", "btnRetry"}})
        if (eng::GameObject* o = FindScreen(screen); o && o->activeInHierarchy())
            if (auto* b = eng::FindWidget<eng::UIButton>(*o, button); b && b->gameObject().activeInHierarchy()) return b;
    return nullptr;
}

void UIManager::ResetLevelCounters() {
    // Clears what ShowPopupWin and ShowPopupLose record, so that the counts start again from zero.
    popupWinCount = popupLoseCount = 0;
    lastWinUseAds = lastWinCompleteNewLevel = false;
}

}  // namespace game
