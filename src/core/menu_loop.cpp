// One pass of the menu loop: the hidden tool window, the choice and the building of the root menu
// (a folder, a list, the network or the drive list), the tracking at the popup point, and what
// happens after tracking: how the menu was closed, up one level, the teardown of all menus and the
// wait for the modifier keys. The dispatch of the picks follows (dispatch.cpp).
#include "system_api.h"

#include "core/file_redirection.h"
#include "core/launcher_state.h"
#include "core/menu_loop.h"
#include "core/menu_text.h"
#include "core/path.h"
#include "core/text.h"
#include "menu/input_polling.h"
#include "menu/menu_window.h"
#include "menu/pick_recording.h"
#include "sources/drive_query.h"
#include "sources/folder_menu.h"
#include "texts.h"

namespace {

constexpr DWORD kChordCloseKeys = KeyChord(kChordPolled, VK_MENU, VK_SPACE, VK_RETURN, VK_SHIFT);
constexpr DWORD kChordModifiersUp = KeyChord(kChordWaited, VK_MENU, VK_CONTROL, VK_SHIFT);
// The bits of kChordCloseKeys's result: its keys in their order.
enum : DWORD { kCloseAlt = 1, kCloseSpace = 2, kCloseEnter = 4, kCloseShift = 8 };
enum : int {
    kDeepestRoot = kDeepestLevel - 1,      // a root needs its own level and the one below it
    kDriveLabelOffset = 4,                 // "(X) " then the label
    kDriveLabelRoom = 2 * kLabelSize - 1,  // a label of kLabelSize - 1 bytes, every one an '&' doubled
};
static_assert(kDriveLabelOffset + kDriveLabelRoom <= sizeof launcher.itemText, "a drive item's text fits itemText");
enum : UINT { kTrackFlags = TPM_RIGHTBUTTON | TPM_VCENTERALIGN };

bool IsFavouritesKeyword(const char* text) {
    return text[0] == '-' && text[1] == 'V' && text[2] == 'F' && text[3] == '\0';
}

// The first four bytes of path are exactly `keyword` (path's buffer always has them).
bool PathStartsWith(const char* keyword) {
    for (int i = 0; i < 4; ++i) {
        if (launcher.path[i] != keyword[i]) {
            return false;
        }
    }
    return true;
}

// Decides from path what the root shows: sets sourceKind and openLevel (0: the drive list), and cuts
// path to the folder of a file that is not a list.
void ChooseRoot() {
    char* path = launcher.path;
    if (IsFavouritesKeyword(path)) {
        launcher.sourceKind = kSourceFavourites;
        launcher.openLevel = 1;
    } else {
        DWORD attributes = GetNativeFileAttributes(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (EndsWithNoCase(path, ".TXT")) {
                launcher.sourceKind = kSourceListFile;
                launcher.openLevel = 1;
            } else {
                // The file's folder: the count of separators before the cut is the folder's level.
                launcher.openLevel = CutPathToFolder();
            }
        } else if (attributes != INVALID_FILE_ATTRIBUTES || path[0] == '\\') {
            launcher.openLevel = CountSeparators() + 1;
        } else {
            launcher.openLevel = 0;
        }
    }

    // levelMenus has no room for a root deeper than this (its items need the level below): show the
    // drive list, as for a folder that cannot be listed.
    if (launcher.openLevel > kDeepestRoot) {
        launcher.openLevel = 0;
        launcher.sourceKind = kSourceFolders;
    }

    // A list root is built as a list only while nothing is highlighted (hotLevel 0); hotLevel still
    // names the last pass's highlight, so a list shown again shows the list once more.
    if (SourceIsList()) {
        launcher.hotLevel = 0;
    }
}

// The label of a drive's item, written after "(X) " in itemText: its volume label, or else the name
// of its type. The volume label is shown as it is, each '&' doubled as in a file's name, so that
// "R&D" takes no mnemonic; the item is never read back for it. Returns the item's flags: grayed
// when the volume cannot be read by the deadline.
UINT LabelDrive(char letter, UINT type, DWORD deadline) {
    char* label = launcher.itemText + kDriveLabelOffset;
    UINT flags = MF_POPUP;
    UINT labelId = type;
    label[0] = '\0';
    char volume[kLabelSize];
    if (IsFloppyDrive(letter, type)) {
        // A floppy drive: no volume query (it would spin the drive up), never grayed.
        labelId = kStringFloppyLabel;
    } else if (TakeVolumeLabel(letter, deadline, volume) != kAnswerReadable) {
        flags |= MF_GRAYED;
    } else {
        // kDriveLabelRoom holds any label of kLabelSize - 1 bytes doubled.
        MenuTextOfName(volume, label, kDriveLabelRoom);
    }
    // The type names have the drive types as their ids; other types get no name.
    if (label[0] == '\0' && labelId <= kStringRamDiskLabel) {
        LoadStringA(Instance(), labelId, label, kLabelSize);
    }
    return flags;
}

// Appends one item per drive from A to Z, '(X) label', each opening the shared level-1 menu.
void AppendDrives() {
    char* text = launcher.itemText;
    text[0] = '(';
    text[2] = ')';
    text[3] = ' ';
    // Every drive is asked at once, each on a thread of its own; a drive that has not answered by
    // the deadline is listed as one whose volume cannot be read. The types are those AskDrives
    // asked.
    bool withNetwork = !PathStartsWith("NET ");
    DWORD deadline = AskDrives(withNetwork);

    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        UINT type = launcher.driveList.types[letter - 'A'];
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) {
            continue;
        }

        UINT flags = LabelDrive(letter, type, deadline);
        text[1] = letter;

        const char keyword[4] = {'(', letter, ')', ' '};
        if (PathStartsWith(keyword)) {
            continue;  // "(X) " on the command line hides drive X
        }
        AppendMenuA(launcher.levelMenus[0], flags, reinterpret_cast<UINT_PTR>(launcher.levelMenus[1]), text);
    }

    // "NET " on the command line hides the network item; the probe adds nothing to any menu.
    if (withNetwork && TakeNetworkProbe(deadline)) {
        AppendMenuA(launcher.levelMenus[0], MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[1]),
                    kNetworkItemText);
    }
}

}  // namespace

void BuildRootMenu(void) {
    ChooseRoot();

    HMENU* menus = launcher.levelMenus;
    UINT lastFlags = MF_DISABLED;
    UINT_PTR lastId = kIdUpOneLevel;

    if (launcher.openLevel != 0) {
        int level = launcher.openLevel;
        menus[level] = CreatePopupMenu();
        menus[level + 1] = CreatePopupMenu();
        if (FillFolderMenu(menus[level], ListOpening(menus[level + 1]))) {
            launcher.baseLevel = level;
        }
        // Otherwise the two menus stay until the teardown and the drive list shows instead.
    }

    if (launcher.baseLevel == 0) {
        menus[0] = CreatePopupMenu();
        if (!menus[1]) {
            menus[1] = CreatePopupMenu();
        }
        lastFlags = MF_POPUP;
        lastId = reinterpret_cast<UINT_PTR>(menus[1]);
        launcher.openLevel = 0;
        // No list is shown at the root: the favourites list becomes the level-1 branch only when
        // the favourites item opens.
        launcher.sourceKind = kSourceFolders;
        AppendDrives();
    }

    HMENU root = menus[launcher.openLevel];
    if (launcher.baseLevel == 0 || launcher.sourceKind != kSourceFolders) {
        AppendMenuA(root, MF_SEPARATOR, kIdSeparator, nullptr);
    }
    UINT lastText = launcher.baseLevel == 0 ? kStringFavouritesItem : kStringUpOneLevel;
    LoadStringA(Instance(), lastText, launcher.itemText, kLabelSize);
    AppendMenuA(root, lastFlags, lastId, launcher.itemText);
}

namespace {

void ShowRoot() {
    launcher.expandedItemId = kNothingExpanded;
    // Nothing is highlighted yet, so nothing can be picked: what the last pass left here would let
    // a pick taken after tracking read the menu as ready.
    launcher.menuReadiness = kNothingHighlighted;
    launcher.look = MenuLook{{-1, -1}, {-1, -1}, false, false, false};
    SetCursorPos(launcher.popupPoint.x, launcher.popupPoint.y);
    SetForegroundWindow(launcher.toolWindow);
    WatchMenuInput();
    TrackPopupMenu(launcher.levelMenus[launcher.openLevel], kTrackFlags, launcher.popupPoint.x, launcher.popupPoint.y,
                   0, launcher.toolWindow, nullptr);
    StopWatchingMenuInput();
}

// The system closed the menu (Escape, a click outside, Alt, Enter or Space): the highlighted item
// becomes the pick only when Alt, Space or Enter closed it. Returns the dispatch start.
int TakePickOfClosingKey(DWORD closeKeys) {
    PickResult recorded = RecordPick(0);
    // Up one level needs no path: taken by a key it stands, also where RecordPick refused the
    // path it was taken in for naming nothing on disk (the favourites root "-VF"). RecordPick
    // took it as far as that test when it made it a closing pick.
    if (recorded == kPickRefused && launcher.hotItemId == kIdUpOneLevel && IsClosingPick()) {
        recorded = kPickRecorded;
    }
    if (recorded == kPickRecorded && (closeKeys & kCloseAlt)) {
        if (launcher.hotItemId != kIdUpOneLevel) {
            launcher.pressTick = 0;  // Alt: a long press
        }
        MenuWindowProc(nullptr, WM_ENTERIDLE, 0, 0);
    } else if (recorded == kPickRecorded && (closeKeys & (kCloseSpace | kCloseEnter))) {
        MenuWindowProc(nullptr, WM_ENTERIDLE, 0, 0);
    } else {
        // Nothing is carried out for the current pick; with Shift the queued picks still are.
        // What the highlight alone left behind asks for nothing either: the favourites item
        // that RecordPick just took (about box, My Computer), or up one level, whose id a
        // highlight of the item leaves in expandedItemId.
        EmptyPath();
        if (launcher.pickFlags & kPickFavourites) {
            launcher.pickFlags = 0;
        }
        if (launcher.expandedItemId == kIdUpOneLevel) {
            launcher.expandedItemId = kNothingExpanded;
        }
        if (!(closeKeys & kCloseShift)) {
            return kDispatchNothing;
        }
    }
    return kOldestSlot;
}

// Up one level, picked: the parent folder's menu next, or the drive list above a drive's root.
void GoUpOneLevel() {
    // A right-button pick (kIdleRightDown) keeps the level: the same root shows again.
    if (IsLeftButtonOrKeyPick()) {
        --launcher.baseLevel;
    }
    if (launcher.baseLevel > 0) {
        CutPathAtLevel(launcher.baseLevel);
    } else {
        EmptyPath();  // the drive list
    }
    launcher.pickFlags = kPickShowAgain;
}

// After tracking: completes or drops the pick from the keys held when the menu closed; returns the
// dispatch start.
int FinishTracking() {
    DWORD closeKeys = PollKeyChord(kChordCloseKeys);
    // Ctrl+Enter carried out as Enter ended the loop: it counts as held, however short it was.
    if (launcher.press.enterClosed) {
        closeKeys |= kCloseEnter;
        launcher.press.enterClosed = false;
    }
    int dispatchStart = kOldestSlot;

    // Without a tool window no menu was shown and nothing was picked: that counts as closed by the
    // system, not as closed by a pick.
    if (!launcher.toolWindow || IsWindow(launcher.toolWindow)) {
        dispatchStart = TakePickOfClosingKey(closeKeys);
        if (launcher.toolWindow) {
            DestroyWindow(launcher.toolWindow);
        }
    } else if ((launcher.pickFlags & kPickFavourites) && (closeKeys & kCloseShift)) {
        dispatchStart = kDispatchNothing;
    }

    // F1 closes the menu for the help file even with up one level highlighted.
    if (launcher.expandedItemId == kIdUpOneLevel && !(launcher.pickFlags & kPickHelp)) {
        GoUpOneLevel();
    }
    return dispatchStart;
}

void DestroyLevelMenus() {
    for (int level = kDeepestLevel; level >= 0; --level) {
        if (launcher.levelMenus[level]) {
            DestroyMenu(launcher.levelMenus[level]);
            launcher.levelMenus[level] = nullptr;
        }
    }
}

}  // namespace

int RunMenuPass(void) {
    launcher.idleState = kIdleUnmeasured;  // the first idle notification measures the shown menu
    launcher.toolWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kToolClassName, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr,
                                          Instance(), nullptr);
    launcher.baseLevel = 0;

    BuildRootMenu();
    ShowRoot();
    int dispatchStart = FinishTracking();

    DestroyLevelMenus();
    launcher.hotItemId = 0;  // the menus are gone: nothing is highlighted
    PollKeyChord(kChordModifiersUp);
    return dispatchStart;
}
