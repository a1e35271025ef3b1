// Texts put into menus, bounded. A menu shows its item texts whole on one row, so a caption of
// a megabyte from a list file would ask for a menu window far wider than any screen; under Wine
// such a menu is never shown at all. Every text that can come from outside goes through here.
//
// The bound is MAX_PATH - 1 bytes: the longest name a directory search returns, and so the
// longest text the program must show whole, since a picked folder or file is named by its item's
// text. Everything read back from a menu (into path, or into the sort's buffers of MAX_PATH bytes)
// then fits as well. A longer text is cut on a character boundary: never between the two bytes
// of a double-byte character.
#include "core/launcher_state.h"
#include "core/menu_text.h"
#include "core/text.h"

static_assert(sizeof launcher.findData.cFileName - 1 == kMenuTextMax, "a name from a directory search is never cut");

int MenuTextLength(const char* text) {
    int length = 0;
    while (length < kMenuTextMax) {
        int step = CharBytes(text + length);
        if (step == 0 || length + step > kMenuTextMax) {
            break;  // the end, or a character across the bound
        }
        length += step;
    }
    return length;
}

// The text is cut for the call by a terminator written at the bound, and the byte there is put
// back afterwards: the system copies the text, and the caller's text (a line of a list file, a
// name in a search record) is left as it was.
BOOL AppendMenuText(HMENU menu, UINT flags, UINT_PTR id, char* text) {
    char* end = text + MenuTextLength(text);
    char kept = *end;
    *end = '\0';
    BOOL done = AppendMenuA(menu, flags, id, text);
    *end = kept;
    return done;
}

BOOL ModifyMenuText(HMENU menu, UINT position, UINT flags, UINT_PTR id, char* text) {
    char* end = text + MenuTextLength(text);
    char kept = *end;
    *end = '\0';
    BOOL done = ModifyMenuA(menu, position, flags, id, text);
    *end = kept;
    return done;
}

int ReadMenuItemText(HMENU menu, UINT position, char* text, int room) {
    if (room < 1) {
        return -1;
    }
    text[0] = '\0';
    int length = GetMenuStringA(menu, position, text, room, MF_BYPOSITION);
    text[room - 1] = '\0';
    return length < room ? length : room - 1;
}

int MenuTextOfName(const char* name, char* text, int room) {
    if (room < 1) {
        return -1;
    }
    int length = 0;
    for (const char* at = name; *at != '\0'; ++at) {
        int width = *at == '&' ? 2 : 1;
        if (length + width > room - 1) {
            return -1;
        }
        text[length++] = *at;
        if (width == 2) {
            text[length++] = '&';
        }
    }
    text[length] = '\0';
    return length;
}

int ReadMenuItemName(HMENU menu, UINT position, char* text, int room) {
    if (room < 1) {
        return -1;
    }
    // Every menu text is bounded to kMenuTextMax bytes, so this reads it whole.
    char shown[kMenuTextMax + 1];
    int shownLength = ReadMenuItemText(menu, position, shown, static_cast<int>(sizeof shown));
    int length = 0;
    for (int i = 0; i < shownLength && length < room - 1; ++i) {
        text[length++] = shown[i];
        // '&' is never the trail byte of a double-byte character (trail bytes start at 0x40).
        if (shown[i] == '&' && shown[i + 1] == '&') {
            ++i;
        }
    }
    text[length] = '\0';
    return length;
}
