// The launcher's one state record, the menu levels, the item ids and the pick-flag bits.
// Every routine reads and writes `launcher` directly; nothing else is shared between them.
#pragma once

#include "system_api.h"

// Menu levels: levelMenus[L] shows the contents of a level-L folder; level 0 is the drive list.
enum : int { kLevelCount = 32, kDeepestLevel = 31 };

// Menu item ids.
enum : UINT {
    kIdSortedEntryBase = 0x8010,  // folder item or network entry after the sort: + its position
    kIdSeparator = 0x8301,
    kIdUpOneLevel = 0x8302,    // "up one level"; also the request value in expandedItemId
    kIdInformation = 0x8303,   // overflow, count, disabled files item, none, empty list
    kIdListItemBase = 0x8400,  // list item n: + n
    kIdListItemLast = 0x85FF,
    kIdFileBase = 0x8600,  // file n of a folder menu: + its position
};
// expandedItemId when no shown sub-menu stands for the highlighted item (and nothing is asked for).
enum : DWORD { kNothingExpanded = 0xFFFFFFFF };

// Pick-flag bits: pickFlags and the flag word of every queued slot.
enum : DWORD {
    kPickShift = 0x01,       // copy the path to the clipboard
    kPickCtrl = 0x02,        // show selected / open the whole tree; with Shift, copy the tree
    kPickAsk = 0x04,         // NonConvert or F2: ask for a program or parameters
    kPickTree = 0x08,        // F3: Explorer with its folder tree ("/E, ")
    kPickOpenWith = 0x10,    // F4: the shell's Open With
    kPickFavourites = 0x40,  // the favourites item: end-of-pass request
    kPickFailedTree = 0x70,  // a failed tree opening: end-of-pass request, error box
    kPickShowAgain = 0x80,   // up one level, Home, long press: show the menu again
    kPickHelp = 0x100,       // F1: open the help file
    kPickEndOfPass = 0x40,   // the lowest request bit: from it up, the bits are requests, not actions
};
// The bits from kPickEndOfPass up: a flag word with any of them is a request, not an action.
enum : DWORD { kPickRequestBits = ~DWORD{kPickEndOfPass - 1} };
// The bits from Open With up: Open With and the requests, which no clipboard copy carries out.
enum : DWORD { kPickNoCopyBits = ~DWORD{kPickOpenWith - 1} };

// In dispatch.walkFlags: set in the write pass of the clipboard collection (OpenOrCollect writes
// the text it counted before). The pick-flag bits below it keep their meaning there: kPickShift
// collects paths instead of opening, kPickCtrl walks the whole tree.
enum : DWORD { kCollectWritePass = 0x80000000 };

// sourceKind: what the level-1 branch opened last shows. After a folder item of a list menu
// opened, it holds that folder's level less one (1 to 30) instead, which the delayed refresh cuts
// path back to (SourceIsList).
enum : int {
    kSourceNetwork = -1,
    kSourceFolders = 0,     // a drive or a folder
    kSourceFavourites = 1,  // the favourites list
    kSourceListFile = 127,  // a list file named on the command line, until a level-1 branch opens
};

// idleState: the idle polling of the menu window.
enum : int {
    kIdleUnmeasured = -1,  // set at the start of every pass: the menu is measured first
    kIdlePolling = 0,
    kIdleRightDown = 1,  // the right button was down at the last poll
    kIdleClosing = 2,    // a pick that closes the menu: + 0 for the left button, + 1 for the right
};

// menuReadiness: how far the highlighted item may be picked. Right after a press it holds
// RecordPick's result (kPickRecorded or kPickRefused), so that one highlight is picked only once.
enum : int {
    kPathMayBeDeeper = 0,     // after a highlight in a shallower menu, until the delayed refresh
    kNothingHighlighted = 1,  // no open menu shows a highlight (the menu just shown, the pointer off it)
    kPathAgrees = 2,          // the highlighted item's menu and path agree: a pick may be taken
    kPlainItemHot = 3,        // a plain item is highlighted at openLevel or deeper
};
enum PickResult : int { kPickRecorded = -1, kPickRefused = 0 };  // RecordPick's result

// Room kept in front of every slot text, so that a prefix and the path form one string in place.
enum : int { kPrefixRoom = 24, kPathSize = 264, kPathTextMax = 260 };
// A queued pick's block: 24 bytes of room, then 248 bytes for the text.
enum : int { kQueuedBlockSize = 272, kQueuedTextSize = kQueuedBlockSize - kPrefixRoom };

// The bytes of a drive item's label (its volume label or its type's name) and of the text of the
// root's last item, terminator included.
enum : int { kLabelSize = 60 };
// The bytes a volume query reads a label into: the most the system hands back (MAX_PATH + 1), so
// that no label is too long to be read. A label of 32 double-byte characters takes 64 bytes in
// code page 932: Wine measures the buffer in characters, fails the call only for a label of more
// characters than it holds, and otherwise cuts a longer label at the buffer's end without a
// terminator; a 60-byte buffer would fail a 60-letter label.
enum : int { kVolumeLabelRead = MAX_PATH + 1 };

// One volume query of the drive list, or the network probe, answered on a thread of its own
// (src/sources/drive_query.cpp). While `thread` runs, the thread alone writes `readable` and
// `label`; the record is never cleared or reused before the thread has ended.
struct DriveQuery {
    HANDLE thread;                 // the thread of the last query; none when its answer was taken or none was made
    BOOL readable;                 // the answer: the volume could be read (the network can be enumerated)
    char root[4];                  // "X:\"; empty for the network probe
    char label[kVolumeLabelRead];  // the volume label the query read, whole
};
enum : int { kDriveQueryCount = 27, kNetworkProbe = 26 };  // A: to Z:, then the network probe
enum : int { kDriveLetterCount = 26 };                     // A: to Z:

// The drive list of a pass (AskDrives, then menu_loop.cpp's AppendDrives).
struct DriveListState {
    // The type of each drive from A: as AskDrives asked it (GetDriveTypeA), so that the list asks
    // each drive once: a drive that comes or goes while the list is built shows in the next one.
    UINT types[kDriveLetterCount];
};

// The file-system redirector of WOW64 (src/core/file_redirection.cpp): where a 32-bit program runs
// on 64-bit Windows, the system shows it SysWOW64 under the name of the system folder.
typedef BOOL(WINAPI* RedirectionOffFunction)(PVOID* previous);
typedef BOOL(WINAPI* RedirectionBackFunction)(PVOID previous);
struct FileRedirection {
    RedirectionOffFunction turnOff;    // Wow64DisableWow64FsRedirection; null: never turned off
    RedirectionBackFunction turnBack;  // Wow64RevertWow64FsRedirection
    int systemFolderLength;            // 0: not under WOW64 (no Sysnative spelling)
    char systemFolder[MAX_PATH];       // as GetSystemDirectoryA spells it ("C:\Windows\system32")
    int respelledLength;               // SpellForShell: the length of the text it wrote, or 0
    char listedText[kPathSize];        // ... and the text as it was (the longest a pick's text is)
};

// The network calls, looked up in the system folder's MPR library at start-up
// (src/core/system_libraries.cpp); all three null where it could not be loaded.
typedef DWORD(WINAPI* NetOpenEnumFunction)(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* record,
                                           HANDLE* enumeration);
typedef DWORD(WINAPI* NetEnumResourceFunction)(HANDLE enumeration, DWORD* count, void* buffer, DWORD* size);
typedef DWORD(WINAPI* NetCloseEnumFunction)(HANDLE enumeration);
struct NetworkLibrary {
    NetOpenEnumFunction openEnum;          // WNetOpenEnumA
    NetEnumResourceFunction enumResource;  // WNetEnumResourceA
    NetCloseEnumFunction closeEnum;        // WNetCloseEnum
};

// An item of the open menus: its level and its position in levelMenus[level]; level -1 for none.
struct ShownItem {
    int level;
    int position;
};
// What the open menus showed at the last look: the item under the pointer, the highlighted item
// of the deepest menu that shows one, and whether the pointer entered its item after that
// highlight last moved (then the pointer's item is the one a key acts on). The Tab and Backspace
// presses that acted already, so that each acts once, by WM_MENUCHAR or by the idle poll.
struct MenuLook {
    ShownItem underPointer;
    ShownItem deepestHighlight;
    bool pointerLeads;
    bool tabActed;
    bool backspaceActed;
};

// A button press the menu loop passed through the thread's message filter, kept for the next idle
// moment (menu_window.cpp): the button (0: none), the item the menus showed under its point, its
// own time and, once it came, its release's; whether its item could be picked at the press; and an
// Enter with Ctrl kept from the loop, which the next idle moment carries out as Enter.
enum : int { kPressNone = 0, kPressWaiting = 1, kPressTaken = 2 };
struct MenuPress {
    int state;   // kPressNone, kPressWaiting (for the idle moment), kPressTaken (its release to come)
    int button;  // VK_LBUTTON or VK_RBUTTON
    ShownItem item;
    DWORD downTick;
    DWORD upTick;
    bool released;
    bool pickable;
    bool enterKept;    // Ctrl+Enter, which Wine's loop drops, waits for the idle moment
    bool enterClosed;  // ... which then ended the loop: the menu counts as closed by Enter
    HHOOK filter;
};

struct SelectionSlot {
    char* text;
    DWORD flags;
};
// slots[0] is the current pick; the queued picks follow, the oldest in kOldestSlot.
enum : int { kSlotCount = 5, kOldestSlot = kSlotCount - 1 };

// The folder or network fill of a menu (folder_menu.cpp, network_menu.cpp).
struct FillState {
    // Counts up from minus the fill's entry limit, one for each folder or network entry found: the
    // entry is listed while it is 0 or below; above 0 it is the number of entries left out. Its end
    // value stays until the next fill.
    int overflowCounter;
};

// The dispatch of a pass's picks (dispatch.cpp, explorer_tree.cpp, program_dialog.cpp).
struct DispatchState {
    // The flag word of the pick the tree walk (OpenOrCollect) works for, with kCollectWritePass in
    // the clipboard's write pass.
    DWORD walkFlags;
    // The bytes of the clipboard text the counting passes counted; in the write pass the bytes
    // left in the block.
    DWORD clipboardBytes;
    char* clipboardCursor;  // the write pass: where the clipboard text is written next
    // The window that was in front just before the last Explorer launch of a tree opening, when
    // frontWindowKnown; a launch that finds it in front again brought no new window up.
    HWND frontWindow;
    bool frontWindowKnown;
    HWND commandBox;  // the command box of the program dialog, while the dialog is up
};

struct LauncherState {
    // Scratch text; during dispatch it holds launchInfo, the record of a launch.
    union {
        char itemText[216];
        SHELLEXECUTEINFOA launchInfo;
    };
    char parameterText[156];
    char pathPrefixRoom[kPrefixRoom];  // must lie directly in front of path
    char path[kPathSize];
    WNDCLASSA windowClass;
    // The directory-search record; scratchText is its name member. Also the network record and
    // its 320-byte output buffer.
    union {
        WIN32_FIND_DATAA findData;
        struct {
            char findDataHead[44];
            char scratchText[MAX_PATH];
            char findDataTail[16];
        };
    };
    // Kept apart from findData, so a listing between a pick and its release never changes how
    // long the press was.
    DWORD pressTick;
    char** listTable;  // [0] the text block, [n + 1] the path of list item n
    union {
        SelectionSlot slots[kSlotCount];
        struct {
            char* currentPickText;  // always path
            DWORD pickFlags;        // the flag word of slots[0]
        };
    };
    HMENU levelMenus[kLevelCount];
    // Bit L: the last fill of levelMenus[L] listed a folder in which two entries may share a
    // spelling (or could not tell), so that a pick there judges its item's text against the
    // folder's listing; clear, the text is used as a path with no listing of its own.
    DWORD sharedSpellingLevels;
    DWORD hotItemFlags;  // the MF_ flags of the highlighted item
    const char* extensionFilter;
    int baseLevel;
    int menuReadiness;  // whether the highlighted item may be picked now (kPathAgrees, ...)
    int sourceKind;
    int idleState;
    int maxItems;
    int rowsPerColumn;
    DWORD hotItemId;  // the highlighted item's id (its position for one with a sub-menu)
    int hotLevel;     // the level of the menu holding the highlighted item (0 before any)
    MenuLook look;    // what the open menus showed at the last look (menu_window.cpp)
    MenuPress press;  // the press the message filter saw last (menu_window.cpp)
    DWORD expandedItemId;
    int openLevel;
    HWND companionWindow;
    HWND toolWindow;
    POINT popupPoint;  // where every pass shows its menu
    FileRedirection redirection;
    NetworkLibrary network;
    FillState fill;
    DispatchState dispatch;
    DriveListState driveList;
    // Last, and never cleared while a query's thread runs: a query that answers after the drive
    // list was shown, even after the pass that asked it has ended, writes only here.
    DriveQuery driveQueries[kDriveQueryCount];
};

static_assert(offsetof(LauncherState, path) == offsetof(LauncherState, pathPrefixRoom) + kPrefixRoom,
              "the prefix room must lie directly in front of path");
static_assert(sizeof(WIN32_FIND_DATAA) == 320, "the search record is 320 bytes");
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == 44, "scratchText is the name member");
static_assert(sizeof(SHELLEXECUTEINFOA) <= 216, "launchInfo lies in itemText");
static_assert(offsetof(LauncherState, pickFlags) == offsetof(LauncherState, slots) + offsetof(SelectionSlot, flags),
              "pickFlags is the flag word of slots[0]");

extern LauncherState launcher;

// The program's module: the instance the window class was registered with.
inline HINSTANCE Instance() { return launcher.windowClass.hInstance; }

// sourceKind: the level-1 branch shows a list (the favourites, a list file) or a folder opened from
// one, whose level less one it holds.
inline bool SourceIsList() { return launcher.sourceKind > kSourceFolders; }

// Item ids of plain items: a file item (file n of a folder menu, whose name is the item's text), a
// list item (list item n, whose path is in listTable), and a file-system item, either of them: the
// plain items that name an entry of their own (up one level and the information items do not).
inline bool IsFileItem(DWORD id) { return id >= kIdFileBase; }
inline bool IsListItem(DWORD id) { return id >= kIdListItemBase && id <= kIdListItemLast; }
inline bool IsFileSystemItem(DWORD id) { return id >= kIdListItemBase; }

// The highlighted item opens a sub-menu; then hotItemId holds its position, not an id.
inline bool HotItemHasSubmenu() { return (launcher.hotItemFlags & MF_POPUP) != 0; }
// The highlighted item is a file or list item: a plain item naming an entry of its own.
inline bool HotItemIsFileSystemItem() { return !HotItemHasSubmenu() && IsFileSystemItem(launcher.hotItemId); }

// A flag word that asks for something at the end of the pass instead of an action on its slot.
inline bool IsEndOfPassRequest(DWORD flags) { return (flags & kPickRequestBits) != 0; }
// The failed tree opening's request, which shows the error box (its bits hold the favourites bit).
inline bool IsFailedTreeRequest(DWORD flags) { return (flags & kPickFailedTree) == kPickFailedTree; }
// A copy of the slot's path (with Ctrl, its tree) to the clipboard: Shift, with none of the bits
// from Open With up.
inline bool IsClipboardCopy(DWORD flags) { return (flags & kPickShift) && !(flags & kPickNoCopyBits); }

// menuReadiness: the highlighted item may be picked now (path agrees with its menu, or a plain
// item is highlighted).
inline bool HotItemMayBePicked() {
    return launcher.menuReadiness == kPathAgrees || launcher.menuReadiness == kPlainItemHot;
}

// idleState: the pass's menu has not been measured yet, which its first idle moment does: the
// root menu is being built, or the menu was never idle before it closed.
inline bool IsMenuUnmeasured() { return launcher.idleState == kIdleUnmeasured; }
// idleState: the menu is measured, and neither a right-button press nor a closing pick is pending.
inline bool IsPolling() { return launcher.idleState == kIdlePolling; }
// idleState: the right button was down at the last poll, a press that has not ended.
inline bool IsRightButtonPress() { return launcher.idleState == kIdleRightDown; }
// idleState: a pick that closes the menu (left or right button), and which button it was.
inline bool IsClosingPick() { return launcher.idleState >= kIdleClosing; }
inline void MakeClosingPick() { launcher.idleState += kIdleClosing; }
// When the menu closes after a pick, only the button stays: kIdlePolling for the left one (or the
// keyboard), kIdleRightDown for the right one.
inline void KeepClosingButton() { launcher.idleState %= kIdleClosing; }
// idleState once the menu has closed: the pick was made with the left button or a key (or the menu
// was never idle), not with the right button.
inline bool IsLeftButtonOrKeyPick() { return launcher.idleState == kIdlePolling || IsMenuUnmeasured(); }
