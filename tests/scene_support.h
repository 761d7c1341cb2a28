#pragma once
// Making objects from JSON written in a test, and running a scene's frames.
#include <nlohmann/json.hpp>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace testutil {

// The object a template node makes, as if a file named "test" held it.
inline eng::GameObject* Spawn(eng::Scene& s, const nlohmann::json& node) {
    return s.Instantiate(eng::Template::FromJson(node, "test"));
}

inline void Frames(eng::Scene& s, int frames) {
    for (int i = 0; i < frames; ++i) s.Frame();
}

}  // namespace testutil
