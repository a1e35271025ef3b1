// A library named mpr.dll that leaves a marker when a process loads it: "mpr.dll.ran" in its own
// folder, holding the command line of the process. Placed beside Cascato.exe, it shows whether the
// program runs a library of that name from its own folder. It exports the three network calls a
// program importing MPR binds to, each answering as a machine without a network does, so that
// such a program starts and runs on.
#include <windows.h>
#include <winnetwk.h>

namespace {

enum : DWORD { kNoNetwork = 1222 };  // ERROR_NO_NETWORK

void LeaveMarker(HINSTANCE self) {
    char path[MAX_PATH + 8];
    DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    // In the library's folder, spelled the same whatever case the loader gave its name in.
    DWORD folder = length;
    while (folder > 0 && path[folder - 1] != '\\') {
        --folder;
    }
    lstrcpyA(path + folder, "mpr.dll.ran");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const char* line = GetCommandLineA();
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        LeaveMarker(self);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) DWORD WINAPI WNetOpenEnumA(DWORD, DWORD, DWORD, LPNETRESOURCEA, LPHANDLE enumeration) {
    if (enumeration) {
        *enumeration = nullptr;
    }
    return kNoNetwork;
}

extern "C" __declspec(dllexport) DWORD WINAPI WNetEnumResourceA(HANDLE, LPDWORD, LPVOID, LPDWORD) { return kNoNetwork; }

extern "C" __declspec(dllexport) DWORD WINAPI WNetCloseEnum(HANDLE) { return kNoNetwork; }
