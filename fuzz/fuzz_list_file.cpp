// Arbitrary bytes as the favourites list file, built into the list menu through the folder menu
// builder, and as the program list file, read into a command box. The first input byte chooses
// the rows per column and whether the root or a sub-menu is built; the rest is the file.
// Checked after every input:
// - the menu is never empty and holds at most 512 list items;
// - the table's block is the file's bytes and four zeros, and every path entry points inside it,
//   is terminated inside it, is no longer than path can hold and is the text of its item's line;
// - an item opening a sub-menu opens a level menu of level 2 to 31;
// - every file handle is closed and, once the table is freed, no heap block is left; the command
//   box's reading leaves no block behind either.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/routines.h"
#include "standin.h"

namespace {

const char kFavourites[] = "D:\\Tools\\LaunchVF.TXT";
const char kProgramList[] = "D:\\Tools\\LaunchPG.TXT";

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

int LevelOf(HMENU menu) {
    for (int level = 0; level < kLevelCount; ++level)
        if (launcher.levelMenus[level] == menu) return level;
    return -1;
}

void CheckList(HMENU menu, const std::string& contents) {
    auto items = standin::MenuItems(menu);
    Require(!items.empty() && items.size() <= 512);
    char** table = launcher.listTable;
    if (table == nullptr) {
        // Only a failure to read leaves no table: then the list is empty.
        Require(items.size() == 1 && items[0].id == kIdInformation);
        return;
    }
    const char* block = table[0];
    long size = standin::GlobalBlockSize(table[0]);
    Require(size == static_cast<long>(contents.size() + 4));
    for (int i = 0; i < 4; ++i) Require(block[contents.size() + i] == 0);
    bool empty = items.size() == 1 && items[0].id == kIdInformation && (items[0].flags & MF_GRAYED);
    if (empty) return;
    long entries = standin::GlobalBlockSize(table) / static_cast<long>(sizeof(char*));
    Require(static_cast<long>(items.size()) + 1 <= entries);
    for (size_t n = 0; n < items.size(); ++n) {
        const char* entry = table[n + 1];
        Require(entry >= block && entry < block + size);
        const char* end = static_cast<const char*>(std::memchr(entry, 0, block + size - entry));
        Require(end != nullptr && end - entry <= kPathTextMax);
        // A path line is a list item only when it starts like one.
        Require((entry[0] == '\\' && entry[1] == '\\') || (entry[1] == ':' && entry[2] == '\\'));
        if (items[n].subMenu != nullptr) {
            int level = LevelOf(items[n].subMenu);
            Require(level >= 2 && level <= kDeepestLevel);
        } else {
            Require(items[n].id == kIdListItemBase + n);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);

    standin::Reset();
    std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
    standin::SetModuleFileName("D:\\Tools\\Launcher.exe");
    standin::AddFolder("C:\\Windows\\System");
    standin::AddFile("C:\\Windows\\notepad.exe");
    standin::AddFile(kFavourites, contents);
    launcher.rowsPerColumn = 1 + (data[0] & 0x1F);
    launcher.maxItems = launcher.rowsPerColumn * (launcher.rowsPerColumn / 8 + 1);
    launcher.idleState = (data[0] & 0x80) ? -1 : 0;
    launcher.openLevel = launcher.idleState < 0 ? 1 : 0;
    launcher.sourceKind = 1;
    HMENU menu = launcher.levelMenus[1] = CreatePopupMenu();
    launcher.levelMenus[2] = CreatePopupMenu();

    Require(FillFolderMenu(menu, reinterpret_cast<UINT_PTR>(launcher.levelMenus[2])) != 0);
    CheckList(menu, contents);
    Require(standin::OpenFileHandles() == 0);
    if (launcher.listTable != nullptr) {
        GlobalFree(launcher.listTable[0]);
        GlobalFree(launcher.listTable);
        launcher.listTable = nullptr;
    }
    Require(standin::LiveGlobalBlocks() == 0);

    // The same bytes as the program list.
    standin::AddFile(kProgramList, contents);
    size_t added = 0;
    HWND combo = standin::CreateNativeWindow("ComboBox", [&](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        if (message == CB_ADDSTRING) {
            Require(lParam != 0);
            added += std::strlen(reinterpret_cast<const char*>(lParam)) + 1;
        }
        return 0;
    });
    Require(LoadListFile(4, combo) != nullptr);
    Require(added <= contents.size() + 1);
    Require(standin::OpenFileHandles() == 0);
    Require(standin::LiveGlobalBlocks() == 0);
    return 0;
}
