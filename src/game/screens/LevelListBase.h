#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"
#include "game/screens/PopupBase.h"

namespace eng {
class FieldReader;
}

namespace game {

// Which levels a page of a level list shows. The last page always shows the last levels (all of them when
// there are fewer than a page), so it may overlap the page before it.
struct LevelPage {
    int first = 1, last = 0;
    int count() const { return last - first + 1; }

    // Pages for n levels: n / perPage + 1 (one page more than needed when n is a multiple), or, with
    // exactPages, just as many as the levels fill. Always at least 1.
    static int Counts(int n, int perPage, bool exactPages);
    static LevelPage Of(int n, int page, int perPage);
};

// What the four level lists share: a page of rows made from a row template, the two page buttons and the
// interstitial asked for on every page change. Each list says its mode and how its rows look.
class LevelListBase : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr int kRowsPerPage = 30;

    int numberLVPerPage = kRowsPerPage;
    std::string rowTemplate;  // the row's layout file in the layout folder
    std::vector<eng::Ref<eng::GameObject>> groupButton;  // 0: previous page, 1: next page
    int pageCurrent = 1;      // kept while the game runs, so the list reopens where it was left
    int pageCounts = 1;
    eng::Ref<eng::GameObject> transformLstRow;
    eng::UIText* txtPage = nullptr;

    void Load(const eng::FieldReader& f) override;  // the row template field named by RowTemplateKey()
    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void DeclareTemplates(std::vector<eng::UITemplateUse>& uses) const override;

    void Init() override;
    void ChangePage(bool isNext);
    void CheckPage();
    void DestroyPrefabInList();
    const std::vector<eng::Ref<eng::GameObject>>& rows() const { return listLVObj; }

protected:
    virtual ETypeLevel Mode() const = 0;
    virtual const char* RowTemplateKey() const = 0;
    virtual bool ExactPages() const { return false; }
    virtual const char* PagePositionSucceed() const = 0;
    virtual const char* PagePositionFail() const = 0;
    // Adds the row's controller to a new row object, before its layout is built.
    virtual void AddRowController(eng::GameObject& row) const = 0;
    virtual void InitRow(eng::GameObject& row, int id, int score) = 0;

private:
    std::vector<eng::Ref<eng::GameObject>> listLVObj;
};

}  // namespace game
