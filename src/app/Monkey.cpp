#include "app/Monkey.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Script.h"
#include "engine/drawing/render.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/level/StrokeDriver.h"
#include "game/screens/UIManager.h"

namespace app {

namespace {

// How the monkey spends its actions, out of 100.
constexpr int kTapShare = 60, kStrokeShare = 20, kBackShare = 10, kBackgroundShare = 5;  // the rest: new days
constexpr double kFastestActionSeconds = 0.15, kSlowestActionSeconds = 1.2;
constexpr int kFramesInBackground = 40;
constexpr int kHintShare = 35;  // of its strokes, out of 100, drawn along the level's hint
constexpr int kNewButtonShare = 50;  // of its taps, out of 100, kept to buttons it has not tapped yet, if any

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Buttons a finger can reach now: shown, on screen, and the topmost thing where they are.
std::vector<eng::UIButton*> TappableButtons(eng::Scene& scene) {
    std::vector<eng::UIButton*> shown;
    std::vector<eng::Vec2> centres;
    const eng::Vec2 size = scene.camera().screenSize;
    for (const auto& o : scene.objects()) {
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        for (auto* b : o->GetComponents<eng::UIButton>()) {
            if (!b->enabled() || b->Opacity() <= 0.0f) continue;
            const eng::Vec2 c = b->ScreenCenter();
            if (c.x < 0.0f || c.y < 0.0f || c.x > size.x || c.y > size.y) continue;
            if (!b->interactable) continue;
            shown.push_back(b);
            centres.push_back(c);
        }
    }
    const std::vector<eng::UIElement*> tops = scene.ui().ElementsAt(centres);
    std::vector<eng::UIButton*> out;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (TakesTap(tops[i], *shown[i])) out.push_back(shown[i]);
    return out;
}

}  // namespace

Monkey::Monkey(std::uint64_t seed, std::function<void(std::int64_t)> skipClock)
    : seed_(seed), random_(seed ^ 0x6d6f6e6b6579ull), skipClock_(std::move(skipClock)), rssStartKb_(ResidentKb()) {}

void Monkey::BeforeFrame(eng::Scene& scene) {
    ++frame_;
    eng::Input& input = scene.input();
    if (resumeFrame_ >= 0) {
        if (frame_ < resumeFrame_) return;
        scene.SetPaused(false);
        resumeFrame_ = -1;
    }
    if (!stroke_.empty()) {
        const eng::Vec2 p = stroke_[strokeAt_];
        if (strokeAt_ == 0) input.InjectPointerDown(p);
        else if (strokeAt_ + 1 == stroke_.size()) input.InjectPointerUp(p);
        else input.InjectPointerMove(p);
        if (++strokeAt_ == stroke_.size()) stroke_.clear();
        return;
    }
    if (frame_ < nextActionFrame_) return;
    Act(scene);
    nextActionFrame_ = frame_ + static_cast<std::int64_t>(Uniform(kFastestActionSeconds, kSlowestActionSeconds) * 60.0);
}

void Monkey::Act(eng::Scene& scene) {
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    if (roll < kTapShare) {
        TapSomething(scene);
    } else if (roll < kTapShare + kStrokeShare) {
        StartStroke(scene);
    } else if (roll < kTapShare + kStrokeShare + kBackShare) {
        scene.input().InjectBack();
        ++backs_;
    } else if (roll < kTapShare + kStrokeShare + kBackShare + kBackgroundShare) {
        // The window hidden and shown again: the game pauses, saves, and comes back.
        scene.SetPaused(true);
        resumeFrame_ = frame_ + kFramesInBackground;
        ++backgrounds_;
    } else if (skipClock_) {
        skipClock_(static_cast<std::int64_t>(Uniform(20.0, 30.0) * 3600.0));
        ++days_;
    }
}

void Monkey::TapSomething(eng::Scene& scene) {
    std::vector<eng::UIButton*> buttons = TappableButtons(scene);
    if (buttons.empty()) {
        StartStroke(scene);
        return;
    }
    // Half the time it goes for a button it has never tried, so it wanders into every corner of the game
    // instead of the few buttons that are on screen most.
    if (std::uniform_int_distribution<int>(0, 99)(random_) < kNewButtonShare) {
        std::vector<eng::UIButton*> untried;
        for (eng::UIButton* b : buttons)
            if (!tapped_.count(b->gameObject().name)) untried.push_back(b);
        if (!untried.empty()) buttons.swap(untried);
    }
    eng::UIButton* b = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random_)];
    tapped_.insert(b->gameObject().name);
    scene.input().InjectPointerDown(b->ScreenCenter());
    scene.input().InjectPointerUp(b->ScreenCenter());
    ++taps_;
}

void Monkey::StartStroke(eng::Scene& scene) {
    const eng::Vec2 size = scene.camera().screenSize;
    stroke_.clear();
    strokeAt_ = 0;
    ++strokes_;
    // Now and then it plays like a player who knows the level, so it wins, earns and moves on.
    if (std::uniform_int_distribution<int>(0, 99)(random_) < kHintShare) {
        for (eng::Vec2 p : game::StrokeDriver::HintPoints()) stroke_.push_back(scene.camera().WorldToScreen(p));
        if (stroke_.size() >= 2) return;
        stroke_.clear();
    }
    eng::Vec2 p{static_cast<float>(Uniform(0.05, 0.95) * size.x), static_cast<float>(Uniform(0.15, 0.9) * size.y)};
    const int points = std::uniform_int_distribution<int>(2, 30)(random_);
    const double step = 0.03 * size.x;
    double heading = Uniform(0.0, 6.2831853);
    for (int i = 0; i < points; ++i) {
        stroke_.push_back(p);
        heading += Uniform(-0.6, 0.6);
        p.x = std::clamp(p.x + static_cast<float>(std::cos(heading) * step), 0.0f, size.x);
        p.y = std::clamp(p.y + static_cast<float>(std::sin(heading) * step), 0.0f, size.y);
    }
}

std::optional<std::string> Monkey::AfterFrame(eng::Scene& scene) {
    // A player who quits comes back; the monkey plays on where the game was left.
    if (scene.quitRequested()) {
        scene.CancelQuit();
        ++quits_;
    }
    if (auto* ui = game::UIManager::Instance.get())
        for (const auto& screen : ui->listUI)
            if (eng::GameObject* o = screen.get(); o && o->activeInHierarchy()) screens_.insert(o->name);
    if (std::string mode = game::ModeInPlay(); !mode.empty()) modes_.insert(mode);
    std::string broken = rules_.FirstBroken(scene);
    if (broken.empty()) return std::nullopt;
    std::ostringstream out;
    out << "monkey: frame " << frame_ << " of seed " << seed_ << ": " << broken << " (--monkey with --seed " << seed_
        << " plays it again)";
    return out.str();
}

std::string Monkey::Summary() const {
    nlohmann::json j = {{"frames", frame_},
                        {"screens", screens_},
                        {"modes", modes_},
                        {"taps", taps_},
                        {"strokes", strokes_},
                        {"backs", backs_},
                        {"backgrounds", backgrounds_},
                        {"new_days", days_},
                        {"quits", quits_},
                        {"rss_start_kb", rssStartKb_},
                        {"rss_end_kb", ResidentKb()}};
    return j.dump();
}

}  // namespace app
