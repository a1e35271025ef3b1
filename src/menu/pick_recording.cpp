// Recording a pick: the keys held decide what is done with it, path is made to name the
// highlighted item, the item gets a check mark, and a right-button pick is queued so that the
// menu can stay up for more picks.
#include "system_api.h"

#include "core/file_redirection.h"
#include "core/launcher_state.h"
#include "core/listed_names.h"
#include "core/menu_text.h"
#include "core/path.h"
#include "menu/input_polling.h"
#include "menu/menu_window.h"
#include "menu/pick_recording.h"
#include "menu/submenu_expansion.h"
#include "sources/folder_menu.h"

namespace {

enum : DWORD {
    kModifierChord = KeyChord(kChordPolled, VK_SHIFT, VK_CONTROL, VK_NONCONVERT),
    kFunctionChord = KeyChord(kChordPolled, VK_F2, VK_F3, VK_F4),
};
// The modifiers' bits are the pick flags kPickShift, kPickCtrl and kPickAsk; the function keys'
// bits, shifted left by 2, are kPickAsk, kPickTree and kPickOpenWith.
static_assert(kPickShift == 1 && kPickCtrl == 2 && kPickAsk == 4, "Shift 1, Ctrl 2, NonConvert 4");
static_assert(kPickAsk == 1 << 2 && kPickTree == 2 << 2 && kPickOpenWith == 4 << 2, "F2, F3, F4 shifted by 2");
enum : int { kQueuedTextMax = kQueuedTextSize - 1 };  // 247 bytes and the terminator

PickResult RefusePick(int beep) {
    if (beep) {
        MessageBeep(MB_ICONEXCLAMATION);
    }
    return kPickRefused;
}

bool IsFavouritesItem() {
    // The favourites list was the last level-1 branch opened and the highlight is in the drive list.
    return launcher.hotLevel == 0 && SourceIsList();
}

// Appends "\" and the text of the highlighted file item, at `position` of its menu, to path, which
// names the item's folder. Returns the mark to give path back to the folder, or a null one when the
// name does not fit the 260 bytes of path; path is unchanged then.
PathMark AppendFileName(int position) {
    HMENU menu = launcher.levelMenus[launcher.hotLevel];
    int length = lstrlenA(launcher.path);
    // The whole buffer behind the terminator is offered: a name cut by that room is too long too.
    int nameRoom;
    char* name = NameBehindText(launcher.path, length, kPathSize, &nameRoom);
    int nameLength = ReadMenuItemName(menu, static_cast<UINT>(position), name, nameRoom);
    if (nameLength <= 0) {
        return {nullptr};
    }
    PathMark mark = AppendName(launcher.path, length, kMenuPathRoom, name, nameLength);
    // The system's spelling of the name may lead elsewhere; its short name then takes its place.
    if (mark.end &&
        !UseListedName(launcher.path, name, menu, launcher.hotLevel < kDeepestLevel ? kNameOfFile : kNameOfEither)) {
        GiveBack(mark);
        return {nullptr};
    }
    return mark;
}

// The list path of the highlighted list item, or null when there is none.
const char* ListItemPath() {
    if (!launcher.listTable) {
        return nullptr;
    }
    return launcher.listTable[launcher.hotItemId - kIdListItemBase + 1];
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
    if (!saved.saved || IsClosingPick()) {
        return;
    }
    RestorePathCopy(saved.text);
    launcher.sourceKind = saved.sourceKind;
}

// The checks: whether this highlight may be picked now. Returns the item's position in its own
// menu (ids repeat in the sub-menus), or -1 when the pick is refused.
int PickablePosition(int beep) {
    // path may not name the highlighted item's menu yet, or this highlight was picked already.
    // After tracking (no beep) the menu is gone and a refresh still to come would come too late:
    // the key that closed the menu right after the highlight went back to a shallower menu takes
    // that item, whose path the pick makes itself (NamePickedItem).
    bool refreshDue = !beep && launcher.menuReadiness == kPathMayBeDeeper && launcher.hotLevel < launcher.openLevel;
    if (!HotItemMayBePicked() && !refreshDue) {
        return -1;
    }
    // A pick after tracking from a menu that was never measured is a keyboard pick.
    if (IsMenuUnmeasured()) {
        launcher.idleState = kIdlePolling;
    }
    return HotItemPosition();
}

// The flags: the keys held at the pick.
void TakePickFlags() { launcher.pickFlags = PollKeyChord(kModifierChord) | (PollKeyChord(kFunctionChord) << 2); }

// The path of an item with a sub-menu: what its expansion built, or made to name it here. False
// when it cannot be named; path and sourceKind are given back then.
bool NameSubmenuItem(SavedPath* saved) {
    if (PathNamesHotItem()) {
        return true;
    }
    saved->saved = true;
    saved->sourceKind = launcher.sourceKind;
    SavePathCopy(saved->text);
    ListMode listMode = kListFoldersAsItems;  // what a fill would list: the pick fills nothing
    HMENU itemMenu = nullptr;
    if (PointPathAtItem(launcher.hotItemId, HotItemOpeningLevel(), &listMode, &itemMenu)) {
        return true;
    }
    RestorePath(*saved);
    return false;
}

// The favourites item: known by its text when its list did not open; its pick leaves path alone.
void TakeFavouritesItem(const SavedPath& saved) {
    if (saved.saved) {
        RestorePathCopy(saved.text);
    }
    // The right button counts as Shift here; the pick always closes the menu, never queued.
    if (IsRightButtonPress()) {
        launcher.pickFlags |= kPickShift;
    }
    launcher.pickFlags |= kPickFavourites;
    MakeClosingPick();
}

// The path of any other item: a file's is its folder and its name (*fileName the mark to give
// path back to its folder), a list item's its list path; up one level, the information items and
// an item with a sub-menu keep path as it is. False when the path cannot be taken.
bool NameOtherItem(int position, PathMark* fileName) {
    if (IsFileItem(launcher.hotItemId)) {
        *fileName = AppendFileName(position);
        if (!fileName->end) {
            return false;
        }
    } else if (IsListItem(launcher.hotItemId)) {
        const char* listPath = ListItemPath();
        if (!listPath || !SetPath(listPath)) {
            return false;
        }
    }
    // The left button or the keyboard, and up one level with either button, close the menu once
    // the buttons are up.
    if (IsPolling() || launcher.hotItemId == kIdUpOneLevel) {
        MakeClosingPick();
    }
    return true;
}

// The path: an item with a sub-menu is named by what its expansion built, or is made to name it
// here; a plain item by the folder of its menu, and then by its own kind.
bool NamePickedItem(int position, bool popup, SavedPath* saved, PathMark* fileName) {
    if (!popup) {
        CutPathAtLevel(launcher.hotLevel);
    } else if (!NameSubmenuItem(saved)) {
        return false;
    }
    if (IsFavouritesItem()) {
        TakeFavouritesItem(*saved);
        return true;
    }
    return NameOtherItem(position, fileName);
}

// The refusal of a path that is gone; the network and the favourites item are never tested.
bool PathIsGone() {
    return launcher.path[0] != '\\' && GetNativeFileAttributes(launcher.path) == INVALID_FILE_ATTRIBUTES &&
           !(launcher.pickFlags & kPickFavourites);
}

// After a queued pick, or one that cannot be queued: path names the folder of a file again, and
// what a pick of an item whose sub-menu did not open changed is given back.
void GiveBackPath(PathMark fileName, const SavedPath& saved) {
    GiveBack(fileName);
    RestorePath(saved);
}

// The queue, before anything is written: the block for a right-button pick. The queued block holds
// 247 bytes of text; a longer path, or no memory for the block, drops the pick (null).
char* TakeQueuedBlock() {
    char* block = launcher.slots[kOldestSlot].text;
    if (lstrlenA(launcher.path) > kQueuedTextMax) {
        return nullptr;
    }
    if (!block) {
        char* memory = static_cast<char*>(GlobalAlloc(GMEM_FIXED, kQueuedBlockSize));
        if (memory) {
            block = memory + kPrefixRoom;
        }
    }
    return block;
}

// The check mark, by position in the item's own menu: by id the mark could land on an item of a
// sub-menu.
void MarkPickedItem(int position) {
    HMENU menu = launcher.levelMenus[launcher.hotLevel];
    CheckMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_CHECKED);
    // Redraw the window that shows the item's menu, wherever it stands among the open ones.
    HWND shown = WindowShowingMenu(menu);
    if (shown) {
        InvalidateRect(shown, nullptr, FALSE);
    }
}

// The queue: newest in slots[1]; the oldest queued pick is dropped and its block reused.
void QueuePick(char* block) {
    launcher.slots[4] = launcher.slots[3];
    launcher.slots[3] = launcher.slots[2];
    launcher.slots[2] = launcher.slots[1];
    launcher.slots[1].text = block;
    launcher.slots[1].flags = launcher.pickFlags;
    lstrcpyA(block, launcher.path);
    MessageBeep(MB_ICONQUESTION);
}

// The phases of a pick in their order: the checks, the flags, the path, the refusal of a path that
// is gone, the queue's block, the check mark and the queue. False as soon as one refuses the pick.
bool TakePick(int beep) {
    int position = PickablePosition(beep);
    if (position < 0) {
        return false;
    }
    TakePickFlags();

    bool popup = HotItemHasSubmenu();
    SavedPath saved;
    PathMark fileName = {nullptr};  // where a file's name was appended to its folder
    if (!NamePickedItem(position, popup, &saved, &fileName)) {
        return false;
    }

    // A path that is gone is refused, but what was set above stays: a left pick still closes the
    // menu, and dispatch skips the missing path. The press is timed from now all the same: a short
    // click on a folder removed since it was listed must not count as a long press (which would
    // show the menu again).
    if (PathIsGone()) {
        launcher.pressTick = GetTickCount();
        RestorePath(saved);
        return false;
    }

    bool queue = IsRightButtonPress();
    char* block = queue ? TakeQueuedBlock() : nullptr;
    if (queue && !block) {
        GiveBackPath(fileName, saved);
        return false;
    }
    MarkPickedItem(position);
    if (queue) {
        QueuePick(block);
        GiveBackPath(fileName, saved);  // path names the folder again
    }
    launcher.pressTick = GetTickCount();
    return true;
}

}  // namespace

PickResult RecordPick(int beep) { return TakePick(beep) ? kPickRecorded : RefusePick(beep); }
