/*
 * Turns a name from text into an enumeration value. Each supported enumeration has a compile-time
 * table of name and value pairs, and ToEnum searches the table of the requested type. An
 * enumeration without a table does not compile, because the general EnumNames is only declared.
 */
#pragma once
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "game/core/GameTypes.h"

namespace game {

// The names of an enumeration's values, in the order of their numbers.
template <class T>
struct EnumNames;

// A value added to the enumeration needs a row here and a larger array size; without the row
// ToEnum throws for its name.
template <>
struct EnumNames<ETypeLevel> {
    static constexpr std::array<std::pair<std::string_view, ETypeLevel>, 5> values{{{"NORMAL", ETypeLevel::NORMAL},
        {"NIGHTMARE", ETypeLevel::NIGHTMARE}, {"BEEQUEEN", ETypeLevel::BEEQUEEN}, {"BONUS", ETypeLevel::BONUS},
        {"LION", ETypeLevel::LION}}};
};

template <>
struct EnumNames<ETypeSkin> {
    static constexpr std::array<std::pair<std::string_view, ETypeSkin>, 2> values{
        {{"CHARACTER", ETypeSkin::CHARACTER}, {"LINE", ETypeSkin::LINE}}};
};

template <>
struct EnumNames<EConditionUnlock> {
    static constexpr std::array<std::pair<std::string_view, EConditionUnlock>, 3> values{{{"COIN", EConditionUnlock::COIN},
        {"ADS", EConditionUnlock::ADS}, {"LOGGINREWARD", EConditionUnlock::LOGGINREWARD}}};
};

class Utils {
public:
    // The value of T named `value`, letter case ignored; throws std::invalid_argument for a name T lacks.
    template <class T>
    static T ToEnum(const std::string& value) {
        // Tried in table order, so "coin" finds COIN on the first row of the unlock conditions.
        for (const auto& [name, v] : EnumNames<T>::values)
            if (SameLetters(name, value)) return v;
        throw std::invalid_argument("'" + value + "' is not a value of the enumeration");
    }

private:
    static bool SameLetters(std::string_view a, std::string_view b) {
        // Equal lengths are required first, which also keeps b[i] in range below.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Folds only A to Z, whatever the locale: 'C' - 'A' + 'a' gives 'c', and other
            // characters must match exactly.
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            if (lower(a[i]) != lower(b[i])) return false;
        }
        return true;
    }
};

}  // namespace game
