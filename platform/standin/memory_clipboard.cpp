// The global-memory and clipboard families of the stand-in.
//
// Every block is its own malloc allocation of exactly the size asked for, so the sanitizers see
// any access past its end and any use after GlobalFree. Without GMEM_ZEROINIT a block is filled
// with 0xA5 bytes: Windows promises nothing about its contents.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "standin_system.h"
#include "standin_ui.h"
#include "system_internal.h"

using standin::detail::Misuse;

namespace {

// The errors this family alone reports, which the program never names.
enum : DWORD {
    kErrorClipboardNotOpen = 1418,  // ERROR_CLIPBOARD_NOT_OPEN
};

struct Block {
    void* memory = nullptr;
    size_t size = 0;
    bool moveable = false;
    int locks = 0;
    bool clipboardOwned = false;
};

struct MemoryState {
    std::map<HGLOBAL, Block> blocks;
    int allocationsBeforeFailure = -1;
    std::vector<size_t> requests;  // the byte count of every GlobalAlloc call, failed or not
    // A movable block's handle is a token of its own (the address of a byte allocated for it),
    // never its memory address, so that code using a handle as a pointer is caught.
    std::map<HGLOBAL, char*> tokens;
    // Clipboard
    bool open = false;
    HGLOBAL text = nullptr;     // the CF_TEXT block, owned by the clipboard
    HGLOBAL unicode = nullptr;  // CF_UNICODETEXT made from it when first asked for, owned too
    bool failOpen = false;
    bool held = false;  // by another program, until heldUntil
    DWORD heldUntil = 0;
    std::vector<DWORD> openCalls;
    bool failSet = false;
};

MemoryState& Memory() {
    static MemoryState state;
    return state;
}

void Release(HGLOBAL handle) {
    auto it = Memory().blocks.find(handle);
    if (it == Memory().blocks.end()) {
        return;
    }
    std::free(it->second.memory);
    auto token = Memory().tokens.find(handle);
    if (token != Memory().tokens.end()) {
        delete token->second;
        Memory().tokens.erase(token);
    }
    Memory().blocks.erase(it);
}

HGLOBAL NewBlock(UINT flags, size_t bytes) {
    Block b;
    b.size = bytes;
    b.moveable = (flags & GMEM_MOVEABLE) != 0;
    b.memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (b.memory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(b.memory, (flags & GMEM_ZEROINIT) ? 0 : 0xA5, bytes == 0 ? 1 : bytes);
    HGLOBAL handle = b.memory;
    if (b.moveable) {
        char* token = new char(0);
        handle = token;
        Memory().tokens[handle] = token;
    }
    Memory().blocks[handle] = b;
    return handle;
}

// The text made from CF_TEXT goes with it.
void ReleaseUnicodeText() {
    if (Memory().unicode != nullptr) {
        Release(Memory().unicode);
    }
    Memory().unicode = nullptr;
}

void ReleaseClipboardText() {
    if (Memory().text != nullptr) {
        Release(Memory().text);
    }
    Memory().text = nullptr;
    ReleaseUnicodeText();
}

// CF_UNICODETEXT as Wine makes it from CF_TEXT: the text in the ANSI code page turned into UTF-16,
// in a block of the clipboard's own; null when there is no CF_TEXT.
HGLOBAL UnicodeTextOfClipboard() {
    if (Memory().unicode != nullptr || Memory().text == nullptr) {
        return Memory().unicode;
    }
    const Block& b = Memory().blocks.at(Memory().text);
    const char* bytes = static_cast<const char*>(b.memory);
    int length = static_cast<int>(strnlen(bytes, b.size));
    int wide = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
    HGLOBAL h = NewBlock(GMEM_MOVEABLE, (static_cast<size_t>(wide) + 1) * sizeof(WCHAR));
    if (h == nullptr) {
        return nullptr;
    }
    WCHAR* to = static_cast<WCHAR*>(Memory().blocks.at(h).memory);
    MultiByteToWideChar(CP_ACP, 0, bytes, length, to, wide);
    to[wide] = 0;
    Memory().blocks.at(h).clipboardOwned = true;
    Memory().unicode = h;
    return h;
}

}  // namespace

namespace standin {

void FailGlobalAllocAfter(int successfulCalls) { Memory().allocationsBeforeFailure = successfulCalls; }

int LiveGlobalBlocks() {
    int n = 0;
    for (const auto& [handle, block] : Memory().blocks) {
        if (!block.clipboardOwned) {
            ++n;
        }
    }
    return n;
}

const std::vector<size_t>& GlobalAllocRequests() { return Memory().requests; }

long GlobalBlockSize(HGLOBAL block) {
    auto it = Memory().blocks.find(block);
    return it == Memory().blocks.end() ? -1 : static_cast<long>(it->second.size);
}

// Up to the first NUL. A block without a NUL gives its bytes and then "<no terminator>", so that a
// test comparing the text sees the fault (a reader of the real clipboard would run past the block).
std::string ClipboardText() {
    if (Memory().text == nullptr) {
        return "";
    }
    const Block& b = Memory().blocks.at(Memory().text);
    const char* bytes = static_cast<const char*>(b.memory);
    size_t n = 0;
    while (n < b.size && bytes[n] != '\0') {
        ++n;
    }
    std::string text(bytes, n);
    if (n == b.size) {
        text += "<no terminator>";
    }
    return text;
}

void SetClipboardText(const std::string& text) {
    ReleaseClipboardText();
    HGLOBAL h = NewBlock(GMEM_MOVEABLE, text.size() + 1);  // not counted against FailGlobalAllocAfter
    std::memcpy(Memory().blocks.at(h).memory, text.c_str(), text.size() + 1);
    Memory().blocks.at(h).clipboardOwned = true;
    Memory().text = h;
}

void FailOpenClipboard(bool fail) { Memory().failOpen = fail; }
void HoldClipboardUntil(DWORD until) {
    Memory().held = true;
    Memory().heldUntil = until;
}
const std::vector<DWORD>& OpenClipboardCalls() { return Memory().openCalls; }
void FailSetClipboardData(bool fail) { Memory().failSet = fail; }
bool ClipboardIsOpen() { return Memory().open; }

namespace detail {

bool ReadClipboardForPaste(std::string* text) {
    if (Memory().open || Memory().text == nullptr) {
        return false;
    }
    const Block& b = Memory().blocks.at(Memory().text);
    const char* bytes = static_cast<const char*>(b.memory);
    size_t n = 0;
    while (n < b.size && bytes[n] != '\0') {
        ++n;
    }
    text->assign(bytes, n);
    return true;
}

void ResetMemoryAndClipboard() {
    while (!Memory().blocks.empty()) {
        Release(Memory().blocks.begin()->first);
    }
    Memory() = MemoryState{};
}

}  // namespace detail
}  // namespace standin

// GMEM_FIXED returns the block's address; GMEM_MOVEABLE a handle that GlobalLock turns into the
// address. Requests above 256 MiB fail, as a 32-bit process could not satisfy them either.
// Checked by the conformance cases "GlobalAlloc ..." (family "memory").
HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes) {
    MemoryState& m = Memory();
    m.requests.push_back(bytes);
    if (m.allocationsBeforeFailure == 0 || bytes > (size_t(256) << 20)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (m.allocationsBeforeFailure > 0) {
        --m.allocationsBeforeFailure;
    }
    return NewBlock(flags, bytes);
}

// Checked through the conformance family "memory", whose cases call it.
LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    Block* b = standin::detail::OpenEntry(Memory().blocks, memory);
    if (b == nullptr) {
        return nullptr;
    }
    if (b->moveable) {
        ++b->locks;
    }
    return b->memory;
}

// Nonzero while the block stays locked; 0 with NO_ERROR when the last lock is gone, 0 with
// ERROR_NOT_LOCKED (158) for a block that was not locked.
// Checked by the conformance cases "GlobalUnlock ..." (family "memory").
BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    enum : DWORD { kErrorNotLocked = 158 };
    Block* found = standin::detail::OpenEntry(Memory().blocks, memory);
    if (found == nullptr) {
        return FALSE;
    }
    Block& b = *found;
    if (!b.moveable) {
        return TRUE;  // a fixed block is never locked: Windows returns nonzero too
    }
    if (b.locks == 0) {
        SetLastError(kErrorNotLocked);
        return FALSE;
    }
    --b.locks;
    if (b.locks > 0) {
        return TRUE;
    }
    SetLastError(NO_ERROR);
    return FALSE;
}

// Null on success. Freeing an unknown or already freed block, or one the clipboard owns, corrupts
// the heap on Windows: here it is a Misuse (std::logic_error).
// Checked through the conformance family "memory", whose cases call it.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    if (memory == nullptr) {
        return nullptr;
    }
    auto it = Memory().blocks.find(memory);
    if (it == Memory().blocks.end()) {
        Misuse("GlobalFree of a block that is not allocated (freed twice?)");
    }
    if (it->second.clipboardOwned) {
        Misuse("GlobalFree of a block the clipboard owns");
    }
    Release(memory);
    return nullptr;
}

// ---- Clipboard -------------------------------------------------------------------------------------
// One clipboard with one format set, CF_TEXT, and CF_UNICODETEXT made from it when asked for, as
// Wine makes it. OpenClipboard(NULL) followed by EmptyClipboard and SetClipboardData works, as it
// does on Windows in practice (the documentation warns that the owner is then null and
// SetClipboardData may fail).

// The program opening the clipboard again while it holds it open succeeds, as under Wine 8, and
// one CloseClipboard closes it; another program holding it (HoldClipboardUntil) fails the call.
// Checked by the conformance cases "clipboard ..." (family "memory").
BOOL WINAPI OpenClipboard(HWND) {
    DWORD now = standin::Now();
    Memory().openCalls.push_back(now);
    // The tick count wraps: the hold lasts while `until` still lies ahead.
    bool held = Memory().held && static_cast<LONG>(Memory().heldUntil - now) > 0;
    if (Memory().failOpen || held) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Memory().open = true;
    return TRUE;
}

// Checked through the conformance family "memory", whose cases call it.
BOOL WINAPI EmptyClipboard(void) {
    if (!Memory().open) {
        SetLastError(kErrorClipboardNotOpen);
        return FALSE;
    }
    ReleaseClipboardText();
    return TRUE;
}

// Takes ownership of a GMEM_MOVEABLE block on success (the documentation requires a movable
// block; a fixed one fails with ERROR_INVALID_PARAMETER here). Only CF_TEXT is supported; a null
// block (delayed rendering) is not.
// Checked through the conformance family "memory", whose cases call it.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE memory) {
    if (!Memory().open) {
        SetLastError(kErrorClipboardNotOpen);
        return nullptr;
    }
    if (format != CF_TEXT || memory == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = Memory().blocks.find(memory);
    if (it == Memory().blocks.end()) {
        Misuse("SetClipboardData with a block that is not allocated");
    }
    if (!it->second.moveable) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Memory().failSet) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (Memory().text != memory) {
        ReleaseClipboardText();
    }
    ReleaseUnicodeText();
    it->second.clipboardOwned = true;
    Memory().text = memory;
    return memory;
}

// The CF_TEXT block, or the CF_UNICODETEXT block made from it, while the clipboard is open (it
// stays the clipboard's), null otherwise.
// Checked through the conformance family "memory", whose cases call it.
HANDLE WINAPI GetClipboardData(UINT format) {
    if (!Memory().open) {
        SetLastError(kErrorClipboardNotOpen);
        return nullptr;
    }
    if (format == CF_UNICODETEXT) {
        return UnicodeTextOfClipboard();
    }
    if (format != CF_TEXT || Memory().text == nullptr) {
        return nullptr;
    }
    return Memory().text;
}

// Checked through the conformance family "memory", whose cases call it.
BOOL WINAPI CloseClipboard(void) {
    if (!Memory().open) {
        SetLastError(kErrorClipboardNotOpen);
        return FALSE;
    }
    Memory().open = false;
    return TRUE;
}
