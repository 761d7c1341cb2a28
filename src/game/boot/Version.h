#pragma once

namespace game {

// The game's version, as the build gives it (one place: the project's version in CMakeLists.txt).
const char* Version();

}  // namespace game
