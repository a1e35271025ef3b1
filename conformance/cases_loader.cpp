// The loader as the launcher meets it: MPR loaded from the system folder by its full path, with
// the altered search path or with LOAD_LIBRARY_SEARCH_SYSTEM32, its three network calls looked up
// by name; what a load that finds nothing, or flags that must not be combined, give; and
// SetDllDirectoryA and SetDefaultDllDirectories, looked up in KERNEL32. This family runs last: the
// search set here holds for the rest of the process.
#include <string>

#include "check.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "loader";
constexpr DWORD kErrorModNotFound = 126;   // ERROR_MOD_NOT_FOUND
constexpr DWORD kErrorProcNotFound = 127;  // ERROR_PROC_NOT_FOUND
constexpr const char* kNetworkCalls[] = {"WNetOpenEnumA", "WNetEnumResourceA", "WNetCloseEnum"};

typedef BOOL(WINAPI* SetDllDirectoryFunction)(LPCSTR);
typedef BOOL(WINAPI* SetDefaultDllDirectoriesFunction)(DWORD);

template <typename Function>
Function LookUp(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
}

std::string SystemLibrary(const char* name) { return std::string(kSystemFolder) + "\\" + name; }

// The file a module was loaded from, as GetModuleFileNameA gives it.
std::string FileOf(HMODULE module) {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(path, length) : "error " + std::to_string(GetLastError());
}

void FullPath() {
    Case c(kFamily, "LoadLibraryExA of the system folder's mpr.dll by its full path, with the altered search path");
    std::string path = SystemLibrary("mpr.dll");
    HMODULE mpr = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!CONF_CHECK(mpr != nullptr)) {
        return;
    }
    // The same module as the one already loaded for this program's own import of MPR.
    CONF_CHECK(GetModuleHandleA("mpr.dll") == mpr);
    CONF_CHECK(GetModuleHandleA("MPR") == mpr);
    // Under WOW64 the file is SysWOW64's; Wine names it by the path the program gave, and the
    // stand-in follows Wine (what 64-bit Windows answers is not recorded here).
    CONF_CHECK_INT(lstrcmpiA(FileOf(mpr).c_str(), path.c_str()), 0);
    for (const char* name : kNetworkCalls) {
        CONF_CHECK(GetProcAddress(mpr, name) != nullptr);
    }
    SetLastError(0x5E5E);
    CONF_CHECK(GetProcAddress(mpr, "wnetopenenuma") == nullptr);  // export names are exact
    CONF_CHECK_INT(GetLastError(), kErrorProcNotFound);
    SetLastError(0x5E5E);
    CONF_CHECK(GetProcAddress(mpr, "WNetNoSuchCall") == nullptr);
    CONF_CHECK_INT(GetLastError(), kErrorProcNotFound);
    CONF_CHECK(FreeLibrary(mpr) != FALSE);
    CONF_CHECK(GetModuleHandleA("mpr.dll") == mpr);  // still loaded for the import
}

void CallsThroughTheLookUp() {
    Case c(kFamily, "WNetOpenEnumA and WNetCloseEnum looked up in MPR answer as the imported ones do");
    HMODULE mpr = LoadLibraryExA(SystemLibrary("mpr.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!CONF_CHECK(mpr != nullptr)) {
        return;
    }
    typedef DWORD(WINAPI * OpenFunction)(DWORD, DWORD, DWORD, NETRESOURCEA*, HANDLE*);
    typedef DWORD(WINAPI * CloseFunction)(HANDLE);
    OpenFunction open = LookUp<OpenFunction>(mpr, "WNetOpenEnumA");
    CloseFunction close = LookUp<CloseFunction>(mpr, "WNetCloseEnum");
    if (CONF_CHECK(open != nullptr && close != nullptr)) {
        HANDLE looked = nullptr, imported = nullptr;
        DWORD viaLookUp = open(RESOURCE_CONTEXT, RESOURCETYPE_DISK, 0, nullptr, &looked);
        DWORD viaImport = WNetOpenEnumA(RESOURCE_CONTEXT, RESOURCETYPE_DISK, 0, nullptr, &imported);
        CONF_CHECK_INT(viaLookUp, viaImport);
        if (viaLookUp == NO_ERROR) {
            CONF_CHECK_INT(close(looked), NO_ERROR);
        }
        if (viaImport == NO_ERROR) {
            CONF_CHECK_INT(WNetCloseEnum(imported), NO_ERROR);
        }
    }
    FreeLibrary(mpr);
}

void SystemFolderOnly() {
    Case c(kFamily, "LoadLibraryExA of mpr.dll with LOAD_LIBRARY_SEARCH_SYSTEM32, and flags that must not be combined");
    HMODULE mpr = LoadLibraryExA("mpr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (CONF_CHECK(mpr != nullptr)) {
        CONF_CHECK(mpr == GetModuleHandleA("mpr.dll"));
        FreeLibrary(mpr);
    }
    SetLastError(0x5E5E);
    HMODULE both = LoadLibraryExA("mpr.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_SYSTEM32);
    CONF_CHECK(both == nullptr);
    CONF_CHECK_INT(GetLastError(), ERROR_INVALID_PARAMETER);
    if (both != nullptr) {
        FreeLibrary(both);
    }
}

void Missing() {
    Case c(kFamily, "LoadLibraryExA of a library that is nowhere: ERROR_MOD_NOT_FOUND");
    SetLastError(0x5E5E);
    CONF_CHECK(LoadLibraryExA("cascato-no-such-library.dll", nullptr, 0) == nullptr);
    CONF_CHECK_INT(GetLastError(), kErrorModNotFound);
    SetLastError(0x5E5E);
    std::string path = SystemLibrary("cascato-no-such-library.dll");
    CONF_CHECK(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) == nullptr);
    CONF_CHECK_INT(GetLastError(), kErrorModNotFound);
    SetLastError(0x5E5E);
    CONF_CHECK(LoadLibraryExA("cascato-no-such-library.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) == nullptr);
    CONF_CHECK_INT(GetLastError(), kErrorModNotFound);
}

void SearchLimits() {
    Case c(kFamily, "SetDllDirectoryA and SetDefaultDllDirectories: exported by KERNEL32, and what they accept");
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    if (!CONF_CHECK(kernel != nullptr)) {
        return;
    }
    SetDllDirectoryFunction setDllDirectory = LookUp<SetDllDirectoryFunction>(kernel, "SetDllDirectoryA");
    SetDefaultDllDirectoriesFunction setDefault = LookUp<SetDefaultDllDirectoriesFunction>(kernel,
                                                                                           "SetDefaultDllDirectories");
    if (!CONF_CHECK(setDllDirectory != nullptr && setDefault != nullptr)) {
        return;
    }
    // "" takes the current folder out; the system's libraries are found as before.
    CONF_CHECK(setDllDirectory("") != FALSE);
    HMODULE mpr = LoadLibraryExA("mpr.dll", nullptr, 0);
    if (CONF_CHECK(mpr != nullptr)) {
        FreeLibrary(mpr);
    }
    CONF_CHECK(setDllDirectory(nullptr) != FALSE);  // the standard search again
    // No flag, or one the function does not take, fails and changes nothing.
    SetLastError(0x5E5E);
    CONF_CHECK_INT(setDefault(0), FALSE);
    CONF_CHECK_INT(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0x5E5E);
    CONF_CHECK_INT(setDefault(LOAD_WITH_ALTERED_SEARCH_PATH), FALSE);
    CONF_CHECK_INT(GetLastError(), ERROR_INVALID_PARAMETER);
    // The system folder alone, for the rest of the process: the system's libraries are found.
    CONF_CHECK(setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE);
    SetLastError(0x5E5E);
    CONF_CHECK(LoadLibraryExA("cascato-no-such-library.dll", nullptr, 0) == nullptr);
    CONF_CHECK_INT(GetLastError(), kErrorModNotFound);
    mpr = LoadLibraryExA("mpr.dll", nullptr, 0);
    if (CONF_CHECK(mpr != nullptr)) {
        CONF_CHECK_INT(lstrcmpiA(FileOf(mpr).c_str(), SystemLibrary("mpr.dll").c_str()), 0);
        FreeLibrary(mpr);
    }
}

}  // namespace

void RunLoaderCases() {
    BeginFamily(kFamily);
    FullPath();
    CallsThroughTheLookUp();
    SystemFolderOnly();
    Missing();
    SearchLimits();
    EndFamily();
}

}  // namespace conformance
