// The suite as a Windows program: builds the fixture tree on the drives conformance/run.sh maps
// (Q: with its label, R: empty, S: with a Japanese label, T: a CD-ROM drive, U: a removable
// drive), then runs every family against the
// real API. Exit code 0 when every case passed, 1 when one failed, 2 when the fixture is missing.
#include <cstdio>
#include <cstring>
#include <string>

#include "check.h"
#include "driver.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

void SendKey(int virtualKey, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (SendInput(1, &input, sizeof input) != 1) std::printf("driver: SendInput failed (error %lu)\n", GetLastError());
}

}  // namespace

// The person's keys, through the system's input queue, as a keyboard gives them.
void PressAndReleaseKey(int virtualKey) {
    SendKey(virtualKey, false);
    Sleep(30);
    SendKey(virtualKey, true);
    Sleep(20);
}

void HoldKeyDown(int virtualKey) {
    SendKey(virtualKey, false);
    Sleep(10);
}

void ReleaseKey(int virtualKey) {
    SendKey(virtualKey, true);
    Sleep(10);
}

// The real menu loop waits for input by itself.
void LeaveNextMenuAlone(DWORD) {}

void PlanClickAndKey(int) {}

void PlanMenuKeys(const char*) {}

void MenuKeysNow(const char* keys) {
    for (const char* k = keys; *k; ++k) {
        int vk = *k == 'D' ? VK_DOWN : *k == 'T' ? VK_TAB : *k == 'R' ? VK_RIGHT : (*k - 'a' + 'A');
        SendKey(vk, false);
        Sleep(10);
        SendKey(vk, true);
        Sleep(30);
    }
}

void ClickAndKeyNow(POINT itemCentre, int key) {
    SetCursorPos(itemCentre.x, itemCentre.y);
    INPUT inputs[4] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    inputs[2].type = INPUT_KEYBOARD;
    inputs[2].ki.wVk = static_cast<WORD>(key);
    inputs[3].type = INPUT_KEYBOARD;
    inputs[3].ki.wVk = static_cast<WORD>(key);
    inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
    for (INPUT& input : inputs) {
        if (SendInput(1, &input, sizeof input) != 1) {
            std::printf("driver: SendInput failed (error %lu)\n", GetLastError());
        }
        Sleep(30);
    }
}

}  // namespace conformance

namespace {

bool RunningOnWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool MakeEntry(const conformance::FixtureEntry& entry) {
    if (entry.contents == nullptr) {
        if (CreateDirectoryA(entry.path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
        std::printf("fixture: cannot create the folder %s (error %lu)\n", conformance::Printable(entry.path).c_str(),
                    GetLastError());
        return false;
    }
    HANDLE file = CreateFileA(entry.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("fixture: cannot create the file %s (error %lu)\n", conformance::Printable(entry.path).c_str(),
                    GetLastError());
        return false;
    }
    DWORD size = static_cast<DWORD>(std::strlen(entry.contents));
    DWORD written = 0;
    BOOL ok = WriteFile(file, entry.contents, size, &written, nullptr) && written == size;
    CloseHandle(file);
    if (!ok) std::printf("fixture: cannot write %s\n", conformance::Printable(entry.path).c_str());
    return ok;
}

// A UTF-8 path as the wide-character functions take it.
bool Widen(const std::string& utf8, wchar_t* wide, int room) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, wide, room) > 0;
}

bool MakeWideFile(const std::string& utf8Path, const char* contents) {
    wchar_t wide[MAX_PATH];
    if (!Widen(utf8Path, wide, MAX_PATH)) return false;
    HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("fixture: cannot create the file %s (error %lu)\n", conformance::Printable(utf8Path).c_str(),
                    GetLastError());
        return false;
    }
    DWORD size = static_cast<DWORD>(std::strlen(contents));
    DWORD written = 0;
    BOOL ok = WriteFile(file, contents, size, &written, nullptr) && written == size;
    CloseHandle(file);
    return ok;
}

bool MakeWideFolder(const std::string& utf8Path) {
    wchar_t wide[MAX_PATH];
    if (!Widen(utf8Path, wide, MAX_PATH)) return false;
    if (CreateDirectoryW(wide, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
    std::printf("fixture: cannot create the folder %s (error %lu)\n", conformance::Printable(utf8Path).c_str(),
                GetLastError());
    return false;
}

// The entries whose names code page 932 cannot spell; the folder's path is ASCII, so it reads the
// same in UTF-8.
bool MakeWideEntries() {
    for (const conformance::WideEntry& entry : conformance::kWideEntries) {
        std::string path = std::string(conformance::kWideFolder) + "\\" + entry.name;
        if (entry.contents != nullptr) {
            if (!MakeWideFile(path, entry.contents)) return false;
        } else if (!MakeWideFolder(path) ||
                   !MakeWideFile(path + "\\" + conformance::kWideInnerName, conformance::kWideInnerContents)) {
            return false;
        }
    }
    return true;
}

bool MakeFixture() {
    const char* drives[] = {conformance::kLabelledDriveRoot, conformance::kEmptyDriveRoot,
                            conformance::kJapaneseDriveRoot, conformance::kCdRomDriveRoot,
                            conformance::kRemovableDriveRoot};
    for (const char* root : drives) {
        if (GetFileAttributesA(root) == INVALID_FILE_ATTRIBUTES) {
            std::printf("fixture: the drive %s is not mapped (conformance/run.sh maps it)\n", root);
            return false;
        }
    }
    if (!CreateDirectoryA(conformance::kFixtureFolder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    for (const conformance::FixtureEntry& entry : conformance::kFixtureEntries)
        if (!MakeEntry(entry)) return false;
    for (const char* created : conformance::kCreatedFiles) DeleteFileA(created);
    return MakeWideEntries();
}

}  // namespace

// conformance/run.sh names the machine it runs the suite on; on Windows itself, start the suite
// with CASCATO_CONFORMANCE_ARCH=win64 on a 64-bit system. The system folder's files of fixture.h
// are put there by conformance/run.sh (they need the real system folder, which a 32-bit program
// reaches only through the redirector).
bool ExpectedWow64() {
    char arch[16];
    DWORD length = GetEnvironmentVariableA("CASCATO_CONFORMANCE_ARCH", arch, sizeof arch);
    return length > 0 && length < sizeof arch && std::strcmp(arch, "win64") == 0;
}

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    conformance::SetSide(RunningOnWine() ? conformance::Side::Wine : conformance::Side::Windows);
    conformance::SetExpectWow64(ExpectedWow64());
    if (!MakeFixture()) return 2;
    return conformance::RunAllFamilies() == 0 ? 0 : 1;
}
