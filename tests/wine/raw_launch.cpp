// Test tool for the Wine scripts: starts a program with a command line given byte for byte.
// Wine builds a program's command line from its Unix arguments and quotes or escapes some of them
// on the way (a trailing backslash in a quoted word is doubled), so a script that needs an exact
// command line hands it over in the environment instead:
//   WINE_ENV_APPLICATION   the program to start (a Windows or Z: path)
//   WINE_ENV_COMMAND_LINE  its whole command line, program name included (code page of the locale)
// The tool waits for the program and ends with its exit code; 255 when it cannot start it.
// It reads and passes the texts in UTF-16: Wine 8's GetEnvironmentVariableA cuts a double-byte
// text short (it counts characters, not bytes), and the program's GetCommandLineA turns the line
// into code page 932 by itself.
#include <windows.h>

static wchar_t application[MAX_PATH];
static wchar_t commandLine[32768];

extern "C" void __stdcall RawLaunchEntry(void) {
    const DWORD appRoom = sizeof application / sizeof application[0];
    const DWORD lineRoom = sizeof commandLine / sizeof commandLine[0];
    DWORD appLength = GetEnvironmentVariableW(L"WINE_ENV_APPLICATION", application, appRoom);
    DWORD lineLength = GetEnvironmentVariableW(L"WINE_ENV_COMMAND_LINE", commandLine, lineRoom);
    if (appLength == 0 || appLength >= appRoom || lineLength >= lineRoom) {
        ExitProcess(255);
    }
    // An empty command line is a case worth starting too: the variable may be set but empty.
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    for (DWORD i = 0; i < sizeof startup; ++i) {
        reinterpret_cast<char*>(&startup)[i] = 0;
    }
    startup.cb = sizeof startup;
    if (!CreateProcessW(application, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ExitProcess(255);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(process.hProcess, &code);
    ExitProcess(code);
}
