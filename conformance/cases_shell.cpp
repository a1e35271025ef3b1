// Starting things as the launcher does: ShellExecuteExA with its mask (a process handle asked for,
// no error box) on a program, a file or a folder that is missing, an empty name, a document no
// program opens and a folder,
// with the hInstApp and hProcess answers; ShellExecuteA's return value for the same cases.
#include <string>

#include "check.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "shell";
constexpr DWORD kLauncherMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_DOENVSUBST |
                                SEE_MASK_FLAG_NO_UI;
constexpr intptr_t kSeErrFileNotFound = 2;
constexpr intptr_t kEmptyName = 11;  // ERROR_BAD_FORMAT as an SE_ERR_ value
constexpr intptr_t kSeErrNoAssociation = 31;
constexpr intptr_t kStarted = 33;
constexpr DWORD kErrorBadExeFormat = 193;
constexpr const char* kMissingFile = "Q:\\conf\\missing.txt";
constexpr const char* kMissingFolderFile = "Q:\\conf\\no such folder\\missing.txt";
constexpr const char* kProgram = "cmd.exe";
constexpr const char* kProgramQuietly = "/c exit 3";
// Preset in hProcess so that a call which never writes the field can be told from one that writes
// null.
HANDLE const kUntouched = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5150));

struct Outcome {
    BOOL ok;
    DWORD error;
    intptr_t instApp;
    HANDLE process;
};

Outcome Launch(const char* file, const char* parameters) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = kLauncherMask;
    info.lpVerb = "open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_HIDE;
    info.hProcess = kUntouched;
    // Clears what an earlier call left, so the value read right after ShellExecuteExA belongs to
    // this one.
    SetLastError(0);
    Outcome out;
    out.ok = ShellExecuteExA(&info);
    out.error = GetLastError();
    out.instApp = reinterpret_cast<intptr_t>(info.hInstApp);
    out.process = info.hProcess;
    return out;
}

// A process the shell started is ended at once: the suite leaves nothing running.
void EndStarted(HANDLE process) {
    if (process == nullptr || process == kUntouched) {
        return;
    }
    // Ending a process does not release its handle, so CloseHandle still has to follow.
    TerminateProcess(process, 0);
    CloseHandle(process);
}

void Failures() {
    struct Row {
        const char* name;
        const char* file;
        DWORD error;
        intptr_t instApp;
    };
    // Windows documents ERROR_NO_ASSOCIATION (1155) for a document without a program; Wine 8 sets
    // ERROR_BAD_EXE_FORMAT, and the stand-in follows Wine (the program reads neither).
    const Row rows[] = {
        {"a file that is missing: ERROR_FILE_NOT_FOUND, hInstApp SE_ERR_FNF", kMissingFile, ERROR_FILE_NOT_FOUND,
         kSeErrFileNotFound},
        {"a folder that is missing: ERROR_PATH_NOT_FOUND, hInstApp SE_ERR_FNF", kMissingFolderFile,
         ERROR_PATH_NOT_FOUND, kSeErrFileNotFound},
        {"an empty name: ERROR_INVALID_PARAMETER, hInstApp 11", "", ERROR_INVALID_PARAMETER, kEmptyName},
        {"a document no program opens: ERROR_BAD_EXE_FORMAT, hInstApp SE_ERR_NOASSOC", kNoProgramDocument,
         kErrorBadExeFormat, kSeErrNoAssociation},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("ShellExecuteExA, ") + row.name + ", no process");
        Outcome out = Launch(row.file, nullptr);
        CONF_CHECK_INT(out.ok, FALSE);
        CONF_CHECK_INT(out.error, row.error);
        CONF_CHECK_INT(out.instApp, row.instApp);
        CONF_CHECK(out.process == nullptr);
        EndStarted(out.process);
    }
    for (const Row& row : rows) {
        Case c(kFamily, std::string("ShellExecuteA, ") + row.name);
        SetLastError(0);
        HINSTANCE result = ShellExecuteA(nullptr, nullptr, row.file, nullptr, nullptr, SW_HIDE);
        CONF_CHECK_INT(reinterpret_cast<intptr_t>(result), row.instApp);
        CONF_CHECK_INT(GetLastError(), row.error);
    }
}

void Started() {
    {
        // Windows documents only a value above 32; Wine gives 33, the least of them.
        Case c(kFamily, "ShellExecuteExA, a program: TRUE, hInstApp 33, a process handle");
        Outcome out = Launch(kProgram, kProgramQuietly);
        CONF_CHECK(out.ok != FALSE);
        CONF_CHECK_INT(out.instApp, kStarted);
        CONF_CHECK(out.process != nullptr && out.process != kUntouched);
        EndStarted(out.process);
    }
    {
        Case c(kFamily, "ShellExecuteExA, a folder: TRUE, hInstApp 33");
        Outcome out = Launch(kFixtureFolder, nullptr);
        CONF_CHECK(out.ok != FALSE);
        CONF_CHECK_INT(out.instApp, kStarted);
        EndStarted(out.process);
    }
    {
        Case c(kFamily, "ShellExecuteA, a program: 33");
        HINSTANCE result = ShellExecuteA(nullptr, nullptr, kProgram, kProgramQuietly, nullptr, SW_HIDE);
        CONF_CHECK_INT(reinterpret_cast<intptr_t>(result), kStarted);
    }
}

}  // namespace

void RunShellCases() {
    BeginFamily(kFamily);
    Failures();
    Started();
    EndFamily();
}

}  // namespace conformance
