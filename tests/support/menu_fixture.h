// A pass of the live menu without the rest of the menu loop: the hidden tool window, a root menu
// built the way the loop builds it, and TrackPopupMenu driven by a script. After tracking the
// window, the menus and the state are left as the menu left them, so a test can read them back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "launcher_fixture.h"

class MenuTest : public LauncherTest {
   protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh machine and state for the next row of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    // The tool window of the pass, as the loop creates it.
    HWND window = nullptr;

    // A folder root: path := folder, the folder listed into levelMenus[openLevel] with
    // levelMenus[openLevel + 1] as its shared sub-menu, then "up one level" as the last item.
    void BuildFolderRoot(const char* folder);
    // A drive list root in levelMenus[0], every item sharing levelMenus[1]: one item per entry of
    // `drives` ("(C) HD ..." texts; a grayed one when `grayed` holds its letter), the network item
    // when `network`, the separator and the favourites item.
    void BuildDriveList(const std::vector<std::string>& drives, const std::string& grayed, bool network);

    // Shows the root (levelMenus[openLevel]) and lets the script drive the menu loop; returns once
    // tracking has ended.
    void Track(std::vector<standin::MenuStep> steps);

    bool WindowAlive() const { return IsWindow(window) != FALSE; }
    std::string Path() const { return launcher.path; }
    // WM_KEYDOWN VK_ESCAPE posted to the tool window (the innermost sub-menu closing).
    int PostedEscapes() const;
    // The items of a menu and the one with this text.
    standin::MenuItemView Item(HMENU menu, const std::string& text) const;
    // How often `folder` was listed since the set-up: the searches of its contents, those made at
    // one virtual time counting once (a listing may read a folder twice).
    int ListingsOf(const std::string& folder) const;

    // A list table as the list reader leaves it: entry 0 the text block, entry n + 1 list path n.
    void MakeListTable(const std::vector<std::string>& listPaths);
    // Sentinels in the bytes behind path's 264-byte buffer (the window class record that follows
    // it), and whether they are still all there.
    void FillBehindPath();
    bool BehindPathIntact() const;

    struct Search {
        std::string pattern;
        DWORD at;
    };
    std::vector<Search> searches;  // every FindFirstFileA, in order
    // Called at every search after it was counted, before it is made (it may change the tree).
    std::function<void(const std::string& pattern)> onSearch;
};
