// The window procedure of the hidden tool window that owns the popup menu. While TrackPopupMenu
// runs, the system's menu loop sends it the menu notifications: it follows the highlighted item,
// keeps path in step with it, has sub-menus filled as they open, polls the buttons and keys when
// the loop is idle, records picks and closes the menu.
#include "system_api.h"

#include "core/routines.h"
#include "texts.h"

namespace {

enum : UINT_PTR { kRefreshTimer = 1 };
enum : UINT {
    kRefreshDelayMs = 288,          // after the highlight returns to a shallower menu
    kRefreshNeverMs = 0x7FFFFFFE,   // about 24.8 days: the timer keeps quiet for the rest of the pass
};
enum : DWORD { kLongPressMs = 720 };
enum : DWORD {
    kIdlePollChord = 0x11240102,    // right button 1, left button 2, Home 4, Ctrl 8
    kButtonsUpChord = 0x00000102,   // wait until both buttons are up
    kFunctionKeysUpChord = 0x00737271,  // wait until F2, F3 and F4 are up
};
enum : DWORD {
    kPolledRightButton = 0x1,
    kPolledLeftButton = 0x2,
    kPolledHome = 0x4,
    kPolledCtrl = 0x8,
};
enum : DWORD { kCtrlHeldMark = static_cast<DWORD>(-2) };
// WM_MENUCHAR's answer for Tab and Backspace: high word 4, which is none of the MNC_ actions, so
// the menu neither closes nor beeps.
enum : LRESULT { kMenuCharHandled = 0x40000 };

HMENU LevelMenu(int level) {
    return level >= 0 && level < kLevelCount ? launcher.levelMenus[level] : nullptr;
}

// The level at which `menu` stands in levelMenus, searched from `from` up; -1 when it is none of
// them.
int FindLevel(HMENU menu, int from) {
    if (!menu) return -1;
    for (int level = from < 0 ? 0 : from; level < kLevelCount; ++level) {
        if (launcher.levelMenus[level] == menu) return level;
    }
    return -1;
}

// Ends the menu by destroying its owner. Under Wine 8.0, destroying the owner window from inside
// the menu loop does not end TrackPopupMenu: the loop keeps waiting for a message that never comes.
// EndMenu before DestroyWindow, and a thread message posted after it, make it return with the
// window gone; on Windows both are harmless. The direct call after tracking has no window and no
// menu loop, so there is nothing to close then.
void CloseMenu(HWND window) {
    if (!window) return;
    EndMenu();
    DestroyWindow(window);
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

// Closes the innermost open sub-menu, leaving the menu up: the menu loop takes an Escape posted to
// the owner as a key press. With only the root open (a single popup-menu window) nothing is posted.
void CloseInnermostSubmenu(HWND window) {
    HWND front = FindWindowExA(nullptr, nullptr, kMenuWindowClass, nullptr);
    HWND behind = FindWindowExA(nullptr, front, kMenuWindowClass, nullptr);
    if (front && behind) PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Shared by the highlight and the delayed refresh. A grayed item never opens its sub-menu, so its
// listing is tried again here (a disc may have been inserted since); a plain item becomes the item
// a pick would take.
void CheckHighlightedItem() {
    if (launcher.hotItemFlags & MF_POPUP) {
        if (launcher.hotItemFlags & MF_GRAYED) {
            ExpandSubmenu(launcher.hotItemId, static_cast<int>(launcher.hotLevel));
        }
        return;
    }
    launcher.openLevel = static_cast<int>(launcher.hotLevel);
    launcher.expandedItemId = launcher.hotItemId;
    launcher.menuReadiness = 3;
}

void OnMenuSelect(HWND window, WPARAM wParam, LPARAM lParam) {
    int level = FindLevel(reinterpret_cast<HMENU>(lParam), 0);  // a null menu: the loop is closing
    if (level < 0) return;
    launcher.hotItemId = LOWORD(wParam);
    launcher.hotItemFlags = HIWORD(wParam);
    launcher.hotLevel = level;
    if (level < launcher.openLevel) {
        // path may still name a deeper folder than this menu's: picks wait for the refresh.
        SetTimer(window, kRefreshTimer, kRefreshDelayMs, nullptr);
        if (launcher.sourceKind == 1 && level == 1) launcher.expandedItemId = static_cast<DWORD>(-1);
        launcher.menuReadiness = 0;
        return;
    }
    CheckHighlightedItem();
}

void OnRefreshTimer(HWND window) {
    SetTimer(window, kRefreshTimer, kRefreshNeverMs, nullptr);
    if (launcher.menuReadiness == 0) {
        // Back to the folder of the highlighted item's sub-menu; in a list menu, to the list folder
        // opened last, whose level less one sourceKind holds. A list file named on the command line
        // (127) is never taken for a level.
        INT_PTR level = launcher.hotLevel + 1;
        if (launcher.hotLevel == 1 && launcher.sourceKind > 0) level = launcher.sourceKind + 1;
        if (level <= kDeepestLevel + 1) PathLevels(static_cast<UINT_PTR>(level));
        launcher.menuReadiness = 2;
    }
    CheckHighlightedItem();
}

void OnInitMenuPopup(WPARAM wParam, LPARAM lParam) {
    // The root and the menus above it are never filled here.
    if (launcher.baseLevel + 1 > kDeepestLevel) return;
    int level = FindLevel(reinterpret_cast<HMENU>(wParam), launcher.baseLevel + 1);
    if (level < 0) return;
    ExpandSubmenu(LOWORD(lParam), level - 1);
}

// After a press: waits for the buttons to come up, turns a long press into its request, and for a
// pick that closes the menu waits for F2 to F4 and closes it.
void HandleRelease(HWND window) {
    PollKeyChord(kButtonsUpChord);
    bool longPress = GetTickCount() - launcher.pressTick > kLongPressMs;

    if (launcher.idleState == 1) {
        // A right-button press: a long one shows the newest queued file or list item selected.
        if (longPress && launcher.hotItemId >= kIdListItemBase && launcher.slots[1].text) {
            launcher.slots[1].flags = kPickCtrl;
        }
        launcher.idleState = 0;
        return;
    }

    if (longPress) {
        if (launcher.expandedItemId == kIdUpOneLevel) launcher.baseLevel = 0;
        if (launcher.expandedItemId >= kIdListItemBase) {
            launcher.pickFlags = kPickCtrl;  // a file or list item: show it selected
        } else if ((launcher.pickFlags & (kPickFavourites | kPickShift)) == (kPickFavourites | kPickShift)) {
            launcher.pickFlags |= kPickAsk;  // the favourites item with Shift or the right button
        } else if (!(launcher.pickFlags & kPickFavourites)) {
            launcher.pickFlags = kPickShowAgain;  // a folder: show it as the next root
        } else {
            launcher.pickFlags |= kPickCtrl;  // the favourites item: open the favourites list file
        }
    }
    launcher.idleState %= 2;
    PollKeyChord(kFunctionKeysUpChord);
    CloseMenu(window);
}

void OnEnterIdle(HWND window) {
    if (launcher.idleState < 0) {
        // The first idle moment of the pass: the shown menu can be measured now.
        launcher.idleState = ComputeMenuMetrics(window, LevelMenu(launcher.openLevel));
        launcher.companionWindow = FindWindowA(kCompanionClassName, nullptr);
        return;
    }
    if (launcher.idleState >= 1) {
        HandleRelease(window);
        return;
    }

    DWORD keys = PollKeyChord(kIdlePollChord);
    if (keys & (kPolledRightButton | kPolledLeftButton)) {
        launcher.idleState = static_cast<int>(keys & kPolledRightButton);
        launcher.menuReadiness = RecordPick(1);
    } else if (keys & kPolledHome) {
        // Back to the drive list: up one level from a base level of 0 empties path.
        launcher.baseLevel = 0;
        launcher.expandedItemId = kIdUpOneLevel;
        CloseMenu(window);
    } else if (launcher.menuReadiness > 0) {
        // The Ctrl tap: pressing and releasing Ctrl with no pick in between closes a sub-menu. A
        // pick while Ctrl is held overwrites the mark with its tick count.
        if (keys & kPolledCtrl) {
            launcher.pressTick = kCtrlHeldMark;
        } else if (launcher.pressTick == kCtrlHeldMark) {
            launcher.pressTick = 0;
            CloseInnermostSubmenu(window);
        }
    }
}

}  // namespace

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HELP:
        launcher.pickFlags = kPickHelp;
        CloseMenu(window);
        return 0;
    case WM_TIMER:
        OnRefreshTimer(window);
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(wParam, lParam);
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(window, wParam, lParam);
        return 0;
    case WM_MENUCHAR:
        if (LOWORD(wParam) == VK_TAB) {
            launcher.expandedItemId = kIdUpOneLevel;
            CloseMenu(window);
            return kMenuCharHandled;
        }
        if (LOWORD(wParam) == VK_BACK) {
            CloseInnermostSubmenu(window);
            return kMenuCharHandled;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ENTERIDLE:
        OnEnterIdle(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
