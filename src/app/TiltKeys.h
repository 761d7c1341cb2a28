#pragma once

namespace app {

// The desktop's stand-in for tilting a phone: the left and right arrow keys lean the device towards -1 or +1 on x.
// The lean follows a critically damped spring, so it starts gently and settles without overshooting, as a hand
// tilting a phone would, rather than jumping like a switch.
class TiltKeys {
public:
    static constexpr float kStiffness = 10.0f;  // per second: about half a second to lean all the way

    void SetHeld(bool left, bool right) { target_ = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f); }
    // Advances the lean by dt seconds; false once it rests level with no key held (the tilt is left to others).
    bool Step(double dt);
    float value() const { return x_; }

private:
    float x_ = 0.0f, v_ = 0.0f, target_ = 0.0f;
    bool resting_ = true;
};

}  // namespace app
