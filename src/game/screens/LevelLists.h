/*
 * Declares four level lists and the nightmare item as thin variations on LevelListBase. The
 * overrides supply the mode, the template field, the tracking labels and the row controller, while
 * the base does the paging and calls back into InitRow with an id and a score. Three lists share
 * RowLVController; the nightmare list uses its own item, which also carries a price.
 */
#pragma once
#include "engine/interface/ui.h"
#include "game/screens/LevelListBase.h"
#include "game/screens/RowLVController.h"

namespace game {

// The normal level list ("PopupSelectLV"), opened from home.
class PopupListLVController : public LevelListBase {
public:
    void AddOperations(eng::UIOperationTable& table) override;
    void OnUpdate() override;  // the back button leads home
    void BackToHome();

protected:
    // The mode selects both the level count and the scores the base reads, so it must agree with
    // the type InitRow passes on.
    ETypeLevel Mode() const override { return ETypeLevel::NORMAL; }
    // Also the name of the field Load reads, so it has to match the key in the layout data.
    const char* RowTemplateKey() const override { return "rowLVPrefab"; }
    // Sent to tracking as written when the page-change ad succeeds; another spelling would be
    // counted as another place.
    const char* PagePositionSucceed() const override { return "btn_change_page_lv"; }
    const char* PagePositionFail() const override { return "btn_chang_page_lv"; }
    void AddRowController(eng::GameObject& row) const override { row.AddComponent<RowLVController>(); }
    void InitRow(eng::GameObject& row, int id, int score) override;
};

// The bee-queen list ("PopupSelectLVBeeQueen").
class PopupSelectLvBeeQueenController : public LevelListBase {
public:
    void OnUpdate() override;  // the back button closes the list

protected:
    ETypeLevel Mode() const override { return ETypeLevel::BEEQUEEN; }
    const char* RowTemplateKey() const override { return "itemLVPrefab"; }
    const char* PagePositionSucceed() const override { return "btn_change_page_lv_queen"; }
    const char* PagePositionFail() const override { return "btn_chang_page_lv_queen"; }
    // Uses the same controller as the normal list; the level type given in InitRow tells the rows
    // apart.
    void AddRowController(eng::GameObject& row) const override { row.AddComponent<RowLVController>(); }
    void InitRow(eng::GameObject& row, int id, int score) override;
};

// The lion list ("PopupSelectLVLion").
class PopupSelectLvLionController : public LevelListBase {
public:
    void OnUpdate() override;  // the back button closes the list

protected:
    ETypeLevel Mode() const override { return ETypeLevel::LION; }
    const char* RowTemplateKey() const override { return "itemLVPrefab"; }
    const char* PagePositionSucceed() const override { return "btn_change_page_lv_lion"; }
    const char* PagePositionFail() const override { return "btn_chang_page_lv_lion"; }
    void AddRowController(eng::GameObject& row) const override { row.AddComponent<RowLVController>(); }
    void InitRow(eng::GameObject& row, int id, int score) override;
};

// One nightmare item: opened one at a time for coins, played when open.
class ItemLvNMController : public eng::Component, public eng::UIOperations, public eng::UIWidgetUser {
public:
    LevelRowLook look;
    eng::UIText* txtCoinUnlock = nullptr;
    int id() const { return id_; }
    int score() const { return score_; }

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    // The number widgets are looked up once the layout is bound, before Init calls SetNumber on
    // them.
    void WidgetsBound() override { look.FindNumbers(gameObject()); }
    void Init(int idLv, int score, int coinUnlock);
    void SetCurrentLV();
    void UnlockLV();

private:
    // The score starts at -1, the value of a level that is not open, until Init copies in the real
    // one. The price is a copy too, so a changed list price reaches the item with the next Init.
    int id_ = 0, score_ = -1, coinUnlock_ = 0;
};

// The nightmare list ("PopupSelectLV-NightMare"): its own items with a price, and coins by ad.
class PopupSelectLvNMController : public LevelListBase {
public:
    // One price for every nightmare level; it stays 100 when the field is absent.
    int coinToUnlockLv = 100;

    void Load(const eng::FieldReader& f) override;  // itemLv, coinToUnlockLv
    void AddOperations(eng::UIOperationTable& table) override;
    void OnUpdate() override;
    void AddCoinByAds();
    void BackToHome();

protected:
    ETypeLevel Mode() const override { return ETypeLevel::NIGHTMARE; }
    const char* RowTemplateKey() const override { return "itemLv"; }
    // Leaves out the extra page on a multiple: 60 levels at 30 a page make 2 pages, not 3.
    bool ExactPages() const override { return true; }
    const char* PagePositionSucceed() const override { return "btn_change_page_lv_nm"; }
    const char* PagePositionFail() const override { return "btn_change_page_lv_nm"; }
    // InitRow looks for this same type, so the two must change together.
    void AddRowController(eng::GameObject& row) const override { row.AddComponent<ItemLvNMController>(); }
    void InitRow(eng::GameObject& row, int id, int score) override;
};

}  // namespace game
