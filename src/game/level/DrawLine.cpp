/*
 * Follows the pointer and grows a line from its positions while the level is waiting. A press
 * creates the line from the current line skin's prefab, moves add points that are clear of
 * obstacles, and the release either drops the line or turns it into a moving body and starts the
 * level. While an obstacle holds the finger off, a two-point preview runs from the last accepted
 * point towards the finger. The flags hitObj, check and isNewPoint carry that state from one
 * pointer event to the next.
 */
#include "game/level/DrawLine.h"

#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/level/Line.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/props/LuoiCauMorRong.h"

namespace game {

namespace {

// Compares squared lengths, so 1e-10 here means a distance of 1e-5.
bool Differ(eng::Vec2 a, eng::Vec2 b) { return (a - b).SqrLength() >= 1e-10f; }

}  // namespace

void DrawLine::Load(const eng::FieldReader& f) {
    linePointsMinDistance = f.Float("linePointsMinDistance", linePointsMinDistance);
    lineWidth = f.Float("lineWidth", lineWidth);
}

void DrawLine::OnStart() {
    cam = &scene().camera();
    cantDrawOverLayerIndex = scene().physics().layers().Index("CantDrawOver");
    // The mask has one bit per layer: index 8 gives 1 << 8 = 256. A mask set beforehand is kept.
    if (cantDrawOverLayer == 0 && cantDrawOverLayerIndex >= 0) cantDrawOverLayer = 1u << cantDrawOverLayerIndex;
    preview_ = gameObject().GetComponent<eng::LineRenderer>();
    playerDataManager = PlayerDataManager::Instance;
}

void DrawLine::OnUpdate() {
    ResolveLinePrefab();
    // Each press, move and release of the frame is traced in order, so a quick flick draws the line a slow
    // stroke through the same points would; a frame without any still draws where the finger rests.
    const eng::Input& in = scene().input();
    if (in.PointerEvents().empty()) HandlePointer({eng::PointerEvent::Kind::Move, in.PointerPosition()});
    for (const eng::PointerEvent& e : in.PointerEvents()) HandlePointer(e);
}

void DrawLine::HandlePointer(const eng::PointerEvent& e) {
    pointer_ = e.position;
    // The order lets a press add its own position as the first point, and lets a release add its
    // last position before the stroke is closed.
    if (e.kind == eng::PointerEvent::Kind::Down) BeginStroke();
    if (currentLine) Draw();
    if (e.kind == eng::PointerEvent::Kind::Up) EndStroke();
}

void DrawLine::ResolveLinePrefab() {
    auto* pdm = playerDataManager.get();
    auto* db = SkinDatabaseController::Instance.get();
    if (!pdm || !db) return;
    const PlayerData& d = pdm->_playerData;
    int id = d.currentSkinLine;
    // A skin on trial takes precedence over the chosen one. This runs every frame, so a change of
    // skin shows from the next stroke on.
    if (d.tryNewSkin.isActive && d.tryNewSkin.typeSkin == ETypeSkin::LINE) id = d.tryNewSkin.idSkin;
    const SkinDB* skin = db->GetSkinsByID(id, ETypeSkin::LINE);
    if (skin) linePrefab = scene().templates().TryGet(skin->skinPrefabs);
}

bool DrawLine::CanDraw() const {
    auto* level = LevelController::Instance.get();
    return level && level->canDraw && level->lvState == ELevelState::WAITTING;
}

bool DrawLine::PointerOverUI() const {
    auto* ui = UIManager::Instance.get();
    return ui && ui->IsPointerOverUIElement(pointer_);
}

void DrawLine::BeginStroke() {
    if (!CanDraw() || PointerOverUI() || !linePrefab) return;
    hitObj = false;
    eng::GameObject* o = scene().Instantiate(*linePrefab, &LevelController::Instance->gameObject());
    Line* line = o->GetComponent<Line>();
    if (!line) {
        o->Destroy();
        return;
    }
    currentLine = line->ref<Line>();
    listLine.push_back(currentLine);
    // Kinematic while it is drawn, so gravity does not pull the line away from the finger;
    // EndStroke makes it dynamic.
    if (line->rigidBody) line->rigidBody->SetBodyType(eng::BodyType::Kinematic);
    line->pointsMinDistance = linePointsMinDistance;
    line->SetLineWidth(lineWidth);
}

void DrawLine::Draw() {
    if (!CanDraw() || PointerOverUI()) return;
    Line& line = *currentLine;
    eng::PhysicsWorld& physics = scene().physics();
    eng::Vec2 p = cam->ScreenToWorld(pointer_);
    // The finger is tested as a small circle, not at the line's full width: a width of 0.3 gives a
    // radius of 0.015.
    bool fingerHit = physics.CircleCast(p, lineWidth / 20, {}, 0.01f, cantDrawOverLayer).has_value();
    // A fast finger can jump a thin wall between two frames: the new segment itself must be clear.
    bool segmentHit = line.pointsCount >= 1 && SegmentBlocked(line.GetLastPoint(), p);
    // Once set, hitObj stays set for the rest of the stroke; BeginStroke clears it for the next
    // one.
    if (fingerHit || segmentHit) hitObj = true;
    if (hitObj) UpdatePreview(p);
    eng::Vec2 gap = newPos - initMousePosition;
    float gapLength = gap.Length();
    // A gap of no length still tests whether its one point lies inside an obstacle.
    eng::Vec2 direction = gapLength < 1e-5f ? eng::Vec2{} : gap / gapLength;
    // This ray runs along the preview, from its anchor to its last recorded end. Its result counts
    // just when the stroke has already met an obstacle, because before that both ends may be left
    // from an earlier stroke.
    hitPlatform = physics.Raycast(initMousePosition, direction, gapLength, cantDrawOverLayer);
    isTouchPlatform = hitPlatform.has_value() && hitObj;
    if (fingerHit || segmentHit || isTouchPlatform) return;
    if (preview_) preview_->SetPositionCount(0);
    line.AddPoint(p);
    // The line has a new last point, so the next preview must take its anchor from there.
    check = true;
}

bool DrawLine::SegmentBlocked(eng::Vec2 from, eng::Vec2 to) const {
    eng::Vec2 gap = to - from;
    float length = gap.Length();
    if (length < 1e-5f) return false;  // no segment: the finger test has already looked at the point
    return scene().physics().Raycast(from, gap / length, length, cantDrawOverLayer).has_value();
}

void DrawLine::UpdatePreview(eng::Vec2 p) {
    Line& line = *currentLine;
    // Sets the anchor once for each time the finger is held off; AddPoint's caller raises check
    // again.
    if (check && line.pointsCount >= 1) {
        if (preview_) preview_->SetPositionCount(2);
        initMousePosition = line.GetLastPoint();
        if (preview_) preview_->SetPosition(0, initMousePosition);
        check = false;
    }
    // The end point is recorded on one event and the flag raised again on a later one that has
    // moved: with positions A, B, C after the anchor, A is stored, B raises the flag and C is
    // stored.
    if (isNewPoint && Differ(p, initMousePosition) && line.pointsCount >= 1) {
        newPos = p;
        if (preview_) preview_->SetPosition(1, p);
        isNewPoint = false;
    }
    if (Differ(newPos, p)) isNewPoint = true;
}

void DrawLine::EndStroke() {
    if (!CanDraw()) return;
    if (preview_) preview_->SetPositionCount(0);
    Line* line = currentLine.get();
    if (!line) return;
    if (line->pointsCount < 2) {
        // A tap or a stroke that never left an obstacle: dropped, and the level keeps waiting.
        line->gameObject().Destroy();
        currentLine.reset();
        return;
    }
    line->ChangeColliderForLine();
    // The finished line joins the layer that new lines may not cross.
    if (cantDrawOverLayerIndex >= 0) line->gameObject().layer = cantDrawOverLayerIndex;
    if (line->rigidBody) line->rigidBody->SetBodyType(eng::BodyType::Dynamic);
    // Cleared before the level starts, so later pointer events find no line to extend. The level
    // instance needs no check here because CanDraw has already found it.
    currentLine.reset();
    LevelController::Instance->StartLV();
    LuoiCauMorRong::state = State::MoveDown;
}

void DrawLine::DestroyAllLine() {
    for (auto& l : listLine)
        if (l) l->gameObject().Destroy();
    listLine.clear();
}

}  // namespace game
