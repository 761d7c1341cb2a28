#pragma once
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace eng {
class PuppetModel;
class PuppetRenderer;
class UIPuppet;
}  // namespace eng

namespace game {

struct SkinDB;

// Builds the dog's model for a skin and shows its poses, in a level or on an interface screen.
class DobboAnimController : public eng::Component {
public:
    eng::Ref<eng::GameObject> objAnim;

    void SetSkinDobboByID(int idSkin, bool isUI);
    void SetInitialSkin(EStateSkinDobbo state, bool isUI);

    // The model currently shown, or nullptr.
    eng::PuppetModel* levelModel() const;
    eng::PuppetModel* uiModel() const;
    eng::PuppetRenderer* levelRenderer() const { return skeletonAnimation_.get(); }

    static const char* SkinNameOf(EStateSkinDobbo state);

private:
    void BuildUIModel(int idSkin, const SkinDB& entry);
    void BuildLevelModel(const SkinDB& entry);
    eng::Ref<eng::PuppetRenderer> skeletonAnimation_;
    eng::Ref<eng::UIPuppet> skeletonGraphic_;
};

}  // namespace game
