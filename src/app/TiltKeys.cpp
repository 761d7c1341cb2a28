#include "app/TiltKeys.h"

#include <algorithm>
#include <cmath>

namespace app {

bool TiltKeys::Step(double dt) {
    if (target_ == 0.0f && resting_) return false;
    // Small substeps keep the spring stable through a stalled frame.
    double left = std::min(dt, 0.25);
    while (left > 0.0) {
        float h = static_cast<float>(std::min(left, 1.0 / 240.0));
        float a = kStiffness * kStiffness * (target_ - x_) - 2.0f * kStiffness * v_;
        v_ += a * h;
        x_ = std::clamp(x_ + v_ * h, -1.0f, 1.0f);
        left -= h;
    }
    bool settled = std::fabs(x_ - target_) < 1e-3f && std::fabs(v_) < 1e-2f;
    if (settled && target_ == 0.0f) {
        x_ = v_ = 0.0f;
        resting_ = true;
        return true;  // one last frame says level
    }
    resting_ = false;
    return true;
}

}  // namespace app
