// The libraries the program runs code from, and where they are taken from.
//
// The program imports KERNEL32, USER32 and SHELL32 only: known DLLs, which the system always takes
// from its own folder. A library it imported that is not a known DLL would be looked for in the
// program's own folder first, so that a file of that name lying beside the program (in the
// Downloads folder, in an unpacked archive, on a shared folder) would run inside it at every
// start. The network calls, whose library MPR is not a known DLL, are therefore looked up at
// start-up in the library of the system folder, loaded by its full path.
//
// Before that, and before anything else can load a library, the current folder is taken out of
// the search for the libraries the system's own code loads by a bare name later (during
// ShellExecuteExA, a dialog): SetDllDirectoryA(""). SetDefaultDllDirectories, which could take
// the program's folder out as well, is not called: it holds for every library loaded into the
// process after it, the shell's extensions among them, whose own libraries would then be looked
// for in the system folder alone, neither beside them nor along PATH (DEVELOPING.md says more).
#include "system_api.h"

#include "core/launcher_state.h"
#include "core/procedure_lookup.h"
#include "core/system_libraries.h"
#include "core/text.h"

namespace {

typedef BOOL(WINAPI* SetDllDirectoryFunction)(LPCSTR folder);

const char kNetworkLibraryName[] = "\\mpr.dll";

// The full path of the library `name` ("\\mpr.dll") in the system folder, in `path` (MAX_PATH
// bytes); false where the system folder cannot be read or the path would not fit.
bool SystemLibraryPath(char* path, const char* name) {
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    return CopyWholeText(path + length, static_cast<int>(MAX_PATH - length), name) >= 0;
}

}  // namespace

void LimitLibrarySearch(void) {
    // SetDllDirectoryA is missing before Windows XP SP1; there the search stays as it is.
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    if (!kernel) {
        return;
    }
    SetDllDirectoryFunction setDllDirectory = LookUp<SetDllDirectoryFunction>(kernel, "SetDllDirectoryA");
    if (setDllDirectory) {
        setDllDirectory("");
    }
}

void PrepareNetworkLibrary(void) {
    NetworkLibrary& n = launcher.network;
    n.openEnum = nullptr;
    n.enumResource = nullptr;
    n.closeEnum = nullptr;
    char path[MAX_PATH];
    if (!SystemLibraryPath(path, kNetworkLibraryName)) {
        return;
    }
    // With the altered search path, the libraries MPR itself needs are looked for beside it (in
    // the system folder) before anywhere else, and never in the program's folder.
    HMODULE library = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) {
        return;
    }
    NetOpenEnumFunction openEnum = LookUp<NetOpenEnumFunction>(library, "WNetOpenEnumA");
    NetEnumResourceFunction enumResource = LookUp<NetEnumResourceFunction>(library, "WNetEnumResourceA");
    NetCloseEnumFunction closeEnum = LookUp<NetCloseEnumFunction>(library, "WNetCloseEnum");
    if (!openEnum || !enumResource || !closeEnum) {
        FreeLibrary(library);
        return;
    }
    // Kept for the life of the process: the library is never freed.
    n.openEnum = openEnum;
    n.enumResource = enumResource;
    n.closeEnum = closeEnum;
}
