// Shared by the stand-in's system families (not part of the control interface).
#pragma once

#include <cstdint>
#include <string>

#include "system_api.h"

namespace standin {
namespace detail {

// Error codes that several system families report and the program itself never names (a family
// that alone reports one names it in its own file).
enum : DWORD {
    kErrorModNotFound = 126,           // ERROR_MOD_NOT_FOUND
    kErrorInvalidWindowHandle = 1400,  // ERROR_INVALID_WINDOW_HANDLE
};

// A use of the API that would crash or corrupt memory on Windows (a double free, a null out
// pointer the function requires): the stand-in fails loudly instead, with std::logic_error.
[[noreturn]] void Misuse(const std::string& what);

// Code page 932: a lead byte takes the next byte with it.
inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; }
// A double-byte character (lead byte << 8 | trail byte) folded to its capital, as the case
// folding of Windows (its upcase table, its locale) and of Wine (towupper) treat the characters
// code page 932 holds: full-width Latin, Greek and Cyrillic letters; the small Roman numerals, and
// the capital ones of the IBM rows (the same characters as the NEC row's), to the NEC row's capitals.
unsigned FoldPair(unsigned pair);
// Case-insensitive as the file system compares names: ASCII letters and the pairs FoldPair folds.
bool SameName(const std::string& a, const std::string& b);
// Ends with `suffix`, case-insensitive for ASCII letters.
bool EndsWithNoCase(const std::string& text, const std::string& suffix);

// Per-family resets, called by ResetSystem.
void ResetFileSystem();
void ResetMemoryAndClipboard();
void ResetShell();
void ResetDialogs();
void ResetNetwork();
void ResetStrings();
void ResetWow64();

// A slow answer (threads.cpp): called at the start of GetVolumeInformationA (root "X:\\") and
// WNetOpenEnumA (root ""). Returns once the answer is due: false when the wait was cut short by a
// reset, and the call is then to fail with ERROR_OPERATION_ABORTED.
bool AwaitAnswer(const std::string& root, const void* buffer, DWORD bufferSize);
// The clock's next moment at which a waiting thread goes on, if any (threads.cpp).
bool NextThreadWake(uint64_t* at);
// Lets every thread whose answer is due by `now` go on until it ends or waits again.
void RunThreadsDueBy(uint64_t now);
// Whether the caller runs on a thread made with CreateThread (such a thread has its own last error).
bool OnMadeThread();
// CloseHandle of a thread handle: false when `handle` is no open thread handle.
bool CloseThreadHandle(HANDLE handle);

// The clipboard's CF_TEXT as an edit control pastes it: false when the clipboard is open (by the
// program) or holds no text.
bool ReadClipboardForPaste(std::string* text);

// The file system, for the other families (AddShare creates the share's folder).
void EnsureShareFolder(const std::string& remoteName);
// Handle values for every family's kernel objects: distinct, never null or INVALID_HANDLE_VALUE.
HANDLE NewHandleValue();
// What a family's table of open handles holds for `handle`; null, with ERROR_INVALID_HANDLE as the
// last error, when the handle is not open in it.
template <class Table>
typename Table::mapped_type* OpenEntry(Table& table, typename Table::key_type handle) {
    auto it = table.find(handle);
    if (it == table.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}
// Process handles handed out by ShellExecuteExA; CloseHandle closes them.
HANDLE OpenProcessHandle();
// The folder of the module file ("C:\\Tools" for the default), the base of relative names.
std::string ModuleFolder();
// The current folder (file_system.cpp), as SetCurrentFolder set it or the module's folder.
std::string CurrentFolderPath();

// The WOW64 model (wow64.cpp): whether it is on, whether the calling thread's redirector is off
// under it, the kernel's module for GetModuleHandleA (null for another name), and the check made
// by every call that may load code.
bool Wow64Model();
const std::string& SystemFolder();  // as GetSystemDirectoryA gives it
bool RedirectionOffHere();
HMODULE SystemModule(const char* name);
void CheckCodeMayLoad(const char* function);

// The network calls (network.cpp) behind the exports of the stand-in's MPR (loader.cpp).
DWORD NetOpenEnum(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA netResource, HANDLE* enumHandle);
DWORD NetEnumResource(HANDLE enumHandle, LPDWORD count, LPVOID buffer, LPDWORD bufferSize);
DWORD NetCloseEnum(HANDLE enumHandle);
// The loader (loader.cpp): its reset, a module it loaded by name (for GetModuleHandleA) and the
// file a module was loaded from (for GetModuleFileNameA); the kernel's functions (wow64.cpp) for
// GetProcAddress.
void ResetLoader();
HMODULE LoadedModule(const char* name);
bool LoadedModulePath(HMODULE module, std::string* path);
HMODULE KernelModule();
FARPROC Wow64Procedure(const std::string& name);

}  // namespace detail
}  // namespace standin
