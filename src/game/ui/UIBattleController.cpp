/*
 * Builds the battle HUD in code and resets it for each level. Create makes the root object and its
 * controller, then the Build helpers hang widgets under that root and store the ones needed later
 * in the controller's fields. Init works on those stored fields: it refills the gauge, shows the
 * stars again and picks background, title and buttons from the player data's current mode.
 * Instance gives other code the current HUD.
 */
#include "game/ui/UIBattleController.h"

#include <cmath>

#include "engine/platform/log.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "game/controller/LevelController.h"
#include "game/manager/PlayerDataManager.h"

namespace game {

namespace {

constexpr float kScreenWidth = 720.0f;
constexpr eng::Vec2 kBadgeCentre{360.0f, 92.0f};
constexpr eng::Vec2 kGaugeCentre{360.0f, 196.0f};
constexpr eng::Vec2 kGaugeSize{440.0f, 26.0f};
const eng::Color kGold{1.0f, 0.80f, 0.15f, 1.0f};

template <class T>
T* Widget(eng::Scene& scene, eng::GameObject* parent, const char* name, eng::Vec2 pos, eng::Vec2 size, int order) {
    eng::GameObject* o = scene.CreateObject(name, parent);
    T* w = o->AddComponent<T>();
    w->position = pos;
    w->size = size;
    w->sortingOrder = order;
    return w;
}

// Stars sit over the gauge where each one is lost: the third at 240 ink left, the second at 160.
float StarX(int i) {
    // Shares of the gauge width, counted from its left edge at 360 - 220 = 140: star 2 lands at
    // 140 + 440 * 0.8 = 492, star 1 near 374.7 and star 0 at 192.8.
    const float fractions[] = {0.12f, 160.0f / 300.0f, 240.0f / 300.0f};
    return kGaugeCentre.x - kGaugeSize.x / 2 + kGaugeSize.x * fractions[i];
}

void BuildBadge(eng::Scene& scene, eng::GameObject* hud, UIBattleController& c) {
    auto* ring = Widget<eng::UIImage>(scene, hud, "TimeBadge", kBadgeCentre, {122, 122}, 1);
    ring->circle = true;
    ring->color = {0.16f, 0.12f, 0.28f, 0.92f};
    ring->raycastTarget = false;
    // The face is 18 smaller than the ring and one order above it, which leaves a rim 9 wide.
    auto* face = Widget<eng::UIImage>(scene, hud, "TimeFace", kBadgeCentre, {104, 104}, 2);
    face->circle = true;
    face->color = {1.0f, 0.97f, 0.88f, 1.0f};
    face->raycastTarget = false;
    c.txtTimeToEndGame = Widget<eng::UIText>(scene, hud, "txtTimeToEndGame", kBadgeCentre, {104, 104}, 3);
    c.txtTimeToEndGame->fontSize = 54;
    c.txtTimeToEndGame->color = {0.2f, 0.14f, 0.3f, 1.0f};
    c.txtTimeToEndGame->text = "10";
}

void BuildGauge(eng::Scene& scene, eng::GameObject* hud, UIBattleController& c) {
    // Twelve more in each direction makes a border of 6 around the slider.
    auto* frame = Widget<eng::UIImage>(scene, hud, "GaugeFrame", kGaugeCentre, kGaugeSize + eng::Vec2{12, 12}, 1);
    frame->color = {0.16f, 0.12f, 0.28f, 0.92f};
    frame->raycastTarget = false;
    c.sliderScore = Widget<eng::UISlider>(scene, hud, "sliderScore", kGaugeCentre, kGaugeSize, 2);
    c.sliderScore->minValue = 0;
    c.sliderScore->maxValue = c.sliderScore->value = UIBattleController::kGaugeMax;
    c.sliderScore->background = {0.32f, 0.28f, 0.42f, 1.0f};
    c.sliderScore->fill = {0.25f, 0.62f, 1.0f, 1.0f};
    c.sliderScore->raycastTarget = false;
    for (int i = 0; i < 3; ++i) {
        std::string name = "imgScore" + std::to_string(i);
        auto* star = Widget<StarImage>(scene, hud, name.c_str(), {StarX(i), kGaugeCentre.y - 2}, {54, 54}, 4);
        star->color = kGold;
        star->raycastTarget = false;
        c.listImgScore.push_back(star);
    }
    c.nameLV = Widget<eng::UIText>(scene, hud, "nameLV", {360, 250}, {400, 40}, 3);
    c.nameLV->fontSize = 30;
    c.nameLV->color = {1.0f, 1.0f, 1.0f, 1.0f};
}

void BuildButtons(eng::Scene& scene, eng::GameObject* hud, UIBattleController& c) {
    // The hint button sits in a group of its own, and Init shows or hides it through that group's
    // handle.
    eng::GameObject* group = scene.CreateObject("groupBtnHint", hud);
    c.groupBtnHint = group->ref();
    auto* hint = Widget<eng::UIButton>(scene, group, "btnHint", {kScreenWidth - 96, 92}, {150, 74}, 5);
    hint->label = "HINT";
    hint->onClick = [] { eng::log::Info("hint asked"); };
    c.btnSkin = Widget<eng::UIButton>(scene, hud, "btnSkin", {96, 92}, {150, 74}, 5);
    c.btnSkin->label = "SKINS";
    c.btnSkin->color = {0.55f, 0.85f, 0.45f, 1.0f};
    c.btnSkin->onClick = [] { eng::log::Info("skins asked"); };
}

}  // namespace

void StarImage::Draw(eng::RenderBackend& out) {
    // Ten points alternating outer and inner radius, drawn as a pentagon and five tips.
    constexpr float kPi = 3.14159265f;
    // The smaller side decides, so the star stays regular in a widget that isn't square; at 54 x
    // 54 the radii are 27 and 12.15.
    float outer = std::min(size.x, size.y) / 2, inner = outer * 0.45f;
    eng::Vec2 p[10];
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees from -90 degrees; screen y grows downwards, so point 0 is the top
        // tip, even points are tips and odd ones notches.
        float a = -kPi / 2 + i * kPi / 5;
        float r = i % 2 == 0 ? outer : inner;
        p[i] = position + eng::Vec2{r * std::cos(a), r * std::sin(a)};
    }
    out.FillPolygon({p[1], p[3], p[5], p[7], p[9]}, color);
    // Each tip joins its two neighbouring notches; the modulo is needed for i = 0, whose left
    // neighbour is point 9, while i + 1 never passes 9.
    for (int i = 0; i < 10; i += 2) out.FillPolygon({p[(i + 9) % 10], p[i], p[i + 1]}, color);
}

namespace {

// Drawn in the world under everything, covering the camera's whole view.
void BuildBackground(eng::Scene& scene, eng::GameObject* hud, UIBattleController& c) {
    eng::GameObject* bg = scene.CreateObject("bgObj", hud);
    const eng::Camera& cam = scene.camera();
    bg->SetPosition(cam.center);
    auto* sprite = bg->AddComponent<eng::SpriteRenderer>();
    sprite->sortingLayer = "Background";
    sprite->sortingOrder = -100;
    // halfHeight covers half the view, hence the doubling; a halfHeight of 5 gives a sprite 10
    // high and 5.625 wide, the 720 x 1280 shape.
    float height = 2.0f * cam.halfHeight;
    sprite->size = {height * 720.0f / 1280.0f, height};
    sprite->image = c.bgGameplay;
    c.bgObj = bg->ref();
}

}  // namespace

UIBattleController* UIBattleController::Create(eng::Scene& scene, const std::string& name) {
    eng::GameObject* hud = scene.CreateObject(name);
    // A negative index means there is no "UI" layer, and the HUD then uses layer 0.
    hud->layer = scene.physics().layers().Index("UI") >= 0 ? scene.physics().layers().Index("UI") : 0;
    // The controller must exist before the builders run, since they write their widgets into it
    // and BuildBackground reads its image name.
    auto* c = hud->AddComponent<UIBattleController>();
    BuildBadge(scene, hud, *c);
    BuildGauge(scene, hud, *c);
    BuildButtons(scene, hud, *c);
    BuildBackground(scene, hud, *c);
    return c;
}

void UIBattleController::OnCreate() { Instance = ref<UIBattleController>(); }

void UIBattleController::OnDestroy() {
    // Clears the handle only while it still points here, so destroying an old HUD doesn't drop a
    // newer one.
    if (Instance.get() == this) Instance.reset();
}

void UIBattleController::Init() {
    Instance = ref<UIBattleController>();
    if (sliderScore) {
        sliderScore->maxValue = kGaugeMax;
        sliderScore->minValue = 0;
        sliderScore->value = kGaugeMax;
    }
    for (auto* star : listImgScore) star->gameObject().SetActive(true);
    if (txtTimeToEndGame) txtTimeToEndGame->text = "10";
    auto* pdm = PlayerDataManager::Instance.get();
    // Without player data the gauge, stars and countdown are already reset, but background, title
    // and buttons stay as they were.
    if (!pdm) return;
    const PlayerData& d = pdm->_playerData;
    // NORMAL, NIGHTMARE and BONUS share the default picture.
    ShowBackground(d.typeLevelCurrent == ETypeLevel::BEEQUEEN ? bgQueenBee
                   : d.typeLevelCurrent == ETypeLevel::LION   ? bgLion
                                                              : bgGameplay);
    auto* level = LevelController::Instance.get();
    // The button is offered only when the level has a hint that wasn't already shown at the start;
    // with no level controller it is hidden.
    bool hintButton = level && level->hint && !level->showHintAtStart;
    auto label = [&](const char* prefix, int n) {
        if (nameLV) nameLV->text = prefix + std::to_string(n);
    };
    switch (d.typeLevelCurrent) {
        case ETypeLevel::NORMAL: label("LEVEL ", d.currentLV); break;
        // Returning here skips the button updates below, so both keep their previous state; BONUS
        // also keeps the previous title.
        case ETypeLevel::NIGHTMARE: label("NIGHTMARE: ", d.currentLVNM); return;
        case ETypeLevel::BEEQUEEN: label("QEEN BEE: ", d.currentLVQueen); break;
        case ETypeLevel::LION: label("LION: ", d.currentLVLion); break;
        case ETypeLevel::BONUS: return;
    }
    if (groupBtnHint) groupBtnHint->SetActive(hintButton);
    if (btnSkin) btnSkin->gameObject().SetActive(true);
}

void UIBattleController::ShowBackground(const std::string& image) {
    if (!bgObj) return;
    // ClosePopup switches the background off, so it has to be switched on again here.
    bgObj->SetActive(true);
    if (auto* sprite = bgObj->GetComponent<eng::SpriteRenderer>()) sprite->image = image;
}

void UIBattleController::ClosePopup() {
    if (bgObj) bgObj->SetActive(false);
    // Init doesn't reactivate this object, so reopening the HUD also needs a SetActive(true) from
    // outside.
    gameObject().SetActive(false);
}

}  // namespace game
