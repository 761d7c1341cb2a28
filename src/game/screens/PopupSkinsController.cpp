/*
 * Runs the skin shop, with one tab for characters and one for lines, plus a preview of what the
 * player has on. Opening it and switching tabs both go through BuildTab, which builds a tab's
 * items when their number differs from the catalogue's, sets up each item afresh and redraws the
 * preview. The item lists are kept between visits, so a later opening usually only refreshes them.
 * The shop can also pay out coins for a video.
 */
#include "game/screens/SceneManagers.h"
#include "game/screens/PopupSkinsController.h"

#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/DobboAnimController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ItemSkinsController.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

// The current value is passed as the fallback, so a scene without the field keeps the default
// template.
void PopupSkinsController::Load(const eng::FieldReader& f) { itemSkinPrefab = f.String("itemSkinPrefab", itemSkinPrefab); }

void PopupSkinsController::AddOperations(eng::UIOperationTable& table) {
    table["ChangeTabCharacter"] = [this] { ClickSound(); ChangeTabCharacter(); };
    table["ChangeTabLine"] = [this] { ClickSound(); ChangeTabLine(); };
    table["AddCoinByAds"] = [this] { ClickSound(); AddCoinByAds(); };
    table["BackToHome"] = [this] { ClickSound(); BackToHome(); };
    table["CloseShop"] = [this] {
        // The shop closes through the UI manager here, the same way BackToHome does it.
        ClickSound();
        Managers(*this).ui.ClosePopupSkins();
    };
}

void PopupSkinsController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("transformListCharacter", transformListCharacter);
    t.Need("transformListLine", transformListLine);
    t.Need("tabCharacterContent", tabCharacterContent);
    t.Need("tabLineContent", tabLineContent);
    t.Need("previewLine", previewLine_);
    t.Need("btnTabCharacter", tabButtonCharacter_);
    t.Need("btnTabLine", tabButtonLine_);
    t.Need("previewDog", previewStand_);
    t.Maybe("btnHome", btnHome_);
}

void PopupSkinsController::DeclareTemplates(std::vector<eng::UITemplateUse>& uses) const {
    // BuildTab takes the first entry of this list as its item template, so this one has to stay in
    // front. The callback gives each built item the controller that BuildTab later looks up.
    uses.push_back({"itemSkinPrefab", itemSkinPrefab, [](eng::GameObject& item) { item.AddComponent<ItemSkinsController>(); }});
}

// The preview dog gets its animation component here, unless the stand already carries one, so that
// ShowPreview can dress it.
void PopupSkinsController::WidgetsBound() {
    if (previewStand_) {
        previewDog_ = previewStand_->GetComponent<DobboAnimController>();
        if (!previewDog_) previewDog_ = previewStand_->AddComponent<DobboAnimController>();
    }
}

void PopupSkinsController::Init() {
    // Home is a way back only from home: over a level or its win the close button leads back to it.
    if (btnHome_) {
        eng::GameObject* home = Managers(*this).ui.FindScreen("HomeUI");
        btnHome_->SetActive(home && home->activeSelf());
    }
    ChangeTabCharacter();
}

// Tab 1 is the lines; any other index falls back to the characters.
void PopupSkinsController::ChangeTabSkin(int tabIndex) {
    if (tabIndex == 1) ChangeTabLine();
    else ChangeTabCharacter();
}

void PopupSkinsController::ChangeTabCharacter() { BuildTab(ETypeSkin::CHARACTER); }
void PopupSkinsController::ChangeTabLine() { BuildTab(ETypeSkin::LINE); }

// Works for both tabs by choosing the list and parent from the kind. Pages and tab buttons are
// switched first, so the right tab shows even if the parent is missing, though items and preview
// are then left alone.
void PopupSkinsController::BuildTab(ETypeSkin kind) {
    bool line = kind == ETypeSkin::LINE;
    if (auto* page = tabLineContent.get()) page->SetActive(line);
    if (auto* page = tabCharacterContent.get()) page->SetActive(!line);
    // The tab shown is the bright one.
    if (tabButtonCharacter_) tabButtonCharacter_->color.a = line ? 0.55f : 1.0f;
    if (tabButtonLine_) tabButtonLine_->color.a = line ? 1.0f : 0.55f;
    int n = static_cast<int>(Managers(*this).skins.SkinIds(kind).size());
    auto& list = line ? listItemSkinLine : listItemSkinCharacter;
    eng::GameObject* parent = (line ? transformListLine : transformListCharacter).get();
    if (!parent) return;
    // Items are rebuilt only when the count differs. With 12 skins, the first visit finds an empty
    // list and builds 12; the next finds 12 and goes straight to the refresh.
    if (static_cast<int>(list.size()) != n) {
        DestroyPrefabInList(line ? 1 : 0);
        std::vector<eng::UITemplateUse> uses;
        DeclareTemplates(uses);
        for (int k = 1; k <= n; ++k) list.push_back(eng::BuildTemplateItem(*parent, uses.front())->ref());
        // The new items have no place on the screen until the layout is fitted, so this follows
        // the whole batch.
        eng::FitLayout(gameObject(), scene().camera().screenSize);
    }
    // Runs even without a rebuild, so items kept from an earlier visit are set up again. Positions
    // count from 1, so item k sits at list[k - 1].
    for (int k = 1; k <= static_cast<int>(list.size()); ++k)
        if (eng::GameObject* item = list[k - 1].get())
            if (auto* c = item->GetComponent<ItemSkinsController>()) c->Init(k, kind);
    ShowPreview();
}

// Empties one tab's list, with 1 for the lines as in ChangeTabSkin. References whose object is
// already gone are skipped, and clearing the list lets BuildTab fill it from the start.
void PopupSkinsController::DestroyPrefabInList(int tabIndex) {
    auto& list = tabIndex == 1 ? listItemSkinLine : listItemSkinCharacter;
    for (auto& item : list)
        if (eng::GameObject* o = item.get()) {
            o->SetActive(false);  // gone from the grid at once, so the next fit counts only the new items
            o->Destroy();
        }
    list.clear();
}

// Shows the current character and the current line together, whichever tab is open. A line id
// without a catalogue entry leaves the previous icon in place.
void PopupSkinsController::ShowPreview() {
    const SceneManagers& m = Managers(*this);
    const PlayerData& d = m.record._playerData;
    if (previewDog_) {
        previewDog_->SetSkinDobboByID(d.currentSkin, true);
        previewDog_->SetInitialSkin(EStateSkinDobbo::WIN, true);
    }
    if (previewLine_)
        if (const SkinDB* line = m.skins.GetSkinsByID(d.currentSkinLine, ETypeSkin::LINE)) previewLine_->image = line->iconSkin;
}

void PopupSkinsController::AddCoinByAds() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [] {
            TrackingClass::AdsTracking("ads_reward", "popup_skin", "re_add_50_coin", "succeed");
            if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeCoinPlayer(kFreeCoins);
            if (auto* audio = AudioManager::Instance.get()) audio->PlayCoinSound();
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_skin", "re_add_50_coin", "fail"); }));
}

void PopupSkinsController::BackToHome() {
    UIManager& ui = Managers(*this).ui;
    // Home is shown before the shop closes, so there is a screen behind it when it goes.
    ui.ShowUIHome();
    ui.ClosePopupSkins();
}

}  // namespace game
