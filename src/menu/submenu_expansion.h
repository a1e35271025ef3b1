// Filling a shared sub-menu for the item that opens it, and making path name that item.
#pragma once

#include "system_api.h"

#include "sources/folder_menu.h"

// The item at `position` of the level-`level` menu opens its sub-menu: path is made to name it, and
// the next level's shared menu is emptied and filled with what it names (nothing when the item is
// already the one shown); the item is grayed when nothing could be listed, enabled again when it
// now can be.
void ExpandSubmenu(DWORD position, int level);
// Makes path name the item with a sub-menu at `position` of the level-`level` menu, as its
// expansion does; false when it cannot be named. listMode is set to kListFilesOnly for the files
// item; *itemMenu receives the menu that holds the item.
bool PointPathAtItem(DWORD position, int level, ListMode* listMode, HMENU* itemMenu);
