// The file-system redirector of WOW64. On 64-bit Windows this 32-bit program runs under WOW64,
// which shows a 32-bit program the folder SysWOW64 wherever it names the system folder (System32):
// left alone, a menu of C:\Windows\System32 would list the 32-bit copies, and a pick would start
// them. Explorer, a 64-bit program, shows the real folder, and so must the menus.
//
// The redirector is turned off for this thread around exactly one file-system call that lists or
// tests a path, and turned back on at once, as the system's documentation asks: with it off, any
// DLL loaded (by the shell, a dialog, a message box, a delay-loaded function) would come from the
// 64-bit folder and fail, and a delay load that failed once stays failed. The handles and records
// these calls return are read as they are later (FindNextFileA reads the search it continues).
//
// A launch is different: the shell resolves a file and runs the system's programs (rundll32, a
// document's program) in the program's own view, where the real system folder has the alias
// Sysnative. Explorer and the clipboard get the spelling the menus show: Explorer is a 64-bit
// program, and a path copied is read by other programs, most of them 64-bit.
//
// The three functions are looked up at run time: a system without them (32-bit Windows before
// Vista has neither redirection nor these exports) still starts the program, and where the process
// is not under WOW64 nothing is ever turned off and no text is respelled.
#include "system_api.h"

#include "core/file_redirection.h"
#include "core/launcher_state.h"
#include "core/procedure_lookup.h"
#include "core/text.h"

namespace {

typedef BOOL(WINAPI* Wow64QueryFunction)(HANDLE process, BOOL* wow64);

const char kNativeAlias[] = "Sysnative";
enum : int { kNativeAliasLength = sizeof kNativeAlias - 1 };

// Turns the redirector off for this thread; false when it is not on (not under WOW64, or the
// system refused), and then nothing is to be turned back.
bool TurnRedirectionOff(PVOID* previous) {
    FileRedirection& r = launcher.redirection;
    return r.turnOff && r.turnBack && r.turnOff(previous);
}

// Turning back leaves the last error of the call it surrounded, which the callers read.
void TurnRedirectionBack(PVOID previous) {
    DWORD error = GetLastError();
    launcher.redirection.turnBack(previous);
    SetLastError(error);
}

// One component of a path text: where it starts in the text and its bytes.
struct Component {
    int at;
    int length;
};
// A path of kPathSize bytes has fewer components than this.
enum : int { kMostComponents = kPathSize / 2 + 1 };

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The components of a drive's path ("X:" and a separator, then names) as a lookup walks them:
// a run of separators ('\\' or '/') parts two names, "." names the folder before it and ".."
// takes that folder away (never the drive). Returns the count, or -1 for a text that is not a
// drive's path. A trail byte 0x5C of a double-byte character parts nothing.
int WalkComponents(const char* text, Component* components) {
    if (text[0] == '\0' || text[1] != ':' || !IsSeparator(text[2])) {
        return -1;
    }
    int count = 0;
    const char* at = text + 2;
    while (*at != '\0') {
        if (IsSeparator(*at)) {
            ++at;
            continue;
        }
        const char* begin = at;
        while (*at != '\0' && !IsSeparator(*at)) {
            at = NextChar(at);
        }
        int length = static_cast<int>(at - begin);
        if (length == 1 && begin[0] == '.') {
            continue;
        }
        if (length == 2 && begin[0] == '.' && begin[1] == '.') {
            count -= count > 0 ? 1 : 0;
            continue;
        }
        if (count == kMostComponents) {
            return -1;
        }
        components[count++] = Component{static_cast<int>(begin - text), length};
    }
    return count;
}

// The bytes of a component a lookup compares: its final dots and blanks are no part of it.
int ComparedLength(const char* text, Component c) {
    int length = c.length;
    while (length > 0 && (text[c.at + length - 1] == '.' || text[c.at + length - 1] == ' ')) {
        --length;
    }
    return length;
}

// Whether component `c` of `text` and component `s` of `system` name the same folder, ignoring
// case as the file system does.
bool SameName(const char* text, Component c, const char* system, Component s) {
    int length = ComparedLength(text, c);
    if (length != s.length || length >= MAX_PATH) {
        return false;
    }
    char name[MAX_PATH];
    char systemName[MAX_PATH];
    for (int i = 0; i < length; ++i) {
        name[i] = text[c.at + i];
        systemName[i] = system[s.at + i];
    }
    name[length] = '\0';
    systemName[length] = '\0';
    return lstrcmpiA(name, systemName) == 0;
}

// Appends a separator and `length` bytes of `from` to `to` at `*used`, within `room` bytes (one
// kept for the terminator); false when they do not fit.
bool AppendComponent(char* to, int room, int* used, const char* from, int length) {
    if (*used + 1 + length > room - 1) {
        return false;
    }
    to[(*used)++] = '\\';
    for (int i = 0; i < length; ++i) {
        to[(*used)++] = from[i];
    }
    return true;
}

// Writes into `spelled` (`room` bytes) the spelling by the alias of `text` when the path it
// names, its "." and ".." components walked, lies in the system folder or is that folder: the
// drive, the folders up to the system folder's parent as the text names them, the alias, then the
// rest of the text's components. Returns its length; 0 when the path lies elsewhere or the
// spelling does not fit.
int AliasSpelling(const char* text, char* spelled, int room) {
    const FileRedirection& r = launcher.redirection;
    Component path[kMostComponents];
    Component system[kMostComponents];
    int pathCount = WalkComponents(text, path);
    int systemCount = WalkComponents(r.systemFolder, system);
    if (pathCount < systemCount || systemCount < 1 || room < 3) {
        return 0;
    }
    if (FoldAscii(text[0]) != FoldAscii(r.systemFolder[0])) {
        return 0;
    }
    for (int i = 0; i < systemCount; ++i) {
        if (!SameName(text, path[i], r.systemFolder, system[i])) {
            return 0;
        }
    }
    int used = 0;
    spelled[used++] = text[0];
    spelled[used++] = ':';
    bool fits = true;
    for (int i = 0; i < systemCount - 1 && fits; ++i) {
        fits = AppendComponent(spelled, room, &used, text + path[i].at, ComparedLength(text, path[i]));
    }
    fits = fits && AppendComponent(spelled, room, &used, kNativeAlias, kNativeAliasLength);
    for (int i = systemCount; i < pathCount && fits; ++i) {
        fits = AppendComponent(spelled, room, &used, text + path[i].at, path[i].length);
    }
    if (!fits) {
        return 0;
    }
    spelled[used] = '\0';
    return used;
}

// GetShortPathNameA of the path as Explorer sees it (the redirector off around the one call).
DWORD GetNativeShortPath(const char* path, char* shortPath, DWORD size) {
    PVOID previous = nullptr;
    bool turnedOff = TurnRedirectionOff(&previous);
    DWORD length = GetShortPathNameA(path, shortPath, size);
    if (turnedOff) {
        TurnRedirectionBack(previous);
    }
    return length;
}

}  // namespace

void PrepareFileRedirection(void) {
    FileRedirection& r = launcher.redirection;
    r.turnOff = nullptr;
    r.turnBack = nullptr;
    r.systemFolderLength = 0;
    r.respelledLength = 0;
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    if (!kernel) {
        return;
    }
    Wow64QueryFunction isWow64 = LookUp<Wow64QueryFunction>(kernel, "IsWow64Process");
    BOOL wow64 = FALSE;
    if (!isWow64 || !isWow64(GetCurrentProcess(), &wow64) || !wow64) {
        return;
    }
    RedirectionOffFunction turnOff = LookUp<RedirectionOffFunction>(kernel, "Wow64DisableWow64FsRedirection");
    RedirectionBackFunction turnBack = LookUp<RedirectionBackFunction>(kernel, "Wow64RevertWow64FsRedirection");
    if (!turnOff || !turnBack) {
        return;
    }
    r.turnOff = turnOff;
    r.turnBack = turnBack;

    // The system folder as a 32-bit program is told it (System32, not SysWOW64); a spelling too
    // long for a path, or one without a folder before its last component, gets no alias.
    UINT length = GetSystemDirectoryA(r.systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    r.systemFolder[length] = '\0';
    int nameAt = 0;
    for (const char* at = r.systemFolder; *at != '\0'; at = NextChar(at)) {
        if (*at == '\\') {
            nameAt = static_cast<int>(at - r.systemFolder) + 1;
        }
    }
    if (nameAt == 0 || nameAt == static_cast<int>(length)) {
        return;
    }
    r.systemFolderLength = static_cast<int>(length);
}

HANDLE FindFirstNativeFile(const char* pattern, WIN32_FIND_DATAA* found) {
    PVOID previous = nullptr;
    bool turnedOff = TurnRedirectionOff(&previous);
    HANDLE search = FindFirstFileA(pattern, found);
    if (turnedOff) {
        TurnRedirectionBack(previous);
    }
    return search;
}

DWORD GetNativeFileAttributes(const char* path) {
    PVOID previous = nullptr;
    bool turnedOff = TurnRedirectionOff(&previous);
    DWORD attributes = GetFileAttributesA(path);
    if (turnedOff) {
        TurnRedirectionBack(previous);
    }
    return attributes;
}

bool SpellForShell(char* text, int room) {
    FileRedirection& r = launcher.redirection;
    r.respelledLength = 0;
    if (r.systemFolderLength == 0) {
        return false;
    }
    char spelled[kPathSize];
    int spellingRoom = room < kPathSize ? room : int{kPathSize};
    int length = AliasSpelling(text, spelled, spellingRoom);
    if (length == 0 || CopyWholeText(r.listedText, sizeof r.listedText, text) < 0) {
        return false;
    }
    if (length > MAX_PATH - 1) {
        // The alias is one byte longer than the name it replaces, and the shell takes no path
        // longer than MAX_PATH - 1 bytes: the path's short form (the system folder lies on the
        // system volume, which keeps short names) is respelled instead where it is short enough.
        // Otherwise the launch by the alias fails, and the pick shows the file in Explorer: never
        // the redirected copy.
        char shortPath[MAX_PATH];
        char shortSpelled[kPathSize];
        DWORD shortLength = GetNativeShortPath(text, shortPath, MAX_PATH);
        if (shortLength > 0 && shortLength < MAX_PATH) {
            int shorter = AliasSpelling(shortPath, shortSpelled, spellingRoom);
            if (shorter > 0 && shorter <= MAX_PATH - 1) {
                length = CopyWholeText(spelled, sizeof spelled, shortSpelled);
            }
        }
    }
    CopyWholeText(text, room, spelled);
    r.respelledLength = length;
    return true;
}

void SpellAsListed(char* text) {
    FileRedirection& r = launcher.redirection;
    if (r.respelledLength == 0) {
        return;
    }
    // The listed text came from this buffer, so it fits it again.
    CopyWholeText(text, sizeof r.listedText, r.listedText);
    r.respelledLength = 0;
}
