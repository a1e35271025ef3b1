// The stand-in's system families: the process, strings, the file system, global memory, the
// clipboard, the shell, message boxes, dialogs and the network. Tests set the machine up and
// read back what the program did through the functions below; the program itself only calls the
// Win32 functions of system_api.h.
//
// Everything is deterministic and in memory: no real file, process or network is ever touched.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "system_api.h"

namespace standin {

// Clears every system family: default module name, empty command line, no drives, files, blocks,
// clipboard text, launches, message boxes, dialog scripts or network entries; last error 0.
void ResetSystem();
// Lets every thread made with CreateThread that still waits end, its answer failing, and forgets
// the threads, the delays and the records of waits and queries (platform/standin/threads.cpp).
void ResetThreads();

// ---- Process ------------------------------------------------------------------------------------
void SetCommandLine(const char* bytes);    // what GetCommandLineA returns (default "\"C:\\Tools\\Cascato.exe\"")
void SetModuleFileName(const char* path);  // GetModuleFileNameA, default "C:\\Tools\\Cascato.exe"
// ExitProcess throws this (host only): a test catches it to read the exit code.
struct ProcessExit {
    UINT code;
};
UINT ErrorMode();  // the last SetErrorMode value (0 before any call)

// ---- Strings ------------------------------------------------------------------------------------
// The user locale's ordering of texts, as lstrcmpiA compares them: `compare` (its sign counts)
// replaces the stand-in's own ordering, as another locale's tables would. Windows' locales make
// texts that differ compare equal (characters without weight); the stand-in's own ordering only
// does so for ASCII case, which names in one folder cannot differ by. Tests that need many equal
// texts install a coarser ordering. An empty function restores the stand-in's own; ResetSystem
// does too.
void SetTextOrder(std::function<int(const char* a, const char* b)> compare);

// ---- File system --------------------------------------------------------------------------------
// Names are code-page-932 byte strings: a lead byte 0x81-0x9F / 0xE0-0xFC takes the next byte with
// it, so a trail byte 0x5C is not a separator. Lookup is case-insensitive for ASCII letters (the
// bytes of a double-byte character are compared as they are). Paths are "X:\\..." for drives A: to
// Z: or "\\\\server\\share\\..." for network folders. Entries of a folder are listed in creation order.
// Attributes: a new file has FILE_ATTRIBUTE_ARCHIVE (0x20), a folder FILE_ATTRIBUTE_DIRECTORY; the
// root of a fixed drive reports DIRECTORY | HIDDEN | SYSTEM (0x16), as an NTFS root does. Every
// search lists "." and ".." first, except in a drive root (a share root lists them). The errors
// of each function are listed where it is defined (platform/standin/file_system.cpp).
//
// Drives. A drive letter used by AddFolder/AddFile without AddDrive becomes a fixed drive with an
// empty label. `label` null: a drive without medium (GetVolumeInformationA fails, searches and
// attribute queries on it fail with ERROR_NOT_READY).
void AddDrive(char letter, UINT driveType, const char* label);
// Every GetDriveTypeA since the reset, in the order asked: the root it was handed ("" for null).
const std::vector<std::string>& DriveTypeQueries();
// A path that begins with "\\?\" keeps each name as written, final dots and blanks included.
void AddFolder(const char* path);                                  // parents are created as folders
void AddFile(const char* path, const std::string& contents = "");  // parents are created; replaces contents
void SetAccessDenied(const char* folder);          // FindFirstFileA in it fails with ERROR_ACCESS_DENIED
void SetReadOnlyFolder(const char* folder);        // CreateFileA cannot create a file there (ERROR_ACCESS_DENIED)
void SetShortRead(const char* file, DWORD bytes);  // ReadFile delivers at most `bytes` in all
void SetFileHeldOpen(const char* file);            // CreateFileA fails with ERROR_SHARING_VIOLATION
// GetFileSize reports `high` as the upper 32 bits of the size (a file of 4 GiB or more), its
// contents as the lower ones; ReadFile delivers the contents alone.
void SetFileSizeHigh(const char* file, DWORD high);
// ReadFile of the file fails (ERROR_NOT_READY, as for a disc taken out), reading nothing.
void SetReadFailure(const char* file);
// A link (junction, symbolic link to a folder, mount point) at `path` to the existing folder
// `target`, which may hold the link itself: reported with FILE_ATTRIBUTE_REPARSE_POINT, listing
// the target's entries. (platform/standin/file_system.cpp says whom this follows.)
void AddFolderLink(const char* path, const char* target);
// Sets the attribute bits of an existing entry (FILE_ATTRIBUTE_DIRECTORY is kept as it is).
void SetAttributes(const char* path, DWORD attributes);
// Names that code page 932 cannot spell. An entry named by UTF-8 text in an existing `folder`
// (a code-page-932 path; short names may be used in it), kept in UTF-16 as Windows keeps it. The
// ANSI functions spell its name as WideCharToMultiByte does with best fit (a look-alike letter,
// else '?'); a path can name the entry by that spelling only when it converts back to the same
// name, and by `shortName` always: its 8.3 name, given in cAlternateFileName, or "" (a name that
// is 8.3 itself, or a volume that keeps no short names).
void AddUnicodeFolder(const char* folder, const char* utf8Name, const char* shortName);
void AddUnicodeFile(const char* folder, const char* utf8Name, const char* shortName, const std::string& contents = "");
// Gives an existing entry a short name (unique in its folder); "" takes it away.
void SetShortName(const char* path, const char* shortName);
// How a folder and everything below it make short names for the entries that have none and whose
// names are no 8.3 names, now and when entries are made later (platform/standin/file_system.cpp
// describes each scheme): none (the default, a volume that keeps none), Wine's (a case-blind hash
// of the long name, so that case twins share one: "LONG~5R1.TXT") or NTFS's ("LONGFI~1.TXT", "~2"
// and on, unique in the folder).
enum class ShortNames { None, Wine, Ntfs };
void SetShortNames(const char* folder, ShortNames scheme);
// An entry beside one whose name equals it but for case (a folder of a Linux file system under
// Wine, or an NTFS folder set case-sensitive): a file `path` made even where another entry
// answers to its name; its name's bytes must differ from every other entry's.
void AddCaseTwin(const char* path, const std::string& contents = "");
// The code-page-932 spelling the ANSI functions give for a UTF-8 name.
std::string AnsiSpelling(const char* utf8Name);
void RemovePath(const char* path);  // an entry and everything below it (a root: the drive or share)
// Another program removes `path` (or renames it: the old name is gone just the same) at virtual
// time `at`; GetFileAttributesA, FindFirstFileA and CreateFileA see it gone from then on. A
// search already started keeps the entries it found, as a real one may.
void RemovePathAt(const char* path, DWORD at);
// The folder that relative names are looked up in (and whose drive "\\name" means); default, and
// after an empty path: the folder of the module file.
void SetCurrentFolder(const char* path);
// GetFileAttributesA, FindFirstFileA and CreateFileA fail with ERROR_FILENAME_EXCED_RANGE (206) for
// a path of MAX_PATH (260) bytes or more, as the ANSI functions do. AllowLongPaths(true) lifts the
// limit, as on a Windows 10 machine with long paths enabled for a long-path-aware program. A name
// in a path may have at most 255 characters either way (a double-byte character counts as one).
void AllowLongPaths(bool allow);
bool Exists(const char* path);
std::string FileContents(const char* path);  // "" for a missing file
// Called at the start of every FindFirstFileA with its pattern, before the search is made (so the
// hook may change the tree). One hook at a time; an empty function removes it.
void OnFindFirstFile(std::function<void(const char* pattern)> hook);
int OpenFindHandles();     // searches started and not closed
int OpenFileHandles();     // CreateFileA handles not closed
int OpenProcessHandles();  // process handles of ShellExecuteExA not closed

// ---- Global memory ------------------------------------------------------------------------------
// After `successfulCalls` more successful GlobalAlloc calls every further call fails (returns null,
// ERROR_NOT_ENOUGH_MEMORY). -1: never fail (the default). 0: the next call already fails.
void FailGlobalAllocAfter(int successfulCalls);
int LiveGlobalBlocks();  // allocated and not freed (clipboard-owned not counted)
// The byte count of every GlobalAlloc call since the reset, in order, the failed ones included.
const std::vector<size_t>& GlobalAllocRequests();
// The size GlobalAlloc was asked for, or -1 when `block` is no live block.
long GlobalBlockSize(HGLOBAL block);

// ---- Clipboard ----------------------------------------------------------------------------------
// CF_TEXT bytes up to the first NUL, "" when empty; a block without a NUL gives its bytes and
// "<no terminator>". SetClipboardData takes GMEM_MOVEABLE blocks only, as documented.
std::string ClipboardText();
void SetClipboardText(const std::string& text);  // as if another program had put it there
void FailOpenClipboard(bool);
// Another program has the clipboard open until virtual time `until` (a clipboard manager or a
// remote-desktop client copying it): OpenClipboard fails with ERROR_ACCESS_DENIED before then and
// works from `until` on. The text stays as it was. This is a holder that opened it with a window
// of its own, which keeps others out on Windows and under Wine alike. (Wine 8, observed: a holder
// that opened it with no window, OpenClipboard(NULL), does not keep out another OpenClipboard(NULL);
// Windows gives the clipboard to one opener at a time. The stand-in has only the first kind.)
void HoldClipboardUntil(DWORD until);
// Every OpenClipboard call, successful or not, with Now() at the call.
const std::vector<DWORD>& OpenClipboardCalls();
void FailSetClipboardData(bool);
bool ClipboardIsOpen();

// ---- Shell --------------------------------------------------------------------------------------
// function: "ShellExecuteA" or "ShellExecuteExA". A null text argument is recorded as "". show: the
// nShow / showCmd argument; mask: fMask (0 for ShellExecuteA); at: Now() at the call; started:
// whether the launch succeeded; window: the window it started (null when it failed).
struct Launch {
    std::string function;
    std::string verb, file, parameters, directory;
    int show;
    DWORD mask;
    DWORD at;
    bool started;
    HWND window;
};
const std::vector<Launch>& Launches();  // every ShellExecuteA / ShellExecuteExA, in order
// A launch of a file whose name ends so (case-insensitive) fails: ShellExecuteExA returns FALSE
// with hInstApp SE_ERR_NOASSOC (31) and ERROR_BAD_EXE_FORMAT (193, as Wine 8), ShellExecuteA
// returns 31. Several suffixes may be set; without one every file has a program. A null or empty
// file always fails (11, ERROR_INVALID_PARAMETER); a missing full path gives 2 with
// ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when its folder is missing too. Without
// SEE_MASK_FLAG_NO_UI a failing ShellExecuteExA also shows the shell's error box: it is recorded
// in MessageBoxes() with the caption "Shell" and the file as its text. `seError` gives another
// SE_ERR_ value in place of 31 (such as SE_ERR_DLLNOTFOUND, 32, the highest failure value);
// the last error is then ERROR_FILE_NOT_FOUND.
void FailLaunchesOf(const char* fileSuffix, int seError = 31);
// The value a started launch returns from ShellExecuteA (and in hInstApp): default 33, as Wine 8
// gives; Windows documents only that it is above 32.
void SetStartedValue(int value);
// Each successful launch starts a window through StartExternalWindow: class "CabinetWClass" (an
// Explorer folder window) for the file "EXPLORER" in any case, "LaunchedWindow" otherwise.
// Default: it comes to the front and is visible at once. With frontAfterMs, a window that comes to
// the front does so that long after the start (under Wine 200-300 ms).
void SetLaunchWindow(bool comesToFront, DWORD visibleAfterMs, DWORD frontAfterMs = 0);

// ---- Message boxes ------------------------------------------------------------------------------
struct MessageBoxCall {
    std::string text, caption;
    UINT type;
};
const std::vector<MessageBoxCall>& MessageBoxes();  // every MessageBoxA; each returns IDOK

// ---- Dialogs against a scripted person -----------------------------------------------------------
struct DialogStep {
    enum class Kind { Type, PressOk, PressEscape, CloseBox };
    Kind kind = Kind::PressEscape;
    std::string text;                  // Type
    bool shift = false, ctrl = false;  // PressOk: the keys held while OK is pressed
    DWORD ctrlReleasedAfterMs = 0;     // PressOk with ctrl: Ctrl stays down this long after the press
};
DialogStep Type(const char* text);  // typed at the caret, replacing the selection
DialogStep PressOk(bool shift = false, bool ctrl = false, DWORD ctrlReleasedAfterMs = 0);
DialogStep PressEscape();
DialogStep CloseBox();
// DialogBoxParamA builds the dialog from the executable's template (standin_dialog_template.h): its
// controls are the template's. The person types into its first combo box and presses OK on its
// default push button.
// Consumed by the next DialogBoxParamA (each call takes the next script, in the order given). The
// person takes each step 100 ms after the previous one (on the virtual clock); messages posted to
// the dialog's windows are delivered before each step. PressOk holds Shift for 50 ms and Ctrl for
// ctrlReleasedAfterMs (at least 1 ms) from the press. WM_PASTE inserts the clipboard text up to its
// first line break (a single-line field). A dialog whose script runs out before EndDialog gets
// Escape; one that does not end then is a Misuse (std::logic_error), as it would hang.
void ScriptDialog(std::vector<DialogStep> steps);
void FailDialogCreation(bool);  // DialogBoxParamA returns -1
// A dialog template for the executable's resources, in place of any of that id, until the reset.
void SetDialogTemplate(unsigned id, std::vector<BYTE> bytes);
// What each dialog showed after WM_INITDIALOG: the caption, its first static text (the path
// label), its first combo box's (the command box's) text and drop-down entries, whether the box's
// text was selected (focus given to it), and the owner window DialogBoxParamA was given. An owner
// that is no window fails the call (0).
struct DialogView {
    std::string caption, label, boxText;
    std::vector<std::string> listEntries;
    bool boxTextSelected;
    HWND owner = nullptr;
};
const std::vector<DialogView>& Dialogs();
// The first combo box's text when each dialog ended, in order.
const std::vector<std::string>& DialogFinalBoxTexts();

// ---- Network ------------------------------------------------------------------------------------
// RESOURCE_CONTEXT lists the servers in the order added; RESOURCE_GLOBALNET with a container record
// lists that container's entries (shares, unnamed and oversized entries) in the order added, and
// without one the root of the network (the provider). The rules are at WNetOpenEnumA in
// platform/standin/network.cpp.
void AddServer(const char* remoteName);  // e.g. "\\\\SRV"
// e.g. ("\\\\SRV", "\\\\SRV\\pub"); type RESOURCETYPE_PRINT for a printer share
void AddShare(const char* server, const char* remoteName, DWORD type = RESOURCETYPE_DISK);
void AddUnnamedEntry(const char* container);    // an entry without a remote name (container "" = the context)
void AddOversizedEntry(const char* container);  // an entry whose record does not fit 320 bytes
void SetNetworkAvailable(bool);                 // false: WNetOpenEnumA fails (ERROR_NO_NETWORK); default true
int OpenEnumerations();
// Every WNetOpenEnumA call, in order: its scope, type and usage, whether a record was given and
// the record's remote name ("" for none), and the result; `given` is a copy of the record as it
// was handed over (all zero when none was).
struct NetworkOpen {
    DWORD scope, type, usage;
    bool record;
    std::string remoteName;
    DWORD result;
    NETRESOURCEA given;
};
const std::vector<NetworkOpen>& NetworkOpens();

// ---- WOW64 (platform/standin/wow64.cpp) -----------------------------------------------------------
// Off by default: 32-bit Windows. On: a 32-bit program on 64-bit Windows, whose threads see
// C:\Windows\System32 as C:\Windows\SysWOW64 (set both up with AddFolder/AddFile, which never
// redirect) while their redirector is on, and C:\Windows\Sysnative as System32 always (as Wine).
void SetWow64(bool on);
void RemoveWow64Functions();  // GetProcAddress finds none of the three (an old 32-bit system)
// The system folder (default "C:\\Windows\\System32"): GetSystemDirectoryA's answer, and the folder
// the WOW64 model redirects to SysWOW64 beside it (and whose alias Sysnative is).
void SetSystemFolder(const char* folder);
int RedirectionTurnedOff();  // successful Wow64DisableWow64FsRedirection calls since the reset
bool RedirectionOff();       // the calling thread's redirector is off now

// ---- Loader (platform/standin/loader.cpp, where the search is described) -------------------------
// Every SetDllDirectoryA ("(null)" for a null folder), SetDefaultDllDirectories (flags),
// LoadLibraryExA (the name, the flags, and the file it loaded, "" when it failed), FreeLibrary
// (the file), and the program's import of MPR ("import": "mpr.dll" and the file the search at
// process start found), in order.
struct LoaderEvent {
    std::string function, argument;
    DWORD flags;
    std::string path;
};
const std::vector<LoaderEvent>& LoaderEvents();
// The files of the libraries loaded now (by LoadLibraryExA or the import), in the order loaded.
std::vector<std::string> LoadedLibraries();
// The file a bare name would be loaded from now with these LoadLibraryExA flags ("" for none).
std::string LibraryFoundFor(const char* name, DWORD flags);
// The system folder lacks this library ("mpr.dll"): LoadLibraryExA finds it nowhere there.
void RemoveSystemLibrary(const char* name);
// The system's MPR lacks this export: GetProcAddress does not find it.
void RemoveLibraryExport(const char* function);
// KERNEL32 lacks SetDllDirectoryA (before Windows XP SP1), or SetDefaultDllDirectories (Windows 7
// without its update, and older).
void RemoveSetDllDirectory();
void RemoveSetDefaultDllDirectories();

// ---- Threads and slow answers (platform/standin/threads.cpp) -------------------------------------------
// CreateThread makes a real thread, but only one thread of the process runs at any time, so every
// run is the same: a new thread runs at once, inside CreateThread, until it ends or waits for a
// slow answer; it goes on when the virtual clock reaches the time of that answer, which the clock
// does inside the program's Sleep and waits (or AdvanceClock). WaitForSingleObject on a thread
// returns WAIT_OBJECT_0 as soon as the thread has ended (an answer due exactly at the timeout is
// in time) and otherwise WAIT_TIMEOUT with the clock moved on by the timeout. Waiting INFINITE for
// a thread that never ends, or a slow answer asked on the program's own thread that never comes,
// would hang: a Misuse. ResetSystem lets every thread that still waits end first, its answer
// failing with ERROR_OPERATION_ABORTED.
constexpr DWORD kNeverAnswers = 0xFFFFFFFF;
// Every GetVolumeInformationA of drive `letter` asked from now on answers `ms` after it was asked
// (kNeverAnswers: never). 0, the default: at once.
void SetVolumeAnswerDelay(char letter, DWORD ms);
// The same for WNetOpenEnumA.
void SetNetworkAnswerDelay(DWORD ms);
void FailCreateThread(bool);  // CreateThread returns null (ERROR_NOT_ENOUGH_MEMORY)
struct ThreadView {
    bool securityGiven;  // a security record was passed (the program passes none)
    size_t stackSize;
    DWORD creationFlags;
    DWORD startedAt;
    bool ended;
    bool handleOpen;
};
std::vector<ThreadView> Threads();  // every thread made since the reset, in order
int RunningThreads();               // made and not ended
int OpenThreadHandles();            // thread handles not closed
struct WaitCall {
    DWORD timeout;
    DWORD at;  // Now() when the wait began
    DWORD result;
};
const std::vector<WaitCall>& Waits();  // every WaitForSingleObject, in order
// Every slow-answer call (GetVolumeInformationA, WNetOpenEnumA), in the order asked: the root
// ("" for WNetOpenEnumA), the label buffer and its size, whether it was asked on a thread made
// with CreateThread, when it was asked and when it answered (kNeverAnswers until then).
struct QueryView {
    std::string root;
    const void* buffer;
    DWORD bufferSize;
    bool onThread;
    DWORD askedAt;
    DWORD answeredAt;
};
const std::vector<QueryView>& Queries();
// TerminateProcess(GetCurrentProcess()) throws ProcessExit too (host only); whether it ended the
// process, rather than ExitProcess.
bool ProcessTerminated();

}  // namespace standin
