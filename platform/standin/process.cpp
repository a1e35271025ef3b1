// The process family of the stand-in: the command line, the module, the error mode, the last
// error and ExitProcess.
#include <string>

#include "standin_system.h"
#include "system_internal.h"

namespace {

// The errors this family alone reports, which the program never names.
enum : DWORD {
    kErrorInsufficientBuffer = 122,  // ERROR_INSUFFICIENT_BUFFER
};

const char kDefaultModuleFileName[] = "C:\\Tools\\Cascato.exe";
// The image base of a 32-bit executable; any non-null value would do.
const HMODULE kModuleHandle = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000));

// What Explorer passes when it starts the program: the quoted module name, nothing after it.
std::string DefaultCommandLine() { return std::string("\"") + kDefaultModuleFileName + "\""; }

struct ProcessState {
    std::string commandLine = DefaultCommandLine();
    std::string moduleFileName = kDefaultModuleFileName;
    UINT errorMode = 0;
    DWORD lastError = 0;
};

ProcessState& Process() {
    static ProcessState state;
    return state;
}

}  // namespace

namespace standin {

void ResetSystem() {
    Process() = ProcessState{};
    detail::ResetFileSystem();
    detail::ResetMemoryAndClipboard();
    detail::ResetShell();
    detail::ResetDialogs();
    detail::ResetNetwork();
    detail::ResetStrings();
    detail::ResetWow64();
    detail::ResetLoader();
}

void SetCommandLine(const char* bytes) { Process().commandLine = bytes ? bytes : ""; }
void SetModuleFileName(const char* path) { Process().moduleFileName = path ? path : ""; }
UINT ErrorMode() { return Process().errorMode; }

namespace detail {

std::string ModuleFolder() {
    const std::string& name = Process().moduleFileName;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c)) {
            ++i;
        } else if (c == '\\') {
            cut = i;
        }
    }
    if (cut == std::string::npos) {
        return name;
    }
    if (cut == 2 && name.size() > 1 && name[1] == ':') {
        return name.substr(0, 3);  // "C:\"
    }
    return name.substr(0, cut);
}

}  // namespace detail
}  // namespace standin

// The text stays valid until the next SetCommandLine or ResetSystem; the program may write into
// it, as into the real process's command line.
// Checked by the conformance cases "GetCommandLineA ..." (family "process").
LPSTR WINAPI GetCommandLineA(void) { return &Process().commandLine[0]; }

// The executable: GetModuleHandleA(NULL) and a name equal to the module file name or to its last
// component; KERNEL32 (wow64.cpp); and the libraries the program loaded (loader.cpp).
// Checked through the conformance families "dialogs", "strings", "windows", whose cases call it.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) {
        return kModuleHandle;
    }
    if (HMODULE system = standin::detail::SystemModule(moduleName)) {
        return system;
    }
    if (HMODULE loaded = standin::detail::LoadedModule(moduleName)) {
        return loaded;  // a library the program loaded (loader.cpp)
    }
    const std::string& full = Process().moduleFileName;
    std::string last = full.substr(full.find_last_of('\\') == std::string::npos ? 0 : full.find_last_of('\\') + 1);
    if (standin::detail::SameName(moduleName, full) || standin::detail::SameName(moduleName, last)) {
        return kModuleHandle;
    }
    SetLastError(standin::detail::kErrorModNotFound);
    return nullptr;
}

// As on Windows Vista and later: a buffer that is too small receives size - 1 bytes and a NUL,
// the result is `size` and the last error ERROR_INSUFFICIENT_BUFFER. Otherwise the result is the
// length without the NUL. Documentation, "GetModuleFileNameA function"; checked by the conformance
// cases "GetModuleFileNameA ..." (family "process"; Wine 8 writes no NUL, as Windows XP did).
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    std::string library;  // the file of a library the program loaded (loader.cpp)
    bool isLibrary = module != nullptr && module != kModuleHandle;
    if (isLibrary && !standin::detail::LoadedModulePath(module, &library)) {
        SetLastError(standin::detail::kErrorModNotFound);
        return 0;
    }
    if (fileName == nullptr) {
        standin::detail::Misuse("GetModuleFileNameA without a buffer");
    }
    if (size == 0) {
        SetLastError(kErrorInsufficientBuffer);
        return 0;
    }
    const std::string& name = isLibrary ? library : Process().moduleFileName;
    if (name.size() + 1 > size) {
        name.copy(fileName, size - 1);
        fileName[size - 1] = '\0';
        SetLastError(kErrorInsufficientBuffer);
        return size;
    }
    name.copy(fileName, name.size());
    fileName[name.size()] = '\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(name.size());
}

// Host only: the process does not end; the test catches standin::ProcessExit.
// No conformance case: it would end the suite (conformance/cases_process.cpp); the host build throws
// ProcessExit instead, a deliberate difference.
void WINAPI ExitProcess(UINT exitCode) { throw standin::ProcessExit{exitCode}; }

// Checked by the conformance cases "SetErrorMode ..." (family "process").
UINT WINAPI SetErrorMode(UINT mode) {
    UINT previous = Process().errorMode;
    Process().errorMode = mode;
    return previous;
}

// Every thread has its own last error, as on Windows; a thread made with CreateThread starts at 0.
namespace {
thread_local DWORD madeThreadLastError = 0;
DWORD& LastError() { return standin::detail::OnMadeThread() ? madeThreadLastError : Process().lastError; }
}  // namespace

// Checked by the conformance cases "GetLastError ..." (family "threads").
DWORD WINAPI GetLastError(void) { return LastError(); }
// Checked through the conformance families "dialogs", "memory", "process", "code pages", "shell", "windows", "threads",
// "files", "menu loop", whose cases call it.
void WINAPI SetLastError(DWORD error) { LastError() = error; }
