#include "game/controller/ParentDraw.h"
