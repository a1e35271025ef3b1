// Carries out the picks of a pass.
#pragma once

#include "system_api.h"

// Returns TRUE when the menu is to be shown again (the next pass), FALSE when the program ends.
BOOL DispatchPicks(int dispatchStart);
