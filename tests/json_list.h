#pragma once
// Lists of JSON values written in tests as `{a, b}`. Braces around one single JSON value make a list of one
// under GCC but the value itself under clang (the sanitizer build), so helpers taking a list pass it through
// AsList.
#include <utility>

#include <nlohmann/json.hpp>

namespace testutil {

inline nlohmann::json AsList(nlohmann::json v) {
    return v.is_array() ? std::move(v) : nlohmann::json::array({std::move(v)});
}

}  // namespace testutil
