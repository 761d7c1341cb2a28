#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/object.h"
#include "engine/platform/time.h"

namespace eng {

// A keyframe curve: value over normalised time, cubic Hermite between keys (tangents per key).
struct AnimationCurve {
    struct Key { float time, value, inTangent = 0.0f, outTangent = 0.0f; };
    std::vector<Key> keys;
    float Evaluate(float t) const;
    static AnimationCurve Linear() { return {{{0, 0, 1, 1}, {1, 1, 1, 1}}}; }
};

enum class EaseType { Linear, InBack, OutQuad, InOutQuad, OutBack, Curve, InQuad, InSine, OutSine, InOutSine };

struct Ease {
    EaseType type = EaseType::Linear;
    AnimationCurve curve;
    float overshoot = 1.70158f;
    float Apply(float t) const;
    static Ease Of(EaseType t) { Ease e; e.type = t; return e; }
    static Ease FromCurve(AnimationCurve c) { Ease e; e.type = EaseType::Curve; e.curve = std::move(c); return e; }
};

// Eases by the names data files give them: "linear", "inQuad", "outQuad", "inOutQuad", "inSine", "outSine",
// "inOutSine", "inBack", "outBack". A name not among them gives nothing.
const std::vector<std::string>& EaseNames();
std::optional<Ease> EaseNamed(const std::string& name);

class Tween;
using TweenRef = std::shared_ptr<Tween>;

// A value animation. Build one with the Tweens factory, chain its setters, and it runs in the
// tweens step of each frame. A tween whose target object is gone dies with it, without completing.
class Tween {
public:
    Tween& SetEase(Ease e) { ease_ = std::move(e); return *this; }
    Tween& SetEase(EaseType t) { ease_ = Ease::Of(t); return *this; }
    Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
    // The duration given is a speed (units per second) instead; resolved when the tween begins.
    Tween& SetSpeedBased(bool on = true) { speedBased_ = on; return *this; }
    Tween& SetRealTime(bool on = true) { realTime_ = on; return *this; }
    Tween& OnStep(std::function<void()> f) { onStep_ = std::move(f); return *this; }
    Tween& OnComplete(std::function<void()> f) { onComplete_ = std::move(f); return *this; }
    // Stops it; with complete, jumps to the end and runs the completion action.
    void Kill(bool complete = false);
    bool isActive() const { return !dead_; }
    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }

    // Internals used by Tweens and sequences.
    struct Track {
        std::function<void()> begin;          // reads start values
        std::function<void(float)> apply;     // eased progress 0..1
        std::function<float()> distance;      // for speed-based tweens
    };
    Tween(std::weak_ptr<GameObject> target, bool hasTarget, float duration, Track track);
    Tween(const Tween&) = delete;
    // Advances by dt; returns false once finished or dead.
    bool Advance(double dt);
    bool targetGone() const { return hasTarget_ && target_.expired(); }
    bool usesRealTime() const { return realTime_; }

protected:
    friend class Tweens;
    std::weak_ptr<GameObject> target_;
    bool hasTarget_;
    float duration_;
    Track track_;
    Ease ease_;
    double delay_ = 0, elapsed_ = 0;
    bool speedBased_ = false, realTime_ = false, begun_ = false, dead_ = false;
    bool inSequence_ = false;  // advanced by its sequence, not by Tweens
    std::int64_t bornFrame_ = -1;  // the frame it was made in
    std::function<void()> onStep_, onComplete_;
    std::vector<TweenRef> sequence_;  // a sequence plays these one after another
    std::size_t seqIndex_ = 0;
};

// Creates and runs the tweens of a scene.
class Tweens {
public:
    explicit Tweens(const Time& time) : time_(time) {}
    TweenRef Move(GameObject& target, Vec2 to, float duration);
    TweenRef MoveBy(GameObject& target, Vec2 by, float duration);
    TweenRef Rotate(GameObject& target, float toDeg, float duration);
    TweenRef Scale(GameObject& target, Vec2 to, float duration);
    // Animates a number from `from` to `to`; target (optional) bounds its life.
    TweenRef Float(float from, float to, float duration, std::function<void(float)> setter,
                   GameObject* target = nullptr);
    // Only waits; useful inside sequences.
    TweenRef Interval(float seconds, GameObject* target = nullptr);
    // Plays the given tweens one after another (each removed from the running set).
    TweenRef Sequence(std::vector<TweenRef> steps, GameObject* target = nullptr);
    // Kills every tween on a target.
    void KillAll(GameObject& target, bool complete = false);

    void Update(double gameDt, double realDt);
    std::size_t count() const { return running_.size(); }

private:
    TweenRef Add(TweenRef t);
    const Time& time_;
    std::vector<TweenRef> running_;
};

}  // namespace eng
