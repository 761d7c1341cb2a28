#include "game/ui/EndPanel.h"

#include <string>

#include "engine/drawing/render.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "game/ui/UIBattleController.h"

namespace game {

namespace {

// Above every HUD widget, so the panel hides the HUD's buttons from the pointer too.
constexpr int kPanelOrder = 100;
const eng::Color kInk{0.16f, 0.12f, 0.28f, 1.0f};
// Tints of the star picture: as drawn, and greyed for a star not earned.
const eng::Color kGold{1.0f, 1.0f, 1.0f, 1.0f};
const eng::Color kMissedStar{0.45f, 0.42f, 0.5f, 0.8f};

template <class T>
T* PanelWidget(eng::GameObject* panel, const char* name, eng::Vec2 pos, eng::Vec2 size, int above) {
    eng::GameObject* o = panel->scene().CreateObject(name, panel);
    o->layer = panel->layer;
    T* w = o->AddComponent<T>();
    w->position = pos;
    w->size = size;
    w->sortingOrder = kPanelOrder + above;
    return w;
}

void BuildCard(eng::GameObject* panel, eng::Vec2 screen, bool won) {
    eng::Vec2 mid = screen * 0.5f;
    // The backdrop takes the pointer, so nothing under the panel can be drawn on or pressed.
    auto* backdrop = PanelWidget<eng::UIImage>(panel, "Backdrop", mid, screen, 0);
    backdrop->color = {0.0f, 0.0f, 0.0f, 0.6f};
    auto* frame = PanelWidget<eng::UIImage>(panel, "CardFrame", mid, {540, 500}, 1);
    frame->color = kInk;
    auto* face = PanelWidget<eng::UIImage>(panel, "CardFace", mid, {516, 476}, 2);
    face->color = {1.0f, 0.97f, 0.88f, 1.0f};
    auto* title = PanelWidget<eng::UIText>(panel, "txtTitle", mid + eng::Vec2{0, -160}, {480, 70}, 3);
    title->text = won ? "LEVEL COMPLETE" : "LEVEL FAILED";
    title->fontSize = 46;
    title->color = kInk;
}

void BuildStars(eng::GameObject* panel, eng::Vec2 mid, int stars) {
    for (int i = 0; i < 3; ++i) {
        std::string name = "imgStar" + std::to_string(i);
        eng::Vec2 pos = mid + eng::Vec2{(i - 1) * 130.0f, i == 1 ? -40.0f : -20.0f};
        auto* star = PanelWidget<eng::UIImage>(panel, name.c_str(), pos, {i == 1 ? 120.0f : 100.0f, 120}, 3);
        star->image = "ui/star.svg";
        star->preserveAspect = true;
        star->color = i < stars ? kGold : kMissedStar;
        star->raycastTarget = false;
    }
}

}  // namespace

void BuildEndPanel(eng::GameObject& screen, bool won, int stars, std::function<void()> onContinue) {
    // The card of an earlier showing goes at once, so only this one takes the pointer.
    for (eng::GameObject* child : std::vector<eng::GameObject*>(screen.children())) {
        child->SetActive(false);
        child->Destroy();
        child->name += " (closed)";
    }
    eng::GameObject* card = screen.scene().CreateObject("Card", &screen);
    card->layer = screen.layer;
    eng::Vec2 size = screen.scene().camera().screenSize;
    BuildCard(card, size, won);
    BuildStars(card, size * 0.5f, stars);
    auto* button = PanelWidget<eng::UIButton>(card, "btnContinue", size * 0.5f + eng::Vec2{0, 150}, {260, 96}, 3);
    button->label = won ? "NEXT" : "RETRY";
    button->fontSize = 44;
    if (won) button->color = {0.55f, 0.85f, 0.45f, 1.0f};
    button->onClick = std::move(onContinue);
}

eng::UIButton* EndPanelButton(const eng::GameObject& screen) {
    eng::GameObject* card = screen.FindChild("Card");
    eng::GameObject* button = card ? card->FindChild("btnContinue") : nullptr;
    return button ? button->GetComponent<eng::UIButton>() : nullptr;
}

}  // namespace game
