/*
 * Turns a skin number into a visible puppet under this object. The catalogue entry for the number
 * is looked up, the previous model is dropped, and then one of two builders runs: one for
 * interface screens, one for levels. Each builder fills its own reference, and later pose changes
 * go through that reference, so with no model built they do nothing. A skin's coat colours and
 * extra parts go into a private copy of the template's puppet data before the model is built from
 * it.
 */
#include "game/level/DobboAnimController.h"

#include "engine/platform/log.h"
#include "engine/drawing/puppet.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/level/GamePlayManager.h"

namespace game {

namespace {
constexpr const char* kUISkin = "happy";
constexpr const char* kIdleAnimation = "idle";

// The model of a skin: its template's data with the skin's coat colours and extra parts.
std::shared_ptr<const eng::PuppetData> SkinData(std::shared_ptr<const eng::PuppetData> base, const SkinDB& entry) {
    if (!base || (entry.coat.empty() && entry.extras.empty())) return base;
    // The base data is const and shared, so the colours go into a copy; a skin with neither coat
    // nor extras gets the base itself.
    auto data = std::make_shared<eng::PuppetData>(*base);
    for (const auto& [part, colour] : entry.coat) {
        for (auto& p : data->parts)
            if (p.name == part) p.look.color = colour;
        // Poses hold whole looks of the parts they change, so the coat goes into them too.
        for (auto& [pose, looks] : data->skins)
            if (auto it = looks.find(part); it != looks.end()) it->second.color = colour;
    }
    // Extras join after the colouring loop, so a coat entry with the name of an extra part leaves
    // that extra's own colour alone.
    data->parts.insert(data->parts.end(), entry.extras.begin(), entry.extras.end());
    return data;
}
}  // namespace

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
    return r ? &r->model : nullptr;
}

eng::PuppetModel* DobboAnimController::uiModel() const {
    auto* g = skeletonGraphic_.get();
    return g ? &g->model : nullptr;
}

void DobboAnimController::SetSkinDobboByID(int idSkin, bool isUI) {
    auto* db = SkinDatabaseController::Instance.get();
    const SkinDB* entry = db ? db->GetSkinsByID(idSkin) : nullptr;
    // The old model goes before the entry is checked, so an unknown number leaves nothing shown
    // and both model getters return null.
    if (objAnim) objAnim->Destroy();
    objAnim.reset();
    skeletonAnimation_.reset();
    skeletonGraphic_.reset();
    if (!entry) return;  // no model for a skin the catalogue does not have
    if (isUI) BuildUIModel(idSkin, *entry);
    else BuildLevelModel(*entry);
    SetInitialSkin(EStateSkinDobbo::IDLE, isUI);
}

void DobboAnimController::BuildUIModel(int, const SkinDB& entry) {
    auto* gpm = GamePlayManager::Instance.get();
    if (!gpm || !gpm->characterPrefabUI) return;
    eng::GameObject* o = scene().Instantiate(*gpm->characterPrefabUI, &gameObject(), gameObject().position(), 0.0f);
    objAnim = o->ref();
    // Skins drawn bigger than the others say so in the catalogue, with their own scale and offset.
    o->SetLocalScale({entry.uiScale, entry.uiScale});
    // The offset replaces the position given at creation, which was this object's own.
    o->SetLocalPosition(entry.uiOffset);
    auto* graphic = o->GetComponentInChildren<eng::UIPuppet>();
    if (!graphic) return;
    skeletonGraphic_ = graphic->ref<eng::UIPuppet>();
    // Without this template the created object stays in place with whatever model its prefab gave
    // it.
    const eng::Template* data = scene().templates().TryGet(entry.dataSpine);
    if (!data) return;
    graphic->model.Build(SkinData(eng::PuppetData::FromTemplate(*data), entry));
    graphic->model.SetAnimation(kIdleAnimation, true);
}

void DobboAnimController::BuildLevelModel(const SkinDB& entry) {
    const eng::Template* prefab = scene().templates().TryGet(entry.skinPrefabs);
    if (!prefab) return;
    eng::GameObject* o = scene().Instantiate(*prefab, &gameObject());
    objAnim = o->ref();
    auto* renderer = o->GetComponentInChildren<eng::PuppetRenderer>();
    if (!renderer) return;
    renderer->sortingLayer = "Object";
    renderer->sortingOrder = 10;
    // A skin with no coat or extras keeps the model its prefab came with; the rebuild is just for
    // the others.
    if (!entry.coat.empty() || !entry.extras.empty()) {
        const eng::Template* data = scene().templates().TryGet(entry.dataSpine);
        // Animation and skin are copied out before Build so that they can be set again on the
        // rebuilt model.
        std::string animation = renderer->model.animation(), skin = renderer->model.skin();
        renderer->model.Build(SkinData(eng::PuppetData::FromTemplate(data ? *data : *prefab), entry));
        renderer->model.SetAnimation(animation.empty() ? kIdleAnimation : animation, true);
        if (!skin.empty()) renderer->model.SetSkin(skin);
    }
    skeletonAnimation_ = renderer->ref<eng::PuppetRenderer>();
}

void DobboAnimController::SetInitialSkin(EStateSkinDobbo state, bool isUI) {
    if (isUI) {
        // An interface model shows the same skin whatever state is passed in; the state counts in
        // levels alone.
        if (auto* m = uiModel()) m->SetSkin(kUISkin);
        return;
    }
    auto* m = levelModel();
    if (!m) return;
    m->initialSkinName = SkinNameOf(state);
    m->SetSkin(m->initialSkinName);
}

}  // namespace game
