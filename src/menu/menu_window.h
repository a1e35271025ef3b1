// The window procedure of the tool window that owns the popup menu, and where the highlighted item
// stands.
#pragma once

#include "system_api.h"

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The highlighted item is hotItemId / hotItemFlags / hotLevel; these two tell where it stands: its
// position in levelMenus[hotLevel] (-1 when it is not there), and for an item with a sub-menu the
// level whose next menu it opens (hotLevel, or for a list folder the level of its own folder less
// one).
int HotItemPosition(void);
int HotItemOpeningLevel(void);
// The popup-menu window that shows `menu`, as the system tells it (MN_GETHMENU); null when none
// does.
HWND WindowShowingMenu(HMENU menu);
// Around the tracking: the thread's message filter, through which both menu loops pass their input
// messages, records the button presses (and keeps Ctrl+Enter) for the next idle moment.
void WatchMenuInput(void);
void StopWatchingMenuInput(void);
