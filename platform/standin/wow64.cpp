// The WOW64 family of the stand-in: a 32-bit program on 64-bit Windows (switched on by a test; off,
// the machine is 32-bit Windows Vista or later). GetModuleHandleA("KERNEL32") and GetProcAddress
// find IsWow64Process, Wow64DisableWow64FsRedirection and Wow64RevertWow64FsRedirection (none of
// them after RemoveWow64Functions, as on 32-bit Windows XP before SP2; loader.cpp answers
// GetProcAddress); GetSystemDirectoryA gives "C:\Windows\System32" (or what SetSystemFolder set)
// on both, as it does for a 32-bit program. The file system (file_system.cpp) sees the system
// folder as SysWOW64 on a thread whose redirector is on.
//
// The redirector is the thread's own, on by default on every thread (one made with CreateThread
// too). As on Windows, a 32-bit system has the two functions but fails them with
// ERROR_INVALID_FUNCTION; IsWow64Process answers FALSE there. Deliberate difference: a call that
// may load code (ShellExecuteA, ShellExecuteExA, DialogBoxParamA, MessageBoxA) made while the
// redirector is off is a misuse, since Windows would load its DLLs from the 64-bit folder and fail
// in ways that need not show at once; the stand-in makes it fail loudly.
#include <string>

#include "standin_system.h"
#include "system_internal.h"

namespace {

// The errors this family alone reports, which the program never names.
enum : DWORD {
    kErrorInvalidFunction = 1,  // ERROR_INVALID_FUNCTION
};

struct Wow64State {
    bool wow64 = false;
    bool functionsMissing = false;
    int turnedOff = 0;
    std::string systemFolder = "C:\\Windows\\System32";
};
Wow64State& State() {
    static Wow64State state;
    return state;
}
// The redirector of each thread: off after a successful Wow64DisableWow64FsRedirection.
thread_local bool redirectionOff = false;

// The kernel's module handle, distinct from the executable's.
int kernelModule;
HMODULE KernelHandle() { return reinterpret_cast<HMODULE>(&kernelModule); }

// Marks a previous state in the value the program keeps for Wow64RevertWow64FsRedirection.
PVOID const kWasOff = reinterpret_cast<PVOID>(static_cast<uintptr_t>(1));

BOOL WINAPI StandinIsWow64Process(HANDLE process, BOOL* wow64) {
    if (wow64 == nullptr) {
        standin::detail::Misuse("IsWow64Process without a result");
    }
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *wow64 = State().wow64 ? TRUE : FALSE;
    return TRUE;
}

BOOL WINAPI StandinDisableRedirection(PVOID* previous) {
    if (previous == nullptr) {
        standin::detail::Misuse("Wow64DisableWow64FsRedirection without a place for the old value");
    }
    if (!State().wow64) {
        SetLastError(kErrorInvalidFunction);
        return FALSE;
    }
    *previous = redirectionOff ? kWasOff : nullptr;
    redirectionOff = true;
    ++State().turnedOff;
    return TRUE;
}

BOOL WINAPI StandinRevertRedirection(PVOID previous) {
    if (!State().wow64) {
        SetLastError(kErrorInvalidFunction);
        return FALSE;
    }
    redirectionOff = previous == kWasOff;
    return TRUE;
}

template <typename Function>
FARPROC AsProcedure(Function f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(f));
}

}  // namespace

namespace standin {

void SetWow64(bool on) { State().wow64 = on; }
void SetSystemFolder(const char* folder) { State().systemFolder = folder; }
void RemoveWow64Functions() { State().functionsMissing = true; }
int RedirectionTurnedOff() { return State().turnedOff; }
bool RedirectionOff() { return redirectionOff; }

namespace detail {

void ResetWow64() {
    State() = Wow64State{};
    redirectionOff = false;
}
bool Wow64Model() { return State().wow64; }
const std::string& SystemFolder() { return State().systemFolder; }
bool RedirectionOffHere() { return State().wow64 && redirectionOff; }
HMODULE KernelModule() { return KernelHandle(); }
HMODULE SystemModule(const char* name) {
    return SameName(name, "KERNEL32") || SameName(name, "KERNEL32.DLL") ? KernelHandle() : nullptr;
}
void CheckCodeMayLoad(const char* function) {
    if (RedirectionOffHere()) {
        Misuse(std::string(function) +
               " with the file-system redirector off: the DLLs it loads would be the 64-bit ones");
    }
}

}  // namespace detail
}  // namespace standin

// The three functions by name, for GetProcAddress in KERNEL32 (loader.cpp); null when missing.
FARPROC standin::detail::Wow64Procedure(const std::string& name) {
    if (State().functionsMissing) {
        return nullptr;
    }
    if (name == "IsWow64Process") {
        return AsProcedure(StandinIsWow64Process);
    }
    if (name == "Wow64DisableWow64FsRedirection") {
        return AsProcedure(StandinDisableRedirection);
    }
    if (name == "Wow64RevertWow64FsRedirection") {
        return AsProcedure(StandinRevertRedirection);
    }
    return nullptr;
}

// The result is the length without the terminator; a buffer too small gets nothing, and the
// result is the size needed with the terminator.
UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
    const std::string& folder = State().systemFolder;
    const UINT length = static_cast<UINT>(folder.size());
    if (buffer == nullptr || size < length + 1) {
        return length + 1;
    }
    folder.copy(buffer, length);
    buffer[length] = '\0';
    return length;
}
