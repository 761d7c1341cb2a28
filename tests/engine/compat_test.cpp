/*
 * Compares the fallback number formatting and parsing with the standard library's from_chars and
 * to_chars over lists of edge cases. Formatting must agree to the character. Parsing must accept
 * and refuse the same texts and, for doubles, give the same value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/compat.h"

// The browser build's standard library has no floating-point from_chars/to_chars, so it uses the
// fallback forms; here they are held against the real ones, which this build has.
namespace {

template <class T>
std::string StdShortest(T v) {
    char buf[64];
    // to_chars writes no terminating zero, so the returned pointer is what marks the end of the
    // text.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(Compat, FallbackShortestTextMatchesToChars) {
    const double doubles[] = {0.0, -0.0, 1.0, 9.0, 11.5, 100.0, 1e20, 1e21, 123456789.0, 0.1, 0.0001, 1e-5,
                              -2.75, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, 12345678901234567.0, 0.3,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : doubles) EXPECT_EQ(eng::compat_detail::Shortest(v), StdShortest(v)) << v;
    // Floats need their own pass because the shortest text depends on the type: 0.1f is "0.1" as a
    // float but needs many more digits once widened to double.
    const float floats[] = {0.0f, 9.0f, 11.5f, 0.1f, 50.0f, 12.5f, 1e10f, 1e-7f, 3.4028235e38f, 1.0f / 3.0f,
                            -0.25f, 16777216.0f, 1e-45f, 1000000.0f};
    for (float v : floats) EXPECT_EQ(eng::compat_detail::Shortest(v), StdShortest(v)) << v;
    EXPECT_EQ(eng::compat_detail::Shortest(std::nan("")), "nan");
}

TEST(Compat, FallbackParseAcceptsWhatFromCharsAccepts) {
    const char* texts[] = {"0", "-1.5", "2.5e3", "1e-5", ".5", "5.", "inf", "-nan", "1e400", "", "+1", " 1",
                           "1 ", "0x10", "1e", "abc", "1.5x", "--1", "3,5"};
    for (const char* t : texts) {
        const std::string text = t;
        double expected = -7.0, got = -7.0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        // from_chars stops at the first character it cannot use, so success also requires that
        // nothing is left: "1.5x" reads 1.5 but leaves the x.
        const bool stdOk = ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
        EXPECT_EQ(eng::compat_detail::Parse(text, got), stdOk) << '"' << text << '"';
        // NaN does not equal itself, so "-nan" is checked for acceptance alone.
        if (stdOk && !std::isnan(expected)) {
            EXPECT_EQ(got, expected) << text;
        }
        float f = 0.0f;
        EXPECT_EQ(eng::compat_detail::Parse(text, f), eng::ParseNumber(text, f)) << '"' << text << '"';
    }
}

}  // namespace
