// One pick on a path in Explorer (with Ctrl, the whole tree below it), or its clipboard text
// counted or written.
#pragma once

#include "system_api.h"

// 1 done, 0 stopped by Shift, -1 failed.
int OpenOrCollect(char* text, char* from);
// The bytes of a slot text's buffer, terminator included: path, or a queued block after its room.
int SlotTextRoom(const char* text);
// Tells the companion program, when there is one, that Explorer is about to be started.
void TellCompanion(void);
enum : UINT { kCompanionMessage = 0x8500, kCompanionWParam = 3 };
