// The lion mode: the map classes and how each becomes objects.
#include "game/database/TiledBuild.h"

namespace game::tiled {

std::vector<PieceKind> LionPieceKinds() { return {}; }

}  // namespace game::tiled
