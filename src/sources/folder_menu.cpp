// The folder menu builder: fills one empty popup menu with what `path` names (a folder, the
// network, or a list file), sorted by name and broken into columns, and adds the trailing
// information items. The order is the one a selection exchange of the menu's items leaves (equal
// names included); it is worked out in memory, and inside the menu only when no memory can be had.
#include "core/file_redirection.h"
#include "core/handles.h"
#include "core/launcher_state.h"
#include "core/listed_names.h"
#include "core/menu_text.h"
#include "core/path.h"
#include "core/text.h"
#include "sources/folder_menu.h"
#include "sources/list_files.h"
#include "sources/network_menu.h"
#include "texts.h"

namespace {

// The sort's two text buffers hold this many bytes, terminator included: a whole file name, so
// that an entry the sort moves keeps its full name (a shortened one would name another file).
constexpr int kSortTextSize = MAX_PATH;
static_assert(sizeof launcher.scratchText >= kSortTextSize, "scratchText is one sort buffer");

bool FilterCountsOnly(const char* filter) { return filter != nullptr && filter[0] == '.' && filter[1] == '*'; }

// Four bytes from `text` packed little-end first; the bytes after a terminator count as NUL and
// are never read. `ended` tells whether the terminator was met within the four.
DWORD ReadGroup(const char* text, bool* ended) {
    DWORD value = 0;
    *ended = false;
    for (int i = 0; i < 4; ++i) {
        if (text[i] == '\0') {
            *ended = true;
            break;
        }
        value |= static_cast<DWORD>(static_cast<BYTE>(text[i])) << (8 * i);
    }
    return value;
}

// True when the extension filter hides `name`. The extension is the first "." among the name's
// last five bytes; its four-byte key (the dot and three bytes, NUL-filled) is compared with each
// group of the filter, ignoring bit 0x20 of every byte so that case and blank/NUL fill match.
bool FilterHides(const char* filter, const char* name) {
    if (filter == nullptr || filter[0] != '.') {
        return false;
    }
    int length = lstrlenA(name);
    int dot = -1;
    for (int i = length >= 5 ? length - 5 : 0; i < length; ++i) {
        if (name[i] == '.') {
            dot = i;
            break;
        }
    }
    if (dot < 0) {
        return false;
    }
    bool nameEnded;
    DWORD key = ReadGroup(name + dot, &nameEnded);
    const char* group = filter;
    for (;;) {
        bool filterEnded;
        DWORD value = ReadGroup(group, &filterEnded);
        if (((key ^ value) & 0xDFDFDFDFu) == 0) {
            return true;
        }
        if (filterEnded || group[4] != '.') {
            return false;
        }
        group += 4;
    }
}

// The names of the entries a fill shows, kept in one block while the folder is listed, so that
// they can be ordered in memory and added to the menu in their final order: an in-menu sort costs
// a menu text read per comparison, which a menu of a thousand rows cannot afford. Layout of the
// block, for `capacity` names and `leaves` (the power of two at or above capacity):
//   DWORD nameAt[capacity]        where each name starts in the text area, in listing order
//   int   order[capacity]         the names' indexes, ordered by lstrcmpiA
//   int   spare[capacity]         merge buffer; then, by position, whether the selection exchange
//                                 rewrites the item
//   int   at[capacity]            by position: the name the selection exchange leaves there
//   int   rank[leaves]            by position: the rank of the name there (kDone once placed)
//   int   tree[2 * leaves]        by node: the leftmost position of the least rank below it
//   char  texts[capacity * MAX_PATH]
struct NameBlock {
    char* base;  // null: no block, the entries go straight into the menu
    int capacity;
    int leaves;
    int count;
    DWORD textUsed;
    DWORD* nameAt;
    int* order;
    int* spare;
    int* at;
    int* rank;
    int* tree;
    char* texts;
};

// More names than this take the slow path rather than a block whose size would not fit 32 bits.
constexpr int kMostKeptNames = 1 << 20;
constexpr int kDone = 0x7FFFFFFF;

// Takes the block for `capacity` names; false without one. The caller frees names->base.
bool OpenNameBlock(NameBlock* names, int capacity) {
    names->base = nullptr;
    names->count = 0;
    names->textUsed = 0;
    if (capacity < 1) {
        capacity = 1;
    }
    if (capacity > kMostKeptNames) {
        return false;
    }
    int leaves = 1;
    while (leaves < capacity) {
        leaves *= 2;
    }
    DWORD ints = 4u * capacity + 3u * leaves;
    DWORD bytes = 4u * ints + static_cast<DWORD>(capacity) * MAX_PATH;
    char* base = static_cast<char*>(GlobalAlloc(GMEM_FIXED, bytes));
    if (base == nullptr) {
        return false;
    }
    names->base = base;
    names->capacity = capacity;
    names->leaves = leaves;
    int* cells = reinterpret_cast<int*>(base);
    names->nameAt = reinterpret_cast<DWORD*>(cells);
    names->order = cells + capacity;
    names->spare = names->order + capacity;
    names->at = names->spare + capacity;
    names->rank = names->at + capacity;
    names->tree = names->rank + leaves;
    names->texts = reinterpret_cast<char*>(names->tree + 2 * leaves);
    return true;
}

const char* NameOf(const NameBlock& names, int index) { return names.texts + names.nameAt[index]; }

// Keeps one name (at most MAX_PATH - 1 bytes, as the search record holds it).
void KeepName(NameBlock* names, const char* name) {
    if (names->count >= names->capacity) {
        return;
    }
    int length = CopyText(names->texts + names->textUsed, MAX_PATH, name);
    names->nameAt[names->count++] = names->textUsed;
    names->textUsed += static_cast<DWORD>(length) + 1;
}

// What a fill works with besides the state record.
struct Fill {
    HMENU menu;
    ListMode listMode;
    int entryLimit;
    NameBlock* names;    // null, or a block that receives the names instead of the menu
    SpellingKeys* keys;  // the spelling key of every entry listed, shown or not
};

// Appends an information item whose text is one of the two count formats with `value`.
void AppendCountItem(HMENU menu, UINT flags, UINT_PTR id, const char* format, int value) {
    wsprintfA(launcher.scratchText, format, value);
    AppendMenuA(menu, flags, id, launcher.scratchText);
}

// How the search of a folder started.
enum class FolderSearch {
    Started,    // the search is in *search
    EmptyRoot,  // an empty drive root: nothing to list
    Failed,     // it could not start for another reason
};

// Starts the search of the folder `path` names.
FolderSearch StartFolderSearch(HANDLE* search) {
    // The pattern borrows the four bytes after the text; they are put back as soon as the search
    // has started.
    SearchPattern pattern;
    if (!BorrowSearchPattern(launcher.path, kPathSize, &pattern)) {
        return FolderSearch::Failed;
    }
    *search = FindFirstNativeFile(launcher.path, &launcher.findData);
    DWORD error = *search == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    GiveBackSearchPattern(pattern);
    if (*search == INVALID_HANDLE_VALUE) {
        return error == ERROR_FILE_NOT_FOUND ? FolderSearch::EmptyRoot : FolderSearch::Failed;
    }
    return FolderSearch::Started;
}

// A folder listed when the folder items open `fill.listMode`: an item of its own, as far as the
// fill counter allows. `folders` counts the folder items listed.
void TakeFolderItem(const Fill& fill, const char* name, int* folders) {
    if (++launcher.fill.overflowCounter > 0) {
        return;
    }
    NameBlock* names = fill.names;
    if (names == nullptr) {
        AppendMenuA(fill.menu, MF_POPUP, OpenedMenuId(fill.listMode), name);
    } else {
        // The first folder listed: the file names kept so far are not shown.
        if (*folders == 0) {
            names->count = 0;
            names->textUsed = 0;
        }
        KeepName(names, name);
    }
    ++*folders;
}

// The file (or, at the deepest level, folder as a plain item) listed as number `files` within the
// entry limit. Where the folder items open a menu, it is kept only while no folder item is listed.
void TakeFileItem(const Fill& fill, const char* name, int files, int folders) {
    NameBlock* names = fill.names;
    if (!OpensFolderMenus(fill.listMode)) {
        if (names == nullptr) {
            AppendMenuA(fill.menu, MF_DISABLED, kIdFileBase + files, name);
        } else {
            KeepName(names, name);
        }
    } else if (names != nullptr && folders == 0) {
        // Shown when no folder is listed: what a second pass would list.
        KeepName(names, name);
    }
}

// The text of the item for a listed name (MenuTextOfName), in `shown`. A name whose '&'s, doubled,
// do not fit a menu text is shown by its short name; one without a short name as it is (its
// '&'s then show as mnemonics, and a pick of it names nothing on disk).
const char* ShownName(const char* name, char* shown) {
    if (MenuTextOfName(name, shown, kMenuTextMax + 1) >= 0) {
        return shown;
    }
    char* alternate = launcher.findData.cAlternateFileName;
    alternate[sizeof launcher.findData.cAlternateFileName - 1] = '\0';  // never read past its member
    if (alternate[0] != '\0' && MenuTextOfName(alternate, shown, kMenuTextMax + 1) >= 0) {
        return shown;
    }
    return name;
}

// One listing pass over the folder `path` names. Returns the number of files counted, or -1 when
// the search could not start for another reason than an empty drive root. `folders` receives the
// number of folder entries listed.
int ListFolderPass(const Fill& fill, int* folders) {
    *folders = 0;
    HANDLE handle;
    FolderSearch started = StartFolderSearch(&handle);
    if (started != FolderSearch::Started) {
        return started == FolderSearch::EmptyRoot ? 0 : -1;
    }
    SearchGuard search(handle);

    const char* filter = launcher.extensionFilter;
    bool countOnly = FilterCountsOnly(filter);
    char* name = launcher.findData.cFileName;
    char shown[kMenuTextMax + 1];  // the name as its item shows it
    int files = 0;
    fill.keys->count = 0;  // a second pass notes the same entries again
    do {
        name[MAX_PATH - 1] = '\0';  // a name is never read past its member
        if (IsDotOrDotDot(name)) {
            continue;
        }
        // Every entry, of either kind and past the entry limit too: any of them could share the
        // spelling of an item shown.
        if (!fill.keys->failed) {
            NoteSpellingKeys(fill.keys, launcher.findData);
        }
        bool folder = (launcher.findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder && OpensFolderMenus(fill.listMode)) {
            TakeFolderItem(fill, ShownName(name, shown), folders);
            continue;
        }
        if (folder && !ListsFoldersAsItems(fill.listMode)) {
            continue;
        }
        if (countOnly) {
            ++files;
            continue;
        }
        if (FilterHides(filter, name)) {
            continue;
        }
        if (files < fill.entryLimit) {
            TakeFileItem(fill, ShownName(name, shown), files, *folders);
        }
        ++files;
    } while (FindNextFileA(search.search, &launcher.findData));
    return files;
}

bool StartsColumn(int position, int last, int tailRows) {
    int rows = launcher.rowsPerColumn > 0 ? launcher.rowsPerColumn : 1;
    int column = position % rows;
    return (position > 0 && column == 0) || (position == last && rows - column <= tailRows);
}

// Orders the entries at positions 0 .. itemCount - 1 by lstrcmpiA, exchanging texts between items,
// and gives the items that start a column MF_MENUBARBREAK. Entries that move or break get the id
// idBase + their position. This is the way without a block: a text read per comparison.
void SortEntries(HMENU menu, int itemCount, UINT idBase, UINT stateFlag, int tailRows) {
    int last = itemCount - 1;
    char otherText[kSortTextSize];
    char* buffers[2] = {otherText, launcher.scratchText};
    for (int i = 0; i <= last; ++i) {
        int smallest = 0;  // which buffer holds the smallest text so far
        ReadMenuItemText(menu, i, buffers[smallest], kSortTextSize);
        int found = -1;
        for (int j = i + 1; j <= last; ++j) {
            ReadMenuItemText(menu, j, buffers[1 - smallest], kSortTextSize);
            if (lstrcmpiA(buffers[smallest], buffers[1 - smallest]) > 0) {
                smallest = 1 - smallest;
                found = j;
            }
        }
        bool brk = StartsColumn(i, last, tailRows);
        UINT flags = MF_BYPOSITION | stateFlag | (brk ? MF_MENUBARBREAK : 0);
        if (found >= 0) {
            char* other = buffers[1 - smallest];
            ReadMenuItemText(menu, i, other, kSortTextSize);
            ModifyMenuA(menu, found, MF_BYPOSITION | stateFlag, idBase + found, other);
            ModifyMenuA(menu, i, flags, idBase + i, buffers[smallest]);
        } else if (brk) {
            ModifyMenuA(menu, i, flags, idBase + i, buffers[smallest]);
        }
    }
}

// The indexes of the kept names ordered by lstrcmpiA: a bottom-up merge sort between order and
// spare. Returns the one of the two that holds the result.
int* SortByName(NameBlock* names) {
    int count = names->count;
    int* from = names->order;
    int* to = names->spare;
    for (int k = 0; k < count; ++k) {
        from[k] = k;
    }
    for (int width = 1; width < count; width *= 2) {
        for (int left = 0; left < count; left += 2 * width) {
            int middle = left + width < count ? left + width : count;
            int right = middle + width < count ? middle + width : count;
            int a = left, b = middle, out = left;
            while (a < middle && b < right) {
                to[out++] = lstrcmpiA(NameOf(*names, from[a]), NameOf(*names, from[b])) <= 0 ? from[a++] : from[b++];
            }
            while (a < middle) {
                to[out++] = from[a++];
            }
            while (b < right) {
                to[out++] = from[b++];
            }
        }
        int* swap = from;
        from = to;
        to = swap;
    }
    return from;
}

// The rank of the name at each position, from the indexes in name order: equal names share one.
// The positions past the names, up to the tree's leaves, are kDone. Returns the leaves: the power
// of two at or above the count.
int RankNames(NameBlock* names, const int* sorted) {
    int count = names->count;
    int* rank = names->rank;
    int r = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0 && lstrcmpiA(NameOf(*names, sorted[k - 1]), NameOf(*names, sorted[k])) != 0) {
            ++r;
        }
        rank[sorted[k]] = r;
    }
    int leaves = 1;  // the tree's leaves: the power of two at or above count
    while (leaves < count) {
        leaves *= 2;
    }
    for (int p = count; p < leaves; ++p) {
        rank[p] = kDone;
    }
    return leaves;
}

// The order the exchange above leaves, worked out in memory. The exchange puts at position i the
// first name (in the current order) of least rank among positions i .. last and moves the name
// that stood at i to where that one was; names of equal rank can therefore change places, and so
// it is replayed here exactly: a tournament tree over the positions finds that name in log steps.
// Afterwards at[p] is the name left at position p and spare[p] is non-zero when the exchange
// rewrites item p. Costs about count * log2(count) comparisons.
void PlanOrder(NameBlock* names) {
    int count = names->count;
    int leaves = RankNames(names, SortByName(names));
    int* rank = names->rank;
    int* spare = names->spare;
    int* tree = names->tree;
    for (int p = 0; p < leaves; ++p) {
        tree[leaves + p] = p;
    }
    auto better = [rank](int a, int b) { return rank[a] <= rank[b] ? a : b; };
    for (int node = leaves - 1; node >= 1; --node) {
        tree[node] = better(tree[2 * node], tree[2 * node + 1]);
    }
    auto update = [tree, leaves, &better](int position) {
        for (int node = (leaves + position) / 2; node >= 1; node /= 2) {
            tree[node] = better(tree[2 * node], tree[2 * node + 1]);
        }
    };
    int* at = names->at;
    for (int p = 0; p < count; ++p) {
        at[p] = p;
        spare[p] = 0;
    }
    for (int i = 0; i < count; ++i) {
        int m = tree[1];
        if (m != i) {
            int moved = at[i];
            at[i] = at[m];
            at[m] = moved;
            rank[m] = rank[i];
            update(m);
            spare[i] = spare[m] = 1;
        }
        rank[i] = kDone;
        update(i);
    }
}

// Adds the kept names to the empty menu in the order the exchange gives, with the ids, states and
// column breaks it leaves.
void AddKeptEntries(const Fill& fill, bool fileEntries, int tailRows) {
    NameBlock* names = fill.names;
    PlanOrder(names);
    int last = names->count - 1;
    for (int p = 0; p <= last; ++p) {
        const char* name = NameOf(*names, names->at[p]);
        UINT brk = StartsColumn(p, last, tailRows) ? MF_MENUBARBREAK : 0;
        if (fileEntries) {
            AppendMenuA(fill.menu, MF_DISABLED | brk, kIdFileBase + p, name);
        } else {
            AppendMenuA(fill.menu, MF_POPUP, OpenedMenuId(fill.listMode), name);
            if (names->spare[p] != 0 || brk != 0) {
                ModifyMenuA(fill.menu, p, MF_BYPOSITION | brk, kIdSortedEntryBase + p, name);
            }
        }
    }
}

// Sorts entries already in the menu (the network's) in memory when a block can be had: the texts
// read once, then only the items the exchange rewrites are rewritten.
void SortMenuEntries(HMENU menu, int itemCount, UINT idBase, UINT stateFlag, int tailRows) {
    NameBlock names;
    if (!OpenNameBlock(&names, itemCount)) {
        SortEntries(menu, itemCount, idBase, stateFlag, tailRows);
        return;
    }
    BlockGuard nameBlock(names.base);
    for (int p = 0; p < itemCount; ++p) {
        char* text = names.texts + static_cast<DWORD>(p) * MAX_PATH;
        ReadMenuItemText(menu, p, text, kSortTextSize);
        names.nameAt[p] = static_cast<DWORD>(p) * MAX_PATH;
    }
    names.count = itemCount;
    PlanOrder(&names);
    int last = itemCount - 1;
    for (int p = 0; p <= last; ++p) {
        UINT brk = StartsColumn(p, last, tailRows) ? MF_MENUBARBREAK : 0;
        if (names.spare[p] != 0 || brk != 0) {
            ModifyMenuA(menu, p, MF_BYPOSITION | stateFlag | brk, idBase + p, NameOf(names, names.at[p]));
        }
    }
}

int FillFromNetwork(const Fill& fill, int level, int buildBias) {
    launcher.fill.overflowCounter = -fill.entryLimit;
    int found = FillNetworkMenu(level);
    if (found <= 0) {
        return 0;
    }
    if (buildBias == -1) {
        launcher.sourceKind = kSourceNetwork;
    }
    if (launcher.fill.overflowCounter > 0) {
        AppendCountItem(fill.menu, MF_DISABLED, kIdInformation, kOverflowFormat, launcher.fill.overflowCounter);
    }
    int itemCount = found < fill.entryLimit ? found : fill.entryLimit;
    if (itemCount > 0) {
        SortMenuEntries(fill.menu, itemCount, kIdSortedEntryBase, 0, 2 - buildBias);
    }
    return 1;
}

// Lists the folder, into the block when there is one (one pass: the files a folder without folder
// items shows are kept while it is listed), else straight into the menu (a second pass then lists
// those files). Returns the files counted and sets the entries listed, or returns -1.
int ListFolder(Fill* fill, int* itemCount) {
    int folders;
    int fileCount = ListFolderPass(*fill, &folders);
    if (fileCount < 0) {
        return -1;
    }
    if (OpensFolderMenus(fill->listMode) && fileCount > 0 && folders == 0) {
        // Files but no folder item: list the files themselves.
        fill->listMode = kListFilesPass;
        if (fill->names == nullptr) {
            fileCount = ListFolderPass(*fill, &folders);
        }
    }
    if (fill->names != nullptr) {
        *itemCount = fill->names->count;
    } else {
        *itemCount = GetMenuItemCount(fill->menu);
        if (*itemCount < 0) {
            *itemCount = 0;
        }
    }
    return fileCount;
}

// The information items after a folder's entries: the overflow, then below the folder items the
// files item (or the count or none text), below file entries their overflow or count.
void AppendFolderTail(HMENU menu, const ListMode& listMode, int itemCount, int fileCount, bool fileEntries) {
    bool countOnly = FilterCountsOnly(launcher.extensionFilter);

    if (launcher.fill.overflowCounter > 0) {
        AppendCountItem(menu, MF_DISABLED, kIdInformation, kOverflowFormat, launcher.fill.overflowCounter);
    }
    if (itemCount > 0 && !fileEntries) {
        AppendMenuA(menu, MF_SEPARATOR, kIdSeparator, nullptr);
        if (fileCount == 0) {
            AppendMenuA(menu, MF_DISABLED, kIdInformation, kNoneText);
        } else if (countOnly) {
            AppendCountItem(menu, MF_DISABLED, kIdInformation, kCountFormat, fileCount);
        } else {
            AppendCountItem(menu, MF_POPUP, OpenedMenuId(listMode), kCountFormat, fileCount);
        }
    } else if (itemCount > 0) {
        if (fileCount >= launcher.maxItems) {
            AppendCountItem(menu, MF_DISABLED, kIdInformation, kOverflowFormat, fileCount - itemCount);
        } else if (!IsFilesOnly(listMode)) {
            AppendCountItem(menu, MF_DISABLED, kIdInformation, kCountFormat, fileCount);
        }
    } else if (!IsFilesOnly(listMode)) {
        if (fileCount == 0) {
            AppendMenuA(menu, MF_DISABLED, kIdInformation, kNoneText);
        } else {
            AppendCountItem(menu, MF_DISABLED, kIdInformation, kCountFormat, fileCount);
        }
    }
}

int FillFromFolder(Fill fill, int buildBias) {
    NameBlock names;
    fill.names = OpenNameBlock(&names, fill.entryLimit) ? &names : nullptr;
    BlockGuard nameBlock(names.base);  // null without a block
    int itemCount = 0;
    int fileCount = ListFolder(&fill, &itemCount);
    if (fileCount < 0) {
        return 0;
    }
    bool fileEntries = !OpensFolderMenus(fill.listMode);
    int tailRows = fileEntries ? 1 - buildBias : 2 - buildBias;
    if (fill.names != nullptr && itemCount > 0) {
        AddKeptEntries(fill, fileEntries, tailRows);
    }
    AppendFolderTail(fill.menu, fill.listMode, itemCount, fileCount, fileEntries);
    if (itemCount > 0 && fill.names == nullptr) {
        SortEntries(fill.menu, itemCount, fileEntries ? kIdFileBase : kIdSortedEntryBase, fileEntries ? MF_DISABLED : 0,
                    tailRows);
    }
    return 1;
}

}  // namespace

int FillFolderMenu(HMENU menu, ListMode listMode) {
    // Level 1 of a list source: the list.
    if (SourceIsList() && launcher.hotLevel == 0) {
        return LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr) != nullptr ? 1 : 0;
    }

    // At the root build every limit is one lower, leaving a row for the item appended after ours.
    int buildBias = IsMenuUnmeasured() ? -1 : 0;
    Fill fill = {menu, listMode, launcher.maxItems + buildBias - 1, nullptr, nullptr};
    // Folder items leave two rows for the separator and the files item below them.
    launcher.fill.overflowCounter = 2 - fill.entryLimit;

    int level = launcher.openLevel + 1 + buildBias;
    DWORD levelBit = level >= 0 && level < kLevelCount ? 1u << level : 0;
    launcher.sharedSpellingLevels |= levelBit;
    if (launcher.path[0] == '\\' && (level == 1 || level == 2)) {
        return FillFromNetwork(fill, level, buildBias);
    }
    SpellingKeys keys = {nullptr, 0, 0, false};
    fill.keys = &keys;
    int filled = FillFromFolder(fill, buildBias);
    if (filled && SpellingKeysStandAlone(&keys)) {
        launcher.sharedSpellingLevels &= ~levelBit;
    }
    FreeSpellingKeys(&keys);
    return filled;
}
