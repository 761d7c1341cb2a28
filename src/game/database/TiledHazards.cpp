// Glass, drops and deadly zones: the map classes and how each becomes objects.
#include "game/database/TiledBuild.h"

namespace game::tiled {

std::vector<PieceKind> HazardPieceKinds() { return {}; }

}  // namespace game::tiled
