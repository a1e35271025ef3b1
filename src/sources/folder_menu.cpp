// The folder menu builder: fills one empty popup menu with what `path` names (a folder, the
// network, or a list file), adds the trailing information items, sorts the entries inside the
// menu itself and breaks it into columns.
#include "core/routines.h"
#include "texts.h"

namespace {

// The sort's two text buffers hold this many bytes, terminator included: a whole file name, so
// that an entry the sort moves keeps its full name (a shortened one would name another file).
constexpr int kSortTextSize = MAX_PATH;
static_assert(sizeof launcher.scratchText >= kSortTextSize, "scratchText is one sort buffer");

// Reads the text of the item at `position` into one of the sort's buffers. Wine leaves a text it
// has to cut unterminated, so the terminator is written here in any case.
void ReadSortText(HMENU menu, int position, char* text) {
    text[0] = '\0';
    GetMenuStringA(menu, position, text, kSortTextSize, MF_BYPOSITION);
    text[kSortTextSize - 1] = '\0';
}

// The files and count format is the tail of the overflow format; the empty-list text is not used
// here, the none text is.
const char* const kCountFormat = kOverflowFormat + 5;

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

bool FilterCountsOnly(const char* filter) {
    return filter != nullptr && filter[0] == '.' && filter[1] == '*';
}

// Four bytes from `text` packed little-end first; the bytes after a terminator count as NUL and
// are never read. `ended` tells whether the terminator was met within the four.
DWORD ReadGroup(const char* text, bool* ended) {
    DWORD value = 0;
    *ended = false;
    for (int i = 0; i < 4; ++i) {
        BYTE b = static_cast<BYTE>(text[i]);
        if (b == 0) {
            *ended = true;
            break;
        }
        value |= static_cast<DWORD>(b) << (8 * i);
    }
    return value;
}

// True when the extension filter hides `name`. The extension is the first "." among the name's
// last five bytes; its four-byte key (the dot and three bytes, NUL-filled) is compared with each
// group of the filter, ignoring bit 0x20 of every byte so that case and blank/NUL fill match.
bool FilterHides(const char* filter, const char* name) {
    if (filter == nullptr || filter[0] != '.') return false;
    int length = lstrlenA(name);
    int dot = -1;
    for (int i = length >= 5 ? length - 5 : 0; i < length; ++i) {
        if (name[i] == '.') {
            dot = i;
            break;
        }
    }
    if (dot < 0) return false;
    bool nameEnded;
    DWORD key = ReadGroup(name + dot, &nameEnded);
    const char* group = filter;
    for (;;) {
        bool filterEnded;
        DWORD value = ReadGroup(group, &filterEnded);
        if (((key ^ value) & 0xDFDFDFDFu) == 0) return true;
        if (filterEnded || group[4] != '.') return false;
        group += 4;
    }
}

// What a fill works with besides the state record.
struct Fill {
    HMENU menu;
    UINT_PTR listMode;
    int entryLimit;
};

// Appends an information item whose text is one of the two count formats with `value`.
void AppendCountItem(HMENU menu, UINT flags, UINT_PTR id, const char* format, int value) {
    wsprintfA(launcher.scratchText, format, value);
    AppendMenuA(menu, flags, id, launcher.scratchText);
}

// One listing pass over the folder `path` names. Returns the number of files counted, or -1 when
// the search could not start for another reason than an empty drive root.
int ListFolderPass(const Fill& fill) {
    // The pattern is the path followed by "\*"; the four bytes it borrows after the text are put
    // back as soon as the search has started.
    int length = 0;
    while (length < kPathSize && launcher.path[length] != 0) ++length;
    if (length > kPathTextMax) return -1;
    char* tail = launcher.path + length;
    char saved[4] = {tail[0], tail[1], tail[2], tail[3]};
    tail[0] = '\\';
    tail[1] = '*';
    tail[2] = 0;
    tail[3] = 0;
    HANDLE search = FindFirstFileA(launcher.path, &launcher.findData);
    DWORD error = search == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    for (int i = 0; i < 4; ++i) tail[i] = saved[i];
    if (search == INVALID_HANDLE_VALUE) return error == ERROR_FILE_NOT_FOUND ? 0 : -1;

    const char* filter = launcher.extensionFilter;
    bool countOnly = FilterCountsOnly(filter);
    char* name = launcher.findData.cFileName;
    int files = 0;
    do {
        name[MAX_PATH - 1] = 0;  // a name is never read past its member
        if (IsDotOrDotDot(name)) continue;
        bool folder = (launcher.findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder && fill.listMode > 2) {
            if (++launcher.menuReadiness <= 0) AppendMenuA(fill.menu, MF_POPUP, fill.listMode, name);
            continue;
        }
        if (folder && fill.listMode != 1) continue;
        if (countOnly) {
            ++files;
            continue;
        }
        if (FilterHides(filter, name)) continue;
        if (files < fill.entryLimit && fill.listMode <= 2)
            AppendMenuA(fill.menu, MF_DISABLED, kIdFileBase + files, name);
        ++files;
    } while (FindNextFileA(search, &launcher.findData));
    FindClose(search);
    return files;
}

// Orders the entries at positions 0 .. itemCount - 1 by lstrcmpiA, exchanging texts between items,
// and gives the items that start a column MF_MENUBARBREAK. Entries that move or break get the id
// idBase + their position.
void SortEntries(HMENU menu, int itemCount, UINT idBase, UINT stateFlag, int tailRows) {
    int rows = launcher.rowsPerColumn > 0 ? launcher.rowsPerColumn : 1;
    int last = itemCount - 1;
    char otherText[kSortTextSize];
    char* buffers[2] = {otherText, launcher.scratchText};
    for (int i = 0; i <= last; ++i) {
        int smallest = 0;  // which buffer holds the smallest text so far
        ReadSortText(menu, i, buffers[smallest]);
        int found = -1;
        for (int j = i + 1; j <= last; ++j) {
            ReadSortText(menu, j, buffers[1 - smallest]);
            if (lstrcmpiA(buffers[smallest], buffers[1 - smallest]) > 0) {
                smallest = 1 - smallest;
                found = j;
            }
        }
        int column = i % rows;
        bool brk = (i > 0 && column == 0) || (i == last && rows - column <= tailRows);
        UINT flags = MF_BYPOSITION | stateFlag | (brk ? MF_MENUBARBREAK : 0);
        if (found >= 0) {
            char* other = buffers[1 - smallest];
            ReadSortText(menu, i, other);
            ModifyMenuA(menu, found, MF_BYPOSITION | stateFlag, idBase + found, other);
            ModifyMenuA(menu, i, flags, idBase + i, buffers[smallest]);
        } else if (brk) {
            ModifyMenuA(menu, i, flags, idBase + i, buffers[smallest]);
        }
    }
}

int FillFromNetwork(const Fill& fill, int level, int buildBias) {
    launcher.menuReadiness = -fill.entryLimit;
    int found = FillNetworkMenu(level);
    if (found <= 0) return 0;
    if (buildBias == -1) launcher.sourceKind = -1;
    if (launcher.menuReadiness > 0)
        AppendCountItem(fill.menu, MF_DISABLED, kIdInformation, kOverflowFormat,
                        static_cast<int>(launcher.menuReadiness));
    int itemCount = found < fill.entryLimit ? found : fill.entryLimit;
    if (itemCount > 0) SortEntries(fill.menu, itemCount, kIdSortedEntryBase, 0, 2 - buildBias);
    return 1;
}

int FillFromFolder(Fill fill, int buildBias) {
    int fileCount = ListFolderPass(fill);
    if (fileCount < 0) return 0;
    int itemCount = GetMenuItemCount(fill.menu);
    if (itemCount < 0) itemCount = 0;
    if (fill.listMode > 2 && fileCount > 0 && itemCount == 0) {
        // Files but no folder item: list the files themselves.
        fill.listMode = 2;
        fileCount = ListFolderPass(fill);
        if (fileCount < 0) return 0;
        itemCount = GetMenuItemCount(fill.menu);
        if (itemCount < 0) itemCount = 0;
    }
    bool fileEntries = fill.listMode <= 2;
    bool countOnly = FilterCountsOnly(launcher.extensionFilter);

    if (launcher.menuReadiness > 0)
        AppendCountItem(fill.menu, MF_DISABLED, kIdInformation, kOverflowFormat,
                        static_cast<int>(launcher.menuReadiness));
    if (itemCount > 0 && !fileEntries) {
        AppendMenuA(fill.menu, MF_SEPARATOR, kIdSeparator, nullptr);
        if (fileCount == 0)
            AppendMenuA(fill.menu, MF_DISABLED, kIdInformation, kNoneText);
        else if (countOnly)
            AppendCountItem(fill.menu, MF_DISABLED, kIdInformation, kCountFormat, fileCount);
        else
            AppendCountItem(fill.menu, MF_POPUP, fill.listMode, kCountFormat, fileCount);
    } else if (itemCount > 0) {
        if (fileCount >= launcher.maxItems)
            AppendCountItem(fill.menu, MF_DISABLED, kIdInformation, kOverflowFormat, fileCount - itemCount);
        else if (fill.listMode != 0)
            AppendCountItem(fill.menu, MF_DISABLED, kIdInformation, kCountFormat, fileCount);
    } else if (fill.listMode != 0) {
        if (fileCount == 0)
            AppendMenuA(fill.menu, MF_DISABLED, kIdInformation, kNoneText);
        else
            AppendCountItem(fill.menu, MF_DISABLED, kIdInformation, kCountFormat, fileCount);
    }

    if (itemCount > 0) {
        if (fileEntries)
            SortEntries(fill.menu, itemCount, kIdFileBase, MF_DISABLED, 1 - buildBias);
        else
            SortEntries(fill.menu, itemCount, kIdSortedEntryBase, 0, 2 - buildBias);
    }
    return 1;
}

}  // namespace

int FillFolderMenu(HMENU menu, UINT_PTR listMode) {
    if (launcher.sourceKind > 0 && launcher.hotLevel == 0)
        return LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr) != nullptr ? 1 : 0;

    // At the root build every limit is one lower, leaving a row for the item appended after ours.
    int buildBias = launcher.idleState == -1 ? -1 : 0;
    Fill fill = {menu, listMode, launcher.maxItems + buildBias - 1};
    launcher.menuReadiness = 2 - fill.entryLimit;

    int level = launcher.openLevel + 1 + buildBias;
    if (launcher.path[0] == '\\' && (level == 1 || level == 2)) return FillFromNetwork(fill, level, buildBias);
    return FillFromFolder(fill, buildBias);
}
