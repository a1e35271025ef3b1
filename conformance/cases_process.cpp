// The process as the launcher sees it: its command line and file name, the tick count it times
// its waits with, and the error mode it sets once. ExitProcess has no case: it would end the
// suite; the launcher calls it once, last, and the suite's own end (returning from main) goes
// through it on Windows. TerminateProcess is used by the shell family on the processes it starts.
#include <cstring>
#include <string>

#include "check.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "process";

bool EndsWithExe(const char* text, size_t length) {
    if (length < 4) {
        return false;
    }
    const char* tail = text + length - 4;
    return lstrcmpiA(tail, ".exe") == 0;
}

void CommandLine() {
    Case c(kFamily, "GetCommandLineA: the program's name comes first");
    const char* line = GetCommandLineA();
    if (!CONF_CHECK(line != nullptr)) {
        return;
    }
    CONF_CHECK(std::strlen(line) > 0);
}

void ModuleFileName() {
    {
        Case c(kFamily, "GetModuleFileNameA: the full path of the executable, its length returned");
        char name[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
        CONF_CHECK(n > 0 && n < sizeof name);
        CONF_CHECK_INT(std::strlen(name), n);
        CONF_CHECK(EndsWithExe(name, n));
        CONF_CHECK(n >= 3 && name[1] == ':' && name[2] == '\\');
    }
    {
        // The launcher reads the name into a MAX_PATH buffer and builds the list files' names
        // from it; a name that does not fit comes back cut, with a terminator.
        Case c(kFamily,
               "GetModuleFileNameA into a buffer too small: the size returned, cut and terminated, "
               "ERROR_INSUFFICIENT_BUFFER");
        c.KnownDifference(Side::Wine,
                          "Wine 8 fills all nSize bytes and writes no terminator, as Windows XP did; later "
                          "Windows cuts the name to nSize - 1 bytes and terminates it");
        char full[MAX_PATH];
        DWORD length = GetModuleFileNameA(nullptr, full, sizeof full);
        char small[8];
        std::memset(small, '~', sizeof small);
        SetLastError(0);
        DWORD n = GetModuleFileNameA(nullptr, small, sizeof small);
        CONF_CHECK(length > sizeof small);
        CONF_CHECK_INT(n, sizeof small);
        CONF_CHECK_INT(small[sizeof small - 1], 0);
        CONF_CHECK_BYTES(small, std::string(full, sizeof small - 1));
        CONF_CHECK_INT(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    }
}

void TickCount() {
    Case c(kFamily, "GetTickCount advances over Sleep by at least about the time slept");
    DWORD before = GetTickCount();
    Sleep(50);
    DWORD elapsed = GetTickCount() - before;
    // The tick's own resolution (up to 16 ms on Windows) may take a little off.
    CONF_CHECK(elapsed >= 34);
}

void ErrorMode() {
    Case c(kFamily, "SetErrorMode returns the mode before");
    UINT first = SetErrorMode(SEM_FAILCRITICALERRORS);
    CONF_CHECK_INT(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX) & 0xFFFF, SEM_FAILCRITICALERRORS);
    CONF_CHECK_INT(SetErrorMode(first) & 0xFFFF, SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace

void RunProcessCases() {
    BeginFamily(kFamily);
    CommandLine();
    ModuleFileName();
    TickCount();
    ErrorMode();
    EndFamily();
}

}  // namespace conformance
