// The list files beside the executable: their names (favourites list, program list, help file),
// the favourites list built into a menu, and the program list into the dialog's command box.
#include "core/routines.h"
#include "texts.h"

namespace {

// List item ids run from kIdListItemBase up to kIdListItemLast; further path lines are ignored.
constexpr int kMaxListItems = static_cast<int>(kIdListItemLast - kIdListItemBase + 1);
static_assert(kMaxListItems == 512, "list items stay below the file ids of folder menus");

// The empty-list text is the tail of the none text, one byte in.
const char* const kEmptyListText = kNoneText + 1;

bool IsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The module file name turned into the help file's or a list file's name, in scratchText.
// Returns the end of the name. A name that cannot be formed leaves scratchText empty, which no
// file can be opened as.
char* FormName(bool helpFile, bool programList) {
    char* name = launcher.scratchText;
    DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        name[0] = 0;
        return name;
    }
    // The base name starts after the last separator (or drive colon); a trail byte is never one.
    DWORD base = 0;
    for (DWORD i = 0; i < length; ++i) {
        BYTE b = static_cast<BYTE>(name[i]);
        if (b == '\\' || b == ':') {
            base = i + 1;
        } else if (IsLeadByte(b) && i + 1 < length) {
            ++i;
        }
    }
    // The stem ends at the dot of a three-byte extension; without one the whole base is the stem
    // and the extension is added.
    DWORD stemEnd = length >= 4 && length - 4 >= base && name[length - 4] == '.' ? length - 4 : length;
    const char* extension = helpFile ? ".HLP" : ".TXT";
    if (helpFile) {
        if (stemEnd + 4 >= MAX_PATH) {
            name[0] = 0;
            return name;
        }
        lstrcpyA(name + stemEnd, extension);
        return name + stemEnd + 4;
    }
    // The last two bytes of the stem become "VF" or "PG"; a stem shorter than that keeps its bytes
    // and the two letters follow it, so the file always lies beside the executable.
    DWORD markAt = stemEnd - base >= 2 ? stemEnd - 2 : stemEnd;
    if (markAt + 6 >= MAX_PATH) {
        name[0] = 0;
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
            if (!ReadFile(file, block, size, &got, nullptr) || got > size) got = 0;
            for (int i = 0; i < 4; ++i) block[got + i] = 0;
            *bytesRead = got;
        }
    }
    CloseHandle(file);
    return block;
}

// Lines that do not begin with "*": a bound for the number of list items.
int CountItemLines(const char* text, DWORD length) {
    int count = text[0] != 0 && text[0] != '*' ? 1 : 0;
    for (DWORD i = 0; i < length; ++i) {
        if ((text[i] == '\n' || text[i] == 0) && text[i + 1] != 0 && text[i + 1] != '*') ++count;
    }
    return count;
}

// Cuts the line starting at `line` in place and returns where the next one starts (a NUL there
// ends the text). `rawLength` receives the line's length up to its LF or NUL, a dropped CR
// included.
char* CutLine(char* line, int* rawLength) {
    char* end = line;
    while (*end != 0 && *end != '\n') ++end;
    *rawLength = static_cast<int>(end - line);
    if (end > line && end[-1] == '\r')
        end[-1] = 0;
    else
        *end = 0;
    return end + 1;
}

bool IsPathLine(const char* line, int rawLength) {
    if (rawLength <= 4) return false;
    return (line[0] == '\\' && line[1] == '\\') || (line[1] == ':' && line[2] == '\\');
}

// The level of a folder path as the path walker counts it; a trailing separator is cut and not
// counted.
int FolderLevel(char* line) {
    int separators = 0;
    char* last = nullptr;
    char* p = line + 1;
    for (; *p != 0; ++p) {
        BYTE b = static_cast<BYTE>(*p);
        if (b == '\\') {
            ++separators;
            last = p;
        } else if (IsLeadByte(b)) {
            if (p[1] == 0) {
                ++p;
                break;
            }
            ++p;
        }
    }
    if (last != nullptr && last[1] == 0) {
        *last = 0;
        --separators;
    }
    return separators + 1;
}

struct LastItem {
    UINT flags;
    UINT_PTR id;
    char* caption;
};

// Builds the list menu from the text block; returns the number of items.
int BuildListItems(HMENU menu, char** table, int capacity, char* text) {
    int rows = launcher.rowsPerColumn > 0 ? launcher.rowsPerColumn : 1;
    char* caption = nullptr;
    LastItem last = {0, 0, nullptr};
    int n = 0;
    char* line = text;
    while (*line != 0 && n < capacity) {
        int rawLength;
        char* next = CutLine(line, &rawLength);
        if (line[0] == '*') {
            caption = line + 1;
            line = next;
            continue;
        }
        if (caption == nullptr) caption = line;
        if (!IsPathLine(line, rawLength)) {
            line = next;
            continue;
        }
        line[0] = static_cast<char>(line[0] & ~0x20);
        BYTE first = static_cast<BYTE>(line[0]);
        bool folder;
        if (first >= 'C' && first <= 'Z') {
            DWORD kind = GetFileAttributesA(line) & 0xF0000010u;
            if (static_cast<LONG>(kind) < 0) {
                caption = nullptr;  // a missing path takes its caption with it
                line = next;
                continue;
            }
            folder = kind == FILE_ATTRIBUTE_DIRECTORY;
        } else {
            folder = first == '\\';
        }
        int level = folder ? FolderLevel(line) : 0;
        // A path that path cannot hold could be neither opened nor picked.
        if (lstrlenA(line) > kPathTextMax) {
            caption = nullptr;
            line = next;
            continue;
        }
        UINT flags = MF_DISABLED;
        UINT_PTR id = kIdListItemBase + n;
        // A folder deeper than the last level menu stays a plain item: picked, it still opens.
        if (level >= 2 && level <= kDeepestLevel) {
            if (launcher.levelMenus[level] == nullptr) launcher.levelMenus[level] = CreatePopupMenu();
            flags = MF_POPUP;
            id = reinterpret_cast<UINT_PTR>(launcher.levelMenus[level]);
        }
        if (n > 0 && n % rows == 0) flags |= MF_MENUBARBREAK;
        AppendMenuText(menu, flags, id, caption);
        last = {flags, id, caption};
        table[n + 1] = line;
        ++n;
        caption = nullptr;
        line = next;
    }
    if (n > 0 && launcher.idleState < 0) {
        // At the root build a separator and one more item follow the list: a last item in one of
        // its column's last two rows starts the next column, so the three stay together.
        int row = (n - 1) % rows;
        if (rows - row <= 2)
            ModifyMenuText(menu, n - 1, MF_BYPOSITION | MF_MENUBARBREAK | last.flags, last.id, last.caption);
    }
    return n;
}

void FreeListTable() {
    if (launcher.listTable == nullptr) return;
    GlobalFree(launcher.listTable[0]);
    GlobalFree(launcher.listTable);
    launcher.listTable = nullptr;
}

}  // namespace

char* LoadListFile(UINT_PTR target, HWND comboBox) {
    bool comboMode = comboBox != nullptr;
    bool ownList = !comboMode && target >= 2 && launcher.sourceKind == 127;
    char* nameEnd = nullptr;
    if (!ownList) {
        nameEnd = FormName(target == 0, comboMode);
        if (target <= 1) return nameEnd;
    }
    const char* fileName = ownList ? launcher.path : launcher.scratchText;
    HMENU menu = reinterpret_cast<HMENU>(target);
    char* result = ownList ? launcher.path : launcher.scratchText;

    HANDLE file = CreateFileA(fileName, GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The previous list stays as it was.
        if (!comboMode) AppendEmptyListItem(menu);
        return result;
    }
    if (!comboMode) FreeListTable();
    DWORD length = 0;
    char* block = ReadListFile(file, &length);
    if (block == nullptr) {
        if (!comboMode) AppendEmptyListItem(menu);
        return result;
    }

    if (comboMode) {
        char* line = block;
        while (*line != 0) {
            int rawLength;
            char* next = CutLine(line, &rawLength);
            SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
            line = next;
        }
        GlobalFree(block);
        return result;
    }

    int lines = CountItemLines(block, length);
    int capacity = lines < kMaxListItems ? lines : kMaxListItems;
    char** table = static_cast<char**>(GlobalAlloc(GMEM_FIXED, sizeof(char*) * (1 + capacity)));
    if (table == nullptr) {
        GlobalFree(block);
        AppendEmptyListItem(menu);
        return result;
    }
    table[0] = block;
    launcher.listTable = table;
    if (BuildListItems(menu, table, capacity, block) == 0) AppendEmptyListItem(menu);
    return result;
}
