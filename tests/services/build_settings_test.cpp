// The shipped build settings are usable, and ad ids of the wrong form are named with what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/BuildSettings.h"
#include "temp_dir.h"

namespace {

// Loads the real data file from the source tree rather than a made-up one, so a wrong ad id put in
// that file fails here.
TEST(BuildSettings, TheShippedFileHoldsAdIdsOfTheRightForm) {
    std::vector<std::string> errors;
    svc::BuildSettings b = svc::BuildSettings::Load(std::string(BARKWELL_SOURCE_DIR) + "/data/build_settings.json", errors);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(b.adsUsable());
    EXPECT_TRUE(b.remoteConfigAddress.empty()) << "no remote values unless a build names a server";
    EXPECT_TRUE(b.analyticsCollector.empty()) << "posting analytics is off by default";
}

struct IdRow {
    // Key under "ads" whose good value the test swaps for this row's value.
    const char* field;
    std::string value;
    const char* problem;  // nullptr: the value is good
};

class AdIdForm : public ::testing::TestWithParam<IdRow> {};

TEST_P(AdIdForm, IsCheckedWithAMessageNamingTheFileAndField) {
    const IdRow& row = GetParam();
    // One good value per key, in the same order as fields below: 86 characters, then two of 16
    // lowercase hexadecimal digits.
    std::string good[3] = {std::string(86, 'a'), "0123456789abcdef", "fedcba9876543210"};
    const char* fields[3] = {"sdk_key", "interstitial_ad_unit", "rewarded_ad_unit"};
    // Every key but the row's own gets its good value, so a reported error can come only from that
    // one field. Values go in unescaped and must hold no quote or backslash.
    std::string json = R"({"ads":{)";
    for (int i = 0; i < 3; ++i)
        json += std::string(i ? "," : "") + "\"" + fields[i] + "\":\"" + (row.field == std::string(fields[i]) ? row.value : good[i]) + "\"";
    json += "}}";
    testutil::TempDir dir;
    std::string path = (dir / "build_settings.json").string();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // Load reads it.
    std::ofstream(path) << json;
    std::vector<std::string> errors;
    svc::BuildSettings b = svc::BuildSettings::Load(path, errors);
    if (!row.problem) {
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(b.adsUsable());
        return;
    }
    // Stops the test here on a wrong count, because the lines below index errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(std::string("\"") + row.field + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(row.problem), std::string::npos) << errors[0];
    EXPECT_FALSE(b.adsUsable());
}

// Each bad row breaks one rule: 85 + 1 characters ending in an underscore has the right length of
// 86 but a wrong character, and 0123456789abcde has 15 digits. The first row is good, at 40 + 1 +
// 45 = 86.
INSTANTIATE_TEST_SUITE_P(
    Rows, AdIdForm,
    ::testing::Values(IdRow{"sdk_key", std::string(40, 'a') + "-" + std::string(45, 'Z'), nullptr},
                      IdRow{"sdk_key", std::string(85, 'a'), "86 characters"},
                      IdRow{"sdk_key", std::string(85, 'a') + "_", "letters, digits and hyphens"},
                      IdRow{"interstitial_ad_unit", "0123456789ABCDEF", "lowercase"},
                      IdRow{"rewarded_ad_unit", "0123456789abcde", "16 hexadecimal digits"},
                      IdRow{"rewarded_ad_unit", "0123456789abcdeg", "0-9 and a-f"}));

}  // namespace
