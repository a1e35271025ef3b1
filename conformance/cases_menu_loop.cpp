// TrackPopupMenu's modal loop as the launcher lives in it: the notifications it sends the tool
// window, the menu windows and item rectangles it answers while it runs, messages posted and
// timers falling due inside it, and the ways it ends: EndMenu, and the owner destroyed from inside
// a notification (the launcher's way to close the menu). Every case ends its loop itself; a thread
// timer ends it too, late, should the case's own way not work.
#include <string>
#include <vector>

#include "check.h"
#include "driver.h"
#include "recorder.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "menu loop";
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorInvalidMenuHandle = 1401;
constexpr UINT kProbe = WM_USER + 0x31;
constexpr UINT_PTR kFirstId = 0x8601;
constexpr int kPointX = 200, kPointY = 150;
constexpr UINT kTrackFlags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON;

// ---- the safety net: thread timers that poke and then end a loop that did not end ----
bool netPosted = false;  // the first net timer posted a thread message
bool netEnded = false;   // the second called EndMenu (and posted once more)
UINT_PTR netPost = 0, netEnd = 0;

void CALLBACK NetPostProc(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    netPosted = true;
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

void CALLBACK NetEndProc(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    netEnded = true;
    EndMenu();
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

void SpreadNet() {
    netPosted = netEnded = false;
    netPost = SetTimer(nullptr, 0, 700, NetPostProc);
    netEnd = SetTimer(nullptr, 0, 2500, NetEndProc);
}

void FoldNet() {
    KillTimer(nullptr, netPost);
    KillTimer(nullptr, netEnd);
}

// ---- what the cases do inside the loop ----
enum class Inside { EndMenu, PostProbe, TimerAfterProbe, DestroyOnly, EndMenuThenDestroy, LauncherClose };
Inside inside = Inside::EndMenu;
bool acted = false;
HMENU trackedMenu = nullptr;
// Read inside the first WM_ENTERIDLE.
bool sawMenuWindow = false;
BOOL rectAnswer = FALSE;
RECT itemRect = {};
int itemAtCentre = -2;
BOOL rectWithOwner = FALSE;
LONG ownerRelativeLeft = -1;

bool ActInside(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !acted) {
        acted = true;
        sawMenuWindow = FindWindowA("#32768", nullptr) != nullptr;
        // No window: the system finds the popup menu's own (as the launcher asks).
        rectAnswer = GetMenuItemRect(nullptr, trackedMenu, 0, &itemRect);
        POINT centre = {(itemRect.left + itemRect.right) / 2, (itemRect.top + itemRect.bottom) / 2};
        itemAtCentre = MenuItemFromPoint(nullptr, trackedMenu, centre);
        RECT ownerRelative = {};
        rectWithOwner = GetMenuItemRect(window, trackedMenu, 0, &ownerRelative);
        ownerRelativeLeft = ownerRelative.left;
        switch (inside) {
        case Inside::EndMenu:
            EndMenu();
            break;
        case Inside::PostProbe:
            PostMessageA(window, kProbe, 0, 0);
            break;
        case Inside::TimerAfterProbe:
            SetTimer(window, 1, 50, nullptr);
            PostMessageA(window, kProbe, 0, 0);
            break;
        case Inside::DestroyOnly:
            DestroyWindow(window);
            break;
        case Inside::EndMenuThenDestroy:
            EndMenu();
            DestroyWindow(window);
            break;
        case Inside::LauncherClose:
            EndMenu();
            DestroyWindow(window);
            PostMessageA(nullptr, WM_NULL, 0, 0);
            break;
        }
        return false;
    }
    if (message == kProbe) {
        if (inside == Inside::PostProbe) {
            EndMenu();
        }
        // Slower than the timer, several periods over: it falls due once for all of them.
        if (inside == Inside::TimerAfterProbe) {
            Sleep(300);
        }
        return true;
    }
    if (message == WM_TIMER && inside == Inside::TimerAfterProbe) {
        KillTimer(window, 1);
        EndMenu();
        return true;
    }
    return false;
}

HMENU TwoItemMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kFirstId, "First");
    AppendMenuA(menu, MF_STRING, kFirstId + 1, "Second");
    return menu;
}

struct Tracked {
    HWND owner;
    BOOL result;
    DWORD lastError;
};

// Shows a two-item menu from a fresh tool window and lets `how` end it.
Tracked Track(Inside how, UINT extraFlags = 0) {
    inside = how;
    acted = false;
    sawMenuWindow = false;
    rectAnswer = FALSE;
    itemAtCentre = -2;
    ReceivedMessages().clear();
    SetMessageHook(ActInside);
    HWND owner = CreateRecorder();
    trackedMenu = TwoItemMenu();
    SetForegroundWindow(owner);
    LeaveNextMenuAlone(3000);
    SpreadNet();
    SetLastError(0);
    BOOL result = TrackPopupMenu(trackedMenu, kTrackFlags | extraFlags, kPointX, kPointY, 0, owner, nullptr);
    DWORD error = GetLastError();
    FoldNet();
    SetMessageHook(nullptr);
    DestroyMenu(trackedMenu);
    trackedMenu = nullptr;
    return Tracked{owner, result, error};
}

// The messages of the menu loop the owner received, in order, with runs of WM_ENTERIDLE as one.
std::vector<UINT> LoopMessages() {
    std::vector<UINT> out;
    for (const Received& r : ReceivedMessages()) {
        bool loopMessage = r.message == WM_ENTERMENULOOP || r.message == WM_INITMENU || r.message == WM_INITMENUPOPUP ||
                           r.message == WM_ENTERIDLE || r.message == WM_UNINITMENUPOPUP || r.message == WM_MENUSELECT ||
                           r.message == WM_EXITMENULOOP;
        if (!loopMessage) {
            continue;
        }
        if (r.message == WM_ENTERIDLE && !out.empty() && out.back() == WM_ENTERIDLE) {
            continue;
        }
        out.push_back(r.message);
    }
    return out;
}

std::string Names(const std::vector<UINT>& messages) {
    std::string out;
    for (UINT m : messages) {
        if (!out.empty()) {
            out += " ";
        }
        switch (m) {
        case WM_ENTERMENULOOP:
            out += "ENTERMENULOOP";
            break;
        case WM_INITMENU:
            out += "INITMENU";
            break;
        case WM_INITMENUPOPUP:
            out += "INITMENUPOPUP";
            break;
        case WM_ENTERIDLE:
            out += "ENTERIDLE";
            break;
        case WM_UNINITMENUPOPUP:
            out += "UNINITMENUPOPUP";
            break;
        case WM_MENUSELECT:
            out += "MENUSELECT";
            break;
        case WM_EXITMENULOOP:
            out += "EXITMENULOOP";
            break;
        default:
            out += Hex(m);
        }
    }
    return out;
}

void BadArguments() {
    {
        Case c(kFamily, "TrackPopupMenu with an owner that is gone: FALSE and ERROR_INVALID_WINDOW_HANDLE");
        HWND gone = CreateRecorder();
        DestroyWindow(gone);
        HMENU menu = TwoItemMenu();
        SetLastError(0);
        CONF_CHECK_INT(TrackPopupMenu(menu, kTrackFlags, kPointX, kPointY, 0, gone, nullptr), FALSE);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
        DestroyMenu(menu);
    }
    {
        Case c(kFamily, "TrackPopupMenu with a menu that is gone: FALSE and ERROR_INVALID_MENU_HANDLE");
        HWND owner = CreateRecorder();
        HMENU menu = TwoItemMenu();
        DestroyMenu(menu);
        SetLastError(0);
        CONF_CHECK_INT(TrackPopupMenu(menu, kTrackFlags, kPointX, kPointY, 0, owner, nullptr), FALSE);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidMenuHandle);
        DestroyWindow(owner);
    }
    {
        Case c(kFamily, "EndMenu outside a menu loop: nonzero, nothing happens");
        c.KnownDifference(Side::Wine,
                          "Wine 8 returns FALSE here only until the process's first menu loop has run: after one it "
                          "returns TRUE (case \"EndMenu outside a menu loop, once a loop has run in the process\"); "
                          "the documentation names no failure");
        CONF_CHECK(EndMenu() != FALSE);
        CONF_CHECK(FindWindowA("#32768", nullptr) == nullptr);
    }
    {
        Case c(kFamily, "GetMenuItemRect outside a menu loop: FALSE");
        c.KnownDifference(Side::Wine,
                          "Wine 8 answers for a menu that is not shown, with the item's place in a menu at 0, 0");
        HWND owner = CreateRecorder();
        HMENU menu = TwoItemMenu();
        RECT rect = {};
        CONF_CHECK_INT(GetMenuItemRect(owner, menu, 0, &rect), FALSE);
        DestroyMenu(menu);
        DestroyWindow(owner);
    }
}

void EndedByEndMenu() {
    {
        Case c(kFamily, "EndMenu inside WM_ENTERIDLE: the loop's notifications in order, TrackPopupMenu nonzero");
        Tracked t = Track(Inside::EndMenu);
        CONF_CHECK(t.result != FALSE);
        CONF_CHECK_BYTES(Names(LoopMessages()),
                         "ENTERMENULOOP INITMENU INITMENUPOPUP ENTERIDLE UNINITMENUPOPUP MENUSELECT EXITMENULOOP");
        CONF_CHECK(!netPosted);
        // The closing WM_MENUSELECT names no item and no menu.
        for (const Received& r : ReceivedMessages()) {
            if (r.message != WM_MENUSELECT) {
                continue;
            }
            CONF_CHECK_INT(HIWORD(r.wParam), 0xFFFF);
            CONF_CHECK_INT(r.lParam, 0);
        }
        CONF_CHECK_INT(CountReceived(WM_COMMAND), 0);
        DestroyWindow(t.owner);
    }
    {
        Case c(kFamily, "Inside the loop: a #32768 window, the item's rectangle at the point, MenuItemFromPoint");
        Tracked t = Track(Inside::EndMenu);
        CONF_CHECK(sawMenuWindow);
        CONF_CHECK(rectAnswer != FALSE);
        // The menu opens at the point, right and down of it (TPM_LEFTALIGN | TPM_TOPALIGN); its
        // first item is in its top row.
        CONF_CHECK(itemRect.left >= kPointX && itemRect.left < kPointX + 20);
        CONF_CHECK(itemRect.top >= kPointY && itemRect.top < kPointY + 20);
        CONF_CHECK(itemRect.bottom > itemRect.top && itemRect.right > itemRect.left);
        CONF_CHECK_INT(itemAtCentre, 0);
        // Afterwards the menu window is gone.
        CONF_CHECK(FindWindowA("#32768", nullptr) == nullptr);
        DestroyWindow(t.owner);
    }
    {
        // Documentation, "GetMenuItemRect function": the window is the one containing the menu.
        Case c(kFamily, "GetMenuItemRect with the owner for the window: the rectangle relative to the owner");
        c.KnownDifference(Side::Standin, "the stand-in answers in screen coordinates whatever the window");
        Tracked t = Track(Inside::EndMenu);
        CONF_CHECK(rectWithOwner != FALSE);
        CONF_CHECK(ownerRelativeLeft < 20);
        DestroyWindow(t.owner);
    }
    {
        Case c(kFamily, "EndMenu with TPM_RETURNCMD: nothing chosen, 0");
        Tracked t = Track(Inside::EndMenu, TPM_RETURNCMD);
        CONF_CHECK_INT(t.result, 0);
        DestroyWindow(t.owner);
    }
}

void PostedAndTimers() {
    {
        Case c(kFamily, "A message posted to the owner inside the loop reaches its procedure inside the loop");
        Tracked t = Track(Inside::PostProbe);
        int probe = FirstReceived(kProbe);
        CONF_CHECK(probe >= 0);
        CONF_CHECK(probe < FirstReceived(WM_EXITMENULOOP));
        CONF_CHECK(!netPosted);
        DestroyWindow(t.owner);
    }
    {
        Case c(kFamily, "WM_TIMER comes after a message posted before it fell due, once for several periods");
        Tracked t = Track(Inside::TimerAfterProbe);
        int probe = FirstReceived(kProbe);
        int timer = FirstReceived(WM_TIMER);
        CONF_CHECK(probe >= 0);
        CONF_CHECK(timer > probe);
        CONF_CHECK_INT(CountReceived(WM_TIMER), 1);
        CONF_CHECK(timer < FirstReceived(WM_EXITMENULOOP));
        CONF_CHECK(!netPosted);
        DestroyWindow(t.owner);
    }
}

void OwnerDestroyed() {
    {
        Case c(kFamily,
               "DestroyWindow of the owner inside WM_ENTERIDLE, no EndMenu: the loop waits for the next message");
        Tracked t = Track(Inside::DestroyOnly);
        CONF_CHECK_INT(IsWindow(t.owner), FALSE);
        // The net's thread message ends it; its EndMenu is not needed.
        CONF_CHECK(netPosted);
        CONF_CHECK(!netEnded);
    }
    {
        Case c(kFamily,
               "EndMenu, then DestroyWindow of the owner inside WM_ENTERIDLE: the loop still waits for a message");
        Tracked t = Track(Inside::EndMenuThenDestroy);
        CONF_CHECK_INT(IsWindow(t.owner), FALSE);
        CONF_CHECK(netPosted);
        CONF_CHECK(!netEnded);
        // The closing notifications reach no procedure: the owner is gone.
        CONF_CHECK_INT(CountReceived(WM_EXITMENULOOP), 0);
    }
    {
        Case c(kFamily, "The launcher's close: EndMenu, DestroyWindow, a thread message: the loop ends at once");
        Tracked t = Track(Inside::LauncherClose);
        CONF_CHECK_INT(IsWindow(t.owner), FALSE);
        CONF_CHECK(!netPosted);
        CONF_CHECK(t.result != FALSE);
    }
}

// ---- the thread's message filter ----
struct Filtered {
    int code;
    MSG message;
    DWORD calledAt;
};
std::vector<Filtered> filtered;
HHOOK filterHook = nullptr;
bool clickSent = false;
bool keySeen = false;

LRESULT CALLBACK RecordFilter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONUP || message->message == WM_KEYDOWN) {
        filtered.push_back(Filtered{code, *message, GetTickCount()});
        keySeen = keySeen || message->message == WM_KEYDOWN;
    }
    return CallNextHookEx(filterHook, code, wParam, lParam);
}

// The click and the key come while the loop is held up in its first idle moment; a later one ends
// it once the key was seen.
bool ClickInside(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message != WM_ENTERIDLE || wParam != MSGF_MENU) {
        return false;
    }
    if (!clickSent) {
        clickSent = true;
        RECT rect = {};
        GetMenuItemRect(nullptr, trackedMenu, 0, &rect);
        ClickAndKeyNow(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, VK_DOWN);
        Sleep(400);
    } else if (keySeen) {
        EndMenu();
    }
    return false;
}

void MessageFilter() {
    Case c(kFamily,
           "The menu loop passes its input messages through WH_MSGFILTER: MSGF_MENU, each message's own point "
           "and time");
    filtered.clear();
    clickSent = keySeen = false;
    filterHook = SetWindowsHookExA(WH_MSGFILTER, RecordFilter, nullptr, GetCurrentThreadId());
    CONF_CHECK(filterHook != nullptr);
    ReceivedMessages().clear();
    SetMessageHook(ClickInside);
    HWND owner = CreateRecorder();
    // A disabled item, as the launcher's files are: a click on it chooses nothing and the menu stays.
    trackedMenu = CreatePopupMenu();
    AppendMenuA(trackedMenu, MF_DISABLED, kFirstId, "First");
    AppendMenuA(trackedMenu, MF_STRING, kFirstId + 1, "Second");
    SetForegroundWindow(owner);
    PlanClickAndKey(VK_DOWN);
    SpreadNet();
    DWORD start = GetTickCount();
    TrackPopupMenu(trackedMenu, kTrackFlags | TPM_RIGHTBUTTON, kPointX, kPointY, 0, owner, nullptr);
    FoldNet();
    SetMessageHook(nullptr);
    DestroyMenu(trackedMenu);
    trackedMenu = nullptr;
    UnhookWindowsHookEx(filterHook);
    filterHook = nullptr;
    DestroyWindow(owner);
    CONF_CHECK(!netEnded);

    const Filtered* down = nullptr;
    const Filtered* up = nullptr;
    const Filtered* key = nullptr;
    for (const Filtered& f : filtered) {
        const Filtered** slot = f.message.message == WM_LBUTTONDOWN ? &down
                                : f.message.message == WM_LBUTTONUP ? &up
                                                                    : &key;
        if (!*slot) {
            *slot = &f;
        }
        CONF_CHECK_INT(f.code, MSGF_MENU);
    }
    CONF_CHECK(down && up && key);
    if (!down || !up || !key) {
        return;
    }
    CONF_CHECK_INT(key->message.wParam, VK_DOWN);
    // The point of both button messages is the item's, where the pointer was moved to; the menu
    // stood at the popup point, its first row within 20 pixels of it.
    for (const Filtered* button : {down, up}) {
        CONF_CHECK(button->message.pt.x >= kPointX && button->message.pt.x < kPointX + 200);
        CONF_CHECK(button->message.pt.y >= kPointY && button->message.pt.y < kPointY + 25);
    }
    // Each message keeps the time it was made at, in order, within the loop, and 200 ms or more
    // before the filter saw it (the loop was held up in the idle moment).
    CONF_CHECK(down->message.time - start < 5000);
    CONF_CHECK(up->message.time - down->message.time < 1000);
    CONF_CHECK(key->message.time - up->message.time < 1000);
    CONF_CHECK(down->calledAt - down->message.time >= 200);
    CONF_CHECK(key->calledAt - key->message.time >= 150);
}

// ---- what the loop reports for keys, and what it answers inside and after it ----
constexpr UINT_PTR kPlainId = 0x8602;
HMENU keysSub = nullptr;
bool keysSent = false;
bool menuCharSeen = false;
bool keysEnded = false;
std::vector<Received> keyReports;  // WM_MENUSELECT and WM_MENUCHAR, in order
const char* keysToSend = "";
UINT stateInside = 0;
HMENU shownBy = nullptr;

bool KeysInside(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
    if (message == WM_MENUSELECT || message == WM_MENUCHAR) {
        keyReports.push_back(Received{nullptr, message, wParam, lParam});
        menuCharSeen = menuCharSeen || message == WM_MENUCHAR;
        return false;
    }
    if (message != WM_ENTERIDLE || wParam != MSGF_MENU || keysEnded) {
        return false;
    }
    if (!keysSent) {
        keysSent = true;
        MenuKeysNow(keysToSend);
    } else if (menuCharSeen) {
        keysEnded = true;
        stateInside = GetMenuState(trackedMenu, 1, MF_BYPOSITION);
        HWND front = FindWindowA("#32768", nullptr);
        shownBy = front ? reinterpret_cast<HMENU>(SendMessageA(front, MN_GETHMENU, 0, 0)) : nullptr;
        EndMenu();
    }
    return false;
}

// A menu of a folder (its sub-menu holds one item) and a disabled file, as the launcher's; the
// keys are typed into it and the loop ends once it reported the last of them.
void TrackKeys(const char* keys) {
    keysSent = menuCharSeen = keysEnded = false;
    keyReports.clear();
    keysToSend = keys;
    stateInside = 0;
    shownBy = nullptr;
    ReceivedMessages().clear();
    SetMessageHook(KeysInside);
    HWND owner = CreateRecorder();
    keysSub = CreatePopupMenu();
    AppendMenuA(keysSub, MF_DISABLED, kFirstId, "inner");
    trackedMenu = CreatePopupMenu();
    AppendMenuA(trackedMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(keysSub), "Folder");
    AppendMenuA(trackedMenu, MF_DISABLED, kPlainId, "file");
    SetForegroundWindow(owner);
    PlanMenuKeys(keys);
    SpreadNet();
    TrackPopupMenu(trackedMenu, kTrackFlags | TPM_RIGHTBUTTON, kPointX, kPointY, 0, owner, nullptr);
    FoldNet();
    SetMessageHook(nullptr);
    DestroyWindow(owner);
}

void KeysAndAnswers() {
    {
        Case c(kFamily,
               "Down, Down, a letter: WM_MENUSELECT by position with MF_POPUP, then by id, the menu; WM_MENUCHAR "
               "with MF_POPUP and the menu; MF_HILITE and MN_GETHMENU inside the loop");
        TrackKeys("DDz");
        CONF_CHECK(keysEnded);
        CONF_CHECK(!netEnded);
        std::vector<Received> selects, chars;
        for (const Received& r : keyReports) {
            (r.message == WM_MENUSELECT ? selects : chars).push_back(r);
        }
        CONF_CHECK(selects.size() >= 2);
        CONF_CHECK_INT(chars.size(), 1);
        if (selects.size() >= 2 && chars.size() == 1) {
            // The folder by its position (0), the file by its id, each with MF_HILITE.
            CONF_CHECK_INT(LOWORD(selects[0].wParam), 0);
            CONF_CHECK_INT(HIWORD(selects[0].wParam) & (MF_POPUP | MF_HILITE), MF_POPUP | MF_HILITE);
            CONF_CHECK(selects[0].lParam == reinterpret_cast<LPARAM>(trackedMenu));
            CONF_CHECK_INT(LOWORD(selects[1].wParam), kPlainId);
            CONF_CHECK_INT(HIWORD(selects[1].wParam) & (MF_POPUP | MF_HILITE | MF_DISABLED), MF_HILITE | MF_DISABLED);
            CONF_CHECK(selects[1].lParam == reinterpret_cast<LPARAM>(trackedMenu));
            CONF_CHECK_INT(LOWORD(chars[0].wParam), 'z');
            CONF_CHECK_INT(HIWORD(chars[0].wParam), MF_POPUP);
            CONF_CHECK(chars[0].lParam == reinterpret_cast<LPARAM>(trackedMenu));
        }
        CONF_CHECK_INT(stateInside & MF_HILITE, MF_HILITE);
        CONF_CHECK(shownBy == trackedMenu);
        // After the loop the file's item keeps MF_HILITE, as Wine 8 leaves it; Windows documents
        // nothing.
        CONF_CHECK_INT(GetMenuState(trackedMenu, 1, MF_BYPOSITION), MF_DISABLED | MF_HILITE);
        CONF_CHECK_INT(GetMenuState(trackedMenu, 0, MF_BYPOSITION) & MF_HILITE, 0);
        CONF_CHECK(FindWindowA("#32768", nullptr) == nullptr);
        DestroyMenu(trackedMenu);
        trackedMenu = nullptr;
    }
    {
        // Windows documents WM_MENUCHAR for a character that matches no item; Tab is one.
        Case c(kFamily, "Tab inside the loop: WM_MENUCHAR with the character 9");
        c.KnownDifference(Side::Wine,
                          "Wine 8 sends nothing for Tab (nor for Backspace); the key is seen only by "
                          "GetAsyncKeyState, and the stand-in's SetWineMenuKeys(true) models it");
        TrackKeys("Tz");  // the letter ends the case
        bool tab = false;
        for (const Received& r : keyReports) {
            tab = tab || (r.message == WM_MENUCHAR && LOWORD(r.wParam) == '\t');
        }
        CONF_CHECK(tab);
        DestroyMenu(trackedMenu);
        trackedMenu = nullptr;
    }
    {
        Case c(kFamily, "EndMenu outside a menu loop, once a loop has run in the process: nonzero");
        CONF_CHECK(EndMenu() != FALSE);
        CONF_CHECK(FindWindowA("#32768", nullptr) == nullptr);
    }
}

// ---- where a sub-menu opens ----
HMENU columnsSub = nullptr;
bool columnsSubOpened = false;
bool columnsMeasured = false;
RECT columnsSubItem = {}, columnsFirst = {}, columnsSecond = {};

bool ColumnsInside(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == columnsSub) {
        columnsSubOpened = true;
        return false;
    }
    if (message != WM_ENTERIDLE || wParam != MSGF_MENU || columnsMeasured) {
        return false;
    }
    if (!keysSent) {
        keysSent = true;
        MenuKeysNow("DR");
    } else if (columnsSubOpened && GetMenuItemRect(nullptr, columnsSub, 0, &columnsSubItem)) {
        columnsMeasured = true;
        GetMenuItemRect(nullptr, trackedMenu, 0, &columnsFirst);
        GetMenuItemRect(nullptr, trackedMenu, 3, &columnsSecond);
        EndMenu();
    }
    return false;
}

void SubMenuPlacement() {
    Case c(kFamily,
           "Right on a folder in the first column of a two-column menu: its sub-menu opens beside that column, "
           "over the second");
    keysSent = columnsSubOpened = columnsMeasured = false;
    ReceivedMessages().clear();
    SetMessageHook(ColumnsInside);
    HWND owner = CreateRecorder();
    columnsSub = CreatePopupMenu();
    AppendMenuA(columnsSub, MF_DISABLED, kFirstId, "inner");
    trackedMenu = CreatePopupMenu();
    AppendMenuA(trackedMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(columnsSub), "Folder");
    AppendMenuA(trackedMenu, MF_DISABLED, kFirstId + 1, "a.txt");
    AppendMenuA(trackedMenu, MF_DISABLED, kFirstId + 2, "b.txt");
    AppendMenuA(trackedMenu, MF_DISABLED | MF_MENUBARBREAK, kFirstId + 3, "c.txt in the second column");
    AppendMenuA(trackedMenu, MF_DISABLED, kFirstId + 4, "d.txt");
    SetForegroundWindow(owner);
    PlanMenuKeys("DR");
    SpreadNet();
    TrackPopupMenu(trackedMenu, kTrackFlags | TPM_RIGHTBUTTON, kPointX, kPointY, 0, owner, nullptr);
    FoldNet();
    SetMessageHook(nullptr);
    DestroyWindow(owner);
    DestroyMenu(trackedMenu);
    trackedMenu = nullptr;
    CONF_CHECK(columnsMeasured);
    CONF_CHECK(!netEnded);
    // The sub-menu's first item starts within a few pixels of the right edge of Folder's column
    // (Wine 8: 2 pixels on), at Folder's row, and left of the second column's right edge: the
    // sub-menu covers the second column.
    CONF_CHECK(columnsSubItem.left >= columnsFirst.right - 8 && columnsSubItem.left <= columnsFirst.right + 8);
    CONF_CHECK(columnsSubItem.top >= columnsFirst.top - 8 && columnsSubItem.top <= columnsFirst.top + 8);
    CONF_CHECK(columnsSecond.left >= columnsFirst.right);
    CONF_CHECK(columnsSubItem.left < columnsSecond.right);
}

}  // namespace

void RunMenuLoopCases() {
    BeginFamily(kFamily);
    BadArguments();
    EndedByEndMenu();
    PostedAndTimers();
    OwnerDestroyed();
    MessageFilter();
    KeysAndAnswers();
    SubMenuPlacement();
    EndFamily();
}

}  // namespace conformance
