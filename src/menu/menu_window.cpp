// The window procedure of the hidden tool window that owns the popup menu. While TrackPopupMenu
// runs, the system's menu loop sends it the menu notifications: it follows the highlighted item,
// keeps path in step with it, has sub-menus filled as they open, polls the buttons and keys when
// the loop is idle, records picks and closes the menu.
#include "system_api.h"

#include "core/launcher_state.h"
#include "core/path.h"
#include "core/startup.h"
#include "menu/input_polling.h"
#include "menu/menu_window.h"
#include "menu/pick_recording.h"
#include "menu/submenu_expansion.h"
#include "texts.h"

namespace {

enum : UINT_PTR { kRefreshTimer = 1 };
enum : UINT {
    kRefreshDelayMs = 288,         // after the highlight returns to a shallower menu
    kRefreshNeverMs = 0x7FFFFFFE,  // about 24.8 days: the timer keeps quiet for the rest of the pass
};
enum : DWORD { kLongPressMs = 720 };
enum : DWORD {
    kIdlePollChord = KeyChord(kChordPolled, VK_RBUTTON, VK_LBUTTON, VK_HOME, VK_CONTROL),
    kButtonsUpChord = KeyChord(kChordWaited, VK_RBUTTON, VK_LBUTTON),
    kFunctionKeysUpChord = KeyChord(kChordWaited, VK_F2, VK_F3, VK_F4),
};
// The bits of the idle poll's result, in the order of its keys.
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

HMENU LevelMenu(int level) { return level >= 0 && level < kLevelCount ? launcher.levelMenus[level] : nullptr; }

// The level at which `menu` stands in levelMenus, searched from `from` up; -1 when it is none of
// them.
int FindLevel(HMENU menu, int from) {
    if (!menu) {
        return -1;
    }
    for (int level = from < 0 ? 0 : from; level < kLevelCount; ++level) {
        if (launcher.levelMenus[level] == menu) {
            return level;
        }
    }
    return -1;
}

// Ends the menu by destroying its owner. Under Wine 8.0, destroying the owner window from inside
// the menu loop does not end TrackPopupMenu: the loop keeps waiting for the next message, EndMenu
// called before or not (conformance cases "DestroyWindow of the owner inside WM_ENTERIDLE, no
// EndMenu: the loop waits for the next message" and "EndMenu, then DestroyWindow of the owner
// inside WM_ENTERIDLE: the loop still waits for a message"). The thread message posted after it is
// what makes it return with the window gone ("The launcher's close: EndMenu, DestroyWindow, a
// thread message: the loop ends at once"). EndMenu stays: it is how Windows documents ending a
// menu, and under Wine it does no harm. The direct call after tracking has no window and no menu
// loop, so there is nothing to close then.
void CloseMenu(HWND window) {
    if (!window) {
        return;
    }
    EndMenu();
    DestroyWindow(window);
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

// Closes the innermost open sub-menu, leaving the menu up: the menu loop takes an Escape posted to
// the owner as a key press. With only the root open (a single popup-menu window) nothing is posted.
void CloseInnermostSubmenu(HWND window) {
    HWND front = FindWindowExA(nullptr, nullptr, kMenuWindowClass, nullptr);
    HWND behind = FindWindowExA(nullptr, front, kMenuWindowClass, nullptr);
    if (front && behind) {
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

// Tab: up one level, the menu closes with the request.
void GoUpOneLevelByKey(HWND window) {
    launcher.expandedItemId = kIdUpOneLevel;
    CloseMenu(window);
}

// Tab and Backspace come either way: Windows sends WM_MENUCHAR for them (they match no
// mnemonic), Wine sends nothing, and the idle poll sees the key held, or pressed since the last
// look (the low bit, which is Wine's only trace of a press and release handled back to back).
// Each press acts once, by the way it comes first: *acted holds while the key stays down.
bool IsKeyPressToActOn(BYTE key, bool* acted) {
    short state = GetAsyncKeyState(key);
    bool down = (state & 0x8000) != 0;
    bool pressedSinceLastLook = (state & 1) != 0;
    bool act = !*acted && (down || pressedSinceLastLook);
    *acted = down;
    return act;
}

// The press that WM_MENUCHAR reports: it acts unless the idle poll acted on it already.
bool IsMenuCharToActOn(bool* acted) {
    bool act = !*acted;
    *acted = true;
    return act;
}

// Shared by the highlight and the delayed refresh. A grayed item never opens its sub-menu, so its
// listing is tried again here (a disc may have been inserted since), for the level whose menu it
// opens; a plain item becomes the item a pick would take. An item with a sub-menu that did not
// open (yet) can be picked all the same: the pick names it itself.
void CheckHighlightedItem() {
    if (HotItemHasSubmenu()) {
        int opens = HotItemOpeningLevel();
        if (launcher.hotItemFlags & MF_GRAYED) {
            ExpandSubmenu(launcher.hotItemId, opens);
        } else if (launcher.expandedItemId != launcher.hotItemId || launcher.openLevel != opens) {
            launcher.menuReadiness = kPathAgrees;
            // Nothing shown stands for it; up one level highlighted before is no longer asked for.
            launcher.expandedItemId = kNothingExpanded;
        }
        return;
    }
    launcher.openLevel = launcher.hotLevel;
    launcher.expandedItemId = launcher.hotItemId;
    launcher.menuReadiness = kPlainItemHot;
}

// Makes the item at `level`, of id `item` (its position for an item with a sub-menu) and with
// `flags`, the highlighted item: the item a pick takes, and what the refresh and the expansion work
// for.
void TakeHighlight(HWND window, int level, DWORD item, UINT flags) {
    launcher.hotItemId = item;
    launcher.hotItemFlags = flags;
    launcher.hotLevel = level;
    // Back from no highlight at all: what was shown for the item before still stands.
    if (launcher.menuReadiness == kNothingHighlighted) {
        launcher.menuReadiness = kPathAgrees;
    }
    if (level < launcher.openLevel) {
        // path may still name a deeper folder than this menu's: picks wait for the refresh.
        SetTimer(window, kRefreshTimer, kRefreshDelayMs, nullptr);
        if (launcher.sourceKind == kSourceFavourites && level == 1) {
            launcher.expandedItemId = kNothingExpanded;
        }
        launcher.menuReadiness = kPathMayBeDeeper;
        return;
    }
    CheckHighlightedItem();
}

bool IsShownItem(ShownItem item) { return item.level >= 0; }

bool IsSameItem(ShownItem a, ShownItem b) {
    return a.level == b.level && (!IsShownItem(a) || a.position == b.position);
}

constexpr ShownItem kNoItem = {-1, -1};

// The item's state as its menu shows it; for an item with a sub-menu the high byte counts the
// sub-menu's items, so only the low byte is flags.
UINT ShownFlags(ShownItem item) {
    UINT state = GetMenuState(LevelMenu(item.level), static_cast<UINT>(item.position), MF_BYPOSITION);
    return state == static_cast<UINT>(-1) ? 0 : state & 0xFF;
}

bool ShowsHighlighted(ShownItem item) { return IsShownItem(item) && (ShownFlags(item) & MF_HILITE); }

// The item at `point`, or none (off every menu, on a border or a gap). The deepest menu is asked
// first: a sub-menu stands in front of the menus it came from, also where it opened over its
// parent at the edge of the screen. A menu that is not shown has no item under any point.
ShownItem ItemAtPoint(POINT point) {
    for (int level = kDeepestLevel; level >= 0; --level) {
        HMENU menu = launcher.levelMenus[level];
        if (!menu) {
            continue;
        }
        int position = MenuItemFromPoint(nullptr, menu, point);
        if (position >= 0) {
            return ShownItem{level, position};
        }
    }
    return kNoItem;
}

ShownItem ItemUnderPointer() {
    POINT cursor;
    if (!GetCursorPos(&cursor)) {
        return kNoItem;
    }
    return ItemAtPoint(cursor);
}

// The highlighted item of the deepest menu that shows one, or none. A menu that closed shows no
// highlight any more. No menu deeper than the sub-menu of the item that opened last is open, so
// the look starts there: the menus below it may still hold what deeper folders listed before.
ShownItem DeepestHighlight() {
    int deepestOpen = launcher.openLevel + 1;
    if (deepestOpen < 0 || deepestOpen > kDeepestLevel) {
        deepestOpen = kDeepestLevel;
    }
    for (int level = deepestOpen; level >= 0; --level) {
        HMENU menu = launcher.levelMenus[level];
        if (!menu) {
            continue;
        }
        for (int position = 0, count = GetMenuItemCount(menu); position < count; ++position) {
            ShownItem item{level, position};
            if (ShowsHighlighted(item)) {
                return item;
            }
        }
    }
    return kNoItem;
}

// Looks at the open menus. The pointer leads once it enters an item (not when it merely moves
// within one), and the keys lead once the deepest highlight moves to an item the pointer is not
// on (also when a closed sub-menu leaves its parent's item as the deepest highlight).
void LookAtMenus() {
    MenuLook& look = launcher.look;
    ShownItem under = ItemUnderPointer();
    ShownItem deepest = DeepestHighlight();
    if (!IsSameItem(under, look.underPointer)) {
        look.pointerLeads = IsShownItem(under);
    }
    if (!IsSameItem(deepest, look.deepestHighlight) && !IsSameItem(deepest, under)) {
        look.pointerLeads = false;
    }
    look.underPointer = under;
    look.deepestHighlight = deepest;
}

// What a key acts on: the item the pointer entered last, while it shows highlighted and no key
// moved the highlight since; else the highlighted item of the deepest menu that shows one.
ShownItem KeyPickTarget() {
    const MenuLook& look = launcher.look;
    if (look.pointerLeads && ShowsHighlighted(look.underPointer)) {
        return look.underPointer;
    }
    return look.deepestHighlight;
}

// What a button held at an idle moment acts on: the item under the pointer when its menu shows it
// highlighted; on a border, a separator or off the menus nothing.
ShownItem PointerPickTarget() {
    ShownItem under = ItemUnderPointer();
    return ShowsHighlighted(under) ? under : kNoItem;
}

// What a press acts on: the item at its point, as the menus showed it when the loop took the press;
// a separator, a border or a gap is none.
ShownItem ItemToPress(POINT point) {
    ShownItem item = ItemAtPoint(point);
    if (IsShownItem(item) && GetMenuItemID(LevelMenu(item.level), item.position) == kIdSeparator) {
        return kNoItem;
    }
    return item;
}

// The highlighted item with a sub-menu that is open, with a plain item highlighted in the deepest
// menu path follows (by the keys, or by the pointer after the press), deeper than the item: the
// open menus are one chain, so that highlight lies in the item's sub-menu or in one opened from
// it, and the pick names the item itself.
bool OwnsMenuOfPlainHighlight(ShownItem item) {
    if (!ShowsHighlighted(item) || !(ShownFlags(item) & MF_POPUP) || launcher.menuReadiness != kPlainItemHot) {
        return false;
    }
    return WindowShowingMenu(GetSubMenu(LevelMenu(item.level), item.position)) != nullptr;
}

// Whether path can name `item` for a pick at the press: it stands no shallower than the deepest menu
// path follows, or it owns that menu. A press on an item of a shallower menu right after the
// highlight went back there waits for the refresh, as a press at an idle moment does.
bool IsPickableAtPress(ShownItem item) {
    return IsShownItem(item) && (item.level >= launcher.openLevel || OwnsMenuOfPlainHighlight(item));
}

// Makes `item` the highlighted item unless it is that already (by its level and its id, or its
// position for an item with a sub-menu). With none, nothing is highlighted: a key that closes the
// menu now picks nothing.
void TakeShownItem(HWND window, ShownItem item) {
    if (!IsShownItem(item)) {
        launcher.menuReadiness = kNothingHighlighted;
        return;
    }
    UINT flags = ShownFlags(item);
    HMENU menu = LevelMenu(item.level);
    DWORD id = (flags & MF_POPUP) ? static_cast<DWORD>(item.position) : GetMenuItemID(menu, item.position);
    bool highlightedAlready = launcher.menuReadiness != kNothingHighlighted && item.level == launcher.hotLevel &&
                              id == launcher.hotItemId;
    if (highlightedAlready) {
        return;
    }
    TakeHighlight(window, item.level, id, flags);
}

// At every highlight the loop reports and at every idle moment: the menus are looked at, and what
// a key would act on becomes the highlighted item. What the notification names is not used: the
// loop does not report every change (the pointer back on the item that owns the open sub-menu,
// a sub-menu closed with Left or Escape), and when the pointer moves onto a border Wine reports the
// first item that opens the sub-menu, which all folders of a level share.
void FollowMenus(HWND window) {
    LookAtMenus();
    TakeShownItem(window, KeyPickTarget());
}

void OnMenuSelect(HWND window, LPARAM lParam) {
    // A null menu: the loop is closing, and the menus show nothing any more. After a pick that
    // closes the menu the highlight is the pick's until the release, whatever the loop took since.
    if (FindLevel(reinterpret_cast<HMENU>(lParam), 0) < 0 || IsClosingPick()) {
        return;
    }
    FollowMenus(window);
}

void OnRefreshTimer(HWND window) {
    SetTimer(window, kRefreshTimer, kRefreshNeverMs, nullptr);
    if (launcher.menuReadiness == kPathMayBeDeeper) {
        // Back to the folder of the highlighted item's sub-menu; in a list menu, to the list folder
        // opened last, whose level less one sourceKind holds. A list file named on the command line
        // (kSourceListFile) is never taken for a level.
        int level = launcher.hotLevel + 1;
        if (launcher.hotLevel == 1 && SourceIsList()) {
            level = launcher.sourceKind + 1;
        }
        if (level <= kDeepestLevel + 1) {
            CutPathAtLevel(level);
        }
        launcher.menuReadiness = kPathAgrees;
    }
    CheckHighlightedItem();
}

void ForgetPress() {
    launcher.press.state = kPressNone;
    launcher.press.released = false;
}

bool TakeRecordedPress(HWND window);
void HandleRelease(HWND window);

// A sub-menu that opens after a pick that closes the menu (the press opened it, or the pointer
// went on before the release) is listed, and the pick stays as it was: its path and what the
// release reads.
void ExpandKeepingPick(DWORD position, int level) {
    char pickPath[kPathSize];
    SavePathCopy(pickPath);
    int sourceKind = launcher.sourceKind;
    DWORD expandedItemId = launcher.expandedItemId;
    int openLevel = launcher.openLevel;
    int menuReadiness = launcher.menuReadiness;
    ExpandSubmenu(position, level);
    RestorePathCopy(pickPath);
    launcher.sourceKind = sourceKind;
    launcher.expandedItemId = expandedItemId;
    launcher.openLevel = openLevel;
    launcher.menuReadiness = menuReadiness;
}

void OnInitMenuPopup(HWND window, WPARAM wParam, LPARAM lParam) {
    // The root and the menus above it are never filled here.
    if (launcher.baseLevel + 1 > kDeepestLevel) {
        return;
    }
    int level = FindLevel(reinterpret_cast<HMENU>(wParam), launcher.baseLevel + 1);
    if (level < 0) {
        return;
    }
    // A press waits in a menu that is to list another folder: it is taken first, on the item it
    // was on. A click that ended closes the menu then, and nothing is listed any more.
    if (launcher.press.state == kPressWaiting && launcher.press.item.level >= level && TakeRecordedPress(window)) {
        HandleRelease(window);
        if (!IsWindow(window)) {
            return;
        }
    }
    if (IsClosingPick()) {
        ExpandKeepingPick(LOWORD(lParam), level - 1);
        return;
    }
    ExpandSubmenu(LOWORD(lParam), level - 1);
}

// After a press: waits for the buttons to come up, turns a long press into its request, and for a
// pick that closes the menu waits for F2 to F4 and closes it.
void HandleRelease(HWND window) {
    PollKeyChord(kButtonsUpChord);
    // The release the message filter saw, at its own time; else the buttons are up now.
    MenuPress& press = launcher.press;
    DWORD releaseTick = press.state != kPressNone && press.released ? press.upTick : GetTickCount();
    press.state = kPressNone;
    bool longPress = releaseTick - launcher.pressTick > kLongPressMs;

    if (IsRightButtonPress()) {
        // A right-button press: a long one shows the newest queued file or list item selected.
        if (longPress && HotItemIsFileSystemItem() && launcher.slots[1].text) {
            launcher.slots[1].flags = kPickCtrl;
        }
        launcher.idleState = kIdlePolling;
        return;
    }

    if (longPress) {
        if (launcher.expandedItemId == kIdUpOneLevel) {
            launcher.baseLevel = 0;
        }
        // Decided by the item picked, a file or list item, and not by what opened last.
        if (HotItemIsFileSystemItem()) {
            launcher.pickFlags = kPickCtrl;  // a file or list item: show it selected
        } else if ((launcher.pickFlags & (kPickFavourites | kPickShift)) == (kPickFavourites | kPickShift)) {
            launcher.pickFlags |= kPickAsk;  // the favourites item with Shift or the right button
        } else if (!(launcher.pickFlags & kPickFavourites)) {
            launcher.pickFlags = kPickShowAgain;  // a folder: show it as the next root
        } else {
            launcher.pickFlags |= kPickCtrl;  // the favourites item: open the favourites list file
        }
    }
    KeepClosingButton();
    PollKeyChord(kFunctionKeysUpChord);
    CloseMenu(window);
}

// Makes `item` the highlighted item and records it as the pick of a button. An item that path can
// name (`pickable`) is taken also where the highlight went into a deeper menu since: the pick names
// it itself. True when it was recorded.
bool PickItem(HWND window, ShownItem item, bool right, bool pickable) {
    TakeShownItem(window, item);
    if (pickable && launcher.menuReadiness == kPathMayBeDeeper) {
        launcher.menuReadiness = kPathAgrees;
    }
    launcher.idleState = right ? kIdleRightDown : kIdlePolling;
    launcher.menuReadiness = RecordPick(1);
    return launcher.menuReadiness == kPickRecorded;
}

// The press the message filter recorded: the item under its point as the menus showed it then,
// timed from its own moment; its menu lists the same items still (a fill takes the press first),
// also where it has closed since. True when its release came too: it is handled at once, since no
// further idle notification may come before the next input. A press on no item picks nothing, and
// the menu stays.
bool TakeRecordedPress(HWND window) {
    MenuPress& press = launcher.press;
    if (!IsShownItem(press.item)) {
        ForgetPress();
        return false;
    }
    press.state = kPressTaken;
    if (PickItem(window, press.item, press.button == VK_RBUTTON, press.pickable)) {
        launcher.pressTick = press.downTick;
    }
    if (!IsRightButtonPress() && !IsClosingPick()) {
        ForgetPress();  // a refused left press: the menu stays, nothing waits for its release
        return false;
    }
    return press.released;
}

// The highlighted item of the deepest open menu, the front-most popup-menu window's; none when
// that menu shows no highlight.
ShownItem HighlightOfDeepestMenu() {
    HWND front = FindWindowExA(nullptr, nullptr, kMenuWindowClass, nullptr);
    int level = front ? FindLevel(reinterpret_cast<HMENU>(SendMessageA(front, MN_GETHMENU, 0, 0)), 0) : -1;
    for (int position = 0, count = level >= 0 ? GetMenuItemCount(LevelMenu(level)) : 0; position < count; ++position) {
        ShownItem item{level, position};
        if (ShowsHighlighted(item)) {
            return item;
        }
    }
    return kNoItem;
}

// Ctrl+Enter, kept from the loop: carried out as the loops carry out Enter, in the deepest open
// menu. On an item with a sub-menu it opens the sub-menu and highlights its first item, as Right
// does; on any other item, or with nothing highlighted there, the menu closes and the item a key
// acts on is taken as Enter takes it.
void ActAsEnter(HWND window) {
    ShownItem item = HighlightOfDeepestMenu();
    if (IsShownItem(item) && (ShownFlags(item) & MF_POPUP)) {
        PostMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
        return;
    }
    launcher.press.enterClosed = true;
    EndMenu();
}

// Idle state kIdlePolling: follows the pointer, takes the press the message filter recorded, and
// polls the buttons and keys. True when a press ended before this idle moment.
bool PollIdle(HWND window) {
    FollowMenus(window);
    DWORD keys = PollKeyChord(kIdlePollChord);
    if (launcher.press.enterKept) {
        launcher.press.enterKept = false;
        ActAsEnter(window);
        return false;
    }
    if (launcher.press.state == kPressWaiting) {
        return TakeRecordedPress(window);
    }
    DWORD buttons = keys & (kPolledRightButton | kPolledLeftButton);
    if (buttons) {
        // A button still held after a refused press: the item under the pointer now. On a border, a
        // separator or off the menus nothing, and the menu stays.
        ShownItem target = PointerPickTarget();
        if (IsShownItem(target)) {
            PickItem(window, target, (buttons & kPolledRightButton) != 0, false);
        }
        return false;
    }
    if (IsKeyPressToActOn(VK_TAB, &launcher.look.tabActed)) {
        GoUpOneLevelByKey(window);
        return false;
    }
    if (IsKeyPressToActOn(VK_BACK, &launcher.look.backspaceActed)) {
        CloseInnermostSubmenu(window);
    }
    if (keys & kPolledHome) {
        // Back to the drive list: up one level from a base level of 0 empties path.
        launcher.baseLevel = 0;
        launcher.expandedItemId = kIdUpOneLevel;
        CloseMenu(window);
    } else if (HotItemMayBePicked()) {
        // The Ctrl tap: pressing and releasing Ctrl with no pick in between closes a sub-menu. A
        // pick while Ctrl is held overwrites the mark with its tick count.
        if (keys & kPolledCtrl) {
            launcher.pressTick = kCtrlHeldMark;
        } else if (launcher.pressTick == kCtrlHeldMark) {
            launcher.pressTick = 0;
            CloseInnermostSubmenu(window);
        }
    }
    return false;
}

void OnEnterIdle(HWND window) {
    if (IsMenuUnmeasured()) {
        // The first idle moment of the pass: the shown menu can be measured now. A press from
        // before the menu showed (the click that started the program) is no pick.
        ForgetPress();
        launcher.press.enterKept = false;
        // Nor is a Tab or Backspace press from before (one still held acts no more either).
        IsKeyPressToActOn(VK_TAB, &launcher.look.tabActed);
        IsKeyPressToActOn(VK_BACK, &launcher.look.backspaceActed);
        launcher.idleState = ComputeMenuMetrics(window, LevelMenu(launcher.openLevel));
        launcher.companionWindow = FindWindowA(kCompanionClassName, nullptr);
        return;
    }
    if (IsPolling() && !PollIdle(window)) {
        return;
    }
    // A press that ended; after a refused short click the state is still kIdlePolling.
    if (IsRightButtonPress() || IsClosingPick()) {
        HandleRelease(window);
    }
}

// What the message filter keeps of an input message the menu loop takes; true when the message is
// kept from the loop. A press is recorded while the polling waits for one (a press from before the
// menu was measured, or one during another press, is none); its release where it came.
bool NoteMenuInput(const MSG& message) {
    MenuPress& press = launcher.press;
    switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (press.state == kPressNone && IsPolling()) {
            press.state = kPressWaiting;
            press.button = message.message == WM_RBUTTONDOWN ? VK_RBUTTON : VK_LBUTTON;
            press.item = ItemToPress(message.pt);
            press.pickable = IsPickableAtPress(press.item);
            press.downTick = message.time;
            press.released = false;
        }
        return false;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (press.state != kPressNone && !press.released &&
            (message.message == WM_RBUTTONUP) == (press.button == VK_RBUTTON)) {
            press.released = true;
            press.upTick = message.time;
        }
        return false;
    case WM_KEYDOWN:
        // Wine's loop acts on the character Enter types, which Ctrl makes 0x0A, and drops it as it
        // drops every character below 32; Windows' loop acts on the key. Kept from both, the next
        // idle moment carries it out as Enter.
        if (message.wParam == VK_RETURN && (GetAsyncKeyState(VK_CONTROL) & 0x8000) && !IsMenuUnmeasured()) {
            press.enterKept = true;
            return true;
        }
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK MenuInputFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && NoteMenuInput(*reinterpret_cast<const MSG*>(lParam))) {
        return TRUE;
    }
    return CallNextHookEx(launcher.press.filter, code, wParam, lParam);
}

}  // namespace

void WatchMenuInput(void) {
    launcher.press = MenuPress{};
    launcher.press.filter = SetWindowsHookExA(WH_MSGFILTER, MenuInputFilter, nullptr, GetCurrentThreadId());
}

void StopWatchingMenuInput(void) {
    if (launcher.press.filter) {
        UnhookWindowsHookEx(launcher.press.filter);
    }
    bool enterClosed = launcher.press.enterClosed;
    launcher.press = MenuPress{};
    launcher.press.enterClosed = enterClosed;  // read by the close keys after tracking
}

int HotItemPosition(void) {
    // An item with a sub-menu is reported by its position (in the menu shown, so it is there).
    if (HotItemHasSubmenu()) {
        return static_cast<int>(launcher.hotItemId);
    }
    // A plain item by its id, which is unique only within its own menu: a search by id would look
    // into the sub-menus first, whose items have ids of the same ranges. Of several information
    // items with the one id the first is taken: they all name the menu's folder.
    HMENU menu = LevelMenu(launcher.hotLevel);
    DWORD id = launcher.hotItemId;
    for (int position = 0, count = GetMenuItemCount(menu); position < count; ++position) {
        if (GetMenuItemID(menu, position) == id) {
            return position;
        }
    }
    return -1;
}

HWND WindowShowingMenu(HMENU menu) {
    if (!menu) {
        return nullptr;
    }
    for (HWND shown = FindWindowExA(nullptr, nullptr, kMenuWindowClass, nullptr); shown;
         shown = FindWindowExA(nullptr, shown, kMenuWindowClass, nullptr)) {
        if (reinterpret_cast<HMENU>(SendMessageA(shown, MN_GETHMENU, 0, 0)) == menu) {
            return shown;
        }
    }
    return nullptr;
}

int HotItemOpeningLevel(void) {
    int level = launcher.hotLevel;
    // A list folder opens the menu of its own folder's level, not the next one. A plain item, or
    // no menu, has no sub-menu: its own level.
    int opens = FindLevel(GetSubMenu(LevelMenu(level), static_cast<int>(launcher.hotItemId)), launcher.baseLevel + 1);
    return opens > 0 ? opens - 1 : level;
}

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
        OnInitMenuPopup(window, wParam, lParam);
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(window, lParam);
        return 0;
    case WM_MENUCHAR:
        if (LOWORD(wParam) == VK_TAB) {
            if (IsMenuCharToActOn(&launcher.look.tabActed)) {
                GoUpOneLevelByKey(window);
            }
            return kMenuCharHandled;
        }
        if (LOWORD(wParam) == VK_BACK) {
            if (IsMenuCharToActOn(&launcher.look.backspaceActed)) {
                CloseInnermostSubmenu(window);
            }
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
