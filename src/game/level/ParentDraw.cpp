#include "game/level/ParentDraw.h"
