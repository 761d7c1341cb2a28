#pragma once
// The no-connection popup lives with the other small popups.
#include "game/screens/SmallPopups.h"
