/*
 * Swaps the character model that hangs under this object. SetSkinDobboByID looks up the skin,
 * destroys the old model, then builds either an interface model or a level model and gives it its
 * starting skin. The two builders fill different references, so after a swap at most one of
 * levelModel and uiModel gives a model. Later steps test for null, since a build may stop early.
 */
#include "game/controller/DobboAnimController.h"

#include "engine/platform/log.h"
#include "engine/drawing/puppet.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/database/SkinDatabaseController.h"
#include "game/manager/GamePlayManager.h"

namespace game {

namespace {
constexpr const char* kUISkin = "happy";
constexpr const char* kIdleAnimation = "idle";
}  // namespace

// The strings go to SetSkin unchanged, so they have to match the skin names in the model data
// letter for letter. IDLE shares the final return with any value outside the enumeration.
const char* DobboAnimController::SkinNameOf(EStateSkinDobbo state) {
    switch (state) {
        case EStateSkinDobbo::WIN: return "happy";
        case EStateSkinDobbo::LOSE: return "lose";
        case EStateSkinDobbo::PLAYING: return "scary";
        case EStateSkinDobbo::IDLE: break;
    }
    return "defaut";
}

eng::PuppetModel* DobboAnimController::levelModel() const {
    auto* r = skeletonAnimation_.get();
    // Points into the renderer component, so fetch it anew for each use instead of storing it
    // across a skin swap.
    return r ? &r->model : nullptr;
}

eng::PuppetModel* DobboAnimController::uiModel() const {
    auto* g = skeletonGraphic_.get();
    return g ? &g->model : nullptr;
}

void DobboAnimController::SetSkinDobboByID(int idSkin, bool isUI) {
    auto* db = SkinDatabaseController::Instance.get();
    const SkinDB* entry = db ? db->GetSkinsByID(idSkin) : nullptr;
    // Done before the entry is tested, so an unknown id removes the old model and leaves none.
    if (objAnim) objAnim->Destroy();
    objAnim.reset();
    // Cleared here because a builder that returns early would otherwise leave references to the
    // destroyed model's parts.
    skeletonAnimation_.reset();
    skeletonGraphic_.reset();
    if (!entry) return;  // no model for a skin the catalogue does not have
    if (isUI) BuildUIModel(idSkin, *entry);
    else BuildLevelModel(*entry);
    SetInitialSkin(EStateSkinDobbo::IDLE, isUI);
}

// The object comes from one interface prefab shared by all skins; what makes it this skin is the
// puppet data of the dataSpine template, built into it afterwards.
void DobboAnimController::BuildUIModel(int idSkin, const SkinDB& entry) {
    auto* gpm = GamePlayManager::Instance.get();
    if (!gpm || !gpm->characterPrefabUI) return;
    eng::GameObject* o = scene().Instantiate(*gpm->characterPrefabUI, &gameObject(), gameObject().position(), 0.0f);
    objAnim = o->ref();
    // These skins are drawn bigger than the others, so the interface shows them larger and lower.
    bool large = idSkin == 9 || idSkin == 10 || idSkin == 11;
    // Skin 10 gets scale 1.2 and offset (0, -57); skin 2 gets scale 1 and no offset.
    o->SetLocalScale(large ? eng::Vec2{1.2f, 1.2f} : eng::Vec2{1.0f, 1.0f});
    o->SetLocalPosition(large ? eng::Vec2{0.0f, -57.0f} : eng::Vec2{});
    auto* graphic = o->GetComponentInChildren<eng::UIPuppet>();
    if (!graphic) return;
    skeletonGraphic_ = graphic->ref<eng::UIPuppet>();
    const eng::Template* data = scene().templates().TryGet(entry.dataSpine);
    if (!data) return;
    graphic->model.Build(eng::PuppetData::FromTemplate(*data));
    graphic->model.SetAnimation(kIdleAnimation, true);
}

// Unlike the interface model, this one is instantiated straight from the skin's own prefab, and
// dataSpine is not used.
void DobboAnimController::BuildLevelModel(const SkinDB& entry) {
    const eng::Template* prefab = scene().templates().TryGet(entry.skinPrefabs);
    if (!prefab) return;
    eng::GameObject* o = scene().Instantiate(*prefab, &gameObject());
    // Stored before the renderer is looked for, so the next swap destroys the object even when it
    // has no renderer.
    objAnim = o->ref();
    auto* renderer = o->GetComponentInChildren<eng::PuppetRenderer>();
    if (!renderer) return;
    renderer->sortingLayer = "Object";
    renderer->sortingOrder = 10;
    skeletonAnimation_ = renderer->ref<eng::PuppetRenderer>();
}

void DobboAnimController::SetInitialSkin(EStateSkinDobbo state, bool isUI) {
    // The interface model has one fixed look, so state counts only for the level model.
    if (isUI) {
        if (auto* m = uiModel()) m->SetSkin(kUISkin);
        return;
    }
    auto* m = levelModel();
    if (!m) return;
    m->initialSkinName = SkinNameOf(state);
    m->SetSkin(m->initialSkinName);
}

}  // namespace game
