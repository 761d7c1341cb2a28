// Moving and rotating props: the map classes and how each becomes objects.
#include "game/database/TiledBuild.h"

namespace game::tiled {

std::vector<PieceKind> PropPieceKinds() { return {}; }

}  // namespace game::tiled
