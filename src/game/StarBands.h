#pragma once

namespace game {

// How ink left turns into stars; the level scores with it and the HUD places its star marks by it.
struct StarBands {
    static constexpr float kDefaultBudget = 300.0f;   // a level's ink budget unless its map sets one
    static constexpr float kGaugeFull = 300.0f;       // the HUD gauge counts down from here whatever the budget
    static constexpr float kThreeStarsLeft = 240.0f;  // at least this much ink left keeps three stars
    static constexpr float kTwoStarsLeft = 160.0f;    // at least this much keeps two

    static constexpr int StarsFor(float inkLeft) {
        if (inkLeft >= kThreeStarsLeft) return 3;
        if (inkLeft >= kTwoStarsLeft) return 2;
        return 1;
    }
};

}  // namespace game
