#pragma once
// What the browser build's toolchain (clang 14 with libc++ 13) lacks of C++20, bridged in one place:
// the coroutine header and text <-> floating-point conversions. Where the standard library has them,
// these are the standard ones.
#include <charconv>
#include <string>
#include <string_view>

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::co
#else
#include <experimental/coroutine>
namespace eng::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::co
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

// The forms used where the standard library lacks the floating-point conversions.
namespace compat_detail {

// std::from_chars takes no leading space, no '+' and no hexadecimal prefix; strtod does.
inline bool FromCharsForm(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t') return false;
    return text.find_first_of("xX \t\n\r") == std::string_view::npos;
}

template <class T>
bool Parse(std::string_view text, T& out) {
    if (!FromCharsForm(text)) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const T v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(copy.c_str(), &end)) : static_cast<T>(std::strtod(copy.c_str(), &end));
    if (end != copy.c_str() + copy.size() || (errno == ERANGE && std::isinf(v))) return false;
    out = v;
    return true;
}

// Shortest round-trip digits in scientific form, then fixed or scientific, whichever is shorter
// (fixed on a tie), as std::to_chars without a format does.
template <class T>
std::string Shortest(T v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    char buf[48];
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buf, nullptr)) : static_cast<T>(std::strtod(buf, nullptr));
        if (back == v) break;
    }
    std::string s(buf), sign, mantissa;
    if (s[0] == '-') sign = "-", s.erase(0, 1);
    const std::size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') mantissa += s[i];
    std::string scientific = mantissa.substr(0, 1);
    if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
    const int absExp = exponent < 0 ? -exponent : exponent;
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (absExp < 10 ? "0" : "") + std::to_string(absExp);
    std::string fixed;
    const int n = static_cast<int>(mantissa.size());
    if (exponent < 0) fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    else if (n <= exponent + 1) fixed = mantissa + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    else fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." + mantissa.substr(static_cast<std::size_t>(exponent + 1));
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace compat_detail

#if defined(__cpp_lib_to_chars)
// The whole text as a number in std::from_chars' form; false when it is not one or anything is left over.
inline bool ParseNumber(std::string_view text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}
inline bool ParseNumber(std::string_view text, float& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// The shortest text that reads back as the same number, as std::to_chars writes it: 9 -> "9", 11.5 -> "11.5".
inline std::string ShortestText(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
inline std::string ShortestText(float v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

#else
inline bool ParseNumber(std::string_view text, double& out) { return compat_detail::Parse(text, out); }
inline bool ParseNumber(std::string_view text, float& out) { return compat_detail::Parse(text, out); }
inline std::string ShortestText(double v) { return compat_detail::Shortest(v); }
inline std::string ShortestText(float v) { return compat_detail::Shortest(v); }
#endif

}  // namespace eng
