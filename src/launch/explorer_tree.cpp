// One pick on a path, in one of three modes chosen by the walk flags (dispatch.walkFlags): open it
// in Explorer (with Ctrl, every folder below it too, each parent before its sub-folders), count the
// bytes of its clipboard text (kPickShift), or write that text at the clipboard cursor (kPickShift
// with kCollectWritePass). The walk extends the caller's text in place and puts its terminator
// back before it returns.
#include "system_api.h"

#include "core/file_redirection.h"
#include "core/handles.h"
#include "core/launcher_state.h"
#include "core/listed_names.h"
#include "core/path.h"
#include "core/text.h"
#include "launch/explorer_start.h"
#include "launch/explorer_tree.h"

namespace {

enum : int { kLineBreakBytes = 2 };
// How long a launch's window may take to come to the front and show itself before the opening
// counts as failed, and how often the front window and Shift are looked at meanwhile. Under Wine an
// Explorer window comes up 200-300 ms after its start, a real Explorer's new folder window within
// a second or two, a cold start on a slow machine in a few; five seconds are past all of those,
// while a failure still shows in about half the time the settle wait alone could take (9.2 s).
// Every window has at least the settle wait's first pause to come up before the next is started.
enum : DWORD { kFrontWaitMs = 5000, kFrontPollMs = 48, kFirstPauseMs = 96 };

// The length of an entry's name, which a search record holds in MAX_PATH bytes.
int NameLength(const char* name) { return BoundedLength(name, MAX_PATH - 1); }

// Write mode: the line `text` (length L), or `text` "\" `name`, then CR LF, at the clipboard
// cursor. dispatch.clipboardBytes holds the bytes left in the clipboard block; a line that does not
// fit is not written (the tree grew since it was counted) and the walk stops.
bool WriteLine(const char* text, int length, const char* name, int nameLength) {
    DWORD size = static_cast<DWORD>(length + kLineBreakBytes + (name ? 1 + nameLength : 0));
    DispatchState& dispatch = launcher.dispatch;
    if (size > dispatch.clipboardBytes) {
        return false;
    }
    char* out = dispatch.clipboardCursor;
    for (int i = 0; i < length; ++i) {
        *out++ = text[i];
    }
    if (name) {
        *out++ = '\\';
        for (int i = 0; i < nameLength; ++i) {
            *out++ = name[i];
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    dispatch.clipboardCursor = out;
    dispatch.clipboardBytes -= size;
    return true;
}

// The line of one entry that is not walked (a file, or a folder whose path does not fit the
// buffer): counted or written; nothing in opening mode.
bool CollectEntry(const char* text, int length, const char* name, int nameLength) {
    DWORD flags = launcher.dispatch.walkFlags;
    if (!(flags & kPickShift)) {
        return true;
    }
    if (!(flags & kCollectWritePass)) {
        launcher.dispatch.clipboardBytes += static_cast<DWORD>(length + nameLength + 1 + kLineBreakBytes);
        return true;
    }
    return WriteLine(text, length, name, nameLength);
}

// After a launch: Done once a window other than `before` is in front and visible; Stopped when
// Shift goes down meanwhile (the walk stops at once); Failed when no such window came within the
// bound. The last
// look falls on the bound itself: its pause is cut short.
WalkResult WaitForNewFrontWindow(HWND before) {
    Sleep(kFirstPauseMs);  // Shift was looked at as the walk entered this folder
    for (DWORD waited = kFirstPauseMs;;) {
        if (GetAsyncKeyState(VK_SHIFT) != 0) {
            return WalkResult::Stopped;
        }
        HWND front = GetForegroundWindow();
        if (front != nullptr && front != before && IsWindowVisible(front)) {
            return WalkResult::Done;
        }
        if (waited >= kFrontWaitMs) {
            return WalkResult::Failed;
        }
        DWORD pause = kFrontWaitMs - waited < kFrontPollMs ? kFrontWaitMs - waited : kFrontPollMs;
        Sleep(pause);
        waited += pause;
    }
}

// Opening mode: one Explorer window for `text`. Failed when the window in front is the one
// remembered at the previous launch (which then brought no new window up), when Explorer did not
// start, or when no new window comes to the front within the bound; Stopped when Shift stops the
// wait.
WalkResult OpenInExplorer(const char* text) {
    DispatchState& dispatch = launcher.dispatch;
    HWND front = GetForegroundWindow();
    if (dispatch.frontWindowKnown && front == dispatch.frontWindow) {
        return WalkResult::Failed;
    }
    dispatch.frontWindow = front;
    dispatch.frontWindowKnown = true;
    TellCompanion();
    HINSTANCE started = StartExplorer(nullptr, text, SW_SHOWNOACTIVATE);
    if (!ShellStarted(started)) {
        return WalkResult::Failed;
    }
    return WaitForNewFrontWindow(front);
}

// The line of the folder `text` (length `length`) itself: opened, counted or written. Done when
// the walk goes on, else what OpenOrCollect returns.
WalkResult TakeFolderLine(char* text, int length, DWORD flags) {
    if (!(flags & kPickShift)) {
        return OpenInExplorer(text);
    }
    if (!(flags & kCollectWritePass)) {
        launcher.dispatch.clipboardBytes += static_cast<DWORD>(length + kLineBreakBytes);
        return WalkResult::Done;
    }
    return WriteLine(text, length, nullptr, 0) ? WalkResult::Done : WalkResult::Stopped;
}

// One entry of the folder `text` names (`end` is the folder's terminator, `room` the bytes of the
// text's buffer), named `name` (null: no path can name it, so it is neither opened nor copied;
// `name` may already lie at end + 1). A sub-folder is walked; a link (a junction, a symbolic link,
// a mount point: any folder the system reports as a reparse point) is not, so that no walk goes
// round a loop: it is collected like a file, and left alone when folders are opened. Done when the
// walk goes on, else what OpenOrCollect returns.
WalkResult TakeEntry(char* text, char* end, int length, int room, const char* name, DWORD attributes) {
    if (!name) {
        return WalkResult::Done;
    }
    int nameLength = NameLength(name);
    bool walked = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    // The same buffer names the sub-folder for the next level, and is given back to this one.
    PathMark subFolder = walked ? AppendName(text, length, room, name, nameLength) : PathMark{nullptr};
    if (subFolder.end) {
        WalkResult result = OpenOrCollect(text, end + 1 + nameLength);
        GiveBack(subFolder);
        return result;
    }
    // A file, a link, or a sub-folder whose path does not fit the buffer: only its own line.
    return CollectEntry(text, length, name, nameLength) ? WalkResult::Done : WalkResult::Stopped;
}

// Starts the search of the folder `text` names (in a buffer of `room` bytes), with the pattern in
// the four bytes from its terminator on; not started when they are not there.
HANDLE StartSearch(char* text, int room) {
    SearchPattern pattern;
    if (!BorrowSearchPattern(text, room, &pattern)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE search = FindFirstNativeFile(text, &launcher.findData);
    GiveBackSearchPattern(pattern);
    return search;
}

// Without memory for the listing: each entry is taken as the search finds it, judged without its
// siblings (its short name where it has one).
WalkResult WalkUnlisted(char* text, char* end, int length, int room) {
    SearchGuard search(StartSearch(text, room));
    if (!search.Started()) {
        return WalkResult::Done;
    }
    WIN32_FIND_DATAA& found = launcher.findData;
    WalkResult result = WalkResult::Done;
    do {
        found.cFileName[MAX_PATH - 1] = '\0';
        found.cAlternateFileName[13] = '\0';
        if (IsDotOrDotDot(found.cFileName)) {
            continue;
        }
        char* at = end + 1;
        const char* name = SpellUnjudgedEntry(found.cFileName, found.cAlternateFileName, at, room - (length + 1));
        // The walk below overwrites the search record: the name is moved out of it first.
        if (name == found.cFileName && CopyWholeText(at, room - (length + 1), name) >= 0) {
            name = at;
        }
        result = TakeEntry(text, end, length, room, name, found.dwFileAttributes);
    } while (result == WalkResult::Done && FindNextFileA(search.search, &found));
    return result;
}

// The entries of the folder `text` names (`end` is its terminator, `length` its length), each
// sub-folder walked in turn, each other entry collected. The folder is listed once, into memory,
// and the spelling of each entry is judged there against all its siblings; the entries are then
// taken in the order the search gave them. What OpenOrCollect returns.
WalkResult WalkEntries(char* text, char* end, int length) {
    // Without the four bytes of the search pattern the folder is treated like one that cannot be
    // searched.
    int room = SlotTextRoom(text);
    SearchGuard search(StartSearch(text, room));
    if (!search.Started()) {
        return WalkResult::Done;
    }
    FolderListing listing;
    OpenFolderListing(&listing);
    WIN32_FIND_DATAA& found = launcher.findData;
    bool kept = true;
    do {
        found.cFileName[MAX_PATH - 1] = '\0';
        found.cAlternateFileName[13] = '\0';
        if (!IsDotOrDotDot(found.cFileName)) {
            kept = KeepListedEntry(&listing, found);
        }
    } while (kept && FindNextFileA(search.search, &found));
    // The listing is in memory: the search ends before the walk goes deeper.
    search.Close();
    if (!kept) {
        CloseFolderListing(&listing);
        return WalkUnlisted(text, end, length, room);
    }
    IndexFolderListing(&listing);  // without it, each entry is judged alone

    WalkResult result = WalkResult::Done;
    for (int i = 0; i < listing.count && result == WalkResult::Done; ++i) {
        const char* name = SpellListedEntry(listing, i, end + 1, room - (length + 1));
        // A path of MAX_PATH bytes or more is taken by no file function: the short name, where it
        // makes one that is and leads to the entry alone, leads to the entry there.
        if (name != nullptr && name != end + 1 && length + 1 + NameLength(name) >= MAX_PATH) {
            name = SpellListedShortName(listing, i, name, end + 1, room - (length + 1));
        }
        result = TakeEntry(text, end, length, room, name, listing.entries[i].attributes);
    }
    CloseFolderListing(&listing);
    return result;
}

}  // namespace

void TellCompanion(void) {
    if (launcher.companionWindow) {
        PostMessageA(launcher.companionWindow, kCompanionMessage, kCompanionWParam, 0);
    }
}

// `from` lies in `text` at or before its terminator; the walk passes the NUL after a sub-folder's
// name.
WalkResult OpenOrCollect(char* text, char* from) {
    if (GetAsyncKeyState(VK_SHIFT) != 0) {
        return WalkResult::Stopped;
    }

    char* end = from;
    while (*end != '\0') {
        ++end;
    }
    int length = static_cast<int>(end - text);
    DWORD flags = launcher.dispatch.walkFlags;

    WalkResult taken = TakeFolderLine(text, length, flags);
    if (taken != WalkResult::Done) {
        return taken;
    }
    if (!(flags & kPickCtrl)) {
        return WalkResult::Done;
    }
    return WalkEntries(text, end, length);
}
