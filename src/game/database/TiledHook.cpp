// The hook variant: the map classes and how each becomes objects.
#include "game/database/TiledBuild.h"

namespace game::tiled {

std::vector<PieceKind> HookPieceKinds() { return {}; }

}  // namespace game::tiled
