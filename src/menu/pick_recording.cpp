// Recording a pick: the keys held decide what is done with it, path is made to name the
// highlighted item, the item gets a check mark, and a right-button pick is queued so that the
// menu can stay up for more picks.
#include "system_api.h"

#include "core/routines.h"
#include "texts.h"

namespace {

enum : DWORD {
    kModifierChord = 0xFF1D1110,  // Shift 1, Ctrl 2, NonConvert 4
    kFunctionChord = 0xFF737271,  // F2 1, F3 2, F4 4, shifted left by 2 into the pick flags
};
enum : int { kQueuedTextMax = kQueuedTextSize - 1 };  // 247 bytes and the terminator

int RefusePick(int beep) {
    if (beep) MessageBeep(MB_ICONEXCLAMATION);
    return 0;
}

bool IsFavouritesItem() {
    // The favourites list was the last level-1 branch opened and the highlight is in the drive list.
    return launcher.hotLevel == 0 && launcher.sourceKind > 0;
}

// Appends "\" and the text of the highlighted file item, at `position` of its menu, to path, which
// names the item's folder. Returns the position of the "\" (the old terminator), or null when the
// name does not fit the 260 bytes of path; path is unchanged then.
char* AppendFileName(int position) {
    int length = lstrlenA(launcher.path);
    char* name = launcher.path + length + 1;
    int room = kPathSize - (length + 1);  // what is left of the buffer behind the terminator
    if (room < 2) return nullptr;
    name[0] = '\0';
    int nameLength = GetMenuStringA(launcher.levelMenus[launcher.hotLevel], static_cast<UINT>(position), name, room,
                                    MF_BYPOSITION);
    // A name cut by the room left is too long as well.
    if (nameLength <= 0 || length + 1 + nameLength > kPathTextMax) return nullptr;
    launcher.path[length] = '\\';
    // The system's spelling of the name may lead elsewhere; its short name then takes its place.
    if (!UseListedName(launcher.path, name, launcher.levelMenus[launcher.hotLevel],
                       launcher.hotLevel < kDeepestLevel ? kNameOfFile : kNameOfEither)) {
        launcher.path[length] = '\0';
        return nullptr;
    }
    return launcher.path + length;
}

// The list path of the highlighted list item, or null when it cannot be taken into path.
const char* ListItemPath() {
    if (!launcher.listTable) return nullptr;
    const char* listPath = launcher.listTable[launcher.hotItemId - kIdListItemBase + 1];
    if (!listPath || lstrlenA(listPath) > kPathTextMax) return nullptr;
    return listPath;
}

// For an item with a sub-menu, path is what its expansion built, unless the item is not the one
// that opened last: highlighted with the keys, or picked before the show delay opened it.
bool PathNamesHotItem() {
    return launcher.expandedItemId == launcher.hotItemId && launcher.openLevel == HotItemOpeningLevel();
}

// What a pick that leaves the menu up must give back: path and sourceKind as they were before a
// pick named an item whose sub-menu had not opened.
struct SavedPath {
    bool saved = false;
    int sourceKind = 0;
    char text[kPathSize];
};

// Only while the menu stays up (a right-button pick, or a refused one that does not close it).
void RestorePath(const SavedPath& saved) {
    if (!saved.saved || launcher.idleState >= 2) return;
    lstrcpyA(launcher.path, saved.text);
    launcher.sourceKind = saved.sourceKind;
}

}  // namespace

int RecordPick(int beep) {
    // path may not name the highlighted item's menu yet, or this highlight was picked already.
    // After tracking (no beep) the menu is gone and a refresh still to come would come too late:
    // the key that closed the menu right after the highlight went back to a shallower menu takes
    // that item, whose path the pick makes itself below.
    bool refreshDue = !beep && launcher.menuReadiness == 0 && launcher.hotLevel < launcher.openLevel;
    if (launcher.menuReadiness < 2 && !refreshDue) return RefusePick(beep);
    // hotLevel names a menu only once something was highlighted in this pass (dispatch reuses it).
    if (launcher.hotLevel < 0 || launcher.hotLevel > kDeepestLevel) return RefusePick(beep);
    // A pick after tracking from a menu that was never measured is a keyboard pick.
    if (launcher.idleState < 0) launcher.idleState = 0;

    // The item is found by its position in its own menu (ids repeat in the sub-menus).
    int position = HotItemPosition();
    if (position < 0) return RefusePick(beep);

    launcher.pickFlags = PollKeyChord(kModifierChord) | (PollKeyChord(kFunctionChord) << 2);
    bool popup = (launcher.hotItemFlags & MF_POPUP) != 0;
    // An item with a sub-menu: path is what its expansion built, or is made to name it here. A
    // plain item: the folder of its menu.
    SavedPath saved;
    if (!popup) {
        PathLevels(static_cast<UINT_PTR>(launcher.hotLevel));
    } else if (!PathNamesHotItem()) {
        saved.saved = true;
        saved.sourceKind = launcher.sourceKind;
        lstrcpyA(saved.text, launcher.path);
        UINT_PTR listMode = 1;
        HMENU itemMenu = nullptr;
        if (!PointPathAtItem(launcher.hotItemId, HotItemOpeningLevel(), &listMode, &itemMenu)) {
            RestorePath(saved);
            return RefusePick(beep);
        }
    }

    char* fileSeparator = nullptr;  // the "\" written in front of a file's name
    if (IsFavouritesItem()) {
        // Known by its text when its list did not open; its pick leaves path alone.
        if (saved.saved) lstrcpyA(launcher.path, saved.text);
        // The right button counts as Shift here; the pick always closes the menu, never queued.
        if (launcher.idleState == 1) launcher.pickFlags |= kPickShift;
        launcher.pickFlags |= kPickFavourites;
        launcher.idleState += 2;
    } else {
        if (launcher.hotItemId >= kIdFileBase) {
            fileSeparator = AppendFileName(position);
            if (!fileSeparator) return RefusePick(beep);
        } else if (launcher.hotItemId >= kIdListItemBase) {
            const char* listPath = ListItemPath();
            if (!listPath) return RefusePick(beep);
            lstrcpyA(launcher.path, listPath);
        }
        // The left button or the keyboard, and up one level with either button, close the menu once
        // the buttons are up.
        if (launcher.idleState == 0 || launcher.hotItemId == kIdUpOneLevel) launcher.idleState += 2;
    }

    // A path that is gone is refused, but what was set above stays: a left pick still closes the
    // menu, and dispatch skips the missing path. The network and the favourites item are never tested.
    // The press is timed from now all the same: a short click on a folder removed since it was
    // listed must not count as a long press (which would show the menu again).
    if (launcher.path[0] != '\\' && GetFileAttributesA(launcher.path) == INVALID_FILE_ATTRIBUTES &&
        !(launcher.pickFlags & kPickFavourites)) {
        launcher.pressTick = GetTickCount();
        RestorePath(saved);
        return RefusePick(beep);
    }

    bool queue = launcher.idleState == 1;
    char* block = nullptr;
    if (queue) {
        // The queued block holds 247 bytes of text; a longer path, or no memory for the block,
        // drops the pick before anything is written.
        block = launcher.slots[4].text;
        bool fits = lstrlenA(launcher.path) <= kQueuedTextMax;
        if (fits && !block) {
            char* memory = static_cast<char*>(GlobalAlloc(GMEM_FIXED, kQueuedBlockSize));
            if (memory) block = memory + kPrefixRoom;
        }
        if (!fits || !block) {
            if (fileSeparator) *fileSeparator = '\0';
            RestorePath(saved);
            return RefusePick(beep);
        }
    }

    // By position in the item's own menu: by id the mark could land on an item of a sub-menu.
    CheckMenuItem(launcher.levelMenus[launcher.hotLevel], static_cast<UINT>(position), MF_BYPOSITION | MF_CHECKED);
    // Redraw the menu that shows the mark: the front-most popup-menu window, or for an item with a
    // sub-menu the one behind it, since the item's own sub-menu stands in front (when it opened).
    HWND shown = FindWindowExA(nullptr, nullptr, kMenuWindowClass, nullptr);
    if (popup && shown) shown = FindWindowExA(nullptr, shown, kMenuWindowClass, nullptr);
    if (shown) InvalidateRect(shown, nullptr, FALSE);

    if (queue) {
        // Newest in slots[1]; the pick that stood in slots[4] is dropped and its block reused.
        launcher.slots[4] = launcher.slots[3];
        launcher.slots[3] = launcher.slots[2];
        launcher.slots[2] = launcher.slots[1];
        launcher.slots[1].text = block;
        launcher.slots[1].flags = launcher.pickFlags;
        lstrcpyA(block, launcher.path);
        MessageBeep(MB_ICONQUESTION);
        if (fileSeparator) *fileSeparator = '\0';  // path names the folder again
        RestorePath(saved);
    }

    launcher.pressTick = GetTickCount();
    return -1;
}
