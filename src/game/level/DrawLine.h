#pragma once
#include <optional>
#include <vector>

#include "engine/platform/input.h"
#include "engine/platform/math.h"
#include "engine/scene/object.h"
#include "engine/physics/physics.h"

namespace eng {
class Camera;
class LineRenderer;
class Template;
}  // namespace eng

namespace game {

class Line;
class PlayerDataManager;

// Turns the finger into the one line a level allows, keeping it out of obstacles.
class DrawLine : public eng::Component {
public:
    const eng::Template* linePrefab = nullptr;
    eng::LayerMask cantDrawOverLayer = 0;  // 0: the layer "CantDrawOver", looked up at start
    int cantDrawOverLayerIndex = -1;
    float linePointsMinDistance = 0.15f;
    float lineWidth = 0.3f;
    std::vector<eng::Ref<Line>> listLine;
    eng::Ref<Line> currentLine;
    eng::Camera* cam = nullptr;
    eng::Ref<PlayerDataManager> playerDataManager;
    eng::Vec2 initMousePosition;
    eng::Vec2 newPos;
    bool hitObj = false;
    bool check = true;
    bool isNewPoint = true;
    bool isTouchPlatform = false;
    std::optional<eng::RaycastHit> hitPlatform;

    void Load(const eng::FieldReader& f) override;  // linePointsMinDistance, lineWidth
    void OnStart() override;
    void OnUpdate() override;

    void DestroyAllLine();
    // The two-point segment shown while the finger is held off by an obstacle.
    eng::LineRenderer* preview() const { return preview_; }

private:
    void ResolveLinePrefab();
    void HandlePointer(const eng::PointerEvent& e);
    bool CanDraw() const;
    bool PointerOverUI() const;
    void BeginStroke();
    void Draw();
    void UpdatePreview(eng::Vec2 p);
    bool SegmentBlocked(eng::Vec2 from, eng::Vec2 to) const;
    void EndStroke();
    eng::LineRenderer* preview_ = nullptr;
    eng::Vec2 pointer_;  // screen position of the pointer event being handled
};

}  // namespace game
