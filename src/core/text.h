// The small steps of text handling that every routine group shares: code-page-932 characters,
// menu item texts read back, the entries a directory search lists for the folder itself.
#pragma once

#include "system_api.h"

// A lead byte of code page 932 takes the next byte with it, so a trail byte 0x5C is never a "\".
inline bool IsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// "." and "..", which a directory search lists in every folder but a drive's root.
inline bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads the text of the item at `position` of `menu` into `text`, which has `room` bytes, always
// terminated: Wine fills the whole buffer without a terminator when it has to cut the text.
// Returns the length read, or -1 when there is no room at all (src/core/menu_text.cpp).
int ReadMenuItemText(HMENU menu, UINT position, char* text, int room);

// A file or folder name as a menu item shows it: every '&' doubled, so that the menu shows the
// name as it is and takes none of its characters for a mnemonic. Writes the text and its
// terminator into `text` (`room` bytes); returns its length, or -1 when the doubled text does not
// fit (then `text` holds nothing usable). A name without '&' is its own text
// (src/core/menu_text.cpp).
int MenuTextOfName(const char* name, char* text, int room);
// The name an item of a folder menu shows, read back from its text ("&&" is one '&'), into `text`
// of `room` bytes, always terminated. Returns its length; a name that does not fit is cut and
// room - 1 returned, as ReadMenuItemText does; -1 when there is no room at all.
int ReadMenuItemName(HMENU menu, UINT position, char* text, int room);
