// The stand-in's popup menus: creation, items, check and enabled states, item texts, destruction,
// and the plain-data view that tests read back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui_internal.h"

namespace standin {
namespace {

using ui::Item;

constexpr UINT kMfBitmap = 0x00000004;
constexpr UINT kMfOwnerDraw = 0x00000100;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;
constexpr UINT kItemFlags = MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK |
                            MF_MENUBARBREAK;

struct Menu {
    std::vector<Item> items;
    bool alive = true;
    int number;  // 1 for the first menu created since the reset, 2 for the next...
};

// Handles are never reused, so a destroyed menu's handle stays invalid.
uintptr_t nextMenuHandle = 0x200000;
int nextMenuNumber = 1;
std::map<uintptr_t, Menu> menus;
size_t longestText = 0;  // of every text an item was given since the reset

Menu* Find(HMENU handle) {
    auto found = menus.find(reinterpret_cast<uintptr_t>(handle));
    if (found == menus.end() || !found->second.alive) {
        return nullptr;
    }
    return &found->second;
}

HMENU HandleOf(const Menu* menu) {
    for (const auto& entry : menus) {
        if (&entry.second == menu) {
            return reinterpret_cast<HMENU>(entry.first);
        }
    }
    return nullptr;
}

struct Located {
    Menu* menu = nullptr;
    size_t position = 0;
    Item* item() const { return &menu->items[position]; }
};

// By command the search goes through the items in order and into every sub-menu on the way, as the
// system's does; only command items (and separators) are found by their id, since an item that opens
// a sub-menu has no command id of its own.
bool FindByCommand(Menu* menu, UINT id, std::set<Menu*>& visited, Located* out) {
    if (!visited.insert(menu).second) {
        return false;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        Item& item = menu->items[i];
        if (item.flags & MF_POPUP) {
            Menu* sub = Find(item.subMenu);
            if (sub != nullptr && FindByCommand(sub, id, visited, out)) {
                return true;
            }
        } else if (static_cast<UINT>(item.id) == id) {
            *out = Located{menu, i};
            return true;
        }
    }
    return false;
}

bool Locate(HMENU handle, UINT item, UINT flags, Located* out) {
    Menu* menu = Find(handle);
    if (menu == nullptr) {
        SetLastError(ui::kErrorInvalidMenuHandle);
        return false;
    }
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) {
            SetLastError(ui::kErrorMenuItemNotFound);
            return false;
        }
        *out = Located{menu, item};
        return true;
    }
    std::set<Menu*> visited;
    if (!FindByCommand(menu, item, visited, out)) {
        SetLastError(ui::kErrorMenuItemNotFound);
        return false;
    }
    return true;
}

// Builds an item from AppendMenuA's or ModifyMenuA's arguments; false for what the stand-in does
// not support (bitmaps, owner-drawn items) or an invalid sub-menu.
bool MakeItem(UINT flags, UINT_PTR idNewItem, LPCSTR newItem, Item* out) {
    if (flags & (kMfBitmap | kMfOwnerDraw)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    Item item;
    item.flags = flags & kItemFlags;
    if (flags & MF_POPUP) {
        item.subMenu = reinterpret_cast<HMENU>(idNewItem);
        if (Find(item.subMenu) == nullptr) {
            SetLastError(ui::kErrorInvalidMenuHandle);
            return false;
        }
        item.flags &= ~MF_SEPARATOR;
    } else {
        item.id = idNewItem;
    }
    if (!(item.flags & MF_SEPARATOR) && newItem != nullptr) {
        item.text = newItem;
        longestText = std::max(longestText, item.text.size());
    }
    *out = item;
    return true;
}

void DestroyTree(Menu* menu) {
    if (!menu->alive) {
        return;
    }
    menu->alive = false;  // first, so that a menu reachable from itself ends the recursion
    for (Item& item : menu->items) {
        if (item.flags & MF_POPUP) {
            Menu* sub = Find(item.subMenu);
            if (sub != nullptr) {
                DestroyTree(sub);
            }
        }
    }
}

std::string FlagWords(UINT flags) {
    std::string words;
    if (flags & MF_GRAYED) {
        words += " grayed";
    }
    if (flags & MF_DISABLED) {
        words += " disabled";
    }
    if (flags & MF_CHECKED) {
        words += " checked";
    }
    if (flags & MF_MENUBREAK) {
        words += " break";
    }
    if (flags & MF_MENUBARBREAK) {
        words += " barbreak";
    }
    return words;
}

}  // namespace

namespace ui {

bool cutsLikeWine = false;

void ResetMenus() {
    cutsLikeWine = false;
    nextMenuHandle = 0x200000;
    nextMenuNumber = 1;
    menus.clear();
    longestText = 0;
}

}  // namespace ui

size_t LongestMenuText() { return longestText; }

namespace ui {

std::vector<Item>* MenuItemsOf(HMENU menu) {
    Menu* found = Find(menu);
    return found != nullptr ? &found->items : nullptr;
}

}  // namespace ui

std::vector<MenuItemView> MenuItems(HMENU handle) {
    std::vector<MenuItemView> views;
    Menu* menu = Find(handle);
    if (menu == nullptr) {
        return views;
    }
    for (const Item& item : menu->items) {
        views.push_back(MenuItemView{item.text, item.flags, item.id, item.subMenu, (item.flags & MF_CHECKED) != 0});
    }
    return views;
}

std::string DescribeMenu(HMENU handle) {
    Menu* menu = Find(handle);
    if (menu == nullptr) {
        return "(invalid menu)\n";
    }
    std::string out;
    char number[48];
    for (const Item& item : menu->items) {
        if (item.flags & MF_SEPARATOR) {
            out += "----";
        } else {
            out += "\"" + item.text + "\"";
        }
        if (item.flags & MF_POPUP) {
            auto sub = menus.find(reinterpret_cast<uintptr_t>(item.subMenu));
            std::snprintf(number, sizeof number, " sub=%d", sub != menus.end() ? sub->second.number : 0);
        } else {
            std::snprintf(number, sizeof number, " id=0x%llx", static_cast<unsigned long long>(item.id));
        }
        out += number;
        out += FlagWords(item.flags);
        out += "\n";
    }
    return out;
}

void CutMenuTextsLikeWine(bool on) { ui::cutsLikeWine = on; }

int LiveMenuCount() {
    int count = 0;
    for (const auto& [handle, menu] : menus) {
        if (menu.alive) {
            ++count;
        }
    }
    return count;
}

bool IsMenuAlive(HMENU menu) { return Find(menu) != nullptr; }

int MenuNumber(HMENU handle) {
    auto found = menus.find(reinterpret_cast<uintptr_t>(handle));
    return found != menus.end() ? found->second.number : 0;
}

}  // namespace standin

using namespace standin;

// Checked through the conformance families "menus", "menu loop", whose cases call it.
HMENU WINAPI CreatePopupMenu(void) {
    HMENU handle = reinterpret_cast<HMENU>(nextMenuHandle);
    nextMenuHandle += 0x10;
    Menu menu;
    menu.number = nextMenuNumber++;
    menus.emplace(reinterpret_cast<uintptr_t>(handle), std::move(menu));
    return handle;
}

// Checked by the conformance cases "AppendMenuA ..." (family "menus").
BOOL WINAPI AppendMenuA(HMENU handle, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    Menu* menu = Find(handle);
    if (menu == nullptr) {
        SetLastError(ui::kErrorInvalidMenuHandle);
        return FALSE;
    }
    Item item;
    if (!MakeItem(flags, idNewItem, newItem, &item)) {
        return FALSE;
    }
    menu->items.push_back(item);
    return TRUE;
}

// Checked by the conformance cases "ModifyMenuA ..." (family "menus").
BOOL WINAPI ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    Located place;
    if (!Locate(handle, position, flags, &place)) {
        return FALSE;
    }
    Item* old = place.item();
    Item item;
    if (flags & MF_POPUP) {
        if (!MakeItem(flags, idNewItem, newItem, &item)) {
            return FALSE;
        }
        // The sub-menu that the item opened until now is destroyed when another one replaces it.
        if ((old->flags & MF_POPUP) && old->subMenu != item.subMenu) {
            Menu* replaced = Find(old->subMenu);
            if (replaced != nullptr) {
                DestroyTree(replaced);
            }
        }
    } else {
        if (!MakeItem(flags, idNewItem, newItem, &item)) {
            return FALSE;
        }
        // Without MF_POPUP an item that opens a sub-menu keeps it (the system changes the text, id,
        // state and breaks only).
        if (old->flags & MF_POPUP) {
            item.flags = (item.flags & ~MF_SEPARATOR) | MF_POPUP;
            item.subMenu = old->subMenu;
        }
    }
    *place.item() = item;
    return TRUE;
}

// Checked by the conformance cases "RemoveMenu ..." (family "menus").
BOOL WINAPI RemoveMenu(HMENU handle, UINT position, UINT flags) {
    Located place;
    if (!Locate(handle, position, flags, &place)) {
        return FALSE;
    }
    // The sub-menu of a removed item is not destroyed: the caller still owns it.
    place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.position));
    return TRUE;
}

// Checked by the conformance cases "CheckMenuItem ..." (family "menus").
DWORD WINAPI CheckMenuItem(HMENU handle, UINT idCheckItem, UINT check) {
    Located place;
    if (!Locate(handle, idCheckItem, check, &place)) {
        return static_cast<DWORD>(-1);
    }
    Item* item = place.item();
    DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

// Checked by the conformance cases "EnableMenuItem ..." (family "menus").
BOOL WINAPI EnableMenuItem(HMENU handle, UINT idEnableItem, UINT enable) {
    Located place;
    if (!Locate(handle, idEnableItem, enable, &place)) {
        return -1;
    }
    Item* item = place.item();
    BOOL previous = static_cast<BOOL>(item->flags & (MF_GRAYED | MF_DISABLED));
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

// Checked by the conformance cases "GetMenuItemCount ..." (family "menus").
int WINAPI GetMenuItemCount(HMENU handle) {
    Menu* menu = Find(handle);
    if (menu == nullptr) {
        SetLastError(ui::kErrorInvalidMenuHandle);
        return -1;
    }
    return static_cast<int>(menu->items.size());
}

// A code-page-932 double-byte character that would not fit whole is dropped, as the real function,
// converting from its wide text, drops it; the text is always terminated (Wine 8 leaves a cut text
// without its terminator, Windows documents the terminator).
// Checked by the conformance cases "GetMenuStringA ..." (family "menus").
int WINAPI GetMenuStringA(HMENU handle, UINT idItem, LPSTR text, int maxCount, UINT flags) {
    Located place;
    if (!Locate(handle, idItem, flags, &place)) {
        return 0;
    }
    const std::string& itemText = place.item()->text;
    int length = static_cast<int>(itemText.size());
    if (text == nullptr || maxCount <= 0) {
        return length;
    }
    if (ui::cutsLikeWine && length >= maxCount) {
        // Wine 8: the whole buffer filled, no terminator, maxCount - 1 returned.
        std::memcpy(text, itemText.data(), static_cast<size_t>(maxCount));
        return maxCount - 1;
    }
    int room = std::min(length, maxCount - 1);
    int copied = 0;
    while (copied < room) {
        unsigned char c = static_cast<unsigned char>(itemText[copied]);
        bool lead = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && copied + 1 < length;
        int width = lead ? 2 : 1;
        if (copied + width > room) {
            break;
        }
        copied += width;
    }
    std::memcpy(text, itemText.data(), static_cast<size_t>(copied));
    text[copied] = 0;
    return copied;
}

// The item's flags; for an item that opens a sub-menu the low byte holds its flags and the high
// byte the number of items in the sub-menu. A separator reports MF_DISABLED and MF_GRAYED with
// MF_SEPARATOR, as Wine's menus do (the loop's WM_MENUSELECT reports it so too). MF_HILITE marks
// the highlighted item of a menu open in the menu loop: under Wine 8 a parent's item keeps it while
// its sub-menu is open, and so does the item of the sub-menu that the pointer left for the parent
// item (traced). -1 when there is no such item.
// Checked through the conformance family "menus", whose cases call it.
UINT WINAPI GetMenuState(HMENU handle, UINT id, UINT flags) {
    Located place;
    if (!Locate(handle, id, flags, &place)) {
        return static_cast<UINT>(-1);
    }
    const Item* item = place.item();
    UINT hilite = ui::HighlightedPosition(HandleOf(place.menu)) == static_cast<int>(place.position) ? MF_HILITE : 0;
    if (item->flags & MF_POPUP) {
        Menu* sub = Find(item->subMenu);
        UINT count = sub != nullptr ? static_cast<UINT>(sub->items.size()) : 0;
        return (count << 8) | (item->flags & 0xFF) | hilite;
    }
    if (item->flags & MF_SEPARATOR) {
        return item->flags | MF_DISABLED | MF_GRAYED;
    }
    return item->flags | hilite;
}

// The id of the item at `position`; -1 for an item that opens a sub-menu or no item there.
// Checked by the conformance cases "GetMenuItemID ..." (family "menus").
UINT WINAPI GetMenuItemID(HMENU handle, int position) {
    Located place;
    if (position < 0 || !Locate(handle, static_cast<UINT>(position), MF_BYPOSITION, &place)) {
        return static_cast<UINT>(-1);
    }
    const Item* item = place.item();
    if (item->flags & MF_POPUP) {
        return static_cast<UINT>(-1);
    }
    return static_cast<UINT>(item->id);
}

// The sub-menu of the item at `position`, or null.
// Checked through the conformance family "menus", whose cases call it.
HMENU WINAPI GetSubMenu(HMENU handle, int position) {
    Located place;
    if (position < 0 || !Locate(handle, static_cast<UINT>(position), MF_BYPOSITION, &place)) {
        return nullptr;
    }
    const Item* item = place.item();
    return (item->flags & MF_POPUP) ? item->subMenu : nullptr;
}

// Checked by the conformance cases "DestroyMenu ..." (family "menus").
BOOL WINAPI DestroyMenu(HMENU handle) {
    Menu* menu = Find(handle);
    if (menu == nullptr) {
        SetLastError(ui::kErrorInvalidMenuHandle);
        return FALSE;
    }
    // The sub-menus attached to its items go with it.
    DestroyTree(menu);
    return TRUE;
}
