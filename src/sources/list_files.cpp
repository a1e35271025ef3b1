// The list files beside the executable: their names (favourites list, program list, help file),
// the favourites list built into a menu, and the program list into the dialog's command box.
#include "core/file_redirection.h"
#include "core/handles.h"
#include "core/launcher_state.h"
#include "core/menu_text.h"
#include "core/path.h"
#include "core/text.h"
#include "sources/list_files.h"
#include "texts.h"

namespace {

// List item ids run from kIdListItemBase up to kIdListItemLast; further path lines are ignored.
constexpr int kMaxListItems = static_cast<int>(kIdListItemLast - kIdListItemBase + 1);
static_assert(kMaxListItems == 512, "list items stay below the file ids of folder menus");

// Where the base name of the module file name starts: after the last separator (or drive colon);
// a trail byte is never one.
DWORD BaseNameStart(const char* name) {
    DWORD base = 0;
    for (const char* at = name; *at != '\0'; at = NextChar(at)) {
        if (*at == '\\' || *at == ':') {
            base = static_cast<DWORD>(at - name) + 1;
        }
    }
    return base;
}

// The module file name turned into the help file's or a list file's name, in scratchText.
// Returns the end of the name. A name that cannot be formed leaves scratchText empty, which no
// file can be opened as.
char* FormName(bool helpFile, bool programList) {
    char* name = launcher.scratchText;
    DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        name[0] = '\0';
        return name;
    }
    name[length] = '\0';
    DWORD base = BaseNameStart(name);
    // The stem ends at the dot of a three-byte extension; without one the whole base is the stem
    // and the extension is added.
    DWORD stemEnd = length >= 4 && length - 4 >= base && name[length - 4] == '.' ? length - 4 : length;
    const char* extension = helpFile ? ".HLP" : ".TXT";
    if (helpFile) {
        if (stemEnd + 4 >= MAX_PATH) {
            name[0] = '\0';
            return name;
        }
        lstrcpyA(name + stemEnd, extension);
        return name + stemEnd + 4;
    }
    // The last two bytes of the stem become "VF" or "PG"; a stem shorter than that keeps its bytes
    // and the two letters follow it, so the file always lies beside the executable.
    DWORD markAt = stemEnd - base >= 2 ? stemEnd - 2 : stemEnd;
    if (markAt + 6 >= MAX_PATH) {
        name[0] = '\0';
        return name;
    }
    name[markAt] = programList ? 'P' : 'V';
    name[markAt + 1] = programList ? 'G' : 'F';
    lstrcpyA(name + markAt + 2, extension);
    return name + markAt + 6;
}

void AppendEmptyListItem(HMENU menu) { AppendMenuA(menu, MF_GRAYED, kIdInformation, kEmptyListText); }

// Reads the whole open file into a fixed block of its size + 4 zero bytes and closes it. Returns
// the block, or null when the size is unknown or the block cannot be had. Only the bytes actually
// read count; the zeros follow them.
char* ReadListFile(HANDLE file, DWORD* bytesRead) {
    *bytesRead = 0;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    char* block = nullptr;
    if (size != INVALID_FILE_SIZE && high == 0 && size <= 0x7FFFFFF0u) {
        block = static_cast<char*>(GlobalAlloc(GMEM_FIXED, size + 4));
        if (block != nullptr) {
            DWORD got = 0;
            if (!ReadFile(file, block, size, &got, nullptr) || got > size) {
                got = 0;
            }
            for (int i = 0; i < 4; ++i) {
                block[got + i] = '\0';
            }
            *bytesRead = got;
        }
    }
    CloseHandle(file);
    return block;
}

// Lists saved as UTF-8 (as Notepad saves them) are turned into code page 932 once read, line by
// line, into a block of their own; the file itself is never touched. A text is UTF-8 when it
// begins with the byte-order mark EF BB BF (which is dropped), or, without the mark, when it is
// valid UTF-8 with at least one byte above 0x7F and either is no valid code-page-932 text or
// holds kana, kanji or full-width forms when read as UTF-8. Most code-page-932 texts are no valid
// UTF-8 (a lead byte 0x81-0x9F after an ASCII byte never is); the last clause keeps the few that
// are (half-width katakana such as C3 BD, some second-level kanji) as they were, while a UTF-8
// Japanese text, which is often valid code page 932 byte for byte, is still taken as UTF-8.
// A line that is broken UTF-8 or holds a character without an exact code in code page 932 becomes
// the one byte kUnconvertibleLine, which the readers treat as a missing path. Conversion never
// makes a line longer: a character of one to four UTF-8 bytes takes one or two bytes here, and an
// unconvertible line of one byte or more takes one.
constexpr char kUnconvertibleLine = '\xFF';  // code page 932 output never holds 0xFF

bool IsUnconvertibleLine(const char* line) { return line[0] == kUnconvertibleLine && line[1] == '\0'; }

// Where the text that the readers see ends: at a NUL that begins a line.
DWORD TextEnd(const char* text, DWORD start, DWORD length) {
    for (DWORD i = start; i < length; ++i) {
        if (text[i] == '\0' && (i == start || text[i - 1] == '\n' || text[i - 1] == '\0')) {
            return i;
        }
    }
    return length;
}

// The private-use characters that stand for the bytes 0xA0 and 0xFD-0xFF: no text a user types.
bool IsByteStandIn(WCHAR c) { return c >= 0xF8F0 && c <= 0xF8F3; }

bool IsJapaneseText(WCHAR c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Whether the valid UTF-8 text of `length` bytes holds kana, kanji or full-width forms: read
// byte by byte, with no block of its own.
bool HoldsJapaneseAsUtf8(const char* text, DWORD length) {
    for (DWORD i = 0; i < length; ++i) {
        BYTE b = static_cast<BYTE>(text[i]);
        // Every character in those ranges takes three bytes: 1110xxxx 10xxxxxx 10xxxxxx.
        if ((b & 0xF0) != 0xE0 || i + 2 >= length) {
            continue;
        }
        WCHAR c = static_cast<WCHAR>(((b & 0x0F) << 12) | ((static_cast<BYTE>(text[i + 1]) & 0x3F) << 6) |
                                     (static_cast<BYTE>(text[i + 2]) & 0x3F));
        if (IsJapaneseText(c)) {
            return true;
        }
        i += 2;
    }
    return false;
}

// The rule for a text without the mark, valid UTF-8 already: it is taken as UTF-8 when it is no
// valid code-page-932 text or holds Japanese text read as UTF-8. No block is needed to decide,
// so a code-page-932 list of any size is read as it is.
bool ReadsAsUtf8(const char* text, DWORD length) {
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0) == 0) {
        return true;
    }
    return HoldsJapaneseAsUtf8(text, length);
}

// One UTF-8 line of `length` bytes into at most `room` bytes of code page 932; -1 when it
// cannot be converted exactly. `wide` holds at least `length` units.
int ConvertLine(const char* line, DWORD length, WCHAR* wide, char* out, DWORD room) {
    if (length == 0) {
        return 0;
    }
    if (room == 0) {
        return -1;  // a size of 0 would only ask for the size
    }
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line, static_cast<int>(length), wide,
                                    static_cast<int>(length));
    if (units <= 0) {
        return -1;
    }
    for (int i = 0; i < units; ++i) {
        if (IsByteStandIn(wide[i])) {
            return -1;
        }
    }
    BOOL lacking = FALSE;
    int bytes = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, units, out, static_cast<int>(room), nullptr,
                                    &lacking);
    return bytes <= 0 || lacking ? -1 : bytes;
}

// The UTF-8 text from `start` to `end` of `block`, line by line, into `text` (`size` bytes and
// four more), zeros after it to its end. Returns the bytes of the converted text.
DWORD ConvertLines(const char* block, DWORD start, DWORD end, WCHAR* wide, char* text, DWORD size) {
    DWORD in = start;
    DWORD out = 0;
    while (in < end && out < size) {
        DWORD lineEnd = in;
        while (lineEnd < end && block[lineEnd] != '\n' && block[lineEnd] != '\0') {
            ++lineEnd;
        }
        int bytes = ConvertLine(block + in, lineEnd - in, wide, text + out, size - out);
        if (bytes < 0) {
            // A failed conversion may have written part of the line, never more bytes than the
            // line has: the marker replaces them all.
            for (DWORD i = out; i < size && i - out < lineEnd - in; ++i) {
                text[i] = '\0';
            }
            text[out] = kUnconvertibleLine;
            bytes = 1;
        }
        out += static_cast<DWORD>(bytes);
        if (lineEnd < end && out < size) {
            text[out++] = block[lineEnd];  // the LF or NUL
        }
        in = lineEnd + 1;
    }
    for (DWORD i = out; i < size + 4; ++i) {
        text[i] = '\0';
    }
    return out;
}

// Returns the block the readers go on with: `block` itself when the text is code page 932 (then
// *converted is false), or a new block of the converted text with zeros to its end (it has the
// room of the UTF-8 text up to where the readers would stop, without the mark, and four bytes
// more), `block` freed. When a block for the conversion cannot be had, the text is emptied, so
// that the list is empty rather than shown in the wrong code page.
char* ConvertUtf8List(char* block, DWORD* length, bool* converted) {
    *converted = false;
    bool marked = *length >= 3 && static_cast<BYTE>(block[0]) == 0xEF && static_cast<BYTE>(block[1]) == 0xBB &&
                  static_cast<BYTE>(block[2]) == 0xBF;
    DWORD start = marked ? 3 : 0;
    DWORD end = TextEnd(block, start, *length);
    if (!marked) {
        bool high = false;
        for (DWORD i = 0; i < end && !high; ++i) {
            high = static_cast<BYTE>(block[i]) >= 0x80;
        }
        if (!high) {
            return block;
        }
        // Most code-page-932 texts stop here, the rest at the rule: neither needs a block.
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, block, static_cast<int>(end), nullptr, 0) == 0) {
            return block;
        }
        if (!ReadsAsUtf8(block, end)) {
            return block;
        }
    }
    DWORD size = end - start;
    WCHAR* wide = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, sizeof(WCHAR) * (size > 0 ? size : 1)));
    BlockGuard wideBlock(wide);  // freed on every way out
    if (wide == nullptr) {
        block[0] = '\0';
        return block;
    }
    char* text = static_cast<char*>(GlobalAlloc(GMEM_FIXED, size + 4));
    if (text == nullptr) {
        block[0] = '\0';
        return block;
    }
    DWORD out = ConvertLines(block, start, end, wide, text, size);
    GlobalFree(block);
    *length = out;
    *converted = true;
    return text;
}

// Lines that do not begin with "*": a bound for the number of list items.
int CountItemLines(const char* text, DWORD length) {
    int count = text[0] != '\0' && text[0] != '*' ? 1 : 0;
    for (DWORD i = 0; i < length; ++i) {
        if ((text[i] == '\n' || text[i] == '\0') && text[i + 1] != '\0' && text[i + 1] != '*') {
            ++count;
        }
    }
    return count;
}

// Cuts the line starting at `line` in place and returns where the next one starts (a NUL there
// ends the text). `rawLength` receives the line's length up to its LF or NUL, a dropped CR
// included.
char* CutLine(char* line, int* rawLength) {
    char* end = line;
    while (*end != '\0' && *end != '\n') {
        ++end;
    }
    *rawLength = static_cast<int>(end - line);
    if (end > line && end[-1] == '\r') {
        end[-1] = '\0';
    } else {
        *end = '\0';
    }
    return end + 1;
}

bool IsPathLine(const char* line, int rawLength) {
    if (rawLength <= 4) {
        return false;
    }
    return (line[0] == '\\' && line[1] == '\\') || (line[1] == ':' && line[2] == '\\');
}

// The level of a folder path as the path walker counts it; a trailing separator is cut and not
// counted. The walker cuts the line at its last separator, which is put back unless it ended the
// line.
int FolderLevel(char* line) {
    int separators = CutToFolder(line);
    if (separators == 0) {
        return 1;
    }
    char* cut = line + lstrlenA(line);
    if (cut[1] == '\0') {
        return separators;
    }
    *cut = '\\';
    return separators + 1;
}

// What a line of a list is to the menu.
enum LineKind {
    kLineCaption,  // "*" and the caption of the next item
    kLineText,     // no path: the caption of the next item when none is pending
    kLineMissing,  // a path that cannot be listed: it takes the pending caption with it
    kLinePath,     // a path that becomes an item
};

// Classifies the line (cut already; `rawLength` its length before the cut). A path line is made
// ready for its item: its drive letter in upper case, a folder's trailing separator cut, and
// *level the folder's level (0 for a file).
LineKind ClassifyLine(char* line, int rawLength, bool converted, int* level) {
    if (converted && IsUnconvertibleLine(line)) {
        return kLineMissing;  // as a missing path: nothing shown
    }
    if (line[0] == '*') {
        return kLineCaption;
    }
    if (!IsPathLine(line, rawLength)) {
        return kLineText;
    }
    // The drive letter in upper case; any other first byte (a blank, "\\") stays as it is.
    line[0] = FoldAscii(line[0]);
    BYTE first = static_cast<BYTE>(line[0]);
    bool folder;
    if (first >= 'C' && first <= 'Z') {
        DWORD kind = GetNativeFileAttributes(line) & 0xF0000010u;
        if (static_cast<LONG>(kind) < 0) {
            return kLineMissing;
        }
        folder = kind == FILE_ATTRIBUTE_DIRECTORY;
    } else {
        folder = first == '\\';
    }
    *level = folder ? FolderLevel(line) : 0;
    // A path that path cannot hold could be neither opened nor picked.
    if (lstrlenA(line) > kPathTextMax) {
        return kLineMissing;
    }
    return kLinePath;
}

struct LastItem {
    UINT flags;
    UINT_PTR id;
    char* caption;
};

// Appends list item `n` with its caption: a folder of level `level` opens that level's menu
// (made when there is none yet), any other path is a plain item. Every `rows` items a column
// starts.
LastItem AppendListItem(HMENU menu, int n, int level, char* caption, int rows) {
    UINT flags = MF_DISABLED;
    UINT_PTR id = kIdListItemBase + n;
    // A folder deeper than the last level menu stays a plain item: picked, it still opens.
    if (level >= 2 && level <= kDeepestLevel) {
        if (launcher.levelMenus[level] == nullptr) {
            launcher.levelMenus[level] = CreatePopupMenu();
        }
        flags = MF_POPUP;
        id = reinterpret_cast<UINT_PTR>(launcher.levelMenus[level]);
    }
    if (n > 0 && n % rows == 0) {
        flags |= MF_MENUBARBREAK;
    }
    AppendMenuText(menu, flags, id, caption);
    return {flags, id, caption};
}

// Builds the list menu from the text block; returns the number of items.
int BuildListItems(HMENU menu, char** table, int capacity, char* text, bool converted) {
    int rows = launcher.rowsPerColumn > 0 ? launcher.rowsPerColumn : 1;
    char* caption = nullptr;
    LastItem last = {0, 0, nullptr};
    int n = 0;
    char* line = text;
    while (*line != '\0' && n < capacity) {
        int rawLength;
        char* next = CutLine(line, &rawLength);
        int level = 0;
        LineKind kind = ClassifyLine(line, rawLength, converted, &level);
        if (kind == kLineCaption) {
            caption = line + 1;
        } else if (kind == kLineMissing) {
            caption = nullptr;
        } else {
            if (caption == nullptr) {
                caption = line;
            }
            if (kind == kLinePath) {
                last = AppendListItem(menu, n, level, caption, rows);
                table[n + 1] = line;
                ++n;
                caption = nullptr;
            }
        }
        line = next;
    }
    if (n > 0 && IsMenuUnmeasured()) {
        // At the root build a separator and one more item follow the list: a last item in one of
        // its column's last two rows starts the next column, so the three stay together.
        int row = (n - 1) % rows;
        if (rows - row <= 2) {
            ModifyMenuText(menu, n - 1, MF_BYPOSITION | MF_MENUBARBREAK | last.flags, last.id, last.caption);
        }
    }
    return n;
}

// The program list into the dialog's command box, a line an entry; the block is freed.
void FillCommandBox(HWND comboBox, char* block, bool converted) {
    char* line = block;
    while (*line != '\0') {
        int rawLength;
        char* next = CutLine(line, &rawLength);
        if (!(converted && IsUnconvertibleLine(line))) {
            SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        }
        line = next;
    }
    GlobalFree(block);
}

// The list into the menu, its table the loaded list (the block stays until the table is freed).
void BuildListMenu(HMENU menu, char* block, DWORD length, bool converted) {
    int lines = CountItemLines(block, length);
    int capacity = lines < kMaxListItems ? lines : kMaxListItems;
    char** table = static_cast<char**>(GlobalAlloc(GMEM_FIXED, sizeof(char*) * (1 + capacity)));
    if (table == nullptr) {
        GlobalFree(block);
        AppendEmptyListItem(menu);
        return;
    }
    table[0] = block;
    launcher.listTable = table;
    if (BuildListItems(menu, table, capacity, block, converted) == 0) {
        AppendEmptyListItem(menu);
    }
}

}  // namespace

void FreeListTable(void) {
    if (launcher.listTable == nullptr) {
        return;
    }
    GlobalFree(launcher.listTable[0]);
    GlobalFree(launcher.listTable);
    launcher.listTable = nullptr;
}

char* LoadListFile(UINT_PTR target, HWND comboBox) {
    bool comboMode = comboBox != nullptr;
    bool nameOnly = target == kListHelpFileName || target == kListFavouritesFileName;
    bool ownList = !comboMode && !nameOnly && launcher.sourceKind == kSourceListFile;
    char* nameEnd = nullptr;
    if (!ownList) {
        nameEnd = FormName(target == kListHelpFileName, comboMode);
        if (nameOnly) {
            return nameEnd;
        }
    }
    const char* fileName = ownList ? launcher.path : launcher.scratchText;
    HMENU menu = reinterpret_cast<HMENU>(target);
    char* result = ownList ? launcher.path : launcher.scratchText;

    HANDLE file = CreateFileA(fileName, GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The previous list stays as it was.
        if (!comboMode) {
            AppendEmptyListItem(menu);
        }
        return result;
    }
    if (!comboMode) {
        FreeListTable();
    }
    DWORD length = 0;
    char* block = ReadListFile(file, &length);
    if (block == nullptr) {
        if (!comboMode) {
            AppendEmptyListItem(menu);
        }
        return result;
    }
    bool converted;
    block = ConvertUtf8List(block, &length, &converted);
    if (comboMode) {
        FillCommandBox(comboBox, block, converted);
    } else {
        BuildListMenu(menu, block, length, converted);
    }
    return result;
}
