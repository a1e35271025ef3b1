// The shell and message-box families of the stand-in: ShellExecuteA and ShellExecuteExA record
// what they are asked to start and start a window of another program for each success;
// MessageBoxA records its box and returns IDOK at once.
#include <string>
#include <vector>

#include "standin_system.h"
#include "standin_ui.h"
#include "system_internal.h"

namespace {

// The errors this family alone reports, which the program never names.
enum : DWORD {
    kErrorBadExeFormat = 193,  // ERROR_BAD_EXE_FORMAT
};

// The results, as Wine 8 gives them (conformance cases "ShellExecuteA, ..."): 33 for a start
// (Windows documents only a value above 32), SE_ERR_FNF (2) for a file that is missing, 11
// (ERROR_BAD_FORMAT) for an empty name, SE_ERR_NOASSOC (31) for a document without a program.
enum : int { kSeErrFileNotFound = 2, kSeErrEmptyName = 11, kSeErrNoAssoc = 31, kStarted = 33 };

struct ShellState {
    std::vector<standin::Launch> launches;
    std::vector<std::pair<std::string, int>> failingSuffixes;  // and the SE_ERR_ value each gives
    int started = kStarted;
    bool windowToFront = true;
    DWORD windowVisibleAfter = 0;
    DWORD windowFrontAfter = 0;
    std::vector<standin::MessageBoxCall> boxes;
};

ShellState& Shell() {
    static ShellState state;
    return state;
}

std::string Text(LPCSTR s) { return s ? s : ""; }

// A drive path ("X:\\...") or a network path ("\\\\server\\...").
bool IsFullPath(const std::string& file) {
    if (file.size() >= 3 && file[1] == ':' && file[2] == '\\') {
        return true;
    }
    return file.size() >= 2 && file[0] == '\\' && file[1] == '\\';
}

// The folder part of a full path ("X:\\a" for "X:\\a\\b"); the path itself when it has none.
std::string FolderOf(const std::string& file) {
    size_t cut = std::string::npos;
    for (size_t i = 0; i < file.size(); i += standin::detail::IsLeadByte(static_cast<unsigned char>(file[i])) ? 2 : 1) {
        if (file[i] == '\\') {
            cut = i;
        }
    }
    if (cut == std::string::npos || cut < 3) {
        return file.substr(0, cut == std::string::npos ? file.size() : 3);
    }
    return file.substr(0, cut);
}

// The outcome of one launch: 0 started, else the SE_ERR_ value, with the last error in `error`.
int Start(standin::Launch& record, DWORD* error) {
    record.at = standin::Now();
    record.started = false;
    record.window = nullptr;
    int outcome = 0;
    // An empty name is refused as a bad parameter; a full path that names nothing is not found,
    // with the error of the part missing: its folder (ERROR_PATH_NOT_FOUND) or the file itself
    // (conformance cases "ShellExecuteExA, a file that is missing", "..., a folder that is
    // missing", "..., an empty name"). A bare name is looked for along the search path, which the
    // stand-in does not model: it is taken to be there.
    if (record.file.empty()) {
        outcome = kSeErrEmptyName;
        *error = ERROR_INVALID_PARAMETER;
    } else if (IsFullPath(record.file) && GetFileAttributesA(record.file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        outcome = kSeErrFileNotFound;
        bool folderThere = GetFileAttributesA(FolderOf(record.file).c_str()) != INVALID_FILE_ATTRIBUTES;
        *error = folderThere ? DWORD(ERROR_FILE_NOT_FOUND) : DWORD(ERROR_PATH_NOT_FOUND);
    }
    // Known difference: the stand-in has no registry of the programs that open a document; every
    // file starts unless a test names its type (FailLaunchesOf), as Wine and Windows do for a
    // type no program is registered for.
    for (const auto& [suffix, seError] : Shell().failingSuffixes) {
        if (outcome == 0 && standin::detail::EndsWithNoCase(record.file, suffix)) {
            outcome = seError;
            // Wine 8 sets ERROR_BAD_EXE_FORMAT for a document without a program (Windows
            // documents ERROR_NO_ASSOCIATION, 1155); the program reads neither.
            *error = seError == kSeErrNoAssoc ? DWORD(kErrorBadExeFormat) : DWORD(ERROR_FILE_NOT_FOUND);
        }
    }
    if (outcome == 0) {
        bool explorer = standin::detail::SameName(record.file, "EXPLORER");
        bool later = Shell().windowToFront && Shell().windowFrontAfter > 0;
        record.window = standin::StartExternalWindow(explorer ? "CabinetWClass" : "LaunchedWindow",
                                                     Shell().windowToFront && !later, Shell().windowVisibleAfter);
        if (later) {
            standin::SetForegroundLater(record.window, Shell().windowFrontAfter);
        }
        record.started = true;
    }
    Shell().launches.push_back(record);
    return outcome;
}

}  // namespace

namespace standin {

const std::vector<Launch>& Launches() { return Shell().launches; }
void FailLaunchesOf(const char* fileSuffix, int seError) {
    Shell().failingSuffixes.push_back({fileSuffix ? fileSuffix : "", seError});
}
void SetStartedValue(int value) { Shell().started = value; }
void SetLaunchWindow(bool comesToFront, DWORD visibleAfterMs, DWORD frontAfterMs) {
    Shell().windowToFront = comesToFront;
    Shell().windowVisibleAfter = visibleAfterMs;
    Shell().windowFrontAfter = frontAfterMs;
}
const std::vector<MessageBoxCall>& MessageBoxes() { return Shell().boxes; }

namespace detail {
void ResetShell() { Shell() = ShellState{}; }
}  // namespace detail
}  // namespace standin

// Returns 33 when started (SetStartedValue), else the SE_ERR_ value (2, 11, or the one
// FailLaunchesOf gives) (conformance cases "ShellExecuteA, ..."; documentation, "ShellExecuteA
// function"). Which window comes to the front, and when, is an assumption the tests set
// (SetLaunchWindow).
HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCmd) {
    standin::detail::CheckCodeMayLoad("ShellExecuteA");
    standin::Launch record{
        "ShellExecuteA", Text(operation), Text(file), Text(parameters), Text(directory), showCmd, 0, 0, false, nullptr};
    DWORD error = 0;
    int outcome = Start(record, &error);
    if (outcome != 0) {
        SetLastError(error);
        return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(outcome));
    }
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(Shell().started));
}

// hInstApp, hProcess and the last error: conformance cases "ShellExecuteExA, ...", as ShellExecuteA.
// cbSize must be 60 (the 32-bit record the program fills) or this host's sizeof; anything else
// fails with ERROR_INVALID_PARAMETER, as the real function rejects a size it does not know. With
// SEE_MASK_NOCLOSEPROCESS a started launch hands back a process handle (close it with
// CloseHandle); hProcess is null otherwise.
BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* info) {
    if (info == nullptr) {
        standin::detail::Misuse("ShellExecuteExA without a record");
    }
    standin::detail::CheckCodeMayLoad("ShellExecuteExA");
    if (info->cbSize != 60 && info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    standin::Launch record{"ShellExecuteExA",
                           Text(info->lpVerb),
                           Text(info->lpFile),
                           Text(info->lpParameters),
                           Text(info->lpDirectory),
                           info->nShow,
                           info->fMask,
                           0,
                           false,
                           nullptr};
    DWORD error = 0;
    int outcome = Start(record, &error);
    info->hProcess = nullptr;
    if (outcome != 0) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(outcome));
        SetLastError(error);
        if ((info->fMask & SEE_MASK_FLAG_NO_UI) == 0) {
            Shell().boxes.push_back({record.file, "Shell", MB_ICONHAND});
        }
        return FALSE;
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(Shell().started));
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
        info->hProcess = standin::detail::OpenProcessHandle();
    }
    return TRUE;
}

// Recorded; the person presses OK at once, so no box window and no modal loop (a known difference
// of the conformance case "MessageBoxA with MB_SETFOREGROUND: a #32770 window with the caption, in
// front").
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    standin::detail::CheckCodeMayLoad("MessageBoxA");
    Shell().boxes.push_back({Text(text), caption ? caption : "Error", type});
    return IDOK;
}
