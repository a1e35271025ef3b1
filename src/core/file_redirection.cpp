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

#include "core/procedure_lookup.h"
#include "core/routines.h"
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

// The length of the system folder's spelling at the start of `text`, when `text` names the system
// folder or something in it; 0 otherwise.
int SystemFolderHeadLength(const char* text) {
    const FileRedirection& r = launcher.redirection;
    int n = r.systemFolderLength;
    if (n == 0) {
        return 0;
    }
    char head[MAX_PATH];
    if (CopyText(head, n + 1, text) != n) {
        return 0;
    }
    if (text[n] != '\\' && text[n] != '\0') {
        return 0;
    }
    return lstrcmpiA(head, r.systemFolder) == 0 ? n : 0;
}

// Moves the bytes of `text` from `from` on, its terminator included, to `to`.
void MoveTail(char* text, int from, int to) {
    int length = lstrlenA(text + from) + 1;
    if (to > from) {
        for (int i = length - 1; i >= 0; --i) {
            text[to + i] = text[from + i];
        }
    } else {
        for (int i = 0; i < length; ++i) {
            text[to + i] = text[from + i];
        }
    }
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
    r.systemNameAt = nameAt;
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
    int n = SystemFolderHeadLength(text);
    if (n == 0) {
        return false;
    }
    int aliasEnd = r.systemNameAt + kNativeAliasLength;
    if (lstrlenA(text) - n + aliasEnd + 1 > room) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        r.listedHead[i] = text[i];
    }
    MoveTail(text, n, aliasEnd);
    for (int i = 0; i < kNativeAliasLength; ++i) {
        text[r.systemNameAt + i] = kNativeAlias[i];
    }
    r.respelledLength = n;
    return true;
}

void SpellAsListed(char* text) {
    FileRedirection& r = launcher.redirection;
    int n = r.respelledLength;
    if (n == 0) {
        return;
    }
    MoveTail(text, r.systemNameAt + kNativeAliasLength, n);
    for (int i = 0; i < n; ++i) {
        text[i] = r.listedHead[i];
    }
    r.respelledLength = 0;
}
