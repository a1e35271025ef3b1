// Texts put into menus, bounded, and item texts read back from them.
#pragma once

#include "system_api.h"

// Every text from outside (a list caption, a network name) enters a menu through these, bounded to
// kMenuTextMax bytes and cut on a character boundary. `text` must be writable: the byte at the
// bound is replaced for the call and put back.
enum : int { kMenuTextMax = MAX_PATH - 1 };
int MenuTextLength(const char* text);
BOOL AppendMenuText(HMENU menu, UINT flags, UINT_PTR id, char* text);
BOOL ModifyMenuText(HMENU menu, UINT position, UINT flags, UINT_PTR id, char* text);

// Reads the text of the item at `position` of `menu` into `text`, which has `room` bytes, always
// terminated: Wine fills the whole buffer without a terminator when it has to cut the text.
// Returns the length read, or -1 when there is no room at all.
int ReadMenuItemText(HMENU menu, UINT position, char* text, int room);

// A file or folder name as a menu item shows it: every '&' doubled, so that the menu shows the
// name as it is and takes none of its characters for a mnemonic. Writes the text and its
// terminator into `text` (`room` bytes); returns its length, or -1 when the doubled text does not
// fit (then `text` holds nothing usable). A name without '&' is its own text.
int MenuTextOfName(const char* name, char* text, int room);
// The name an item of a folder menu shows, read back from its text ("&&" is one '&'), into `text`
// of `room` bytes, always terminated. Returns its length; a name that does not fit is cut and
// room - 1 returned, as ReadMenuItemText does; -1 when there is no room at all.
int ReadMenuItemName(HMENU menu, UINT position, char* text, int room);
