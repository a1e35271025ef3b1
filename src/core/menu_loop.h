// One pass of the menu loop up to the dispatch: the tool window, the root menu, the tracking and
// what closed it.
#pragma once

// Returns the dispatch start: the slot the dispatch starts at (kOldestSlot), or kDispatchNothing.
enum : int { kDispatchNothing = -1 };
int RunMenuPass(void);
// The root of a pass, chosen from path and built with its last items; the root menu is
// levelMenus[openLevel] afterwards. RunMenuPass calls it after creating the tool window.
void BuildRootMenu(void);
