#include "menu_fixture.h"

#include "core/launcher_state.h"
#include "core/path.h"
#include "menu/menu_window.h"
#include "sources/folder_menu.h"
#include "texts.h"

void MenuTest::SetUp() {
    LauncherTest::SetUp();
    launcher.slots[0].text = launcher.path;
    launcher.rowsPerColumn = 20;
    launcher.maxItems = 40;
    launcher.idleState = -1;

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MenuWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kToolClassName;
    RegisterClassA(&windowClass);
    window = CreateWindowExA(WS_EX_TOOLWINDOW, kToolClassName, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    launcher.toolWindow = window;

    standin::OnFindFirstFile([this](const char* pattern) {
        searches.push_back(Search{pattern, standin::Now()});
        if (onSearch) {
            onSearch(pattern);
        }
    });
}

void MenuTest::TearDown() {
    standin::OnFindFirstFile({});
    for (int i = 1; i <= 4; ++i) {
        if (launcher.slots[i].text) {
            GlobalFree(launcher.slots[i].text - kPrefixRoom);
        }
        launcher.slots[i].text = nullptr;
    }
    if (launcher.listTable) {
        GlobalFree(launcher.listTable[0]);
        GlobalFree(launcher.listTable);
        launcher.listTable = nullptr;
    }
    for (HMENU& menu : launcher.levelMenus) {
        if (menu) {
            DestroyMenu(menu);
        }
        menu = nullptr;
    }
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    LauncherTest::TearDown();
}

void MenuTest::BuildFolderRoot(const char* folder) {
    lstrcpyA(launcher.path, folder);
    launcher.idleState = -1;
    launcher.openLevel = static_cast<int>(PathLevels(62)) + 1;
    HMENU root = launcher.levelMenus[launcher.openLevel] = CreatePopupMenu();
    launcher.levelMenus[launcher.openLevel + 1] = CreatePopupMenu();
    ASSERT_NE(0, FillFolderMenu(root, ListOpening(launcher.levelMenus[launcher.openLevel + 1])))
        << "the root folder " << folder << " could not be listed";
    launcher.baseLevel = launcher.openLevel;
    char text[60];
    LoadStringA(GetModuleHandleA(nullptr), kStringUpOneLevel, text, sizeof text);
    AppendMenuA(root, MF_DISABLED, kIdUpOneLevel, text);
}

void MenuTest::BuildDriveList(const std::vector<std::string>& drives, const std::string& grayed, bool network) {
    launcher.idleState = -1;
    launcher.openLevel = 0;
    launcher.baseLevel = 0;
    HMENU root = launcher.levelMenus[0] = CreatePopupMenu();
    HMENU shared = launcher.levelMenus[1] = CreatePopupMenu();
    auto sub = reinterpret_cast<UINT_PTR>(shared);
    for (const std::string& drive : drives) {
        UINT flags = MF_POPUP;
        if (grayed.find(drive[1]) != std::string::npos) {
            flags |= MF_GRAYED;
        }
        AppendMenuA(root, flags, sub, drive.c_str());
    }
    if (network) {
        AppendMenuA(root, MF_POPUP, sub, kNetworkItemText);
    }
    AppendMenuA(root, MF_SEPARATOR, kIdSeparator, nullptr);
    char text[60];
    LoadStringA(GetModuleHandleA(nullptr), kStringFavouritesItem, text, sizeof text);
    AppendMenuA(root, MF_POPUP, sub, text);
}

void MenuTest::Track(std::vector<standin::MenuStep> steps) {
    launcher.expandedItemId = static_cast<DWORD>(-1);
    standin::ScriptMenu(std::move(steps));
    SetForegroundWindow(window);
    TrackPopupMenu(launcher.levelMenus[launcher.openLevel], TPM_RIGHTBUTTON | TPM_VCENTERALIGN, 300, 300, 0, window,
                   nullptr);
}

int MenuTest::PostedEscapes() const {
    int count = 0;
    for (const auto& posted : standin::PostedMessages()) {
        if (posted.window == window && posted.message == WM_KEYDOWN && posted.wParam == VK_ESCAPE) {
            ++count;
        }
    }
    return count;
}

standin::MenuItemView MenuTest::Item(HMENU menu, const std::string& text) const {
    for (const auto& item : standin::MenuItems(menu)) {
        if (item.text == text) {
            return item;
        }
    }
    ADD_FAILURE() << "no item '" << text << "' in\n" << standin::DescribeMenu(menu);
    return {};
}

int MenuTest::ListingsOf(const std::string& folder) const {
    int count = 0;
    const Search* last = nullptr;
    for (const Search& search : searches) {
        if (search.pattern != folder + "\\*") {
            continue;
        }
        if (!last || last->at != search.at) {
            ++count;
        }
        last = &search;
    }
    return count;
}

void MenuTest::MakeListTable(const std::vector<std::string>& listPaths) {
    size_t textSize = 4;
    for (const std::string& listPath : listPaths) {
        textSize += listPath.size() + 1;
    }
    char* text = static_cast<char*>(GlobalAlloc(GMEM_FIXED, textSize));
    auto table = static_cast<char**>(GlobalAlloc(GMEM_FIXED, (listPaths.size() + 1) * sizeof(char*)));
    table[0] = text;
    for (size_t n = 0; n < listPaths.size(); ++n) {
        table[n + 1] = text;
        std::memcpy(text, listPaths[n].c_str(), listPaths[n].size() + 1);
        text += listPaths[n].size() + 1;
    }
    launcher.listTable = table;
}

namespace {
constexpr unsigned char kSentinel = 0xA5;
unsigned char* BehindPath() { return reinterpret_cast<unsigned char*>(launcher.path) + kPathSize; }
size_t BehindPathSize() {
    return offsetof(LauncherState, windowClass) + sizeof(WNDCLASSA) - (offsetof(LauncherState, path) + kPathSize);
}
}  // namespace

void MenuTest::FillBehindPath() { std::memset(BehindPath(), kSentinel, BehindPathSize()); }

bool MenuTest::BehindPathIntact() const {
    for (size_t i = 0; i < BehindPathSize(); ++i) {
        if (BehindPath()[i] != kSentinel) {
            return false;
        }
    }
    return true;
}
