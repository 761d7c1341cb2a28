// Every text of every screen, as a player meets it on a 9:16 and a 9:21 phone: it fits its rectangle at a size
// read at a glance, and its rectangle stays inside the card or panel it is written on.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"

namespace {

// Below this many pixels (on a screen 720 wide) a word is no longer read at a glance.
constexpr float kReadable = 20.0f;

// Builds the name from the inside out, putting each ancestor in front. The loop stops at an
// ancestor that has no parent, so the root is left out: "Title" under "Panel" under "Popup" under
// a root gives "Popup/Panel/Title".
std::string Path(const eng::GameObject& o) {
    std::string out = o.name;
    for (const eng::GameObject* p = o.parent(); p && p->parent(); p = p->parent()) out = p->name + "/" + out;
    return out;
}

// The nearest picture or panel under the widget: the card it is written on.
const eng::UIImage* Card(const eng::GameObject& o) {
    // The walk starts at the parent, so a button's own picture is not taken for its card, and the
    // first match is the nearest one. Alpha above 0.5 passes over faint pictures, and a width
    // under 719 passes over those that span the whole 720-wide screen.
    for (const eng::GameObject* p = o.parent(); p; p = p->parent())
        if (auto* img = p->GetComponent<eng::UIImage>(); img && img->enabled() && img->color.a > 0.5f &&
                                                        img->ScreenSize().x < 719.0f)
            return img;
    // Null is a normal answer: Check then tests the text against its box and the screen only.
    return nullptr;
}

// Gathers misfits instead of failing at the first, so one run lists them all for a screen size.
// The count decides the result and the stream explains it.
struct Problems {
    std::ostringstream out;
    int count = 0;
    void Add(const std::string& what) {
        ++count;
        out << "\n  " << what;
    }
};

// Each shown text and label of the screens now open.
void Check(eng::Scene& scene, eng::RenderBackend& measure, const std::string& when, Problems& p) {
    eng::Vec2 screen = scene.camera().screenSize;
    for (const auto& o : scene.objects()) {
        // Closed screens stay among the scene's objects, so the activity of the whole parent chain
        // picks out what is shown.
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        std::vector<std::string> lines;
        eng::Vec2 box, center;
        float fitted = 0.0f;
        // An object with both a shown text and a button is judged by its text. Empty or fully
        // transparent ones are passed over, as the player sees nothing of them.
        if (auto* t = o->GetComponent<eng::UIText>(); t && t->enabled() && !t->text.empty() && t->Opacity() > 0.0f) {
            box = t->ScreenSize();
            center = t->ScreenCenter();
            fitted = t->FittedHeight(measure);
            lines = t->FittedLines(measure);
        } else if (auto* b = o->GetComponent<eng::UIButton>(); b && b->enabled() && !b->label.empty() && b->Opacity() > 0.0f) {
            // A label is a single line. It is measured against the button's label box, not the
            // whole button, but placed by the button's centre.
            lines = {b->label};
            box = b->LabelBox();
            center = b->ScreenCenter();
            fitted = b->LabelHeight(measure);
        } else {
            continue;
        }
        std::string name = when + ": " + Path(*o) + " \"" + lines.front() + "\"";
        float widest = 0.0f;
        // Lines are measured at the fitted size, the one really drawn, and the widest decides.
        for (const std::string& line : lines) widest = std::max(widest, measure.MeasureText(line, fitted).x);
        if (widest > box.x + 1.0f) p.Add(name + " is " + std::to_string(widest) + " px wide in a box of " + std::to_string(box.x));
        // Lines are 1.2 heights apart and the last adds just its own height: three lines at 30 px
        // take 30 * (1.2 * 2 + 1) = 102 px.
        float tall = fitted * (1.2f * static_cast<float>(lines.size() - 1) + 1.0f);
        if (tall > box.y + 1.0f) p.Add(name + " takes " + std::to_string(tall) + " px in a box " + std::to_string(box.y) + " high");
        // Shrinking can make a long text pass both tests above, so the size it ended at is tested
        // on its own.
        if (fitted < kReadable)
            p.Add(name + " shrinks to " + std::to_string(fitted) + " px to fit; give it room");
        eng::Vec2 tl = center - box * 0.5f, br = center + box * 0.5f;
        // The whole box is held to the screen here, not just the part the text fills; half a pixel
        // is left for rounding.
        if (tl.x < -0.5f || tl.y < -0.5f || br.x > screen.x + 0.5f || br.y > screen.y + 0.5f)
            p.Add(name + " runs off the screen");
        if (const eng::UIImage* card = Card(*o)) {
            eng::Vec2 ctl = card->ScreenCenter() - card->ScreenSize() * 0.5f, cbr = ctl + card->ScreenSize();
            // Only what the text takes counts, not the whole of a wide box.
            float half = std::min(widest, box.x) * 0.5f;
            // Sideways only. A 200 px text in a 600 px box centred at 360 takes 260 to 460, so it
            // passes on a 400 px card reaching from 160 to 560, though its box does not fit there.
            if (center.x - half < ctl.x - 0.5f || center.x + half > cbr.x + 0.5f)
                p.Add(name + " runs past its card " + card->gameObject().name);
        }
    }
}

// One way to bring up a screen; the name goes into the failure text.
struct Opening {
    const char* what;
    std::function<void(app::HeadlessGame&, game::UIManager&)> open;
};

TEST(TextFit, EveryTextOfEveryScreenFitsItsBoxOnA916AndA921Phone) {
    std::vector<Opening> openings = {
        {"home", [](auto&, auto& ui) { ui.ShowUIHome(); }},
        {"privacy", [](auto&, auto& ui) { ui.ShowPopupReallyToPlay(); }},
        {"loading", [](auto&, auto& ui) { ui.ShowPopupLoading(); }},
        {"settings", [](auto&, auto& ui) { ui.ShowPopupSetting(); }},
        {"levels", [](auto&, auto& ui) { ui.ShowPopupSelectLV(); }},
        {"nightmare levels", [](auto&, auto& ui) { ui.ShowPopupSelectLVNM(false); }},
        {"queen bee levels", [](auto&, auto& ui) { ui.ShowPopupSelectLVBeeQueen(false); }},
        {"lion levels", [](auto&, auto& ui) { ui.ShowPopupSelectLVLion(false); }},
        {"skin shop", [](auto&, auto& ui) { ui.ShowPopupSkins(false); }},
        {"daily reward", [](auto&, auto& ui) { ui.ShowPopupLogginReward(); }},
        {"no-ads offer", [](auto&, auto& ui) { ui.ShowPopupNoAds(); }},
        {"not enough coins", [](auto&, auto& ui) { ui.ShowPopupAddCoin(); }},
        {"rating", [](auto&, auto& ui) { ui.ShowPopupRatting(); }},
        {"quit", [](auto&, auto& ui) { ui.ShowPopupQuit(); }},
        {"no video", [](auto&, auto& ui) { ui.ShowPopupNoInternet(false); }},
        {"no internet", [](auto&, auto& ui) { ui.ShowPopupNoInternet(true); }},
        {"new skin", [](auto&, auto& ui) { ui.ShowPopupNewSkin(); }},
        {"ad break", [](auto&, auto& ui) { ui.ShowPopupBreakAds(); }},
        {"ad loading", [](auto&, auto& ui) { ui.ShowPopupLoadingAds(); }},
        {"level", [](auto&, auto&) { game::GamePlayManager::Instance->SpawnCurrentLV(); }},
        {"win", [](auto&, auto& ui) { ui.ShowPopupWin(false, true); }},
        {"lose", [](auto&, auto& ui) { ui.ShowPopupLose(); }},
    };
    // The type is captured by value because the lambda runs long after this loop has ended.
    for (int type = 0; type <= 11; ++type)
        openings.push_back({"mode popup", [type](auto&, auto& ui) { ui.ShowPopupNoNightmare(type, false); }});
    // Only the height differs. Both are 720 wide, which the readable size and the 719 limit in
    // Card count on.
    for (eng::Vec2 screen : {eng::Vec2{720, 1280}, eng::Vec2{720, 1680}}) {
        app::HeadlessOptions o;
        o.screenSize = screen;
        app::HeadlessGame game(o);
        // Lets the game start up before its canvas and manager are used.
        game.Step(30);
        eng::RenderBackend* measure = game.canvas().backend();
        ASSERT_NE(measure, nullptr);
        auto& ui = *game::UIManager::Instance;
        // New for each screen size, so the count and the list below belong to that size alone.
        Problems p;
        std::string size = std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
        for (const Opening& open : openings) {
            // Hides the screen opened before, so that a misfit is reported under the right name.
            ui.CloseAllPopup();
            open.open(game, ui);
            game.StepSeconds(3);  // zooms ended, late buttons shown, the win popup's reveal done
            Check(game.scene(), *measure, size + " " + open.what, p);
        }
        EXPECT_EQ(p.count, 0) << p.out.str();
    }
}

}  // namespace
