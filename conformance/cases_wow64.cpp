// The WOW64 file-system redirector as the launcher meets it: IsWow64Process and the two functions
// that turn the redirector off and back, looked up by name in KERNEL32; the system folder seen with
// the redirector on and off, through its alias Sysnative, from another thread, and by a search
// that goes on after the redirector is back on. On a 32-bit machine the redirector does not exist:
// the system folder is always itself. The files are the ones of fixture.h.
#include <cstring>
#include <string>

#include "check.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "wow64";
constexpr DWORD kErrorInvalidFunction = 1;  // ERROR_INVALID_FUNCTION

typedef BOOL(WINAPI* IsWow64Function)(HANDLE, BOOL*);
typedef BOOL(WINAPI* TurnOffFunction)(PVOID*);
typedef BOOL(WINAPI* TurnBackFunction)(PVOID);

template <typename Function>
Function LookUp(const char* name) {
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    if (kernel == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(GetProcAddress(kernel, name)));
}

std::string In(const char* folder, const char* name) { return std::string(folder) + "\\" + name; }

// What GetFileAttributesA says of a path: "file", "folder" or "missing <error>".
std::string Kind(const std::string& path) {
    SetLastError(0x5E5E);
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return "missing " + std::to_string(GetLastError());
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? "folder" : "file";
}

// The names "cascato-*" in `folder`, in the order found, each followed by a blank.
std::string Listed(const char* folder) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(In(folder, "cascato-*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        return "none " + std::to_string(GetLastError());
    }
    std::string names;
    do {
        names += std::string(data.cFileName) + " ";
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
}

// The native files' names as Listed prints them, in the order of kNativeFileNames (the fixture's
// names sort in that order; both Wine and the stand-in list this folder so).
std::string NativeNames() {
    std::string names;
    for (const char* name : kNativeFileNames) {
        names += std::string(name) + " ";
    }
    return names;
}

void Functions() {
    Case c(kFamily, "IsWow64Process and the redirector's two functions are exported by KERNEL32");
    IsWow64Function isWow64 = LookUp<IsWow64Function>("IsWow64Process");
    CONF_CHECK(LookUp<TurnOffFunction>("Wow64DisableWow64FsRedirection") != nullptr);
    CONF_CHECK(LookUp<TurnBackFunction>("Wow64RevertWow64FsRedirection") != nullptr);
    CONF_CHECK(LookUp<TurnOffFunction>("Wow64NoSuchFunction") == nullptr);
    if (!CONF_CHECK(isWow64 != nullptr)) {
        return;
    }
    BOOL wow64 = 2;
    CONF_CHECK(isWow64(GetCurrentProcess(), &wow64) != FALSE);
    CONF_CHECK_INT(wow64, ExpectWow64() ? TRUE : FALSE);
}

void SystemFolderName() {
    Case c(kFamily, "GetSystemDirectoryA: System32 for a 32-bit program, on both machines");
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    CONF_CHECK_INT(length, std::strlen(kSystemFolder));
    CONF_CHECK_INT(lstrcmpiA(folder, kSystemFolder), 0);
}

void RedirectedView() {
    Case c(kFamily, "the redirector on: the system folder shows SysWOW64 under WOW64, itself otherwise");
    bool wow64 = ExpectWow64();
    CONF_CHECK_BYTES(Kind(In(kSystemFolder, kNativeFileNames[0])), wow64 ? "missing 2" : "file");
    CONF_CHECK_BYTES(Kind(In(kSystemFolder, kWow64FileName)), wow64 ? "file" : "missing 2");
    // In any case: the redirector reads the name, not its spelling.
    CONF_CHECK_BYTES(Kind(In("c:\\WINDOWS\\SYSTEM32", kWow64FileName)), wow64 ? "file" : "missing 2");
    CONF_CHECK_BYTES(Listed(kSystemFolder), wow64 ? std::string(kWow64FileName) + " " : NativeNames());
    // The alias leads to the real system folder from a 32-bit program under WOW64 only.
    CONF_CHECK_BYTES(Kind(In(kNativeAliasFolder, kNativeFileNames[0])), wow64 ? "file" : "missing 3");
    CONF_CHECK_BYTES(Listed(kNativeAliasFolder), wow64 ? NativeNames() : "none 3");
}

void TurnedOff() {
    Case c(kFamily, "the redirector off: the system folder is itself; turned back, redirected again");
    TurnOffFunction turnOff = LookUp<TurnOffFunction>("Wow64DisableWow64FsRedirection");
    TurnBackFunction turnBack = LookUp<TurnBackFunction>("Wow64RevertWow64FsRedirection");
    if (!CONF_CHECK(turnOff != nullptr && turnBack != nullptr)) {
        return;
    }
    PVOID previous = nullptr;
    SetLastError(0x5E5E);
    BOOL off = turnOff(&previous);
    if (!ExpectWow64()) {
        // A 32-bit machine has no redirector to turn off.
        CONF_CHECK_INT(off, FALSE);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidFunction);
        CONF_CHECK_BYTES(Kind(In(kSystemFolder, kNativeFileNames[0])), "file");
        return;
    }
    if (!CONF_CHECK(off != FALSE)) {
        return;
    }
    std::string native = Kind(In(kSystemFolder, kNativeFileNames[0]));
    std::string wow64File = Kind(In(kSystemFolder, kWow64FileName));
    std::string listed = Listed(kSystemFolder);
    std::string alias = Kind(In(kNativeAliasFolder, kNativeFileNames[0]));
    std::string wow64Folder = Kind(In(kWow64Folder, kWow64FileName));
    CONF_CHECK(turnBack(previous) != FALSE);
    CONF_CHECK_BYTES(native, "file");
    CONF_CHECK_BYTES(wow64File, "missing 2");
    CONF_CHECK_BYTES(listed, NativeNames());
    // The alias is the redirector's, yet with it off it still leads to the system folder (Wine;
    // Windows documents nothing of it, and the launcher never uses the alias with it off).
    CONF_CHECK_BYTES(alias, "file");
    CONF_CHECK_BYTES(wow64Folder, "file");  // SysWOW64 by its own name is always itself
    CONF_CHECK_BYTES(Kind(In(kSystemFolder, kNativeFileNames[0])), "missing 2");
}

void SearchGoesOn() {
    Case c(kFamily, "a search begun with the redirector off goes on in the real folder after it is back on");
    if (!ExpectWow64()) {
        return;  // nothing to turn off
    }
    TurnOffFunction turnOff = LookUp<TurnOffFunction>("Wow64DisableWow64FsRedirection");
    TurnBackFunction turnBack = LookUp<TurnBackFunction>("Wow64RevertWow64FsRedirection");
    if (!CONF_CHECK(turnOff != nullptr && turnBack != nullptr)) {
        return;
    }
    PVOID previous = nullptr;
    if (!CONF_CHECK(turnOff(&previous) != FALSE)) {
        return;
    }
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(In(kSystemFolder, "cascato-*").c_str(), &data);
    CONF_CHECK(turnBack(previous) != FALSE);
    if (!CONF_CHECK(search != INVALID_HANDLE_VALUE)) {
        return;
    }
    std::string names;
    do {
        names += std::string(data.cFileName) + " ";
    } while (FindNextFileA(search, &data));
    FindClose(search);
    CONF_CHECK_BYTES(names, NativeNames());
}

struct ThreadLook {
    std::string kind;
};

DWORD WINAPI LookFromThread(LPVOID parameter) {
    static_cast<ThreadLook*>(parameter)->kind = Kind(In(kSystemFolder, kWow64FileName));
    return 0;
}

void PerThread() {
    Case c(kFamily, "the redirector is the thread's own: another thread still sees SysWOW64");
    if (!ExpectWow64()) {
        return;
    }
    TurnOffFunction turnOff = LookUp<TurnOffFunction>("Wow64DisableWow64FsRedirection");
    TurnBackFunction turnBack = LookUp<TurnBackFunction>("Wow64RevertWow64FsRedirection");
    if (!CONF_CHECK(turnOff != nullptr && turnBack != nullptr)) {
        return;
    }
    PVOID previous = nullptr;
    if (!CONF_CHECK(turnOff(&previous) != FALSE)) {
        return;
    }
    ThreadLook look;
    HANDLE thread = CreateThread(nullptr, 0, LookFromThread, &look, 0, nullptr);
    bool ended = thread != nullptr && WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    std::string here = Kind(In(kSystemFolder, kWow64FileName));
    CONF_CHECK(turnBack(previous) != FALSE);
    if (thread != nullptr) {
        CloseHandle(thread);
    }
    CONF_CHECK(ended);
    CONF_CHECK_BYTES(look.kind, "file");
    CONF_CHECK_BYTES(here, "missing 2");
}

}  // namespace

void RunWow64Cases() {
    BeginFamily(kFamily);
    Functions();
    SystemFolderName();
    RedirectedView();
    TurnedOff();
    SearchGoesOn();
    PerThread();
    EndFamily();
}

}  // namespace conformance
