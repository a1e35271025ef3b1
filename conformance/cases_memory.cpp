// Global memory as the launcher uses it (fixed blocks for its own texts, a movable block for the
// clipboard) and the clipboard round trip of code-page-932 text.
#include <cstring>
#include <string>

#include "check.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "memory";

void Blocks() {
    struct Row {
        const char* name;
        UINT flags;
        size_t size;
        bool zeroed;
    };
    const Row rows[] = {
        {"GMEM_FIXED", GMEM_FIXED, 300, false},
        {"GMEM_MOVEABLE", GMEM_MOVEABLE, 300, false},
        {"GPTR is zeroed", GPTR, 64, true},
        {"GMEM_MOVEABLE | GMEM_ZEROINIT is zeroed", GMEM_MOVEABLE | GMEM_ZEROINIT, 64, true},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFree ") + row.name);
        HGLOBAL block = GlobalAlloc(row.flags, row.size);
        if (!CONF_CHECK(block != nullptr)) {
            continue;
        }
        char* bytes = static_cast<char*>(GlobalLock(block));
        if (!CONF_CHECK(bytes != nullptr)) {
            continue;
        }
        bool moveable = (row.flags & GMEM_MOVEABLE) != 0;
        // A fixed block's handle is its address; a movable block's handle is not.
        CONF_CHECK_INT(bytes == static_cast<char*>(block), !moveable);
        if (row.zeroed) {
            size_t zeros = 0;
            while (zeros < row.size && bytes[zeros] == 0) {
                ++zeros;
            }
            CONF_CHECK_INT(zeros, row.size);
        }
        std::memset(bytes, 'S', row.size);
        bytes[row.size - 1] = '\0';
        SetLastError(0x5E5E);
        BOOL stillLocked = GlobalUnlock(block);
        if (moveable) {
            // The last unlock returns 0 with NO_ERROR.
            CONF_CHECK(stillLocked == FALSE);
            CONF_CHECK_INT(GetLastError(), NO_ERROR);
        } else {
            CONF_CHECK(stillLocked != FALSE);
        }
        char* again = static_cast<char*>(GlobalLock(block));
        if (CONF_CHECK(again != nullptr)) {
            CONF_CHECK_INT(std::strlen(again), row.size - 1);
            CONF_CHECK_INT(again[0], 'S');
            GlobalUnlock(block);
        }
        CONF_CHECK(GlobalFree(block) == nullptr);
    }
    {
        Case c(kFamily, "GlobalUnlock counts the locks of a movable block");
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
        if (CONF_CHECK(block != nullptr)) {
            CONF_CHECK(GlobalLock(block) != nullptr);
            CONF_CHECK(GlobalLock(block) != nullptr);
            CONF_CHECK(GlobalUnlock(block) != FALSE);  // still locked once
            SetLastError(0x5E5E);
            CONF_CHECK(GlobalUnlock(block) == FALSE);
            CONF_CHECK_INT(GetLastError(), NO_ERROR);
            CONF_CHECK(GlobalFree(block) == nullptr);
        }
    }
}

// A movable block handed to the clipboard as CF_TEXT, with the clipboard opened without an owner
// window as the launcher opens it, then read back.
void ClipboardRoundTrip() {
    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"ASCII paths", "C:\\Data\\a.txt\r\nC:\\Data\\Sub"},
        {"code-page-932 paths", "Q:\\conf\\\x95\x5C\x8E\xA6.txt\r\nQ:\\conf\\\xC3\xBD\xC4"},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("clipboard CF_TEXT round trip of ") + row.name);
        size_t size = std::strlen(row.text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!CONF_CHECK(block != nullptr)) {
            continue;
        }
        char* bytes = static_cast<char*>(GlobalLock(block));
        std::memcpy(bytes, row.text, size);
        GlobalUnlock(block);
        if (!CONF_CHECK(OpenClipboard(nullptr) != FALSE)) {
            GlobalFree(block);
            continue;
        }
        CONF_CHECK(EmptyClipboard() != FALSE);
        HANDLE set = SetClipboardData(CF_TEXT, block);
        CONF_CHECK(set == block);
        CONF_CHECK(CloseClipboard() != FALSE);
        if (set == nullptr) {
            GlobalFree(block);  // the clipboard owns it only when it took it
        }

        if (!CONF_CHECK(OpenClipboard(nullptr) != FALSE)) {
            continue;
        }
        HANDLE data = GetClipboardData(CF_TEXT);
        if (CONF_CHECK(data != nullptr)) {
            const char* read = static_cast<const char*>(GlobalLock(data));
            if (CONF_CHECK(read != nullptr)) {
                CONF_CHECK_BYTES(read, row.text);
                GlobalUnlock(data);
            }
        }
        CONF_CHECK(CloseClipboard() != FALSE);
    }
}

// The launcher opens the clipboard without an owner window; opened again while it holds it, the
// call succeeds, and one CloseClipboard closes it.
void ClipboardOpenedTwice() {
    Case c(kFamily, "clipboard opened again while the program holds it open: TRUE; one CloseClipboard closes it");
    if (!CONF_CHECK(OpenClipboard(nullptr) != FALSE)) {
        return;
    }
    SetLastError(0x5E5E);
    CONF_CHECK(OpenClipboard(nullptr) != FALSE);
    CONF_CHECK(CloseClipboard() != FALSE);
    SetLastError(0x5E5E);
    CONF_CHECK(CloseClipboard() == FALSE);
    CONF_CHECK_INT(GetLastError(), 1418);  // ERROR_CLIPBOARD_NOT_OPEN
}

// CF_TEXT set, CF_UNICODETEXT read: the text in the ANSI code page (932) as UTF-16.
void UnicodeTextFromText() {
    Case c(kFamily, "clipboard CF_UNICODETEXT made from CF_TEXT in code page 932");
    const char* text = "Q:\\\x95\x5C\x8E\xA6\r\n\xC3\xBD\xC4";  // Q:\表示, then ﾃｽﾄ
    const WCHAR want[] = {'Q', ':', '\\', 0x8868, 0x793A, '\r', '\n', 0xFF83, 0xFF7D, 0xFF84, 0};
    size_t size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!CONF_CHECK(block != nullptr)) {
        return;
    }
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    if (!CONF_CHECK(OpenClipboard(nullptr) != FALSE)) {
        GlobalFree(block);
        return;
    }
    CONF_CHECK(EmptyClipboard() != FALSE);
    if (SetClipboardData(CF_TEXT, block) == nullptr) {
        CONF_CHECK(false);
        GlobalFree(block);
    }
    CONF_CHECK(CloseClipboard() != FALSE);
    if (!CONF_CHECK(OpenClipboard(nullptr) != FALSE)) {
        return;
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (CONF_CHECK(data != nullptr)) {
        const WCHAR* read = static_cast<const WCHAR*>(GlobalLock(data));
        if (CONF_CHECK(read != nullptr)) {
            std::string got;
            std::string expected;
            for (const WCHAR* at = want; *at != 0; ++at) {
                expected += std::to_string(*at) + " ";
            }
            // Up to its terminator, never past the characters wanted and the terminator.
            for (size_t i = 0; i < sizeof want / sizeof want[0] && read[i] != 0; ++i) {
                got += std::to_string(read[i]) + " ";
            }
            CONF_CHECK_BYTES(got, expected);
            GlobalUnlock(data);
        }
    }
    CONF_CHECK(CloseClipboard() != FALSE);
}

}  // namespace

void RunMemoryCases() {
    BeginFamily(kFamily);
    Blocks();
    ClipboardRoundTrip();
    ClipboardOpenedTwice();
    UnicodeTextFromText();
    EndFamily();
}

}  // namespace conformance
