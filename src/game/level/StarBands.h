#pragma once

namespace game {

// How ink left turns into stars; the level scores with it and the HUD places its star marks by it.
struct StarBands {
    static constexpr float kDefaultBudget = 300.0f;   // a level's ink budget unless its map sets one
    static constexpr float kGaugeFull = 300.0f;       // the HUD gauge counts down from here whatever the budget
    static constexpr float kThreeStarsLeft = 240.0f;  // at least this much ink left keeps three stars
    static constexpr float kTwoStarsLeft = 160.0f;    // at least this much keeps two

    // Where on the gauge (0 empty, 1 full) a star is lost, in a level of this budget: the gauge counts down from
    // kGaugeFull by the ink paid, and the star goes once less than `keptAtLeast` of the budget is left.
    static constexpr float GaugeWhereLost(float keptAtLeast, float budget) {
        float at = (kGaugeFull - (budget - keptAtLeast)) / kGaugeFull;
        return at < 0.02f ? 0.02f : (at > 1.0f ? 1.0f : at);
    }

    static constexpr int StarsFor(float inkLeft) {
        if (inkLeft >= kThreeStarsLeft) return 3;
        if (inkLeft >= kTwoStarsLeft) return 2;
        return 1;
    }
};

}  // namespace game
