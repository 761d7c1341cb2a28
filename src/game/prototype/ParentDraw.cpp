#include "game/prototype/ParentDraw.h"
