/*
 * Runs animations that carry a value from a start to an end over time. Tweens builds each one,
 * with closures that read the start, apply eased progress and measure the distance, and keeps it
 * in running_. Update advances every tween there that is not a step of a sequence, and a sequence
 * advances its own steps in turn. Start values are read when a tween begins, not when it is made,
 * so setters chained after the factory call still take effect.
 */
#include "engine/scene/tween.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Keys must be sorted by time. Before the first key and after the last the end values hold, and a
// curve without keys returns t itself.
float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key times, so there are at least two keys
    // and the scan stops inside the list.
    std::size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    float u = (t - a.time) / span, u2 = u * u, u3 = u2 * u;
    // Hermite weights: at u = 0 only h00 is 1, at u = 1 only h01 is. Tangents are slopes per unit
    // of time, hence the factor span. Halfway through Linear() this gives 0 + 0.125 + 0.5 - 0.125
    // = 0.5.
    float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

namespace {

constexpr float kHalfPi = 1.5707963f;

// Curve has no entry, since a name alone cannot supply its keys.
const std::vector<std::pair<std::string, EaseType>>& NamedEases() {
    static const std::vector<std::pair<std::string, EaseType>> eases = {
        {"linear", EaseType::Linear}, {"inQuad", EaseType::InQuad},   {"outQuad", EaseType::OutQuad},
        {"inOutQuad", EaseType::InOutQuad}, {"inSine", EaseType::InSine}, {"outSine", EaseType::OutSine},
        {"inOutSine", EaseType::InOutSine}, {"inBack", EaseType::InBack}, {"outBack", EaseType::OutBack}};
    return eases;
}

}  // namespace

const std::vector<std::string>& EaseNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, type] : NamedEases()) out.push_back(name);
        return out;
    }();
    return names;
}

// The match is exact, so "InQuad" finds nothing. A named ease keeps the default overshoot.
std::optional<Ease> EaseNamed(const std::string& name) {
    for (const auto& [n, type] : NamedEases())
        if (n == name) return Ease::Of(type);
    return std::nullopt;
}

// t is not clamped here; callers pass 0..1. The result may leave that range: InBack at 0.5 gives
// about -0.088 with the default overshoot.
float Ease::Apply(float t) const {
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
        case EaseType::OutBack: {
            // InBack mirrored: u runs from -1 to 0, so the value passes 1 before settling on it.
            float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
        case EaseType::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The halves meet at 0.5; t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
        case EaseType::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - 2 * (1.0f - t) * (1.0f - t);
        case EaseType::InQuad: return t * t;
        case EaseType::InSine: return 1.0f - std::cos(t * kHalfPi);
        case EaseType::OutSine: return std::sin(t * kHalfPi);
        case EaseType::InOutSine: return 0.5f * (1.0f - std::cos(t * 2.0f * kHalfPi));
        case EaseType::Curve: return curve.Evaluate(t);
    }
    return t;
}

Tween::Tween(std::weak_ptr<GameObject> target, bool hasTarget, float duration, Track track)
    : target_(std::move(target)), hasTarget_(hasTarget), duration_(duration), track_(std::move(track)) {}

void Tween::Kill(bool complete) {
    if (dead_) return;
    if (complete && !targetGone()) {
        if (!sequence_.empty()) {
            // Steps already played are left alone. The rest finish in order, so each reads its
            // start from where the one before it ended.
            for (std::size_t i = seqIndex_; i < sequence_.size(); ++i) sequence_[i]->Kill(true);
        } else {
            // A tween killed before it began must still read its start, or MoveBy would add its
            // offset to a position never read.
            if (!begun_ && track_.begin) track_.begin();
            if (track_.apply) track_.apply(ease_.Apply(1.0f));
        }
        // Set before the callback, so a Kill from inside it returns at once.
        dead_ = true;
        if (onComplete_) onComplete_();
        return;
    }
    dead_ = true;
}

bool Tween::Advance(double dt) {
    if (dead_) return false;
    if (targetGone()) { dead_ = true; return false; }
    // The delay takes only what it needs: 0.1 left and a dt of 0.25 pass 0.15 on to the animation.
    if (delay_ > 0.0) {
        double used = std::min(delay_, dt);
        delay_ -= used;
        dt -= used;
        if (delay_ > Time::kEpsilon) return true;
        delay_ = 0.0;
    }
    if (!sequence_.empty()) {
        // Time left over when one step ends goes on to the next, so a sequence keeps its total length.
        while (seqIndex_ < sequence_.size()) {
            Tween& step = *sequence_[seqIndex_];
            if (step.Advance(dt)) return true;
            // A 0.5 s step at 0.45 given 0.1 ends at 0.55 and hands on 0.05. A step killed early
            // has elapsed less than its duration, and max keeps that from becoming negative time.
            dt = std::max(0.0, step.elapsed_ - step.duration_);
            ++seqIndex_;
        }
        dead_ = true;
        if (onComplete_) onComplete_();
        return false;
    }
    if (!begun_) {
        begun_ = true;
        if (track_.begin) track_.begin();
        // 300 units at a speed of 100 last 3 s. Without a distance or a positive speed the tween
        // ends in this same call.
        if (speedBased_) duration_ = (track_.distance && duration_ > 0.0f) ? track_.distance() / duration_ : 0.0f;
    }
    elapsed_ += dt;
    // A duration of 0 goes straight to the end without dividing, and the epsilon spares an extra
    // frame when rounding leaves elapsed_ just short.
    float t = (duration_ <= 0.0f || elapsed_ + Time::kEpsilon >= duration_) ? 1.0f
                                                                        : static_cast<float>(elapsed_ / duration_);
    if (track_.apply) track_.apply(ease_.Apply(t));
    if (onStep_) onStep_();
    // The setter or onStep_ may have killed this tween; going on could run onComplete_ a second
    // time.
    if (dead_) return false;
    if (t < 1.0f) return true;
    dead_ = true;
    if (onComplete_) onComplete_();
    return false;
}

TweenRef Tweens::Add(TweenRef t) {
    t->bornFrame_ = time_.frameCount;
    running_.push_back(t);
    return t;
}

// The start is shared because one closure writes it and another reads it. The closures hold a
// plain pointer, which is why Advance and Kill check targetGone before calling them. The object
// must be owned by a shared_ptr, or the tween counts as orphaned at once.
TweenRef Tweens::Move(GameObject& target, Vec2 to, float duration) {
    auto from = std::make_shared<Vec2>();
    GameObject* o = &target;
    Tween::Track tr{[o, from] { *from = o->position(); },
                    [o, from, to](float e) { o->SetPosition(Lerp(*from, to, e)); },
                    [o, to] { return Vec2::Distance(o->position(), to); }};
    return Add(std::make_shared<Tween>(target.weak_from_this(), true, duration, std::move(tr)));
}

TweenRef Tweens::MoveBy(GameObject& target, Vec2 by, float duration) {
    auto from = std::make_shared<Vec2>();
    GameObject* o = &target;
    Tween::Track tr{[o, from] { *from = o->position(); },
                    [o, from, by](float e) { o->SetPosition(*from + by * e); },
                    [by] { return by.Length(); }};
    return Add(std::make_shared<Tween>(target.weak_from_this(), true, duration, std::move(tr)));
}

// The distance is the plain difference in degrees: 350 to 10 counts as 340, not 20.
TweenRef Tweens::Rotate(GameObject& target, float toDeg, float duration) {
    auto from = std::make_shared<float>();
    GameObject* o = &target;
    Tween::Track tr{[o, from] { *from = o->rotation(); },
                    [o, from, toDeg](float e) { o->SetRotation(Lerp(*from, toDeg, e)); },
                    [o, toDeg] { return std::abs(toDeg - o->rotation()); }};
    return Add(std::make_shared<Tween>(target.weak_from_this(), true, duration, std::move(tr)));
}

TweenRef Tweens::Scale(GameObject& target, Vec2 to, float duration) {
    auto from = std::make_shared<Vec2>();
    GameObject* o = &target;
    Tween::Track tr{[o, from] { *from = o->local().localScale; },
                    [o, from, to](float e) { o->SetLocalScale(Lerp(*from, to, e)); },
                    [o, to] { return Vec2::Distance(o->local().localScale, to); }};
    return Add(std::make_shared<Tween>(target.weak_from_this(), true, duration, std::move(tr)));
}

TweenRef Tweens::Float(float from, float to, float duration, std::function<void(float)> setter, GameObject* target) {
    Tween::Track tr{nullptr, [from, to, setter](float e) { if (setter) setter(Lerp(from, to, e)); },
                    [from, to] { return std::abs(to - from); }};
    // Without a target the weak pointer is empty, and hasTarget_ false keeps that from reading as
    // a target that is gone.
    std::weak_ptr<GameObject> w = target ? target->weak_from_this() : std::weak_ptr<GameObject>();
    return Add(std::make_shared<Tween>(w, target != nullptr, duration, std::move(tr)));
}

TweenRef Tweens::Interval(float seconds, GameObject* target) {
    std::weak_ptr<GameObject> w = target ? target->weak_from_this() : std::weak_ptr<GameObject>();
    return Add(std::make_shared<Tween>(w, target != nullptr, seconds, Tween::Track{}));
}

TweenRef Tweens::Sequence(std::vector<TweenRef> steps, GameObject* target) {
    std::weak_ptr<GameObject> w = target ? target->weak_from_this() : std::weak_ptr<GameObject>();
    auto seq = std::make_shared<Tween>(w, target != nullptr, 0.0f, Tween::Track{});
    // The flag makes Update skip these steps and drop them from running_; from then on the
    // sequence owns their progress. An empty list leaves an ordinary tween of zero length, which
    // completes at its first advance.
    for (auto& s : steps) {
        s->inSequence_ = true;
        seq->duration_ += s->duration_ + s->delay_;
    }
    seq->sequence_ = std::move(steps);
    return Add(seq);
}

void Tweens::KillAll(GameObject& target, bool complete) {
    // A completion callback may add tweens and make the vector reallocate, so the loop goes by
    // index and holds its own reference.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        auto t = running_[i];
        if (t->hasTarget_ && t->target_.lock().get() == &target) t->Kill(complete);
    }
}

void Tweens::Update(double gameDt, double realDt) {
    // A tween made earlier in this frame (in an update or a routine) begins at this frame's time and
    // takes nothing from it, so it lasts exactly as long as a routine's wait of the same length.
    auto snapshot = running_;  // callbacks may add tweens or fold running ones into a sequence
    for (auto& t : snapshot) {
        // Read at each tween's turn, since a callback earlier in this loop may have just put it
        // into a sequence.
        if (t->inSequence_) continue;
        bool madeThisFrame = t->bornFrame_ == time_.frameCount;
        t->Advance(madeThisFrame ? 0.0 : (t->usesRealTime() ? realDt : gameDt));
    }
    // Kill only marks a tween dead; it leaves running_, and count(), here.
    std::erase_if(running_, [](const TweenRef& t) { return !t->isActive() || t->inSequence_; });
}

}  // namespace eng
