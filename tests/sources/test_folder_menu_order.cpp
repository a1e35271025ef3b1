// The folder menu builder against a reference fill over generated folders: the reference lists
// the folder straight into a menu, in search order (a second pass for a folder with files but no
// folder item), appends the trailing items and then orders the entries inside the menu by
// selection exchange, reading item texts with GetMenuStringA and rewriting them with ModifyMenuA.
// The program must leave exactly the same menu, item for item (text, flags, id, sub-menu), with
// its names' block and without it (no memory), for random code-page-932 names, orderings with many
// equal texts, every size from empty to past the menu's limit, filters and every list mode.
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/system_libraries.h"
#include "launcher_fixture.h"
#include "sources/folder_menu.h"
#include "sources/network_menu.h"
#include "texts.h"

namespace {

// ---- The reference ------------------------------------------------------------------------------

constexpr int kTextBuffer = MAX_PATH;

bool RefHidden(const char* filter, const std::string& name) {
    if (filter == nullptr || filter[0] != '.') {
        return false;
    }
    size_t from = name.size() >= 5 ? name.size() - 5 : 0;
    size_t dot = name.find('.', from);
    if (dot == std::string::npos) {
        return false;
    }
    unsigned char key[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && dot + i < name.size(); ++i) {
        key[i] = static_cast<unsigned char>(name[dot + i]);
    }
    size_t filterLength = std::strlen(filter);
    for (size_t group = 0; group < filterLength; group += 4) {
        if (filter[group] != '.') {
            return false;
        }
        bool same = true;
        for (size_t i = 0; i < 4; ++i) {
            unsigned char f = group + i < filterLength ? static_cast<unsigned char>(filter[group + i]) : 0;
            if ((f & 0xDF) != (key[i] & 0xDF)) {
                same = false;
            }
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// The reference's own list mode: the files only, the folders as items, the files pass, or (any
// other value) the menu the folder items open.
enum : UINT_PTR { kRefFilesOnly = 0, kRefFoldersAsItems = 1, kRefFilesPass = 2 };

struct RefPass {
    int files = 0;
    bool failed = false;
};

RefPass RefListPass(HMENU menu, UINT_PTR listMode, int entryLimit, INT_PTR* counter) {
    RefPass pass;
    std::string pattern = std::string(launcher.path) + "\\*";
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        pass.failed = GetLastError() != ERROR_FILE_NOT_FOUND;
        return pass;
    }
    const char* filter = launcher.extensionFilter;
    bool countOnly = filter != nullptr && filter[0] == '.' && filter[1] == '*';
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder && listMode > kRefFilesPass) {
            if (++*counter <= 0) {
                AppendMenuA(menu, MF_POPUP, listMode, name.c_str());
            }
        } else if (!folder || listMode == kRefFoldersAsItems) {
            if (countOnly) {
                ++pass.files;
            } else if (!RefHidden(filter, name)) {
                if (pass.files < entryLimit && listMode <= kRefFilesPass) {
                    AppendMenuA(menu, MF_DISABLED, kIdFileBase + pass.files, name.c_str());
                }
                ++pass.files;
            }
        }
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return pass;
}

void RefAppendNumber(HMENU menu, UINT flags, UINT_PTR id, const char* format, int value) {
    char text[64];
    wsprintfA(text, format, value);
    AppendMenuA(menu, flags, id, text);
}

// Selection exchange inside the menu: for each position the first least text from there on is
// exchanged with it; an item that moves or starts a column is rewritten with idBase + position.
void RefSort(HMENU menu, int itemCount, UINT idBase, UINT stateFlag, int tailRows) {
    int rows = launcher.rowsPerColumn;
    int last = itemCount - 1;
    char smallest[kTextBuffer], other[kTextBuffer], own[kTextBuffer];
    for (int i = 0; i <= last; ++i) {
        GetMenuStringA(menu, i, smallest, kTextBuffer, MF_BYPOSITION);
        int found = -1;
        for (int j = i + 1; j <= last; ++j) {
            GetMenuStringA(menu, j, other, kTextBuffer, MF_BYPOSITION);
            if (lstrcmpiA(smallest, other) > 0) {
                std::memcpy(smallest, other, sizeof smallest);
                found = j;
            }
        }
        bool brk = (i > 0 && i % rows == 0) || (i == last && rows - i % rows <= tailRows);
        UINT flags = MF_BYPOSITION | stateFlag | (brk ? MF_MENUBARBREAK : 0);
        if (found >= 0) {
            GetMenuStringA(menu, i, own, kTextBuffer, MF_BYPOSITION);
            ModifyMenuA(menu, found, MF_BYPOSITION | stateFlag, idBase + found, own);
            ModifyMenuA(menu, i, flags, idBase + i, smallest);
        } else if (brk) {
            ModifyMenuA(menu, i, flags, idBase + i, smallest);
        }
    }
}

struct RefResult {
    int result;
    INT_PTR counter;
};

// The whole fill of a folder (not the network or a list), into an empty `menu`.
RefResult RefFill(HMENU menu, UINT_PTR listMode) {
    int buildBias = launcher.idleState == kIdleUnmeasured ? -1 : 0;
    int entryLimit = launcher.maxItems + buildBias - 1;
    INT_PTR counter = 2 - entryLimit;
    RefPass pass = RefListPass(menu, listMode, entryLimit, &counter);
    if (pass.failed) {
        return {0, counter};
    }
    int itemCount = GetMenuItemCount(menu);
    if (listMode > kRefFilesPass && pass.files > 0 && itemCount == 0) {
        listMode = kRefFilesPass;
        pass = RefListPass(menu, listMode, entryLimit, &counter);
        if (pass.failed) {
            return {0, counter};
        }
        itemCount = GetMenuItemCount(menu);
    }
    bool fileEntries = listMode <= kRefFilesPass;
    const char* filter = launcher.extensionFilter;
    bool countOnly = filter != nullptr && filter[0] == '.' && filter[1] == '*';
    const char* countFormat = kCountFormat;
    if (counter > 0) {
        RefAppendNumber(menu, MF_DISABLED, kIdInformation, kOverflowFormat, static_cast<int>(counter));
    }
    if (itemCount > 0 && !fileEntries) {
        AppendMenuA(menu, MF_SEPARATOR, kIdSeparator, nullptr);
        if (pass.files == 0) {
            AppendMenuA(menu, MF_DISABLED, kIdInformation, kNoneText);
        } else {
            RefAppendNumber(menu, countOnly ? MF_DISABLED : MF_POPUP, countOnly ? kIdInformation : listMode,
                            countFormat, pass.files);
        }
    } else if (itemCount > 0) {
        if (pass.files >= launcher.maxItems) {
            RefAppendNumber(menu, MF_DISABLED, kIdInformation, kOverflowFormat, pass.files - itemCount);
        } else if (listMode != kRefFilesOnly) {
            RefAppendNumber(menu, MF_DISABLED, kIdInformation, countFormat, pass.files);
        }
    } else if (listMode != kRefFilesOnly) {
        if (pass.files == 0) {
            AppendMenuA(menu, MF_DISABLED, kIdInformation, kNoneText);
        } else {
            RefAppendNumber(menu, MF_DISABLED, kIdInformation, countFormat, pass.files);
        }
    }
    if (fileEntries) {
        RefSort(menu, itemCount, kIdFileBase, MF_DISABLED, 1 - buildBias);
    } else {
        RefSort(menu, itemCount, kIdSortedEntryBase, 0, 2 - buildBias);
    }
    return {1, counter};
}

// ---- Generated folders --------------------------------------------------------------------------

// A random name in code page 932: ASCII letters of both cases, digits, the hyphen and apostrophe
// that the ordering skips at first, half-width katakana, double-byte characters (trail bytes 0x5C
// and 0x7E among them), sometimes an extension the filters look at.
std::string RandomName(std::mt19937& random) {
    static const char* const kExtensions[] = {"", "", ".txt", ".TXT", ".c", ".cpp", ".htm", ".html", ".bak", ".Txt"};
    static const unsigned char kLeads[] = {0x81, 0x82, 0x83, 0x88, 0x95, 0x9F, 0xE0, 0xEA, 0xFC};
    static const unsigned char kTrails[] = {0x40, 0x5C, 0x7E, 0x80, 0x9F, 0xA0, 0xC8, 0xFC};
    static const char kSingles[] = "aAbBcCzZ09-'_ ";
    std::uniform_int_distribution<int> length(1, 6), kind(0, 9), pick(0, 1 << 20);
    std::string name;
    int characters = length(random);
    for (int i = 0; i < characters; ++i) {
        int k = kind(random);
        if (k < 5) {
            char c = kSingles[pick(random) % (sizeof kSingles - 1)];
            if (c == ' ' && (i == 0 || i == characters - 1)) {
                c = 'q';  // no blank at either end
            }
            name += c;
        } else if (k < 7) {
            name += static_cast<char>(0xA1 + pick(random) % (0xDF - 0xA1 + 1));
        } else {
            name += static_cast<char>(kLeads[pick(random) % sizeof kLeads]);
            name += static_cast<char>(kTrails[pick(random) % sizeof kTrails]);
        }
    }
    return name + kExtensions[pick(random) % (sizeof kExtensions / sizeof kExtensions[0])];
}

// Orderings of texts, as a locale would give them. Coarse ones make many names compare equal.
struct Ordering {
    const char* name;
    std::function<int(const char*, const char*)> compare;  // empty: the stand-in's own
};

int FirstByteFolded(const char* a, const char* b) {
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; };
    return fold(static_cast<unsigned char>(a[0])) - fold(static_cast<unsigned char>(b[0]));
}

const std::vector<Ordering>& Orderings() {
    static const std::vector<Ordering> orderings = {
        {"the stand-in's own", {}},
        {"by the first byte only", FirstByteFolded},
        {"by length modulo 3",
         [](const char* a, const char* b) {
             return static_cast<int>(std::strlen(a) % 3) - static_cast<int>(std::strlen(b) % 3);
         }},
        {"all equal", [](const char*, const char*) { return 0; }},
    };
    return orderings;
}

enum class Content { Files, Folders, Mixed };
enum class Mode { Next, FilesOnly, Deepest };

struct Case {
    unsigned seed;
    int maxItems, rows;
    int entries;
    Content content;
    Mode mode;
    bool root;
    const char* filter;
    size_t ordering;

    std::string Describe() const {
        char text[256];
        std::snprintf(text, sizeof text,
                      "seed %u, maxItems %d, rows %d, %d entries (%s), mode %s%s, filter %s, ordering %s", seed,
                      maxItems, rows, entries,
                      content == Content::Files     ? "files"
                      : content == Content::Folders ? "folders"
                                                    : "mixed",
                      mode == Mode::Next        ? "next menu"
                      : mode == Mode::FilesOnly ? "files item"
                                                : "deepest",
                      root ? ", root build" : "", filter ? filter : "none", Orderings()[ordering].name);
        return text;
    }
};

class FolderMenuOrderTest : public LauncherTest {
   protected:
    std::string Line(const standin::MenuItemView& item, HMENU next) const {
        char tail[96];
        std::snprintf(tail, sizeof tail, " flags=0x%X id=0x%llX sub=%s", item.flags,
                      static_cast<unsigned long long>(item.id),
                      item.subMenu == nullptr ? "none"
                      : item.subMenu == next  ? "next"
                                              : "other");
        return "\"" + item.text + "\"" + tail;
    }

    // Makes the folder of the case, fills it three ways and compares every item.
    void Check(const Case& c) {
        SCOPED_TRACE(c.Describe());
        standin::Reset();
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        std::mt19937 random(c.seed);
        standin::AddFolder("C:\\Data");
        std::bernoulli_distribution folderChance(0.4);
        for (int made = 0; made < c.entries;) {
            std::string path = "C:\\Data\\" + RandomName(random);
            if (standin::Exists(path.c_str())) {
                continue;  // names must differ beyond ASCII case
            }
            bool folder = c.content == Content::Folders || (c.content == Content::Mixed && folderChance(random));
            if (folder) {
                standin::AddFolder(path.c_str());
            } else {
                standin::AddFile(path.c_str());
            }
            ++made;
        }
        standin::SetTextOrder(Orderings()[c.ordering].compare);
        launcher.maxItems = c.maxItems;
        launcher.rowsPerColumn = c.rows;
        launcher.idleState = c.root ? kIdleUnmeasured : kIdlePolling;
        launcher.openLevel = 2;
        launcher.hotLevel = 2;
        launcher.extensionFilter = c.filter;
        lstrcpyA(launcher.path, "C:\\Data");
        HMENU next = CreatePopupMenu();
        UINT_PTR refMode = c.mode == Mode::Next        ? reinterpret_cast<UINT_PTR>(next)
                           : c.mode == Mode::FilesOnly ? kRefFilesOnly
                                                       : kRefFoldersAsItems;
        ListMode listMode = c.mode == Mode::Next        ? ListOpening(next)
                            : c.mode == Mode::FilesOnly ? kListFilesOnly
                                                        : kListFoldersAsItems;

        HMENU reference = CreatePopupMenu();
        RefResult expected = RefFill(reference, refMode);
        std::vector<std::string> expectedItems;
        for (const auto& item : standin::MenuItems(reference)) {
            expectedItems.push_back(Line(item, next));
        }

        for (bool memory : {true, false}) {
            SCOPED_TRACE(memory ? "with the names' block" : "without memory for it");
            standin::FailGlobalAllocAfter(memory ? -1 : 0);
            HMENU menu = CreatePopupMenu();
            launcher.fill.overflowCounter = 0;
            EXPECT_EQ(expected.result, FillFolderMenu(menu, listMode));
            EXPECT_EQ(expected.counter, launcher.fill.overflowCounter);
            std::vector<std::string> items;
            for (const auto& item : standin::MenuItems(menu)) {
                items.push_back(Line(item, next));
            }
            ASSERT_EQ(expectedItems.size(), items.size());
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(expectedItems[i], items[i]) << "item " << i;
            }
            EXPECT_EQ(0, standin::LiveGlobalBlocks());
            EXPECT_STREQ("C:\\Data", launcher.path);
        }
        standin::FailGlobalAllocAfter(-1);
    }
};

// Every size from the empty folder to past the limit, in a small menu of several columns, for
// every content, list mode, build, filter and ordering.
TEST_F(FolderMenuOrderTest, SameMenuAsTheInMenuExchangeForEverySize) {
    const char* const filters[] = {nullptr, ".*", ".TXT.C  ", ".HTM.BAK"};
    unsigned seed = 1;
    for (size_t ordering = 0; ordering < Orderings().size(); ++ordering) {
        for (const char* filter : filters) {
            for (Content content : {Content::Files, Content::Folders, Content::Mixed}) {
                for (Mode mode : {Mode::Next, Mode::FilesOnly, Mode::Deepest}) {
                    for (bool root : {false, true}) {
                        for (int entries = 0; entries <= 16; ++entries) {
                            Check({seed++, 12, 4, entries, content, mode, root, filter, ordering});
                            if (HasFailure()) {
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Menus of a real screen's size, far more entries than they hold, and tiny menus whose limits
// leave no room for a folder item.
TEST_F(FolderMenuOrderTest, SameMenuForLargeFoldersAndTinyMenus) {
    struct Shape {
        int maxItems, rows, entries;
    };
    const Shape shapes[] = {{240, 40, 239}, {240, 40, 600}, {75, 25, 74}, {1, 1, 3}, {2, 1, 4}, {3, 2, 6}};
    unsigned seed = 100000;
    for (const Shape& shape : shapes) {
        for (size_t ordering = 0; ordering < Orderings().size(); ++ordering) {
            // The big menus with the stand-in's ordering and a coarse one: the small sizes above
            // cover the others.
            if (shape.maxItems > 12 && ordering > 1) {
                continue;
            }
            for (Content content : {Content::Files, Content::Folders, Content::Mixed}) {
                for (bool root : {false, true}) {
                    Check({seed++, shape.maxItems, shape.rows, shape.entries, content, Mode::Next, root, nullptr,
                           ordering});
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

// The network's entries, appended by the network builder in enumeration order, sorted in memory
// (and without memory in the menu) as the exchange leaves them.
TEST_F(FolderMenuOrderTest, NetworkEntriesInTheExchangesOrder) {
    unsigned seed = 500000;
    for (size_t ordering = 0; ordering < Orderings().size(); ++ordering) {
        for (bool root : {false, true}) {
            for (int servers = 1; servers <= 16; ++servers) {
                char trace[96];
                std::snprintf(trace, sizeof trace, "seed %u, %d servers, ordering %s%s", seed, servers,
                              Orderings()[ordering].name, root ? ", root build" : "");
                SCOPED_TRACE(trace);
                standin::Reset();
                std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
                PrepareNetworkLibrary();
                std::mt19937 random(seed++);
                std::vector<std::string> names;
                while (static_cast<int>(names.size()) < servers) {
                    std::string name = RandomName(random);
                    bool taken = false;
                    for (const auto& other : names) {
                        taken = taken || lstrcmpiA(other.c_str(), name.c_str()) == 0;
                    }
                    if (taken || name.find('.') != std::string::npos) {
                        continue;  // distinct servers
                    }
                    names.push_back(name);
                    standin::AddServer(("\\\\" + name).c_str());
                }
                standin::SetTextOrder(Orderings()[ordering].compare);
                launcher.maxItems = 12;
                launcher.rowsPerColumn = 4;
                launcher.idleState = root ? kIdleUnmeasured : kIdlePolling;
                launcher.openLevel = root ? 1 : 0;
                lstrcpyA(launcher.path, "\\");
                HMENU next = launcher.levelMenus[2] = CreatePopupMenu();

                // The reference: the network builder's items, the overflow item, the exchange.
                int buildBias = root ? -1 : 0;
                int entryLimit = launcher.maxItems + buildBias - 1;
                HMENU reference = launcher.levelMenus[1] = CreatePopupMenu();
                launcher.fill.overflowCounter = -entryLimit;
                int found = FillNetworkMenu(1);
                ASSERT_EQ(servers, found);
                if (launcher.fill.overflowCounter > 0) {
                    RefAppendNumber(reference, MF_DISABLED, kIdInformation, kOverflowFormat,
                                    launcher.fill.overflowCounter);
                }
                RefSort(reference, found < entryLimit ? found : entryLimit, kIdSortedEntryBase, 0, 2 - buildBias);
                int expectedCounter = launcher.fill.overflowCounter;
                std::vector<std::string> expected;
                for (const auto& item : standin::MenuItems(reference)) {
                    expected.push_back(Line(item, next));
                }

                for (bool memory : {true, false}) {
                    SCOPED_TRACE(memory ? "with the names' block" : "without memory for it");
                    standin::FailGlobalAllocAfter(memory ? -1 : 0);
                    launcher.sourceKind = kSourceFolders;
                    HMENU menu = launcher.levelMenus[1] = CreatePopupMenu();
                    EXPECT_EQ(1, FillFolderMenu(menu, ListOpening(next)));
                    EXPECT_EQ(expectedCounter, launcher.fill.overflowCounter);
                    std::vector<std::string> items;
                    for (const auto& item : standin::MenuItems(menu)) {
                        items.push_back(Line(item, next));
                    }
                    EXPECT_EQ(expected, items);
                    EXPECT_EQ(0, standin::LiveGlobalBlocks());
                }
                standin::FailGlobalAllocAfter(-1);
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

// Equal texts are where the exchange is not stable: names of one rank change places when a
// smaller name is brought forward past them. A hand-made case whose order only that explains:
// the exchange of b1 (first) with A leaves b2 before b1.
TEST_F(FolderMenuOrderTest, EqualTextsKeepTheExchangesOrder) {
    standin::AddFolder("C:\\Data");
    for (const char* name : {"b1", "b2", "A"}) {
        standin::AddFile((std::string("C:\\Data\\") + name).c_str());
    }
    standin::SetTextOrder(FirstByteFolded);
    launcher.maxItems = 40;
    launcher.rowsPerColumn = 20;
    launcher.openLevel = 2;
    launcher.hotLevel = 2;
    lstrcpyA(launcher.path, "C:\\Data");
    HMENU menu = CreatePopupMenu();
    EXPECT_EQ(1, FillFolderMenu(menu, ListOpening(CreatePopupMenu())));
    std::vector<std::string> texts;
    for (const auto& item : standin::MenuItems(menu)) {
        texts.push_back(item.text);
    }
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ("A", texts[0]);
    EXPECT_EQ("b2", texts[1]);
    EXPECT_EQ("b1", texts[2]);
}

}  // namespace
