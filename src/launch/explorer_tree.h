// One pick on a path in Explorer (with Ctrl, the whole tree below it), or its clipboard text
// counted or written.
#pragma once

#include "system_api.h"

// The walk of a pick's folder (with Ctrl, its tree): opened, counted or written, as
// dispatch.walkFlags say.
enum class WalkResult {
    Done,     // the walk went through
    Stopped,  // by Shift (or, writing, by a tree that grew since it was counted)
    Failed,   // an opening brought no new window up
};
WalkResult OpenOrCollect(char* text, char* from);
// Tells the companion program, when there is one, that Explorer is about to be started.
void TellCompanion(void);
enum : UINT { kCompanionMessage = 0x8500, kCompanionWParam = 3 };
