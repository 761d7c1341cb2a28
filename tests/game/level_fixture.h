/*
 * The constructor prepares the scene and an empty level; a test then adds objects below that
 * level, steps frames and reads the outcome. Dogs and hives are also entered in the level's own
 * lists, in the order they are added. Strokes are given in world units and turned into screen
 * points, so they reach the game through pointer input. The managers are reached through their
 * Instance, which is why the game scene is created before the first use of ui().
 */
#pragma once
// A real scene with the game scene and a level built in code, stepped at 60 Hz, driven by the pointer.
#include <mutex>
#include <string>
#include <vector>

#include "engine/sound/audio.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/boot/GameScene.h"
#include "game/boot/Launch.h"
#include "game/online/TrackingClass.h"
#include "game/level/LevelController.h"
#include "game/bees/SpawnBeeController.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"

namespace testing_game {

inline void RegisterOnce() {
    // The registry is global while fixtures come and go, so the components are registered once per
    // process, however many tests build a fixture.
    static std::once_flag once;
    std::call_once(once, [] { game::RegisterGameComponents(eng::ComponentRegistry::Global()); });
}

struct LevelFixture {
    eng::Scene scene;
    // Both pointers refer to objects that live in the scene, so they are good for no longer than
    // the fixture itself.
    eng::GameObject* levelObj = nullptr;
    game::LevelController* level = nullptr;

    explicit LevelFixture(std::uint64_t seed = 7) {
        RegisterOnce();
        // Seeded before anything is loaded or created, so random numbers drawn during setup repeat
        // as well.
        scene.random().Seed(seed);
        scene.sounds().Load(std::string(BARKWELL_DATA_DIR) + "/sounds.json");
        game::CreateGameScene(scene, BARKWELL_DATA_DIR);
        levelObj = scene.CreateObject("Level");
        level = levelObj->AddComponent<game::LevelController>();
        ui().ShowUIBattle();  // as a level spawn does
    }

    game::PlayerData& record() { return game::PlayerDataManager::Instance->Edit(); }
    game::UIManager& ui() { return *game::UIManager::Instance; }

    eng::GameObject* AddDog(eng::Vec2 pos) {
        eng::GameObject* dog = scene.Instantiate(scene.templates().Get("Dobbo"), levelObj, pos, 0);
        // The order of the calls sets the index: the first dog is listObjProtected[0].
        level->listObjProtected.push_back(dog->ref());
        return dog;
    }

    game::SpawnBeeController* AddHive(eng::Vec2 pos, eng::Vec2 gather, int beeCounts, float interval = 0.5f,
                                      game::TYPEMOVE move = game::TYPEMOVE::NEAR) {
        eng::GameObject* hive = scene.Instantiate(scene.templates().Get("Hive"), levelObj, pos, 0);
        // The hive refers to its gathering place as an object, so the given point gets one of its
        // own, placed before the hive is linked to it.
        eng::GameObject* point = scene.CreateObject("GatherPoint", levelObj);
        point->SetPosition(gather);
        auto* s = hive->GetComponent<game::SpawnBeeController>();
        s->beeCounts = beeCounts;
        s->eachTimeSpwan = interval;
        s->eTypeMove = move;
        s->targetMoveFirst = point->ref();
        level->listTargetSpawbBee.push_back(hive->ref());
        return s;
    }

    // A static box on the layer lines and fingers may not cross.
    eng::GameObject* AddObstacle(eng::Vec2 centre, eng::Vec2 size, const std::string& tag = "") {
        eng::GameObject* o = scene.CreateObject("Obstacle", levelObj);
        o->tag = tag;
        o->layer = scene.physics().layers().Index("CantDrawOver");
        o->SetPosition(centre);
        auto* box = o->AddComponent<eng::BoxCollider>();
        box->size = size;
        // Comes after the size is set, so the collider is refreshed with its final measures.
        box->Refresh();
        return o;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(eng::Time::kFixedDelta);
    }
    // Steps until cond holds or the frame budget runs out; returns the frames taken, -1 when it never held.
    template <class Cond>
    int StepUntil(Cond cond, int maxFrames) {
        // Steps before it asks, so the result is at least 1 even when cond held from the start.
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (cond()) return i;
        }
        return -1;
    }

    eng::Vec2 Screen(eng::Vec2 world) { return scene.camera().WorldToScreen(world); }
    void Down(eng::Vec2 w) { scene.input().InjectPointerDown(Screen(w)); }
    void Move(eng::Vec2 w) { scene.input().InjectPointerMove(Screen(w)); }
    void Up(eng::Vec2 w) { scene.input().InjectPointerUp(Screen(w)); }

    // Down on the first point, one point per frame, up on the last.
    void Stroke(const std::vector<eng::Vec2>& pts) {
        // Needs at least one point. A stroke of n points takes n + 1 frames, as the release gets
        // its own: 5 points take 6.
        Down(pts.front());
        Step();
        for (std::size_t i = 1; i < pts.size(); ++i) {
            Move(pts[i]);
            Step();
        }
        Up(pts.back());
        Step();
    }

    static std::vector<eng::Vec2> Straight(eng::Vec2 from, eng::Vec2 to, int steps) {
        std::vector<eng::Vec2> out;
        // Both ends are included, so 4 steps from -8 to -6 give five points, 0.5 apart. The cast
        // keeps the division from being done in integers; steps must be above 0.
        for (int i = 0; i <= steps; ++i) out.push_back(eng::Lerp(from, to, static_cast<float>(i) / steps));
        return out;
    }

    int CountEvents(const std::string& status, const std::string& reason) const {
        int n = 0;
        for (const auto& e : game::TrackingClass::Events()) {
            // Params are read by position: kind, then status, then reason. Shorter events are
            // skipped before they are indexed.
            if (e.params.size() < 3 || e.params[0].second != "end") continue;
            if (e.params[1].second == status && e.params[2].second == reason) ++n;
        }
        return n;
    }
};

}  // namespace testing_game
