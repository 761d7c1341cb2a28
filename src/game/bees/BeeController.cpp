/*
 * Moves one bee from its entry flight to the chase, and handles its touches and its death. The
 * entry is a chain of tweens run while the bee is still HOLDING, which keeps the per-frame and
 * fixed-step work idle until the chain ends in MOVING. From then on Frame picks the dog's position
 * and turns the bee, and Step pushes the body towards that position. Contacts reset the timer that
 * Step waits on, and a stop flag keeps a late tween from waking a bee that has been halted.
 */
#include "game/bees/BeeController.h"
#include "game/bees/BeeSwarm.h"

#include <cmath>

#include "engine/sound/audio.h"
#include "engine/physics/physics.h"
#include "engine/drawing/puppet.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/level/LevelController.h"
#include "game/level/ObjProtectedController.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"

namespace game {

namespace {

constexpr float kRandomTargetSeconds = 3.0f;

// Screen position with y measured upwards, so that angles turn counter-clockwise like the world's.
eng::Vec2 ScreenUp(const eng::Camera& cam, eng::Vec2 world) {
    // WorldToScreen counts y downwards, so it is flipped: on a screen 1080 high, 200 becomes 880.
    eng::Vec2 s = cam.WorldToScreen(world);
    return {s.x, cam.screenSize.y - s.y};
}

// One component of the back-off step.
float BackOffComponent(float d, float length) {
    // Far from the dog only the sign of the component counts, giving a full 0.1 step. Nearer, the
    // component is scaled and then clamped: with length 5, a component of 0.5 gives 0.05, while 3
    // gives 0.3 and is cut to 0.1.
    if (length >= 100.0f) return d > 0 ? 0.1f : (d < 0 ? -0.1f : 0.0f);
    float k = length < 10.0f ? 10.0f : 100.0f;
    return eng::Clamp(d / k, -0.1f, 0.1f);
}

}  // namespace

void BeeController::Load(const eng::FieldReader& f) {
    // Each current value serves as its own default, so a field left out of the data keeps what the
    // bee already had. The child names read here are used by OnCreate to find the parts.
    moveSpeed = f.Float("moveSpeed", moveSpeed);
    moveSpeedPushing = f.Float("moveSpeedPushing", moveSpeedPushing);
    timePushing = f.Float("timePushing", timePushing);
    typeBee = f.Enum("typeBee", {"Bee", "BeeBoss"}, typeBee == ETypeBee::BeeBoss ? "BeeBoss" : "Bee") == "BeeBoss"
                  ? ETypeBee::BeeBoss
                  : ETypeBee::Bee;
    if (f.Has("curveBee")) curveBee = eng::Ease::FromCurve(f.Curve("curveBee", eng::AnimationCurve::Linear()));
    fxDeathName_ = f.String("fxDeath", fxDeathName_);
    spriteName_ = f.String("beeSprite", spriteName_);
    soundName_ = f.String("beeSound", soundName_);
}

void BeeController::OnCreate() {
    eng::GameObject& o = gameObject();
    BeeSwarm& swarm = BeeSwarm::Of(*this);
    swarm.Add(*this);
    // Kept as a reference, because the swarm may be destroyed before the bee and OnDestroy must be
    // able to tell.
    swarm_ = swarm.ref<BeeSwarm>();
    body = o.GetComponent<eng::RigidBody>();
    if (auto* c = o.FindChild(fxDeathName_)) fxDeath = c->ref();
    if (auto* c = o.FindChild(spriteName_)) {
        beeSprite = c->ref();
        // The swarm plays its picture's animation with its own walk, so the scene's passes need not visit it.
        puppet_ = c->GetComponent<eng::PuppetRenderer>();
        if (puppet_) puppet_->playedByOwner = true;
    }
    auto* soundObj = o.FindChild(soundName_);
    // The bee's own audio source is used only when there is no child of that name; a child without
    // a source leaves the bee silent.
    beeSound = soundObj ? soundObj->GetComponent<eng::AudioSource>() : o.GetComponent<eng::AudioSource>();
    if (beeSound) beeSound->tickedByOwner = true;  // the swarm ticks it with the bee
    // Has to come before Play below, since entering HOLDING stops the buzz.
    SetStateBee(EBeeState::HOLDING);
    if (fxDeath) fxDeath->SetActive(false);
    if (!beeSound) return;
    auto* pdm = PlayerDataManager::Instance.get();
    if (pdm && !pdm->_playerData.soundOn) {
        beeSound->Stop();
        return;
    }
    beeSound->loop = true;
    beeSound->Play();
}

void BeeController::SetStateBee(EBeeState s) {
    // HOLDING makes the body static, so forces no longer move it, and MOVING makes it dynamic
    // again. PUSHING leaves the body type alone and so relies on the bee having been in MOVING
    // first.
    switch (s) {
        case EBeeState::HOLDING:
            state = EBeeState::HOLDING;
            if (body) body->SetBodyType(eng::BodyType::Static);
            if (beeSound) beeSound->Stop();
            break;
        case EBeeState::MOVING:
            if (body) body->SetBodyType(eng::BodyType::Dynamic);
            state = EBeeState::MOVING;
            moveSpeedCurrent = moveSpeed;
            break;
        case EBeeState::PUSHING:
            state = EBeeState::PUSHING;
            moveSpeedCurrent = moveSpeedPushing;
            break;
    }
}

void BeeController::MoveToObjProtected(eng::Vec2 targetFirst, TYPEMOVE type) {
    eType = type;
    SetPosDobbo();
    SetAngleRotateBee();
    eng::GameObject& o = gameObject();
    eng::Tweens& tw = scene().tweens();
    // The dart takes 0.3 s, the final turn 0.2 s and the back-off 0.15 s, so the chase starts
    // about 0.65 s after release. The dog's position is taken once, before the flight; only the
    // angle towards it is worked out anew on the way.
    tw.Move(o, targetFirst, 0.3f)
        ->SetEase(curveBee)
        .OnStep([this] {
            SetAngleRotateBee();
            gameObject().SetRotation(angle);
        })
        .OnComplete([this] {
            scene().tweens().Rotate(gameObject(), angle, 0.2f)->OnComplete([this] { BackOff(); });
        });
}

void BeeController::BackOff() {
    // Points from the dog to the bee, so the step leads away from the dog.
    eng::Vec2 d = gameObject().position() - posDobbo;
    float length = d.Length();
    eng::Vec2 step{BackOffComponent(d.x, length), BackOffComponent(d.y, length)};
    scene().tweens().MoveBy(gameObject(), step, 0.15f)->OnComplete([this] {
        // StopForGood or DestroyBee may have run during the tweens; without this test the bee
        // would start chasing again.
        if (!stopped_) SetStateBee(EBeeState::MOVING);
    });
}

void BeeController::SetAngleRotateBee(eng::Vec2) {
    const eng::Camera& cam = scene().camera();
    dir = ScreenUp(cam, posDobbo) - ScreenUp(cam, gameObject().position());
    // Converted from radians to degrees, between -180 and 180. A target up and to the left by
    // equal amounts gives 135, which is past 90 and flips the picture; straight up gives exactly
    // 90 and does not.
    angle = std::atan2(dir.y, dir.x) * 57.29578f;
    // A bee heading left is turned half round; mirroring its picture keeps its wings on top.
    if (beeSprite) beeSprite->SetLocalScale({1.0f, std::fabs(angle) > 90.0f ? -1.0f : 1.0f});
}

void BeeController::SetPosDobbo() { SetPosDobbo(LevelController::Instance.get()); }

void BeeController::SetPosDobbo(LevelController* level) {
    if (!level) return;
    const auto& list = level->listObjProtected;
    // NEAR chooses again on every call. Otherwise a random dog is kept until the timer runs out;
    // the timer starts at 0, so the first call picks at once.
    if (eType == TYPEMOVE::NEAR) {
        index = GetIndexObjToMove(level);
    } else if (timer > 0) {
        timer -= static_cast<float>(scene().time().deltaTime);
    } else {
        index = scene().random().Range(0, static_cast<int>(list.size()));
        timer = kRandomTargetSeconds;
        random = false;
    }
    // With an empty list or a dog that is gone, posDobbo keeps its last value and the bee goes on
    // towards that spot.
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    if (const eng::GameObject* dog = list[index].get()) posDobbo = dog->position();
}

int BeeController::GetIndexObjToMove(LevelController* level) const {
    if (!level) level = LevelController::Instance.get();
    return level ? level->NearerObjProtected(gameObject().position()) : 0;
}

void BeeController::OnDestroy() {
    if (BeeSwarm* swarm = swarm_.get()) swarm->Remove(*this);
}

void BeeController::Frame(LevelController* level) {
    if (state == EBeeState::HOLDING) return;
    SetPosDobbo(level);
    SetAngleRotateBee();
    gameObject().SetRotation(angle);
}

void BeeController::Step() {
    if (state == EBeeState::HOLDING) return;
    timeAttack += static_cast<float>(eng::Time::kFixedDelta);
    // No force is applied until timePushing seconds have built up since the chase began or since
    // the last touch that reset the timer.
    if (timeAttack < timePushing || !body) return;
    eng::Random& rnd = scene().random();
    float rx = rnd.Range(-0.5f, 0.5f);
    float ry = static_cast<float>(rnd.Range(-1, 1));
    eng::Vec2 jitter = gameObject().position() + eng::Vec2{rx, ry};
    // The direction is normalized, so the push has the strength of moveSpeedCurrent at any
    // distance. The random offset changes only the aim and makes the flight waver.
    body->AddForce((posDobbo - jitter).Normalized() * moveSpeedCurrent);
}

void BeeController::OnContact(const eng::Collision& c) {
    if (!c.other) return;
    auto* level = LevelController::Instance.get();
    // Once the level is decided, a touch changes no pose, sends no event and starts no second loss.
    bool decided = level && level->lvState == ELevelState::FINISH;
    auto* dog = c.other->GetComponent<ObjProtectedController>();
    if (dog && !decided) {
        dog->SetStateAnim(EStateSkinDobbo::LOSE);
        dog->PlaySoundGetHit();
        if (level) level->StartRoutine(level->LoseLV());
        TrackingClass::LevelEndTracking("lose", "bee_hit");
        moveSpeed = moveSpeedPushing;
    }
    // Only a live bee on the chase is pushed about; entering, frozen and dying bees hold still.
    bool chasing = state == EBeeState::MOVING || state == EBeeState::PUSHING;
    if (chasing && (c.other->tag == "Bee" || c.other->tag == "Line")) {
        state = EBeeState::PUSHING;
        // Restarts the wait in Step, so after touching another bee or a line the bee is left to
        // the collision for timePushing seconds before it pushes on.
        timeAttack = 0;
        moveSpeedCurrent = moveSpeedPushing;
    }
}

void BeeController::StopForGood() {
    stopped_ = true;
    SetStateBee(EBeeState::HOLDING);
}

void BeeController::DestroyBee() {
    // Set first, so that an entry tween still running cannot return the dying bee to MOVING.
    stopped_ = true;
    SetStateBee(EBeeState::HOLDING);
    if (beeSound) beeSound->Stop();
    if (beeSprite) beeSprite->SetActive(false);
    if (fxDeath) {
        fxDeath->SetActive(true);
        if (auto* fx = fxDeath->GetComponent<eng::ParticleEffect>()) fx->Play();
    }
    if (auto* audio = AudioManager::Instance.get()) audio->PlayBeeDeathSound();
    // The object outlives the bee by a moment, and its collider must not touch anything meanwhile.
    if (auto* shape = gameObject().GetComponent<eng::CircleCollider>()) shape->SetEnabled(false);
    StartRoutine(CRWaitToDestroy());
}

eng::Routine BeeController::CRWaitToDestroy() {
    // The death effect is a child of this object and would vanish with it, so destruction waits
    // 0.7 s.
    co_await eng::WaitSeconds(0.7);
    gameObject().Destroy();
}

}  // namespace game
