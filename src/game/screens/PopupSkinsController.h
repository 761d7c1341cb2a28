#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"
#include "game/screens/PopupBase.h"

namespace game {

class DobboAnimController;

// The skin shop: a tab of dogs and a tab of lines, one item per catalogue entry built from the item
// template, and a preview of the dog and the line in the skins in use.
class PopupSkinsController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr int kFreeCoins = 50;

    std::vector<eng::Ref<eng::GameObject>> listItemSkinCharacter, listItemSkinLine;
    std::string itemSkinPrefab = "ItemSkin.json";  // the item's layout file
    eng::Ref<eng::GameObject> transformListCharacter, transformListLine;
    eng::Ref<eng::GameObject> tabCharacterContent, tabLineContent;

    void Load(const eng::FieldReader& f) override;  // itemSkinPrefab
    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void DeclareTemplates(std::vector<eng::UITemplateUse>& uses) const override;
    void WidgetsBound() override;  // the preview's dog
    void Init() override;
    void ChangeTabSkin(int tabIndex);
    void ChangeTabCharacter();
    void ChangeTabLine();
    void DestroyPrefabInList(int tabIndex);
    void AddCoinByAds();
    void BackToHome();
    // Shows the dog and the line in the skins in use.
    void ShowPreview();

private:
    void BuildTab(ETypeSkin kind);
    DobboAnimController* previewDog_ = nullptr;
    eng::UIImage* previewLine_ = nullptr;
    eng::UIButton *tabButtonCharacter_ = nullptr, *tabButtonLine_ = nullptr;
    eng::GameObject* previewStand_ = nullptr;
    eng::GameObject* btnHome_ = nullptr;  // shown when the shop was opened over home
};

}  // namespace game
