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
    kIdUpOneLevel = 0x8302,       // "up one level"; also the request value in expandedItemId
    kIdInformation = 0x8303,      // overflow, count, disabled files item, none, empty list
    kIdListItemBase = 0x8400,     // list item n: + n
    kIdListItemLast = 0x85FF,
    kIdFileBase = 0x8600,         // file n of a folder menu: + its position
};

// Pick-flag bits: pickFlags and the flag word of every queued slot.
enum : DWORD {
    kPickShift = 0x01,        // copy the path to the clipboard
    kPickCtrl = 0x02,         // show selected / open the whole tree; with Shift, copy the tree
    kPickAsk = 0x04,          // NonConvert or F2: ask for a program or parameters
    kPickTree = 0x08,         // F3: Explorer with its folder tree ("/E, ")
    kPickOpenWith = 0x10,     // F4: the shell's Open With
    kPickFavourites = 0x40,   // the favourites item: end-of-pass request
    kPickFailedTree = 0x70,   // a failed tree opening: end-of-pass request, error box
    kPickShowAgain = 0x80,    // up one level, Home, long press: show the menu again
    kPickHelp = 0x100,        // F1: open the help file
    kPickEndOfPass = 0x40,    // a flag word of this or more is a request, not an action
};

// Room kept in front of every slot text, so that a prefix and the path form one string in place.
enum : int { kPrefixRoom = 24, kPathSize = 264, kPathTextMax = 260 };
// A queued pick's block: 24 bytes of room, then 248 bytes for the text.
enum : int { kQueuedBlockSize = 272, kQueuedTextSize = kQueuedBlockSize - kPrefixRoom };

// One volume query of the drive list, or the network probe, answered on a thread of its own
// (src/sources/drive_query.cpp). While `thread` runs, the thread alone writes `readable` and
// `label`; the record is never cleared or reused before the thread has ended.
struct DriveQuery {
    HANDLE thread;   // the thread of the last query; none when its answer was taken or none was made
    BOOL readable;   // the answer: the volume could be read (the network can be enumerated)
    char root[4];    // "X:\"; empty for the network probe
    char label[60];  // the volume label the query read
};
enum : int { kDriveQueryCount = 27, kNetworkProbe = 26 };  // A: to Z:, then the network probe

struct SelectionSlot {
    char* text;
    DWORD flags;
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
        SelectionSlot slots[5];
        struct {
            char* currentPickText;  // always path
            DWORD pickFlags;        // the flag word of slots[0]
        };
    };
    HMENU levelMenus[kLevelCount];
    DWORD hotItemFlags;
    const char* extensionFilter;
    int baseLevel;
    INT_PTR menuReadiness;   // a level of readiness, a fill counter, or a window during dispatch
    int sourceKind;
    int idleState;
    int maxItems;
    int rowsPerColumn;
    DWORD hotItemId;
    INT_PTR hotLevel;        // a level while the menu is up, the clipboard write position later
    POINT hotPoint;          // the cursor when the menu loop last reported a highlight
    DWORD expandedItemId;
    int openLevel;
    HWND companionWindow;
    HWND toolWindow;
    POINT popupPoint;        // where every pass shows its menu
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
