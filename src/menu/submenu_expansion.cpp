// Filling a shared sub-menu for the item that opens it. All items of one menu that open a sub-menu
// share the next level's menu; when one of them opens, path moves to that item and the shared menu
// is emptied and listed again. An item whose contents cannot be listed is grayed; a grayed one
// that can be listed now is enabled.
#include "system_api.h"

#include "core/launcher_state.h"
#include "core/listed_names.h"
#include "core/menu_text.h"
#include "core/path.h"
#include "menu/menu_window.h"
#include "menu/submenu_expansion.h"
#include "sources/drive_query.h"
#include "sources/folder_menu.h"

namespace {

enum : int {
    kItemTextRead = 128,     // the bound of a drive-list item text, read into path's second half
    kDriveTextOffset = 128,  // where a drive-list item's text is read into path
    kServerTextRead = 260,   // the bound of a server name read behind the two backslashes
};
static_assert(kDriveTextOffset + kItemTextRead <= kPathSize, "a drive-list item text fits in path");
static_assert(2 + kServerTextRead <= kPathSize, "a server name fits in path");
constexpr char kNetworkTop[] = "\\";  // path of the network's top

// A folder: extends path by the text of the item at `position` of a deeper menu; the files item
// (its text begins with a blank) leaves path at the folder that holds the files and lists them
// only. Returns false when the name does not fit behind path; path then stays as it is.
bool AppendItemName(HMENU menu, DWORD position, ListMode* listMode) {
    int length = lstrlenA(launcher.path);
    // The whole room is offered, not just the first 128 bytes: a name cut short would name
    // another folder. A name that does not fit the room counts as too long below.
    int nameRoom;
    char* name = NameBehindText(launcher.path, length, kPathSize, &nameRoom);
    int nameLength = ReadMenuItemName(menu, position, name, nameRoom);
    if (nameLength < 0) {
        return false;
    }
    if (name[0] == ' ') {
        *listMode = kListFilesOnly;
        return true;
    }
    // A name cut by the room left in the buffer is too long as well.
    if (nameLength == 0 || !AppendName(launcher.path, length, kMenuPathRoom, name, nameLength).end) {
        return false;
    }
    // The system's spelling of the name may lead elsewhere; its short name then takes its place.
    return UseListedName(launcher.path, name, menu, kNameOfFolder) != 0;
}

// A server of the level-1 network menu: path becomes "\\" and its name, read back from its item
// as the name (the item doubles each '&').
bool PointAtServer(HMENU menu, DWORD position) {
    SetPath(kNetworkTop);
    int nameRoom;  // kServerTextRead bytes behind the two backslashes
    char* name = NameBehindText(launcher.path, 1, 2 + kServerTextRead, &nameRoom);
    int nameLength = ReadMenuItemName(menu, position, name, nameRoom);
    // A server name cut by the room it is read into is too long as well; path stays "\" then.
    return nameLength > 0 && AppendName(launcher.path, 1, kMenuPathRoom, name, nameLength).end;
}

// A folder of the level-1 list menu: its sub-menu is the menu of its own folder's level, so `level`
// is that level less one, which the delayed refresh needs to cut path back to it.
bool PointAtListFolder(DWORD position, int level) {
    launcher.sourceKind = level;
    const char* listPath = launcher.listTable ? launcher.listTable[position + 1] : nullptr;
    return listPath && SetPath(listPath);
}

// A drive of the drive list, its text '(X) label': path becomes "X:". A grayed drive is asked for
// its volume again first, with the drive list's bound: one that does not answer in that time would
// keep the menu waiting as long for its listing.
bool PointAtDrive(const char* text) {
    launcher.sourceKind = kSourceFolders;
    const char drive[] = {text[1], ':', '\0'};
    SetPath(drive);
    if ((launcher.hotItemFlags & MF_GRAYED) && text[1] >= 'A' && text[1] <= 'Z') {
        return DriveAnswersInTime(text[1]);
    }
    return true;
}

// The network item of the drive list: path becomes the network's top, "\".
void PointAtNetwork() {
    launcher.sourceKind = kSourceNetwork;
    SetPath(kNetworkTop);
}

// The favourites item of the drive list: its sub-menu shows the favourites list (FillFolderMenu
// loads it for sourceKind), and path is left as it is.
void PointAtFavourites() { launcher.sourceKind = kSourceFavourites; }

// An item of the drive list: a drive '(X) label', the network item (a leading blank) or the
// favourites item.
bool PointAtDriveListItem(HMENU menu, DWORD position) {
    char* text = launcher.path + kDriveTextOffset;
    ReadMenuItemText(menu, position, text, kItemTextRead);
    if (text[0] == '(') {
        return PointAtDrive(text);
    }
    if (text[0] == ' ') {
        PointAtNetwork();
    } else {
        PointAtFavourites();
    }
    return true;
}

}  // namespace

// Also used by a pick of an item whose sub-menu did not open (highlighted with the keys, or
// before the show delay passed), so that the pick names the item and not what opened last.
bool PointPathAtItem(DWORD position, int level, ListMode* listMode, HMENU* itemMenu) {
    if (level < 0 || level > kDeepestLevel - 1) {
        return false;
    }
    // The item lies in the menu of level `level`; unless it is the menu filled last (whose folder
    // path names already), path is cut back to that menu's folder first.
    if (launcher.openLevel >= level) {
        CutPathAtLevel(level);
    }

    *itemMenu = launcher.levelMenus[level];
    if (launcher.sourceKind != kSourceFolders && launcher.hotLevel == 1) {
        // The highlighted item lies in a level-1 network or list menu.
        *itemMenu = launcher.levelMenus[1];
        if (launcher.sourceKind == kSourceNetwork) {
            return PointAtServer(*itemMenu, position);
        }
        return PointAtListFolder(position, level);
    }
    if (level > 0) {
        return AppendItemName(*itemMenu, position, listMode);
    }
    return PointAtDriveListItem(*itemMenu, position);
}

void ExpandSubmenu(DWORD position, int level) {
    if (level < 0 || level > kDeepestLevel - 1) {
        return;
    }
    HMENU sub = launcher.levelMenus[level + 1];
    if (!sub) {
        return;
    }
    if (level == launcher.openLevel && position == launcher.expandedItemId) {
        return;  // shown already
    }

    launcher.expandedItemId = position;
    // The folder items of the new contents open the next level's menu; at level 30 there is no
    // deeper menu, so folders are listed as plain items there.
    ListMode listMode = kListFoldersAsItems;
    if (level < kDeepestLevel - 1) {
        if (!launcher.levelMenus[level + 2]) {
            launcher.levelMenus[level + 2] = CreatePopupMenu();
        }
        listMode = ListOpening(launcher.levelMenus[level + 2]);
    }
    HMENU itemMenu = nullptr;
    bool listable = PointPathAtItem(position, level, &listMode, &itemMenu);
    launcher.openLevel = level;
    for (int i = GetMenuItemCount(sub) - 1; i >= 0; --i) {
        RemoveMenu(sub, i, MF_BYPOSITION);
    }

    int filled = listable ? FillFolderMenu(sub, listMode) : 0;
    launcher.menuReadiness = filled ? kPathAgrees : kPathMayBeDeeper;

    // Gray the item when nothing could be listed, enable it again when it now could.
    DWORD gray = filled ? 0 : MF_GRAYED;
    if (gray != (launcher.hotItemFlags & MF_GRAYED)) {
        EnableMenuItem(itemMenu, position, MF_BYPOSITION | gray);
        HWND shown = WindowShowingMenu(itemMenu);
        if (shown) {
            InvalidateRect(shown, nullptr, FALSE);
        }
    }
}
