/*
 * Drives a scene's UI with injected pointer events and checks which buttons were clicked. The
 * shared helper builds a scene, adds buttons that count their clicks by name, and runs a frame
 * after each event so that the UI has handled it before the test looks. The tests cover the press
 * and release rule, which of several overlapping elements gets the pointer, what blocks it, how a
 * parent's transform moves the hit area, and how widgets get their fields from JSON templates.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/interface/ui.h"

namespace {

using eng::Vec2;

// Must stay where it was built: the click callbacks hold a pointer to it.
struct UiScene {
    eng::Scene scene;
    // Reading a name that was not clicked gives 0, because operator[] adds the missing entry.
    std::map<std::string, int> clicks;

    // Puts the button on an object of its own, under the parent if one is given. The callback
    // keeps its own copy of the name, since the argument may be gone by the time of the click.
    eng::UIButton* Button(const std::string& name, Vec2 pos, Vec2 size, int order = 0, eng::GameObject* parent = nullptr) {
        auto* b = scene.CreateObject(name, parent)->AddComponent<eng::UIButton>();
        b->position = pos;
        b->size = size;
        b->sortingOrder = order;
        b->onClick = [this, name] { ++clicks[name]; };
        return b;
    }
    void Down(Vec2 p) { scene.input().InjectPointerDown(p); scene.Frame(); }
    void Move(Vec2 p) { scene.input().InjectPointerMove(p); scene.Frame(); }
    void Up(Vec2 p) { scene.input().InjectPointerUp(p); scene.Frame(); }
    // Press and release fall in two separate frames here.
    void Tap(Vec2 p) { Down(p); Up(p); }
};

TEST(UIButton, ClicksOnlyWhenPressedAndReleasedOverIt) {
    const Vec2 in{100, 100}, out{300, 300};
    // The steps are 'd' for down, 'm' for move and 'u' for up. The button is centred on (100, 100)
    // and 80 by 40 in size, so it covers x 60 to 140 and y 80 to 120, and (300, 300) is well
    // outside.
    struct Case { const char* what; std::vector<std::pair<char, Vec2>> steps; int clicks; };
    const Case cases[] = {
        {"tap", {{'d', in}, {'u', in}}, 1},
        {"slide off and release", {{'d', in}, {'m', out}, {'u', out}}, 0},
        {"press outside, release over it", {{'d', out}, {'m', in}, {'u', in}}, 0},
        {"slide off and back", {{'d', in}, {'m', out}, {'m', in}, {'u', in}}, 1},
    };
    for (const auto& c : cases) {
        UiScene ui;
        auto* b = ui.Button("ok", in, {80, 40});
        for (auto [kind, p] : c.steps) {
            if (kind == 'm') ui.Move(p);
            if (kind == 'u') ui.Up(p);
            if (kind != 'd') continue;
            ui.Down(p);
            // Checked right after the press: the button counts as pressed only if the press itself
            // landed on it. Moving onto it later does not start a press.
            EXPECT_EQ(b->pressed(), p == in) << c.what;
        }
        EXPECT_EQ(ui.clicks["ok"], c.clicks) << c.what;
        EXPECT_FALSE(b->pressed()) << c.what;

        // The same gesture so quick that all of it arrives within one frame.
        UiScene quick;
        auto* q = quick.Button("ok", in, {80, 40});
        // All the events are injected before the single Frame call, so the input has to keep them
        // in order. If only the last position survived, "slide off and back" and "press outside"
        // could not be told apart.
        eng::Input& input = quick.scene.input();
        for (auto [kind, p] : c.steps)
            kind == 'd' ? input.InjectPointerDown(p) : kind == 'm' ? input.InjectPointerMove(p) : input.InjectPointerUp(p);
        quick.scene.Frame();
        EXPECT_EQ(quick.clicks["ok"], c.clicks) << c.what << ", within one frame";
        EXPECT_FALSE(q->pressed()) << c.what << ", within one frame";
    }
}

TEST(UISystem, TheTopmostElementTakesThePointer) {
    UiScene ui;
    const Vec2 p{200, 200};
    ui.Button("first", p, {100, 100});
    ui.Button("second", p, {100, 100});  // same order: the later one is on top
    ui.Button("raised", {400, 200}, {100, 100}, 1);
    ui.Button("plain", {400, 200}, {100, 100});  // later, but a lower order
    // Both buttons cover this point with order 0, so creation order decides. At (400, 200) the
    // sorting order decides instead, and "raised" wins although it was created first.
    ui.Tap(p);
    ui.Tap({400, 200});
    EXPECT_EQ(ui.clicks["second"], 1);
    EXPECT_EQ(ui.clicks["first"], 0);
    EXPECT_EQ(ui.clicks["raised"], 1);
    EXPECT_EQ(ui.clicks["plain"], 0);

    // A popup's children draw and hit at its order, even with their own order left at 0.
    auto* popup = ui.scene.CreateObject("popup")->AddComponent<eng::UIImage>();
    popup->sortingOrder = 5;
    popup->position = {600, 600};
    popup->size = {200, 200};
    ui.Button("hud", {600, 600}, {50, 50}, 3);
    // Its own order is 0, below the 3 of "hud", but its parent's 5 counts. The popup's place
    // belongs to its image and not to its object's transform, so the child gives full screen
    // coordinates of its own.
    ui.Button("popup-ok", {600, 600}, {50, 50}, 0, &popup->gameObject());
    ui.Tap({600, 600});
    EXPECT_EQ(ui.clicks["popup-ok"], 1);
    EXPECT_EQ(ui.clicks["hud"], 0);
}

TEST(UISystem, WhatBlocksAndWhatPassesThePointer) {
    const Vec2 p{200, 200};
    // The cover function changes the scene after the button is made. The two results are separate:
    // a button that is not interactable gets no click but still counts as UI under the pointer,
    // while an inactive or disabled one does neither.
    struct Case { const char* what; std::function<void(UiScene&, eng::UIButton&)> cover; int clicks; bool over; };
    const Case cases[] = {
        {"nothing over it", [](UiScene&, eng::UIButton&) {}, 1, true},
        {"a panel over it blocks",
         [p](UiScene& ui, eng::UIButton&) {
             auto* img = ui.scene.CreateObject("panel")->AddComponent<eng::UIImage>();
             img->position = p, img->size = {300, 300}, img->sortingOrder = 1;
         },
         0, true},
        {"a panel that is no raycast target passes",
         [p](UiScene& ui, eng::UIButton&) {
             auto* img = ui.scene.CreateObject("shade")->AddComponent<eng::UIImage>();
             img->position = p, img->size = {300, 300}, img->sortingOrder = 1, img->raycastTarget = false;
         },
         1, true},
        {"a label over it passes",
         [p](UiScene& ui, eng::UIButton&) {
             auto* t = ui.scene.CreateObject("label")->AddComponent<eng::UIText>();
             t->position = p, t->sortingOrder = 1;
         },
         1, true},
        {"its icon counts as the button",
         [p](UiScene& ui, eng::UIButton& b) {
             // The icon is a child of the button's object, so a hit on it goes to the button and
             // does not block it.
             auto* icon = ui.scene.CreateObject("icon", &b.gameObject())->AddComponent<eng::UIImage>();
             icon->position = p, icon->size = {20, 20};
         },
         1, true},
        {"not interactable", [](UiScene&, eng::UIButton& b) { b.interactable = false; }, 0, true},
        {"inactive", [](UiScene&, eng::UIButton& b) { b.gameObject().SetActive(false); }, 0, false},
        {"disabled", [](UiScene&, eng::UIButton& b) { b.SetEnabled(false); }, 0, false},
    };
    for (const auto& c : cases) {
        UiScene ui;
        auto* b = ui.Button("ok", p, {80, 80});
        c.cover(ui, *b);
        ui.Tap(p);
        EXPECT_EQ(ui.clicks["ok"], c.clicks) << c.what;
        EXPECT_EQ(ui.scene.ui().IsPointerOverUIElement(p), c.over) << c.what;
        // No case puts anything here; the largest cover, 300 by 300 around (200, 200), ends at
        // 350.
        EXPECT_FALSE(ui.scene.ui().IsPointerOverUIElement({600, 1000})) << c.what;
    }
}

TEST(UIButton, HiddenWhilePressedNeverClicks) {
    UiScene ui;
    auto* b = ui.Button("ok", {100, 100}, {80, 40});
    ui.Down({100, 100});
    ASSERT_TRUE(b->pressed());
    b->gameObject().SetActive(false);
    // The press is dropped at once, without a frame in between. Showing the button again before
    // the release must not bring it back, even though the pointer is over it once more.
    EXPECT_FALSE(b->pressed());
    b->gameObject().SetActive(true);
    ui.Up({100, 100});
    EXPECT_EQ(ui.clicks["ok"], 0);
}

TEST(UIElement, FollowsItsObjectsTransform) {
    UiScene ui;
    eng::GameObject* root = ui.scene.CreateObject("root");
    root->SetLocalPosition({100, 0});
    root->SetLocalScale({2, 2});
    // The parent's scale applies to position and size: 100 + 50 * 2 = 200, 0 + 50 * 2 = 100, and
    // 40 * 2 = 80.
    auto* b = ui.Button("ok", {50, 50}, {40, 40}, 0, root);  // centre (200, 100), 80 x 80
    EXPECT_EQ(b->ScreenCenter(), (Vec2{200, 100}));
    EXPECT_EQ(b->ScreenSize(), (Vec2{80, 80}));
    // This point is 35 from the centre on both axes, inside the scaled half size of 40 but outside
    // the unscaled 20. The next one is 45 away and misses, which leaves one click.
    ui.Tap({235, 135});
    ui.Tap({245, 100});
    EXPECT_EQ(ui.clicks["ok"], 1);
}

TEST(UIWidgets, LoadTheirFieldsFromTemplates) {
    // Three widgets sit on one object, so each must pick up the fields of its own entry.
    const nlohmann::json j = {
        {"name", "hud"},
        {"components",
         {{{"type", "UIText"}, {"text", "LEVEL 3"}, {"align", "right"}, {"fontSize", 40}, {"position", {10, 20}}},
          {{"type", "UISlider"}, {"minValue", 0}, {"maxValue", 300}, {"value", 75}, {"size", {400, 30}}},
          {{"type", "UIButton"}, {"label", "RETRY"}, {"interactable", false}, {"sortingOrder", 4}}}}};
    eng::Scene scene;
    eng::GameObject* o = scene.Instantiate(eng::Template::FromJson(j, "hud.json"));
    auto* text = o->GetComponent<eng::UIText>();
    auto* slider = o->GetComponent<eng::UISlider>();
    auto* button = o->GetComponent<eng::UIButton>();
    // Stops here if a widget is missing, because the lines below dereference all three.
    ASSERT_TRUE(text && slider && button);
    EXPECT_EQ(text->text, "LEVEL 3");
    // The word "right" in the template is stored as the number 1.
    EXPECT_EQ(text->align, 1);
    EXPECT_FLOAT_EQ(text->fontSize, 40.0f);
    EXPECT_EQ(text->position, (Vec2{10, 20}));
    // 75 in the range 0 to 300 is a quarter.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    EXPECT_EQ(slider->size, (Vec2{400, 30}));
    EXPECT_EQ(button->label, "RETRY");
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(button->sortingOrder, 4);

    // An unknown align word, and a single number where size needs a pair. Both must be refused
    // while the template is parsed, before any object is made.
    for (const nlohmann::json& bad : {nlohmann::json{{"type", "UIText"}, {"align", "middle"}},
                                      nlohmann::json{{"type", "UIButton"}, {"size", 40}}}) {
        // json::array makes the list explicit, so the single component is wrapped in an array and
        // not taken as the value itself.
        nlohmann::json t = {{"name", "bad"}, {"components", nlohmann::json::array({bad})}};
        EXPECT_THROW(eng::Template::FromJson(t, "bad.json"), eng::DataError) << bad.dump();
    }
}

}  // namespace
