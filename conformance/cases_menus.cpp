// Popup menus as the launcher builds them: items appended with the flags it uses, sub-menus
// shared by several items, texts exchanged in place by position, items removed without their
// sub-menus, check marks and the enabled state, and the menus destroyed deepest first.
#include <cstring>
#include <string>

#include "check.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "menus";
constexpr UINT kNoItem = 0xFFFFFFFFu;  // GetMenuState and CheckMenuItem for an item that does not exist

// A sub-menu with `items` plain items, so that a parent's GetMenuState (whose high byte counts
// the sub-menu's items) tells which sub-menu an item opens.
HMENU SubMenuWith(int items) {
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < items; ++i) {
        AppendMenuA(menu, MF_STRING, 0x7000 + i, "sub item");
    }
    return menu;
}

std::string MenuText(HMENU menu, UINT item, UINT flags) {
    char text[300];
    std::memset(text, '~', sizeof text);
    int n = GetMenuStringA(menu, item, text, sizeof text, flags);
    if (n < 0 || n >= static_cast<int>(sizeof text)) {
        return "<bad length>";
    }
    if (text[n] != '\0') {
        return "<no terminator at the returned length>";
    }
    return std::string(text, n);
}

UINT State(HMENU menu, UINT position) { return GetMenuState(menu, position, MF_BYPOSITION); }

// AppendMenuA with each flag the launcher passes, read back by position.
void AppendFlags() {
    struct Row {
        const char* name;
        UINT flags;
        int subItems;  // > 0: MF_POPUP with a sub-menu of that many items
        const char* text;
        UINT state;  // GetMenuState by position
        const char* readBack;
    };
    const Row rows[] = {
        {"plain string item", MF_STRING, 0, "Plain", 0, "Plain"},
        {"MF_DISABLED (file items)", MF_DISABLED, 0, "File.txt", MF_DISABLED, "File.txt"},
        {"MF_GRAYED (empty list)", MF_GRAYED, 0, "Empty", MF_GRAYED, "Empty"},
        // A separator reads back disabled and grayed as well.
        {"MF_SEPARATOR without text", MF_SEPARATOR, 0, nullptr, MF_SEPARATOR | MF_DISABLED | MF_GRAYED, ""},
        {"MF_MENUBARBREAK", MF_MENUBARBREAK, 0, "Column", MF_MENUBARBREAK, "Column"},
        {"MF_DISABLED | MF_MENUBARBREAK", MF_DISABLED | MF_MENUBARBREAK, 0, "Both", MF_DISABLED | MF_MENUBARBREAK,
         "Both"},
        {"MF_POPUP (folder items)", MF_POPUP, 3, "Folder", (3 << 8) | MF_POPUP, "Folder"},
        {"MF_POPUP | MF_GRAYED (unreadable drive)", MF_POPUP | MF_GRAYED, 2, "(X) drive",
         (2 << 8) | MF_POPUP | MF_GRAYED, "(X) drive"},
        {"MF_POPUP | MF_MENUBARBREAK", MF_POPUP | MF_MENUBARBREAK, 1, "Last", (1 << 8) | MF_POPUP | MF_MENUBARBREAK,
         "Last"},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("AppendMenuA ") + row.name);
        HMENU menu = CreatePopupMenu();
        HMENU sub = row.subItems > 0 ? SubMenuWith(row.subItems) : nullptr;
        UINT_PTR id = sub ? reinterpret_cast<UINT_PTR>(sub) : 0x8600;
        CONF_CHECK(AppendMenuA(menu, row.flags, id, row.text) != FALSE);
        CONF_CHECK_INT(GetMenuItemCount(menu), 1);
        CONF_CHECK_INT(State(menu, 0), row.state);
        CONF_CHECK_BYTES(MenuText(menu, 0, MF_BYPOSITION), row.readBack);
        if (sub) {
            CONF_CHECK_INT(GetMenuItemCount(sub), row.subItems);
        }
        CONF_CHECK(DestroyMenu(menu) != FALSE);
    }
}

// The launcher attaches one shared level menu to every folder item of a level.
void SharedSubMenu() {
    Case c(kFamily, "MF_POPUP items sharing one sub-menu");
    HMENU menu = CreatePopupMenu();
    HMENU sub = SubMenuWith(2);
    CONF_CHECK(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "First") != FALSE);
    CONF_CHECK(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Second") != FALSE);
    CONF_CHECK_INT(State(menu, 0), (2 << 8) | MF_POPUP);
    CONF_CHECK_INT(State(menu, 1), (2 << 8) | MF_POPUP);
    // Refilled in place, the shared menu is seen through both items.
    AppendMenuA(sub, MF_STRING, 0x7100, "added");
    CONF_CHECK_INT(State(menu, 0), (3 << 8) | MF_POPUP);
    CONF_CHECK_INT(State(menu, 1), (3 << 8) | MF_POPUP);
    CONF_CHECK(DestroyMenu(menu) != FALSE);
    CONF_CHECK_INT(GetMenuItemCount(sub), -1);
}

// ModifyMenuA by position, as the sorting of entries exchanges texts and sets column breaks.
void ModifyByPosition() {
    struct Row {
        const char* name;
        bool popup;        // the item opens a sub-menu of 2 items
        UINT modifyFlags;  // MF_BYPOSITION is added
        bool passSubMenu;  // the new id is the item's own sub-menu
        UINT state;        // GetMenuState afterwards
    };
    const Row rows[] = {
        {"command item: text, id and state", false, MF_DISABLED | MF_MENUBARBREAK, false,
         MF_DISABLED | MF_MENUBARBREAK},
        {"command item: break taken away", false, MF_DISABLED, false, MF_DISABLED},
        {"popup item without MF_POPUP keeps its sub-menu", true, MF_MENUBARBREAK, false,
         (2 << 8) | MF_POPUP | MF_MENUBARBREAK},
        {"popup item with MF_POPUP and its own sub-menu", true, MF_POPUP | MF_MENUBARBREAK, true,
         (2 << 8) | MF_POPUP | MF_MENUBARBREAK},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("ModifyMenuA ") + row.name);
        HMENU menu = CreatePopupMenu();
        HMENU sub = row.popup ? SubMenuWith(2) : nullptr;
        if (row.popup) {
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "old text");
        } else {
            AppendMenuA(menu, MF_DISABLED | MF_MENUBARBREAK, 0x8600, "old text");
        }
        AppendMenuA(menu, MF_STRING, 0x8601, "neighbour");
        UINT_PTR id = row.passSubMenu ? reinterpret_cast<UINT_PTR>(sub) : 0x8700;
        CONF_CHECK(ModifyMenuA(menu, 0, MF_BYPOSITION | row.modifyFlags, id, "new text") != FALSE);
        CONF_CHECK_INT(GetMenuItemCount(menu), 2);
        CONF_CHECK_INT(State(menu, 0), row.state);
        CONF_CHECK_BYTES(MenuText(menu, 0, MF_BYPOSITION), "new text");
        CONF_CHECK_BYTES(MenuText(menu, 1, MF_BYPOSITION), "neighbour");
        if (row.popup) {
            CONF_CHECK_INT(GetMenuItemCount(sub), 2);  // not destroyed
        } else {
            // The id set is the one a pick of the item looks up by command.
            CONF_CHECK_BYTES(MenuText(menu, 0x8700, MF_BYCOMMAND), "new text");
            CONF_CHECK_INT(GetMenuStringA(menu, 0x8600, nullptr, 0, MF_BYCOMMAND), 0);
        }
        CONF_CHECK(DestroyMenu(menu) != FALSE);
    }
}

// The id ModifyMenuA gives an item that keeps its sub-menu.
void ModifyPopupId() {
    Case c(kFamily, "ModifyMenuA id of a popup item modified without MF_POPUP");
    c.KnownDifference(Side::Standin,
                      "the stand-in finds an item that opens a sub-menu by position only, Wine by the id "
                      "ModifyMenuA gave it too; the launcher looks such items up by position only");
    HMENU menu = CreatePopupMenu();
    HMENU sub = SubMenuWith(1);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "old text");
    CONF_CHECK(ModifyMenuA(menu, 0, MF_BYPOSITION, 0x8700, "new text") != FALSE);
    CONF_CHECK_INT(GetMenuStringA(menu, 0x8700, nullptr, 0, MF_BYCOMMAND), 8);
    CONF_CHECK_INT(GetMenuState(menu, 0x8700, MF_BYCOMMAND), (1 << 8) | MF_POPUP);
    CONF_CHECK(DestroyMenu(menu) != FALSE);
}

// By command the search takes the items in order and looks into each sub-menu on its way, so a
// command in an earlier item's sub-menu is found before the same command further down.
void ByCommandOrder() {
    Case c(kFamily, "MF_BYCOMMAND looks into sub-menus on the way, depth first");
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_DISABLED, 0x8603, "deep");
    AppendMenuA(menu, MF_DISABLED, 0x8601, "first");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Folder");
    AppendMenuA(menu, MF_DISABLED, 0x8603, "near");
    CONF_CHECK_BYTES(MenuText(menu, 0x8603, MF_BYCOMMAND), "deep");
    CONF_CHECK_BYTES(MenuText(sub, 0x8603, MF_BYCOMMAND), "deep");
    CONF_CHECK_BYTES(MenuText(menu, 0x8601, MF_BYCOMMAND), "first");
    // CheckMenuItem by command marks the item found the same way.
    CONF_CHECK_INT(CheckMenuItem(menu, 0x8603, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    CONF_CHECK_INT(GetMenuState(sub, 0, MF_BYPOSITION), MF_DISABLED | MF_CHECKED);
    CONF_CHECK_INT(GetMenuState(menu, 2, MF_BYPOSITION), MF_DISABLED);
    CONF_CHECK(DestroyMenu(menu) != FALSE);
}

// What a pick asks of the item it is for: its id and its sub-menu by position (never searched into
// the sub-menus), and, outside the menu loop, no item under any point and none highlighted.
void ItemsByPosition() {
    Case c(kFamily, "GetMenuItemID, GetSubMenu, MenuItemFromPoint and MF_HILITE outside the menu loop");
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_DISABLED, 0x8601, "deep");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Folder");
    AppendMenuA(menu, MF_DISABLED, 0x8601, "near");
    AppendMenuA(menu, MF_SEPARATOR, 0x8301, nullptr);
    CONF_CHECK_INT(GetMenuItemID(menu, 0), kNoItem);  // an item with a sub-menu has no command id
    CONF_CHECK_INT(GetMenuItemID(menu, 1), 0x8601);
    CONF_CHECK_INT(GetMenuItemID(menu, 3), kNoItem);  // past the last item
    CONF_CHECK(GetSubMenu(menu, 0) == sub);
    CONF_CHECK(GetSubMenu(menu, 1) == nullptr);
    CONF_CHECK(GetSubMenu(menu, 3) == nullptr);
    POINT point = {10, 10};
    CONF_CHECK_INT(MenuItemFromPoint(nullptr, menu, point), -1);  // the menu is not shown
    CONF_CHECK_INT(GetMenuState(menu, 1, MF_BYPOSITION) & MF_HILITE, 0);
    CONF_CHECK(DestroyMenu(menu) != FALSE);
}

// Emptying a level's shared menu before it is refilled leaves the menus it opens alive.
void RemoveKeepsSubMenu() {
    Case c(kFamily, "RemoveMenu by position keeps the removed item's sub-menu");
    HMENU menu = CreatePopupMenu();
    HMENU sub = SubMenuWith(1);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Folder");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Folder 2");
    AppendMenuA(menu, MF_DISABLED, 0x8600, "File");
    CONF_CHECK(RemoveMenu(menu, 1, MF_BYPOSITION) != FALSE);
    CONF_CHECK_INT(GetMenuItemCount(menu), 2);
    CONF_CHECK_BYTES(MenuText(menu, 1, MF_BYPOSITION), "File");
    // From the last position down to 0, as the launcher empties a menu.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        CONF_CHECK(RemoveMenu(menu, i, MF_BYPOSITION) != FALSE);
    }
    CONF_CHECK_INT(GetMenuItemCount(menu), 0);
    CONF_CHECK_INT(GetMenuItemCount(sub), 1);
    CONF_CHECK(AppendMenuA(sub, MF_STRING, 0x7100, "still usable") != FALSE);
    CONF_CHECK_INT(GetMenuItemCount(sub), 2);
    CONF_CHECK(RemoveMenu(menu, 0, MF_BYPOSITION) == FALSE);  // nothing left to remove
    CONF_CHECK(DestroyMenu(menu) != FALSE);
    CONF_CHECK_INT(GetMenuItemCount(sub), 2);  // it was no longer attached
    CONF_CHECK(DestroyMenu(sub) != FALSE);
}

// GetMenuStringA's result and what it leaves in the buffer, for sizes around the text's length.
void MenuStrings() {
    const char* kAscii = "Sentinel";                 // 8 bytes
    const char* kKana = "\x82\xA0\x82\xA2\x82\xA4";  // "あいう": 6 bytes, 3 characters
    const char* kTrail = "\x95\x5C\x8E\xA6";         // "表示": a trail byte 0x5C
    struct Row {
        const char* name;
        const char* text;
        UINT item;  // position 0 holds the text, id 0x8600
        UINT flags;
        int maxCount;
        bool nullBuffer;
        int result;
        const char* buffer;  // what the buffer holds afterwards; null: not looked at
        bool cut = false;    // the text does not fit
    };
    const Row rows[] = {
        {"room to spare", kAscii, 0, MF_BYPOSITION, 64, false, 8, "Sentinel"},
        {"room for the text and its terminator", kAscii, 0, MF_BYPOSITION, 9, false, 8, "Sentinel"},
        {"one byte short: cut, terminated", kAscii, 0, MF_BYPOSITION, 8, false, 7, "Sentine", true},
        {"room for the terminator only", kAscii, 0, MF_BYPOSITION, 1, false, 0, "", true},
        {"null buffer gives the length", kAscii, 0, MF_BYPOSITION, 0, true, 8, nullptr},
        {"by command", kAscii, 0x8600, MF_BYCOMMAND, 64, false, 8, "Sentinel"},
        {"double-byte text whole", kKana, 0, MF_BYPOSITION, 7, false, 6, kKana},
        {"double-byte text cut after a whole character", kKana, 0, MF_BYPOSITION, 5, false, 4, "\x82\xA0\x82\xA2",
         true},
        {"double-byte text cut inside a character drops it", kKana, 0, MF_BYPOSITION, 4, false, 2, "\x82\xA0", true},
        {"trail byte 0x5C kept", kTrail, 0, MF_BYPOSITION, 64, false, 4, kTrail},
        {"position past the end", kAscii, 1, MF_BYPOSITION, 64, false, 0, nullptr},
        {"unknown command", kAscii, 0x8601, MF_BYCOMMAND, 64, false, 0, nullptr},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("GetMenuStringA ") + row.name);
        if (row.cut) {
            c.KnownDifference(Side::Wine,
                              "Wine 8 fills all maxCount bytes with the whole characters that fit, adds no "
                              "terminator and returns maxCount - 1 (Windows documents the terminator); a "
                              "caller that may cut a text must terminate it itself");
        }
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_DISABLED, 0x8600, row.text);
        char buffer[80];
        std::memset(buffer, '~', sizeof buffer);
        int result = GetMenuStringA(menu, row.item, row.nullBuffer ? nullptr : buffer, row.maxCount, row.flags);
        CONF_CHECK_INT(result, row.result);
        if (row.buffer != nullptr) {
            CONF_CHECK_BYTES(std::string(buffer, strnlen(buffer, sizeof buffer)), row.buffer);
        }
        // Nothing is written past the terminator's place.
        size_t end = row.maxCount > 0 && !row.nullBuffer ? static_cast<size_t>(row.maxCount) : 0;
        CONF_CHECK_BYTES(std::string(buffer + end, 8), "~~~~~~~~");
        DestroyMenu(menu);
    }
    {
        Case c(kFamily, "GetMenuStringA of a separator");
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_SEPARATOR, 0x8602, nullptr);
        char buffer[16];
        std::memset(buffer, '~', sizeof buffer);
        CONF_CHECK_INT(GetMenuStringA(menu, 0, buffer, sizeof buffer, MF_BYPOSITION), 0);
        DestroyMenu(menu);
    }
}

// CheckMenuItem's result (the previous check state, or -1) and the state it leaves.
void CheckMarks() {
    struct Row {
        const char* name;
        UINT appendFlags;  // the item at position 0; MF_POPUP attaches a sub-menu of 1 item
        bool checkFirst;   // checked once before the call under test
        UINT item, how;    // the call under test: item and flags
        DWORD result;
        UINT state;
    };
    const Row rows[] = {
        {"check a command item by command", MF_STRING, false, 0x8600, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED,
         MF_CHECKED},
        {"check a checked item again", MF_STRING, true, 0x8600, MF_BYCOMMAND | MF_CHECKED, MF_CHECKED, MF_CHECKED},
        {"uncheck a checked item", MF_STRING, true, 0x8600, MF_BYCOMMAND | MF_UNCHECKED, MF_CHECKED, 0},
        {"check a disabled file item", MF_DISABLED, false, 0x8600, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED,
         MF_DISABLED | MF_CHECKED},
        {"check a popup item by position", MF_POPUP, false, 0, MF_BYPOSITION | MF_CHECKED, MF_UNCHECKED,
         (1 << 8) | MF_POPUP | MF_CHECKED},
        {"check a missing command", MF_STRING, false, 0x8700, MF_BYCOMMAND | MF_CHECKED, kNoItem, 0},
        {"check a missing position", MF_STRING, false, 5, MF_BYPOSITION | MF_CHECKED, kNoItem, 0},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("CheckMenuItem ") + row.name);
        HMENU menu = CreatePopupMenu();
        UINT_PTR id = (row.appendFlags & MF_POPUP) ? reinterpret_cast<UINT_PTR>(SubMenuWith(1)) : 0x8600;
        AppendMenuA(menu, row.appendFlags, id, "Item");
        if (row.checkFirst) {
            CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED);
        }
        CONF_CHECK_INT(CheckMenuItem(menu, row.item, row.how), row.result);
        CONF_CHECK_INT(State(menu, 0), row.state);
        DestroyMenu(menu);
    }
}

// EnableMenuItem's result (the previous MF_GRAYED / MF_DISABLED bits, or -1) and the state.
void EnabledState() {
    struct Row {
        const char* name;
        UINT appendFlags;
        UINT item, how;
        int result;
        UINT state;
    };
    const Row rows[] = {
        {"gray an enabled popup item by position", MF_POPUP, 0, MF_BYPOSITION | MF_GRAYED, MF_ENABLED,
         (1 << 8) | MF_POPUP | MF_GRAYED},
        {"enable a grayed popup item by position", MF_POPUP | MF_GRAYED, 0, MF_BYPOSITION | MF_ENABLED, MF_GRAYED,
         (1 << 8) | MF_POPUP},
        {"gray a grayed item", MF_GRAYED, 0, MF_BYPOSITION | MF_GRAYED, MF_GRAYED, MF_GRAYED},
        {"gray a disabled item", MF_DISABLED, 0x8600, MF_BYCOMMAND | MF_GRAYED, MF_DISABLED, MF_GRAYED},
        {"enable a disabled item", MF_DISABLED, 0x8600, MF_BYCOMMAND | MF_ENABLED, MF_DISABLED, 0},
        {"a missing position", MF_STRING, 3, MF_BYPOSITION | MF_GRAYED, -1, 0},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("EnableMenuItem ") + row.name);
        HMENU menu = CreatePopupMenu();
        UINT_PTR id = (row.appendFlags & MF_POPUP) ? reinterpret_cast<UINT_PTR>(SubMenuWith(1)) : 0x8600;
        AppendMenuA(menu, row.appendFlags, id, "Item");
        CONF_CHECK_INT(EnableMenuItem(menu, row.item, row.how), row.result);
        CONF_CHECK_INT(State(menu, 0), row.state);
        DestroyMenu(menu);
    }
}

void ItemCount() {
    Case c(kFamily, "GetMenuItemCount of an empty, a filled and a destroyed menu");
    HMENU menu = CreatePopupMenu();
    CONF_CHECK_INT(GetMenuItemCount(menu), 0);
    AppendMenuA(menu, MF_STRING, 1, "a");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_DISABLED, 2, "b");
    CONF_CHECK_INT(GetMenuItemCount(menu), 3);
    CONF_CHECK(DestroyMenu(menu) != FALSE);
    CONF_CHECK_INT(GetMenuItemCount(menu), -1);
}

// DestroyMenu takes the attached sub-menus with it; the launcher destroys its level menus from
// the deepest up, so a parent often refers to sub-menus that are already gone.
void Destroy() {
    {
        Case c(kFamily, "DestroyMenu destroys the attached sub-menus");
        HMENU menu = CreatePopupMenu();
        HMENU sub = SubMenuWith(1);
        HMENU subSub = SubMenuWith(1);
        AppendMenuA(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(subSub), "deeper");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Folder");
        CONF_CHECK(DestroyMenu(menu) != FALSE);
        CONF_CHECK_INT(GetMenuItemCount(menu), -1);
        CONF_CHECK_INT(GetMenuItemCount(sub), -1);
        CONF_CHECK_INT(GetMenuItemCount(subSub), -1);
    }
    {
        Case c(kFamily, "DestroyMenu deepest first, then the parents");
        HMENU levels[3];
        for (HMENU& level : levels) {
            level = CreatePopupMenu();
        }
        for (int i = 0; i < 2; ++i) {
            AppendMenuA(levels[i], MF_POPUP, reinterpret_cast<UINT_PTR>(levels[i + 1]), "one");
            AppendMenuA(levels[i], MF_POPUP, reinterpret_cast<UINT_PTR>(levels[i + 1]), "two");
        }
        for (int i = 2; i >= 0; --i) {
            CONF_CHECK(DestroyMenu(levels[i]) != FALSE);
        }
        for (HMENU level : levels) {
            CONF_CHECK_INT(GetMenuItemCount(level), -1);
        }
    }
    {
        Case c(kFamily, "DestroyMenu of a destroyed menu fails");
        HMENU menu = CreatePopupMenu();
        CONF_CHECK(DestroyMenu(menu) != FALSE);
        CONF_CHECK(DestroyMenu(menu) == FALSE);
    }
}

// The screen a popup point is kept on: with one monitor the virtual screen is the primary screen.
// A menu item text of the longest length the launcher gives, read back whole.
void ScreenAndLongestText() {
    {
        Case c(kFamily, "the virtual screen of one monitor is the primary screen");
        CONF_CHECK_INT(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
        CONF_CHECK_INT(GetSystemMetrics(SM_YVIRTUALSCREEN), 0);
        CONF_CHECK_INT(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN));
        CONF_CHECK_INT(GetSystemMetrics(SM_CYVIRTUALSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    {
        Case c(kFamily, "an item text of 259 bytes ending in a double-byte character is kept whole");
        std::string text(257, 'a');
        text += "\x95\x5C";
        HMENU menu = CreatePopupMenu();
        CONF_CHECK(AppendMenuA(menu, MF_DISABLED, 0x8600, text.c_str()) != FALSE);
        CONF_CHECK_BYTES(MenuText(menu, 0, MF_BYPOSITION), text);
        DestroyMenu(menu);
    }
}

}  // namespace

void RunMenuCases() {
    BeginFamily(kFamily);
    AppendFlags();
    SharedSubMenu();
    ModifyByPosition();
    ModifyPopupId();
    ByCommandOrder();
    ItemsByPosition();
    RemoveKeepsSubMenu();
    MenuStrings();
    CheckMarks();
    EnabledState();
    ItemCount();
    Destroy();
    ScreenAndLongestText();
    EndFamily();
}

}  // namespace conformance
