/*
 * Runs a paged list of levels that concrete lists adapt through virtual methods. Init is the
 * centre: it takes the level count for the list's mode, works out the pages, sets the buttons and
 * page text, then builds or reuses the rows and hands each to InitRow. ChangePage moves
 * pageCurrent and goes through Init again before asking for an interstitial. The widgets must be
 * bound before Init, because CheckPage uses both page buttons by index.
 */
#include "game/screens/SceneManagers.h"
#include "game/screens/LevelListBase.h"

#include <algorithm>

#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

// With 60 levels and 30 a page this gives 2 with exactPages and 3 without; 61 levels give 3 either
// way. An empty list still has one page, so the page text never reads "1 / 0".
int LevelPage::Counts(int n, int perPage, bool exactPages) {
    if (n <= 0 || perPage <= 0) return 1;
    if (exactPages) return n / perPage + (n % perPage != 0 ? 1 : 0);
    return n / perPage + 1;
}

// A page is full while levels remain after it: of 65 levels at 30 a page, page 2 is 31 to 60.
// Otherwise the page counts back from the end, so page 3 is 36 to 65, and 12 levels give 1 to 12.
LevelPage LevelPage::Of(int n, int page, int perPage) {
    if (n - perPage * page > 0) return {perPage * (page - 1) + 1, perPage * page};
    return {std::max(1, n - perPage + 1), n};
}

void LevelListBase::Load(const eng::FieldReader& f) {
    rowTemplate = f.String(RowTemplateKey(), rowTemplate);
    if (rowTemplate.empty()) f.Fail(RowTemplateKey(), "names the row's layout file");
}

void LevelListBase::AddOperations(eng::UIOperationTable& table) {
    table["NextPage"] = [this] { ChangePage(true); };
    table["PreviousPage"] = [this] { ChangePage(false); };
}

void LevelListBase::DeclareWidgets(eng::UIWidgetTable& t) {
    t.NeedEach({"btnPreviousPage", "btnNextPage"}, groupButton);
    t.Need("transformLstRow", transformLstRow);
    t.Need("txtPage", txtPage);
}

void LevelListBase::DeclareTemplates(std::vector<eng::UITemplateUse>& uses) const {
    uses.push_back({RowTemplateKey(), rowTemplate, [this](eng::GameObject& row) { AddRowController(row); }});
}

// Safe to repeat: every call derives the whole page again from pageCurrent and the player's
// record.
void LevelListBase::Init() {
    // Both start hidden, since CheckPage leaves them untouched when there is one page or none to
    // choose from.
    for (const auto& b : groupButton) SetShown(b, false);
    PlayerDataManager& pdm = Managers(*this).record;
    auto* catalogue = pdm._levelDatabaseController.get();
    int n = catalogue ? catalogue->LevelCount(Mode()) : 0;
    pageCounts = LevelPage::Counts(n, numberLVPerPage, ExactPages());
    CheckPage();
    if (txtPage) txtPage->text = std::to_string(pageCurrent) + " / " + std::to_string(pageCounts);
    eng::GameObject* parent = transformLstRow.get();
    if (!parent) return;
    // Without levels the range 1 to 0 has a count of 0, so no row is built and no score is asked
    // for.
    LevelPage page = n > 0 ? LevelPage::Of(n, pageCurrent, numberLVPerPage) : LevelPage{1, 0};
    auto score = [&](int id) { return pdm.GetScoreLevel(id, Mode()); };
    // Rows are rebuilt only when their number changes; otherwise the same objects are filled with
    // other levels, so InitRow must set everything a row shows.
    if (page.count() != static_cast<int>(listLVObj.size())) {
        DestroyPrefabInList();
        std::vector<eng::UITemplateUse> uses;
        DeclareTemplates(uses);
        for (int i = 0; i < page.count(); ++i) listLVObj.push_back(eng::BuildTemplateItem(*parent, uses.front())->ref());
    }
    for (int i = 0; i < page.count(); ++i)
        if (eng::GameObject* row = listLVObj[i].get()) InitRow(*row, page.first + i, score(page.first + i));
    eng::FitLayout(gameObject(), scene().camera().screenSize);
}

void LevelListBase::CheckPage() {
    if (pageCounts == 1)
        for (const auto& b : groupButton) SetShown(b, false);
    if (pageCounts < 2) return;
    // The first and last page cannot coincide here, because fewer than two pages returned above.
    if (pageCurrent == 1) {
        SetShown(groupButton[0], false);
        SetShown(groupButton[1], true);
    }
    if (pageCurrent == pageCounts) {
        SetShown(groupButton[0], true);
        SetShown(groupButton[1], false);
    }
    if (pageCurrent > 1 && pageCurrent < pageCounts)
        for (const auto& b : groupButton) SetShown(b, true);
}

void LevelListBase::ChangePage(bool isNext) {
    // The number is not clamped; it stays in range because CheckPage hides the button that would
    // lead past either end.
    pageCurrent += isNext ? 1 : -1;
    Init();
    CheckPage();
    // Copied into the callbacks, so the tracking does not need the list when the ad ends.
    std::string ok = PagePositionSucceed(), fail = PagePositionFail();
    StartRoutine(Managers(*this).ads.ShowInterstitial(
        nullptr, [ok] { TrackingClass::AdsTracking("force_ads", ok, "fo", "succeed"); },
        [fail] { TrackingClass::AdsTracking("force_ads", fail, "fo", "fail"); }));
}

void LevelListBase::DestroyPrefabInList() {
    for (const auto& row : listLVObj)
        if (eng::GameObject* o = row.get()) {
            // Gone from the layout at once, so the page fitted next counts only the new rows.
            o->SetActive(false);
            o->Destroy();
        }
    listLVObj.clear();
}

}  // namespace game
