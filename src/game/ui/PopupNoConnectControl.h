#pragma once
// The no-connection popup lives with the other small popups.
#include "game/ui/SmallPopups.h"
