// The launcher's routines, one group per source file.
#pragma once

#include "launcher_state.h"
#include "path.h"

// src/core/startup.cpp
extern "C" void ProgramEntry(void);
DWORD RunLauncher(HINSTANCE instance, const char* argumentText);
// The menu rows that fit the screen. Returns the idle state that follows: kIdlePolling once the
// rows are set, kIdleUnmeasured when nothing could be measured (the next idle moment tries again).
int ComputeMenuMetrics(HWND window, HMENU menu);
// Start-up steps 2 to 7 of RunLauncher (everything but the metrics and the menu loop): the popup
// point, the window class, the argument text into path, the filter and the popup point, trimming,
// the error mode.
void PrepareLauncher(HINSTANCE instance, const char* argumentText);
// Start-up step 5: the argument text into path (trimmed), extensionFilter and the popup point; in
// time linear in the text's length.
void ReadArgumentText(const char* text);

// src/core/system_libraries.cpp: the libraries the program loads. LimitLibrarySearch, first of
// all, takes the current folder out of the search for libraries loaded by a bare name (where the
// system has SetDllDirectoryA). PrepareNetworkLibrary, at start-up, loads MPR from the system
// folder by its full path and looks the network calls up in it (launcher.network); where it
// cannot, they stay null and the network is not listed.
void LimitLibrarySearch(void);
void PrepareNetworkLibrary(void);

// src/core/file_redirection.cpp: on 64-bit Windows the 32-bit program lists and tests paths as
// Explorer sees them. The file-system redirector of WOW64 is turned off for the calling thread
// around exactly one file-system call at a time, never around a call that may load code (the
// system's own DLLs would be taken from the 64-bit folder). Elsewhere the calls are the plain ones.
// Start-up: looks the redirector's functions up in KERNEL32 and asks whether the process runs
// under WOW64; where they are missing (32-bit Windows) nothing is ever turned off.
void PrepareFileRedirection(void);
HANDLE FindFirstNativeFile(const char* pattern, WIN32_FIND_DATAA* found);
DWORD GetNativeFileAttributes(const char* path);
// A launch through the shell is resolved by the shell, and run by the system's programs (rundll32,
// a document's 32-bit program), in the program's own redirected view: there the system folder is
// reached by the alias Sysnative. Rewrites `text` in place to name the same path by the alias when
// the path it reaches lies in the system folder (whatever its case, its "." and ".." components,
// its runs of separators) and the new text fits `room` bytes (terminator included); false when it
// left `text` as it was. SpellAsListed puts back, byte for byte, the whole text the last rewrite
// replaced (anything appended since is dropped); nothing when there was none.
bool SpellForShell(char* text, int room);
void SpellAsListed(char* text);

// src/core/listed_names.cpp: names as the system lists them, made usable where a path is used.
enum : DWORD { kNameOfFile = 0, kNameOfFolder = FILE_ATTRIBUTE_DIRECTORY, kNameOfEither = 1 };
// `name` is the last component of `text`, as an item of `menu` (or none) shows it. Leaves it when
// it leads to that very entry (of the kind asked for), else writes the entry's short name in its
// place. 0 when `text` cannot name the listed entry (no short name of its own where one is needed,
// two entries with that spelling, a path the system's lookup finds leading to another entry);
// `text` is then as it was. A spelling that no listed entry has is left as it is (1): the path is
// simply missing. Lists the folder only where the fill of `menu`'s level saw two entries that could
// share a spelling, or where the spelling reaches nothing; a spelling or short name so chosen is
// confirmed by one lookup of the path.
int UseListedName(char* text, char* name, HMENU menu, DWORD kind);
// The key of a spelling: equal for spellings that differ only in the case of their letters and in
// their final dots and blanks, which a path drops.
DWORD SpellingKey(const char* name);
// A folder's listing kept in memory (GlobalAlloc blocks, grown as the folder is listed), so that
// the spelling of each entry is judged against all its siblings at no further system call.
struct ListedEntry {
    DWORD attributes;
    DWORD nameAt;  // in texts: the name, then the short name ("" for none)
    DWORD shortAt;
    DWORD key;       // SpellingKey of the name
    DWORD shortKey;  // SpellingKey of the short name
    int nextSameKey;
    int nextSameShortKey;  // -1 for an entry without a short name
};
struct FolderListing {
    ListedEntry* entries;
    char* texts;
    int* heads;       // by key & headMask: the first entry of the bucket (IndexFolderListing)
    int* shortHeads;  // the same by shortKey, of the entries with a short name
    int count, capacity;
    DWORD textUsed, textCapacity;
    int headMask;
};
void OpenFolderListing(FolderListing* listing);
void CloseFolderListing(FolderListing* listing);
// False when no memory could be had for the entry.
bool KeepListedEntry(FolderListing* listing, const WIN32_FIND_DATAA& found);
// False when no memory could be had: the entries are then judged without their siblings.
bool IndexFolderListing(FolderListing* listing);
// Entry `index`'s name as it leads to the entry: its spelling (in the listing), or its short name
// written at `at` (`room` bytes); null when no name can be used.
const char* SpellListedEntry(const FolderListing& listing, int index, char* at, int room);
// Entry `index`'s short name written at `at`, where it leads to the entry alone (null when it does
// not fit `room` bytes); else `name`.
const char* SpellListedShortName(const FolderListing& listing, int index, const char* name, char* at, int room);
// The same for an entry judged without its siblings (no memory for a listing): its short name
// where it has one, else its spelling unless no name can hold it.
const char* SpellUnjudgedEntry(const char* name, const char* shortName, char* at, int room);
// The keys of a folder menu's fill: whether every spelling of the folder stands alone.
struct SpellingKeys {
    DWORD* keys;
    int count, capacity;
    bool failed;
};
// Notes the keys of an entry's name and short name; a name no path can reach as it is spelled
// (one that ends in a dot or a blank) makes the keys stand alone no more.
bool NoteSpellingKeys(SpellingKeys* keys, const WIN32_FIND_DATAA& found);
bool SpellingKeysStandAlone(SpellingKeys* keys);  // sorts the keys
void FreeSpellingKeys(SpellingKeys* keys);

// src/core/menu_text.cpp: every text from outside (a list caption, a network name) enters a menu
// through these, bounded to kMenuTextMax bytes and cut on a character boundary. `text` must be
// writable: the byte at the bound is replaced for the call and put back.
enum : int { kMenuTextMax = MAX_PATH - 1 };
int MenuTextLength(const char* text);
BOOL AppendMenuText(HMENU menu, UINT flags, UINT_PTR id, char* text);
BOOL ModifyMenuText(HMENU menu, UINT position, UINT flags, UINT_PTR id, char* text);

// src/core/menu_loop.cpp: one pass of the menu loop up to the dispatch; returns the dispatch
// start: the slot the dispatch starts at (kOldestSlot), or kDispatchNothing.
enum : int { kDispatchNothing = -1 };
int RunMenuPass(void);
// The root of a pass, chosen from path and built with its last items; the root menu is
// levelMenus[openLevel] afterwards. RunMenuPass calls it after creating the tool window.
void BuildRootMenu(void);

// src/core/dispatch.cpp: carries out the picks of a pass; returns TRUE when the menu is to be
// shown again (the next pass), FALSE when the program ends.
BOOL DispatchPicks(int dispatchStart);

// src/menu/menu_window.cpp. The highlighted item is hotItemId / hotItemFlags / hotLevel; these
// two tell where it stands: its position in levelMenus[hotLevel] (-1 when it is not there), and
// for an item with a sub-menu the level whose next menu it opens (hotLevel, or for a list folder
// the level of its own folder less one).
LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int HotItemPosition(void);
int HotItemOpeningLevel(void);
// The popup-menu window that shows `menu`, as the system tells it (MN_GETHMENU); null when none
// does.
HWND WindowShowingMenu(HMENU menu);
// Around the tracking: the thread's message filter, through which both menu loops pass their input
// messages, records the button presses (and keeps Ctrl+Enter) for the next idle moment.
void WatchMenuInput(void);
void StopWatchingMenuInput(void);

// src/menu/submenu_expansion.cpp. PointPathAtItem makes path name the item with a sub-menu at
// `position` of the level-`level` menu, as its expansion does; false when it cannot be named.
// listMode is set to kListFilesOnly for the files item; *itemMenu receives the menu that holds the
// item.
void ExpandSubmenu(DWORD position, int level);
struct ListMode;  // src/sources/folder_menu.cpp, below
bool PointPathAtItem(DWORD position, int level, ListMode* listMode, HMENU* itemMenu);

// src/menu/pick_recording.cpp: kPickRecorded when a pick was recorded, kPickRefused when it was
// refused.
PickResult RecordPick(int beep);

// src/menu/input_polling.cpp
DWORD PollKeyChord(DWORD chord);
void SettleAfterLaunch(DWORD pauseMs);

// src/sources/folder_menu.cpp. The list mode of a fill: what it lists, and the menu its folder
// items open.
struct ListMode {
    enum Kind : int {
        kFilesOnly,       // the files item: the folder's files only
        kFoldersAsItems,  // at the deepest level: folders as plain items, with the files
        kFilesPass,       // a folder without sub-folders: its files, as the files item would
        kFolderMenus,     // folder items that open `next`, and the files item below them
    } kind;
    HMENU next;  // kFolderMenus: the menu every folder item opens (the next level's)
};
constexpr ListMode kListFilesOnly = {ListMode::kFilesOnly, nullptr};
constexpr ListMode kListFoldersAsItems = {ListMode::kFoldersAsItems, nullptr};
constexpr ListMode kListFilesPass = {ListMode::kFilesPass, nullptr};
// Folder items that open `next`; without a menu (none could be made), the files only.
inline ListMode ListOpening(HMENU next) { return next ? ListMode{ListMode::kFolderMenus, next} : kListFilesOnly; }
// The folder items open a menu; else the fill lists file entries.
inline bool OpensFolderMenus(const ListMode& mode) { return mode.kind == ListMode::kFolderMenus; }
// The files item's fill, which lists the files alone: no information item below them.
inline bool IsFilesOnly(const ListMode& mode) { return mode.kind == ListMode::kFilesOnly; }
// The deepest level's fill, which lists its folders as plain items.
inline bool ListsFoldersAsItems(const ListMode& mode) { return mode.kind == ListMode::kFoldersAsItems; }
// The id of an item that opens the mode's menu.
inline UINT_PTR OpenedMenuId(const ListMode& mode) { return reinterpret_cast<UINT_PTR>(mode.next); }
int FillFolderMenu(HMENU menu, ListMode listMode);

// src/sources/network_menu.cpp
int FillNetworkMenu(int level);

// src/sources/drive_query.cpp: volume queries and the network probe on threads of their own.
enum VolumeAnswer : int { kAnswerLate = -1, kAnswerUnreadable = 0, kAnswerReadable = 1 };
// A removable drive A:, B: or C:, which is never asked for its volume.
BOOL IsFloppyDrive(char letter, UINT type);
// Asks every drive's type, once, into launcher.driveList.types, and every drive but the floppy
// drives for its volume, and the network probe when `withNetwork`; returns the tick count until
// which the drive list waits for their answers.
DWORD AskDrives(BOOL withNetwork);
// The answer of the drive's query by `deadline`: kAnswerLate, or kAnswerReadable with its label in
// `label` (kLabelSize bytes; a longer volume label is cut on a character boundary), or
// kAnswerUnreadable.
VolumeAnswer TakeVolumeLabel(char letter, DWORD deadline, char* label);
// The network probe's answer by `deadline`: TRUE when the network can be enumerated.
BOOL TakeNetworkProbe(DWORD deadline);
// The retry of a grayed drive: asks it again and waits the same bound; FALSE when it has not
// answered in that time, so that listing it now would wait as long.
BOOL DriveAnswersInTime(char letter);
// Ends the process; without the system libraries' clean-up while a query still runs.
[[noreturn]] void EndProcess(UINT exitCode);

// src/sources/list_files.cpp. The target is one of these, or a menu to fill with the list.
enum : UINT_PTR {
    kListHelpFileName = 0,        // only the help file's name, in scratchText
    kListFavouritesFileName = 1,  // only the favourites list file's name (with a combo box: the
                                  // program list file's), in scratchText
    kListProgramList = 4,         // with a combo box: fill it with the program list
};
char* LoadListFile(UINT_PTR target, HWND comboBox);
// Frees the loaded list (its text block and its table); nothing when none is loaded.
void FreeListTable(void);

// src/launch/explorer_tree.cpp: the walk of a pick's folder (with Ctrl, its tree): opened, counted
// or written, as dispatch.walkFlags say.
enum class WalkResult {
    Done,     // the walk went through
    Stopped,  // by Shift (or, writing, by a tree that grew since it was counted)
    Failed,   // an opening brought no new window up
};
WalkResult OpenOrCollect(char* text, char* from);
// Tells the companion program, when there is one, that Explorer is about to be started.
void TellCompanion(void);
enum : UINT { kCompanionMessage = 0x8500, kCompanionWParam = 3 };

// src/launch/explorer_start.cpp: Explorer with `prefix` (none, "/SELECT," or "/E, ") and the slot
// text `text` as one field: in double quotes when it holds a comma or an equals sign, else as it
// stands. ShellExecuteA's result; null, with nothing started, for a text that does not end within
// its slot's buffer.
HINSTANCE StartExplorer(const char* prefix, const char* text, int show);
// Whether ShellExecuteA started something: its result is then above 32, a number up to 32 is the
// error it met.
enum : INT_PTR { kShellErrorLast = 32 };
inline bool ShellStarted(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > kShellErrorLast; }

// src/launch/program_dialog.cpp
INT_PTR CALLBACK ProgramDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog request passed to dialog 130. The title offset is where the dialog's title starts in
// its text of two titles.
enum : DWORD { kTitleAskProgram = 0, kTitleAskParameters = 14 };
struct DialogRequest {
    DWORD titleOffset;  // kTitleAskProgram or kTitleAskParameters
    char* text;         // the pick's text, shown in the path label
};
enum : int { kProgramDialogId = 130, kPathLabelId = 1001, kCommandBoxId = 1002 };
