/*
 * Checks that ToEnum turns text into enum values whatever its case, and throws
 * std::invalid_argument for anything else.
 */
#include "game/catalogue/Utils.h"

#include <gtest/gtest.h>

namespace {

TEST(UtilsTest, ToEnumMatchesNamesIgnoringCaseAndRefusesOthers) {
    EXPECT_EQ(game::Utils::ToEnum<game::ETypeLevel>("nightmare"), game::ETypeLevel::NIGHTMARE);
    EXPECT_EQ(game::Utils::ToEnum<game::ETypeLevel>("Lion"), game::ETypeLevel::LION);
    EXPECT_EQ(game::Utils::ToEnum<game::ETypeSkin>("LINE"), game::ETypeSkin::LINE);
    EXPECT_EQ(game::Utils::ToEnum<game::EConditionUnlock>("logginReward"), game::EConditionUnlock::LOGGINREWARD);
    // Trailing spaces are not trimmed, and digits are not taken as an enum's number.
    for (const char* bad : {"", "NORMAL ", "queen", "4"})
        EXPECT_THROW(game::Utils::ToEnum<game::ETypeLevel>(bad), std::invalid_argument) << bad;
}

}  // namespace
