// TrackPopupMenu's modal menu loop, driven by a script of user steps against the virtual clock, and
// the geometry of the open menus (GetMenuItemRect).
//
// What the loop sends to the owner and when, and what each step does, is described once, in
// standin_ui.h; where Windows and Wine differ, the routine here that models it says which it follows.
#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui_internal.h"

namespace standin {
namespace {

using Kind = MenuStep::Kind;

constexpr UINT kTpmCenterAlign = 0x0004;
constexpr UINT kTpmRightAlign = 0x0008;
constexpr int kColumnWidth = 160;
constexpr DWORD kKeyHoldMs = 50;
constexpr DWORD kClickHoldMs = 50;
constexpr int kHelpInfoMenuItem = 2;

// The record that WM_HELP points to, in the documented layout.
struct HelpRecord {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};

struct OpenMenu {
    HMENU menu;
    HWND window;
    int highlight = -1;  // position of the highlighted item, -1 for none
};

// One user action at its time on the timeline; a Key step becomes a down and an up.
struct Event {
    uint64_t at;
    Kind kind;
    size_t step;  // index into the script, for the texts of error messages
};

struct Loop {
    bool running = false;
    HWND owner = nullptr;
    UINT flags = 0;
    int x = 0, y = 0;
    std::vector<MenuStep> script;
    std::vector<Event> events;
    size_t nextEvent = 0;
    std::vector<OpenMenu> chain;  // root first
    bool ownerGone = false;       // destroyed inside a notification
    bool endRequested = false;    // EndMenu
    bool ending = false;          // the user closed the menu
    bool chosen = false;          // an enabled command item was chosen
    UINT_PTR command = 0;
    HMENU mouseMenu = nullptr;  // the item under the mouse, from the last hover
    int mousePosition = -1;
    bool pointerOff = false;  // the pointer is off every menu window
    // A sub-menu waiting for the show delay to pass under a resting pointer.
    bool openPending = false;
    size_t pendingDepth = 0;
    int pendingPosition = -1;
    uint64_t pendingAt = 0;
};

Loop loop;
// Windows waits SPI_GETMENUSHOWDELAY (400 ms by default) under a resting pointer before it opens
// a sub-menu; Wine 8 opens it at once, whatever that setting says (traced).
constexpr DWORD kWindowsShowDelayMs = 400;
DWORD showDelayMs = kWindowsShowDelayMs;
bool wineMenuKeys = false;
std::vector<ShownMenuWindow> shownWindows;
constexpr WORD kMouseSelect = 0x8000;  // MF_MOUSESELECT
std::deque<std::vector<MenuStep>> scripts;
std::vector<Notification> notifications;
std::vector<TrackCall> trackCalls;
bool ranOutOfScript = false;

// The thread's WH_MSGFILTER hooks, the newest first, as the system calls them.
struct FilterHook {
    HHOOK handle;
    HOOKPROC proc;
};
std::vector<FilterHook> filterHooks;
uintptr_t lastHookHandle = 0;
std::vector<MSG> filteredMessages;
// After a loop its root's item highlighted last keeps MF_HILITE, as Wine 8 leaves it (every trace's
// `after` line; conformance case "Down, Down, a letter: ..."); Windows documents nothing. A loop
// that opens the menu again starts from no highlight.
std::map<HMENU, int> keptHighlights;
// The time of the input message the loop is taking: a scripted step's own time, also when an
// owner's handler slept past it and the step comes only after the handler returned.
uint64_t messageTime = 0;

[[noreturn]] void ScriptError(size_t step, const std::string& what) {
    throw std::logic_error("standin menu script, step " + std::to_string(step + 1) + ": " + what);
}

std::vector<ui::Item>* ItemsAt(size_t depth) {
    return depth < loop.chain.size() ? ui::MenuItemsOf(loop.chain[depth].menu) : nullptr;
}

const ui::Item* ItemAt(size_t depth, int position) {
    std::vector<ui::Item>* items = ItemsAt(depth);
    if (items == nullptr || position < 0 || static_cast<size_t>(position) >= items->size()) {
        return nullptr;
    }
    return &(*items)[static_cast<size_t>(position)];
}

bool Stopped() { return loop.ownerGone || loop.endRequested || loop.ending; }

// Sends one notification to the owner; false when the loop is over (then nothing is sent).
bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
    if (Stopped()) {
        return false;
    }
    notifications.push_back(Notification{message, wParam, lParam, static_cast<DWORD>(ui::Now64()), true});
    LRESULT r = ui::CallWindow(loop.owner, message, wParam, lParam);
    if (result != nullptr) {
        *result = r;
    }
    return !Stopped();
}

// The closing notifications reach an owner that is alive after EndMenu or a user's close. When the
// owner is gone they are listed all the same, marked undelivered, so that a test sees when and how
// the loop ended; no procedure is called.
void SendClosing(UINT message, WPARAM wParam, LPARAM lParam) {
    bool delivered = !loop.ownerGone && ui::IsLiveWindow(loop.owner, ui::WindowKind::Program);
    notifications.push_back(Notification{message, wParam, lParam, static_cast<DWORD>(ui::Now64()), delivered});
    if (delivered) {
        ui::CallWindow(loop.owner, message, wParam, lParam);
    }
}

void Idle() { Send(WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(loop.owner)); }

// Both loops pass every input message they take through the thread's message filter before they
// handle it: Windows documents WH_MSGFILTER with MSGF_MENU for menus, and Wine 8 calls it for each
// message it takes, with the message's own time and point (conformance case "The menu loop passes
// its input messages through WH_MSGFILTER"). The point is the pointer's where the message was
// made: the cursor once the moves before it are applied. True when a hook kept the message from
// the loop (a nonzero answer, as documented). The window a message names is the owner here, for
// the mouse as for the keys; the program does not look at it.
bool Filtered(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT point = CursorPos();
    MSG msg{loop.owner, message, wParam, lParam, static_cast<DWORD>(messageTime), point};
    filteredMessages.push_back(msg);
    if (filterHooks.empty()) {
        return false;
    }
    return filterHooks.front().proc(MSGF_MENU, 0, reinterpret_cast<LPARAM>(&msg)) != 0;
}

LPARAM PointParam() {
    POINT point = CursorPos();
    return MAKELPARAM(point.x, point.y);
}

bool FilteredMove() { return Filtered(WM_MOUSEMOVE, 0, PointParam()); }

bool FilteredButton(int vk, bool down) {
    UINT message = vk == VK_RBUTTON ? (down ? WM_RBUTTONDOWN : WM_RBUTTONUP) : (down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
    return Filtered(message, down ? static_cast<WPARAM>(vk) : 0, PointParam());
}

// Alt and F10 come as system keys.
bool FilteredKey(int vk, bool down) {
    bool system = vk == VK_MENU || vk == 0x79;  // VK_F10
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    return Filtered(message, static_cast<WPARAM>(vk), 1);
}

bool IsMove(Kind kind) {
    return kind == Kind::Hover || kind == Kind::HoverText || kind == Kind::PointerOff ||
           kind == Kind::PointerOnBorder || kind == Kind::Nudge;
}

// Input is waiting: a scripted step whose time has come (an owner's handler slept past it). The
// loop is not idle then, so no WM_ENTERIDLE is sent: a short click can fall between two idle
// notifications, as under Wine 8 with a slow owner (traced) and under Windows.
bool InputPending() { return loop.nextEvent < loop.events.size() && loop.events[loop.nextEvent].at <= ui::Now64(); }

// ---- Geometry ----
// Every item row is SetMenuItemHeight pixels high, a separator's kSeparatorHeight, and every column
// kColumnWidth wide; an item with MF_MENUBREAK or MF_MENUBARBREAK starts a new column. The root
// stands at the popup point as TrackPopupMenu's alignment flags ask, a sub-menu to the right of the
// column of the item that opens it, with its top at that item; where it does not fit there, to the
// left of the whole parent; both are kept on the screen. So the sub-menu of an item in any column
// but the last lies over the parent's later columns. Wine 8, measured with a probe under Xvfb: in
// a two-column root at x 100, the sub-menu of a first-column item, 81 pixels wide, opened at x 184,
// one pixel inside the right edge of that item's column, over the second column; 321 pixels wide,
// with no room there, it ended at the root's left edge. Checked by the conformance case "Right on
// a folder in the first column of a two-column menu ..." (family "menu loop"). Windows documents
// neither.

// Wine 8 draws a separator 9 pixels high, about half an item (the trace
// "sub-menu-opens-left-at-the-screen-edge" in tests/traces/wine-menu-gestures-more.md: the point
// at the middle of the vertically centred root lies on a.txt, not on Grayed); Windows documents
// no height.
constexpr int kSeparatorHeight = 9;

int RowHeight(const ui::Item& item) { return (item.flags & MF_SEPARATOR) ? kSeparatorHeight : ui::MenuItemHeight(); }

struct Frame {
    int left, top, columns, height;
};

// The column of the item at `position` and the top of its row within the column, in pixels.
void ItemCell(const std::vector<ui::Item>& items, size_t position, int* column, int* top) {
    int c = 0, y = 0;
    for (size_t i = 0; i < position && i < items.size(); ++i) {
        y += RowHeight(items[i]);
        if (items[i + 1].flags & (MF_MENUBREAK | MF_MENUBARBREAK)) {
            ++c;
            y = 0;
        }
    }
    *column = c;
    *top = y;
}

Frame FrameOf(size_t depth) {
    const std::vector<ui::Item>* items = ItemsAt(depth);
    int columns = 1, height = 0, y = 0;
    if (items != nullptr) {
        for (size_t i = 0; i < items->size(); ++i) {
            if (i > 0 && ((*items)[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
                ++columns;
                y = 0;
            }
            y += RowHeight((*items)[i]);
            height = std::max(height, y);
        }
    }
    int width = columns * kColumnWidth;
    Frame frame{0, 0, columns, height};
    if (depth == 0) {
        frame.left = loop.x;
        if (loop.flags & kTpmCenterAlign) {
            frame.left = loop.x - width / 2;
        } else if (loop.flags & kTpmRightAlign) {
            frame.left = loop.x - width;
        }
        frame.top = loop.y;
        if (loop.flags & TPM_VCENTERALIGN) {
            frame.top = loop.y - height / 2;
        } else if (loop.flags & TPM_BOTTOMALIGN) {
            frame.top = loop.y - height;
        }
    } else {
        Frame parent = FrameOf(depth - 1);
        int column = 0, top = 0;
        const std::vector<ui::Item>* parentItems = ItemsAt(depth - 1);
        if (parentItems != nullptr && loop.chain[depth - 1].highlight >= 0) {
            ItemCell(*parentItems, static_cast<size_t>(loop.chain[depth - 1].highlight), &column, &top);
        }
        frame.left = parent.left + (column + 1) * kColumnWidth;
        if (frame.left + width > ui::ScreenWidth()) {
            frame.left = parent.left - width;
        }
        frame.top = parent.top + top;
    }
    frame.left = std::max(0, std::min(frame.left, ui::ScreenWidth() - width));
    frame.top = std::max(0, std::min(frame.top, ui::ScreenHeight() - height));
    return frame;
}

bool ItemRect(size_t depth, size_t position, RECT* rect) {
    const std::vector<ui::Item>* items = ItemsAt(depth);
    if (items == nullptr || position >= items->size()) {
        return false;
    }
    Frame frame = FrameOf(depth);
    int column = 0, top = 0;
    ItemCell(*items, position, &column, &top);
    rect->left = frame.left + column * kColumnWidth;
    rect->top = frame.top + top;
    rect->right = rect->left + kColumnWidth;
    rect->bottom = rect->top + RowHeight((*items)[position]);
    return true;
}

// ---- Opening, closing, highlighting ----

bool InChain(HMENU menu) {
    for (const OpenMenu& open : loop.chain) {
        if (open.menu == menu) {
            return true;
        }
    }
    return false;
}

// A sub-menu opens for an item with MF_POPUP that is neither grayed nor disabled, whose menu
// exists and is not open already (one menu cannot be shown twice).
bool Openable(const ui::Item* item) {
    return item != nullptr && (item->flags & MF_POPUP) && !(item->flags & (MF_GRAYED | MF_DISABLED)) &&
           ui::MenuItemsOf(item->subMenu) != nullptr && !InChain(item->subMenu);
}

void PushOpen(HMENU menu) {
    loop.chain.push_back(OpenMenu{menu, ui::CreateMenuWindow(), -1});
    shownWindows.push_back(ShownMenuWindow{menu, loop.chain.back().window});
}

void PopOpen() {
    ui::DestroyMenuWindow(loop.chain.back().window);
    loop.chain.pop_back();
}

// Closes the menus from `depth` on, innermost first, each with WM_UNINITMENUPOPUP.
void CloseFrom(size_t depth) {
    while (loop.chain.size() > depth) {
        HMENU menu = loop.chain.back().menu;
        PopOpen();
        if (!Send(WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0)) {
            return;
        }
    }
}

// WM_MENUSELECT for an item: its id (its position for an item with a sub-menu) and its flags with
// MF_HILITE. A separator, which the mouse can select, is reported as Wine does: its id and
// MF_SEPARATOR | MF_DISABLED | MF_GRAYED, without MF_HILITE.
void Select(size_t depth, int position) {
    const ui::Item* item = ItemAt(depth, position);
    if (item == nullptr) {
        return;
    }
    loop.openPending = false;  // a new highlight: the sub-menu that waited for the delay stays shut
    loop.chain[depth].highlight = position;
    bool popup = (item->flags & MF_POPUP) != 0;
    WORD low = popup ? static_cast<WORD>(position) : static_cast<WORD>(item->id);
    WORD flags = static_cast<WORD>((item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP)) | MF_HILITE);
    if (item->flags & MF_SEPARATOR) {
        flags = MF_SEPARATOR | MF_DISABLED | MF_GRAYED;
    }
    Send(WM_MENUSELECT, MAKEWPARAM(low, flags), reinterpret_cast<LPARAM>(loop.chain[depth].menu));
}

// Opens the sub-menu of the item at `position` of the menu at `depth` (the deepest one); the menu
// window appears once WM_INITMENUPOPUP has returned, so the owner fills the menu before it shows.
bool OpenSub(size_t depth, int position) {
    const ui::Item* item = ItemAt(depth, position);
    if (!Openable(item)) {
        return false;
    }
    HMENU sub = item->subMenu;
    if (!Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(position, 0))) {
        return false;
    }
    if (ui::MenuItemsOf(sub) == nullptr || loop.chain.size() != depth + 1) {
        return false;
    }
    PushOpen(sub);
    return true;
}

int FirstSelectable(size_t depth) {
    const std::vector<ui::Item>* items = ItemsAt(depth);
    if (items == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < items->size(); ++i) {
        if (!((*items)[i].flags & MF_SEPARATOR)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int LastSelectable(size_t depth) {
    const std::vector<ui::Item>* items = ItemsAt(depth);
    if (items == nullptr) {
        return -1;
    }
    for (size_t i = items->size(); i > 0; --i) {
        if (!((*items)[i - 1].flags & MF_SEPARATOR)) {
            return static_cast<int>(i - 1);
        }
    }
    return -1;
}

// The next item that is no separator, from `from` in steps of `step` (+1 or -1), wrapping around.
int NextSelectable(size_t depth, int from, int step) {
    const std::vector<ui::Item>* items = ItemsAt(depth);
    if (items == nullptr || items->empty()) {
        return -1;
    }
    int count = static_cast<int>(items->size());
    int position = from;
    for (int i = 0; i < count; ++i) {
        position = ((position + step) % count + count) % count;
        if (!((*items)[static_cast<size_t>(position)].flags & MF_SEPARATOR)) {
            return position;
        }
    }
    return -1;
}

void OpenByKeyboard(size_t depth, int position) {
    if (!OpenSub(depth, position)) {
        return;
    }
    int first = FirstSelectable(depth + 1);
    if (first >= 0) {
        Select(depth + 1, first);
    }
}

// Enter, Space, a mnemonic or MNC_EXECUTE on the item at `position` of the deepest menu: a sub-menu
// opens; any other item ends the loop, and an enabled command item is chosen.
void Execute(size_t depth, int position) {
    const ui::Item* item = ItemAt(depth, position);
    if (item == nullptr) {
        return;
    }
    if (item->flags & MF_POPUP) {
        OpenByKeyboard(depth, position);
        return;
    }
    if (!(item->flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) {
        loop.chosen = true;
        loop.command = item->id;
    }
    loop.ending = true;
}

void HandleMenuCharResult(LRESULT result) {
    size_t depth = loop.chain.size() - 1;
    int position = LOWORD(result);
    switch (HIWORD(result)) {
    case MNC_CLOSE:
        loop.ending = true;
        break;
    case MNC_EXECUTE:
        if (ItemAt(depth, position) != nullptr) {
            if (loop.chain[depth].highlight != position) {
                Select(depth, position);
            }
            if (!Stopped()) {
                Execute(depth, position);
            }
        }
        break;
    case MNC_SELECT:
        if (ItemAt(depth, position) != nullptr) {
            Select(depth, position);
        }
        break;
    default:
        break;  // MNC_IGNORE and any other value: the character is dropped
    }
}

void MenuChar(unsigned char c) {
    LRESULT result = 0;
    HMENU current = loop.chain.back().menu;
    if (!Send(WM_MENUCHAR, MAKEWPARAM(c, MF_POPUP), reinterpret_cast<LPARAM>(current), &result)) {
        return;
    }
    HandleMenuCharResult(result);
}

// The mnemonic of an item is the character after a single '&' ("&&" is a literal '&'); letters
// match in either case. An item without '&' has none: its first character does not choose it (as
// under Wine).
bool AnswersTo(const ui::Item& item, unsigned char c) {
    if (item.flags & MF_SEPARATOR) {
        return false;
    }
    const std::string& text = item.text;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1])) == std::tolower(c);
    }
    return false;
}

void TypeChar(unsigned char c) {
    size_t depth = loop.chain.size() - 1;
    const std::vector<ui::Item>* items = ItemsAt(depth);
    std::vector<int> matches;
    if (items != nullptr) {
        for (size_t i = 0; i < items->size(); ++i) {
            if (AnswersTo((*items)[i], c)) {
                matches.push_back(static_cast<int>(i));
            }
        }
    }
    if (matches.empty()) {
        MenuChar(c);
        return;
    }
    if (matches.size() == 1) {
        if (loop.chain[depth].highlight != matches[0]) {
            Select(depth, matches[0]);
        }
        if (!Stopped()) {
            Execute(depth, matches[0]);
        }
        return;
    }
    // Several items answer. Wine: the first is highlighted and the loop ends with nothing chosen.
    if (wineMenuKeys) {
        if (loop.chain[depth].highlight != matches[0]) {
            Select(depth, matches[0]);
        }
        loop.ending = true;
        return;
    }
    // Windows: the highlight moves to the next of them.
    int current = loop.chain[depth].highlight;
    int next = matches[0];
    for (int m : matches) {
        if (m > current) {
            next = m;
            break;
        }
    }
    Select(depth, next);
}

// Up and Down move the highlight of the menu at `depth` to the next item that is no separator,
// wrapping around (Up from no highlight goes to the last item); Home and End to the first and last.
void MoveHighlight(size_t depth, int vk) {
    int highlight = loop.chain[depth].highlight;
    int target = -1;
    if (vk == VK_HOME) {
        target = FirstSelectable(depth);
    } else if (vk == VK_END) {
        target = LastSelectable(depth);
    } else {
        int start = highlight;
        if (start < 0) {
            start = vk == VK_DOWN ? -1 : static_cast<int>(ItemsAt(depth) ? ItemsAt(depth)->size() : 0);
        }
        target = NextSelectable(depth, start, vk == VK_DOWN ? 1 : -1);
    }
    if (target >= 0 && target != highlight) {
        Select(depth, target);
    }
}

// F1: WM_HELP with the highlighted item of the menu at `depth`, once, as Windows sends it (Wine
// sends it twice).
void SendHelp(size_t depth) {
    const ui::Item* item = ItemAt(depth, loop.chain[depth].highlight);
    HelpRecord help{sizeof(HelpRecord),
                    kHelpInfoMenuItem,
                    item != nullptr ? static_cast<int>(item->id) : 0,
                    reinterpret_cast<HANDLE>(loop.chain[depth].menu),
                    0,
                    CursorPos()};
    Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
}

bool IsShiftOrCtrl(int vk) { return vk == VK_SHIFT || vk == VK_CONTROL; }

void KeyPress(int vk) {
    // A key takes the menu from the pointer: a sub-menu waiting for the show delay stays shut.
    if (!IsShiftOrCtrl(vk)) {
        loop.openPending = false;
    }
    size_t depth = loop.chain.size() - 1;
    int highlight = loop.chain[depth].highlight;
    switch (vk) {
    case VK_ESCAPE:
        if (depth > 0) {
            CloseFrom(depth);
        } else {
            loop.ending = true;
        }
        break;
    case VK_MENU:
        loop.ending = true;
        break;
    case VK_LEFT:
        if (depth > 0) {
            CloseFrom(depth);
        }
        break;
    case VK_RIGHT:
        if (highlight >= 0) {
            OpenByKeyboard(depth, highlight);
        }
        break;
    case VK_RETURN:
    case VK_SPACE:
        // Wine acts on the characters the keys type, "\r" and " ", and drops every character
        // below 32: with Ctrl, Enter types 0x0A and does nothing (traced: ctrl-enter-on-a-file).
        // Windows acts on the key whatever modifier is held.
        if (wineMenuKeys && vk == VK_RETURN && IsKeyDown(VK_CONTROL)) {
            break;
        }
        // With nothing highlighted in the current menu the key closes the menu (seen under Wine).
        if (highlight >= 0) {
            Execute(depth, highlight);
        } else {
            loop.ending = true;
        }
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
        MoveHighlight(depth, vk);
        break;
    case VK_F1:
        SendHelp(depth);
        break;
    // Windows sends WM_MENUCHAR for Tab and Backspace, which match no item; Wine sends nothing.
    case VK_TAB:
    case VK_BACK:
        if (!wineMenuKeys) {
            MenuChar(vk == VK_TAB ? '\t' : '\b');
        }
        break;
    default:
        break;  // any other key only changes the async key state
    }
}

void Hover(size_t step, size_t depth, int position) {
    const ui::Item* item = ItemAt(depth, position);
    if (item == nullptr) {
        ScriptError(step, "Hover(" + std::to_string(depth) + ", " + std::to_string(position) +
                              ") names no item of the open menus (" + std::to_string(loop.chain.size()) + " open)");
    }
    // The pointer moves onto the middle of the item.
    RECT rect;
    if (ItemRect(depth, static_cast<size_t>(position), &rect)) {
        SetCursorPosition((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    if (FilteredMove()) {
        return;
    }
    loop.mouseMenu = loop.chain[depth].menu;
    loop.mousePosition = position;
    loop.pointerOff = false;
    // Onto the item already highlighted in its menu (also the one whose sub-menus are open, or one
    // highlighted with the keys): nothing changes, as under Wine.
    if (loop.chain[depth].highlight == position) {
        return;
    }
    CloseFrom(depth + 1);
    if (Stopped()) {
        return;
    }
    Select(depth, position);
    if (Stopped()) {
        return;
    }
    if (!Openable(ItemAt(depth, position))) {
        return;
    }
    if (showDelayMs == 0) {
        OpenSub(depth, position);  // Wine: at once, before the idle notification
        return;
    }
    // Windows: once the pointer has rested on the item for the show delay.
    loop.openPending = true;
    loop.pendingDepth = depth;
    loop.pendingPosition = position;
    loop.pendingAt = ui::Now64() + showDelayMs;
}

// The show delay has passed with the pointer still on the item: its sub-menu opens.
void OpenPending() {
    loop.openPending = false;
    size_t depth = loop.pendingDepth;
    if (loop.chain.size() != depth + 1 || loop.chain[depth].highlight != loop.pendingPosition) {
        return;
    }
    OpenSub(depth, loop.pendingPosition);
}

// On a border (no item under the pointer) of a menu window: the item highlighted in the deepest
// open menu loses its highlight (traced under Wine 8). For a sub-menu the owner is named by WM_MENUSELECT as Wine finds
// it, by the sub-menu's handle: the first item of the parent that opens that menu.
void LeaveItems() {
    loop.openPending = false;
    size_t depth = loop.chain.size() - 1;
    if (loop.chain[depth].highlight < 0) {
        return;
    }
    loop.chain[depth].highlight = -1;
    if (depth == 0) {
        return;
    }
    const std::vector<ui::Item>* parent = ItemsAt(depth - 1);
    for (size_t i = 0; parent != nullptr && i < parent->size(); ++i) {
        const ui::Item& item = (*parent)[i];
        if (!(item.flags & MF_POPUP) || item.subMenu != loop.chain[depth].menu) {
            continue;
        }
        WORD flags = static_cast<WORD>((item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP)) | kMouseSelect);
        if (loop.chain[depth - 1].highlight == static_cast<int>(i)) {
            flags |= MF_HILITE;
        }
        Send(WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(i), flags),
             reinterpret_cast<LPARAM>(loop.chain[depth - 1].menu));
        return;
    }
}

bool PointInAnyMenu(POINT point) {
    for (size_t depth = 0; depth < loop.chain.size(); ++depth) {
        Frame frame = FrameOf(depth);
        int width = frame.columns * kColumnWidth;
        int height = frame.height;
        // The border around the items counts as the menu's: one pixel on every side.
        if (point.x >= frame.left - 1 && point.x <= frame.left + width && point.y >= frame.top - 1 &&
            point.y <= frame.top + height) {
            return true;
        }
    }
    return false;
}

void PointerOff() {
    // A corner of the screen that no menu covers.
    const POINT corners[] = {{ui::ScreenWidth() - 1, ui::ScreenHeight() - 1},
                             {ui::ScreenWidth() - 1, 0},
                             {0, ui::ScreenHeight() - 1},
                             {0, 0}};
    for (POINT corner : corners) {
        if (PointInAnyMenu(corner)) {
            continue;
        }
        SetCursorPosition(corner.x, corner.y);
        break;
    }
    if (FilteredMove()) {
        return;
    }
    loop.mouseMenu = nullptr;
    loop.mousePosition = -1;
    loop.pointerOff = true;
    // Off every menu window nothing changes, the highlights stay (traced under Wine 8).
}

// The one-pixel border above the items of the menu at `depth` (below them when the menu stands at
// the top of the screen), in its first column.
void PointerOnBorder(size_t step, size_t depth) {
    if (depth >= loop.chain.size()) {
        ScriptError(step, "PointerOnBorder(" + std::to_string(depth) + ") names no open menu (" +
                              std::to_string(loop.chain.size()) + " open)");
    }
    Frame frame = FrameOf(depth);
    int y = frame.top > 0 ? frame.top - 1 : frame.top + frame.height;
    SetCursorPosition(frame.left + kColumnWidth / 2, y);
    if (FilteredMove()) {
        return;
    }
    loop.mouseMenu = loop.chain[depth].menu;
    loop.mousePosition = -1;
    loop.pointerOff = false;
    LeaveItems();
}

void Nudge(size_t step, int dx, int dy) {
    POINT cursor = CursorPos();
    POINT moved{cursor.x + dx, cursor.y + dy};
    for (size_t depth = loop.chain.size(); depth > 0; --depth) {
        if (loop.chain[depth - 1].menu != loop.mouseMenu) {
            continue;
        }
        RECT rect;
        if (loop.mousePosition >= 0 && ItemRect(depth - 1, static_cast<size_t>(loop.mousePosition), &rect) &&
            moved.x >= rect.left && moved.x < rect.right && moved.y >= rect.top && moved.y < rect.bottom) {
            SetCursorPosition(moved.x, moved.y);
            FilteredMove();
            return;
        }
    }
    ScriptError(step,
                "Nudge(" + std::to_string(dx) + ", " + std::to_string(dy) + ") leaves the item the pointer is on");
}

// A press on an item whose sub-menu waits for the show delay opens it at once; a press off every
// menu window ends the loop.
void ButtonPress() {
    if (loop.pointerOff) {
        loop.ending = true;
        return;
    }
    if (!loop.openPending || loop.pendingDepth >= loop.chain.size()) {
        return;
    }
    if (loop.chain[loop.pendingDepth].menu != loop.mouseMenu || loop.mousePosition != loop.pendingPosition) {
        return;
    }
    OpenPending();
}

void HoverText(size_t step, const std::string& text) {
    for (size_t depth = loop.chain.size(); depth > 0; --depth) {
        const std::vector<ui::Item>* items = ItemsAt(depth - 1);
        if (items == nullptr) {
            continue;
        }
        for (size_t i = 0; i < items->size(); ++i) {
            if (!((*items)[i].flags & MF_SEPARATOR) && (*items)[i].text == text) {
                Hover(step, depth - 1, static_cast<int>(i));
                return;
            }
        }
    }
    ScriptError(step, "HoverText(\"" + text + "\") matches no item of the open menus");
}

// A button released on an enabled command item chooses it; on any other item, or with the right
// button when TrackPopupMenu was not given TPM_RIGHTBUTTON, nothing happens.
void ButtonRelease(int vk) {
    if (vk == VK_RBUTTON && !(loop.flags & TPM_RIGHTBUTTON)) {
        return;
    }
    for (size_t depth = 0; depth < loop.chain.size(); ++depth) {
        if (loop.chain[depth].menu != loop.mouseMenu) {
            continue;
        }
        const ui::Item* item = ItemAt(depth, loop.mousePosition);
        if (item != nullptr && !(item->flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) {
            loop.chosen = true;
            loop.command = item->id;
            loop.ending = true;
        }
        return;
    }
}

void ClickOutside() { loop.ending = true; }

// Applies one scripted event; true when it was an input message (WM_ENTERIDLE follows).
bool Apply(const Event& event) {
    const MenuStep& step = loop.script[event.step];
    switch (event.kind) {
    case Kind::Hover:
        Hover(event.step, static_cast<size_t>(step.depth), step.position);
        return true;
    case Kind::HoverText:
        HoverText(event.step, step.text);
        return true;
    case Kind::ButtonDown:
        if (!FilteredButton(step.vk, true)) {
            ButtonPress();
        }
        return true;
    case Kind::ButtonUp:
        if (!FilteredButton(step.vk, false)) {
            ButtonRelease(step.vk);
        }
        return true;
    case Kind::KeyDown:
        if (!FilteredKey(step.vk, true)) {
            KeyPress(step.vk);
        }
        return true;
    case Kind::KeyUp:
        FilteredKey(step.vk, false);
        return true;
    case Kind::Char:
        if (!Filtered(WM_CHAR, static_cast<unsigned char>(step.ch), 1)) {
            TypeChar(static_cast<unsigned char>(step.ch));
        }
        return true;
    case Kind::ClickOutside:
        if (!FilteredButton(VK_LBUTTON, true)) {
            ClickOutside();
        }
        return true;
    case Kind::PointerOff:
        PointerOff();
        return true;
    case Kind::PointerOnBorder:
        PointerOnBorder(event.step, static_cast<size_t>(step.depth));
        return true;
    case Kind::Nudge:
        Nudge(event.step, step.dx, step.dy);
        return true;
    case Kind::Wheel:
        Filtered(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), PointParam());
        return true;  // one event per notch, each followed by an idle notification
    case Kind::Key:   // expanded into KeyDown and KeyUp events
    case Kind::Wait:
        return false;
    }
    return false;
}

// A message that was posted to the thread or one of its windows: keyboard messages are the menu's
// (a posted WM_KEYDOWN VK_ESCAPE closes the innermost sub-menu, as a pressed Escape does), any other
// message goes to its window's procedure. True when it was an input message.
bool HandleQueued(const ui::QueuedMessage& message) {
    messageTime = ui::Now64();
    bool input = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN || message.message == WM_KEYUP ||
                 message.message == WM_SYSKEYUP || message.message == WM_CHAR;
    if (input && Filtered(message.message, message.wParam, message.lParam)) {
        return true;
    }
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyPress(static_cast<int>(message.wParam));
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return true;
    case WM_CHAR:
        TypeChar(static_cast<unsigned char>(message.wParam));
        return true;
    default:
        if (message.window != nullptr) {
            if (message.window == loop.owner) {
                if (Stopped()) {
                    return false;
                }
                notifications.push_back(Notification{message.message, message.wParam, message.lParam,
                                                     static_cast<DWORD>(ui::Now64()), true});
            }
            ui::CallWindow(message.window, message.message, message.wParam, message.lParam);
        }
        return false;
    }
}

void BuildEvents() {
    loop.events.clear();
    uint64_t at = ui::Now64();
    for (size_t i = 0; i < loop.script.size(); ++i) {
        const MenuStep& step = loop.script[i];
        at += step.afterMs;
        DWORD when = static_cast<DWORD>(at);
        switch (step.kind) {
        case Kind::Key:
            PressKey(step.vk, when);
            ReleaseKey(step.vk, static_cast<DWORD>(at + step.holdMs));
            loop.events.push_back(Event{at, Kind::KeyDown, i});
            loop.events.push_back(Event{at + step.holdMs, Kind::KeyUp, i});
            continue;
        case Kind::ButtonDown:
        case Kind::KeyDown:
            PressKey(step.vk, when);
            break;
        case Kind::ButtonUp:
        case Kind::KeyUp:
            ReleaseKey(step.vk, when);
            break;
        case Kind::ClickOutside:
            PressKey(VK_LBUTTON, when);
            ReleaseKey(VK_LBUTTON, static_cast<DWORD>(at + kClickHoldMs));
            break;
        case Kind::Wheel:
            // One event per notch, a millisecond apart, so that each gets its idle notification.
            for (int notch = 1; notch < step.notches; ++notch) {
                loop.events.push_back(Event{at++, Kind::Wheel, i});
            }
            break;
        default:
            break;
        }
        loop.events.push_back(Event{at, step.kind, i});
    }
    std::stable_sort(loop.events.begin(), loop.events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
}

// Under Wine 8 a loop whose owner was destroyed inside a notification goes on waiting, EndMenu
// called or not, until a message comes: a posted one, a timer, or input (conformance cases
// "DestroyWindow of the owner inside WM_ENTERIDLE, no EndMenu: the loop waits for the next
// message" and "EndMenu, then DestroyWindow of the owner inside WM_ENTERIDLE: the loop still waits
// for a message"; that input wakes it too is an assumption). Windows ends the loop at once. With
// nothing left to come TrackPopupMenu would never return: a script error.
// Once awake, it takes what waits in the queue before it ends.
bool TakeQueuedMessages() {
    bool took = false;
    ui::QueuedMessage message;
    while (ui::TakeThreadMessage(&message)) {
        took = true;
        if (message.window != nullptr) {
            ui::CallWindow(message.window, message.message, message.wParam, message.lParam);
        }
    }
    return took;
}

void AwaitMessageAfterOwnerGone() {
    if (TakeQueuedMessages()) {
        return;
    }
    while (loop.nextEvent < loop.events.size() && loop.events[loop.nextEvent].kind == Kind::Wait) {
        ++loop.nextEvent;
    }
    bool input = loop.nextEvent < loop.events.size();
    uint64_t limit = input ? loop.events[loop.nextEvent].at : UINT64_MAX;
    UINT_PTR timerId = 0;
    uint64_t due = 0;
    if (ui::NextDueTimer(nullptr, limit, &timerId, &due)) {
        ui::AdvanceTo(due);
        ui::FireTimer(nullptr, timerId);
        TakeQueuedMessages();
        return;
    }
    if (!input) {
        throw std::logic_error(
            "standin menu loop: the owner was destroyed inside a notification and no message "
            "came after it; under Wine 8 TrackPopupMenu would never return");
    }
    ui::AdvanceTo(limit);
    ++loop.nextEvent;
}

void Finish() {
    if (loop.ownerGone) {
        AwaitMessageAfterOwnerGone();
    }
    if (!loop.chain.empty()) {
        keptHighlights[loop.chain.front().menu] = loop.chain.front().highlight;
    }
    while (!loop.chain.empty()) {
        HMENU menu = loop.chain.back().menu;
        PopOpen();
        SendClosing(WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    }
    SendClosing(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendClosing(WM_EXITMENULOOP, TRUE, 0);
}

// Leaves no loop state behind, also when a script error unwinds the loop.
struct LoopGuard {
    ~LoopGuard() {
        while (!loop.chain.empty()) {
            PopOpen();
        }
        loop = Loop{};
    }
};

// Why TrackPopupMenu cannot start a loop, as the error it reports; 0 when it can.
DWORD TrackRefusal(HMENU menu, HWND window) {
    if (loop.running) {
        return ui::kErrorPopupAlreadyActive;
    }
    if (!ui::IsLiveWindow(window, ui::WindowKind::Program)) {
        return ui::kErrorInvalidWindowHandle;
    }
    if (ui::MenuItemsOf(menu) == nullptr) {
        return ui::kErrorInvalidMenuHandle;
    }
    return 0;
}

// Takes the call's arguments and the next script, and lays the script out on the timeline.
void StartLoop(UINT flags, int x, int y, HWND window) {
    loop.running = true;
    loop.owner = window;
    loop.flags = flags;
    loop.x = x;
    loop.y = y;
    if (!scripts.empty()) {
        loop.script = std::move(scripts.front());
        scripts.pop_front();
    }
    ranOutOfScript = false;
    BuildEvents();
}

// The root's notifications, then its window and the first idle notification. An owner that ends
// the loop or destroys the menu inside them ends it before anything shows.
void OpenRoot(HMENU menu) {
    keptHighlights.erase(menu);
    if (Send(WM_ENTERMENULOOP, TRUE, 0) && Send(WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0) &&
        Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 0)) && ui::MenuItemsOf(menu)) {
        PushOpen(menu);
        Idle();
    } else if (!Stopped()) {
        loop.ending = true;
    }
}

// After a message the loop handled: WM_ENTERIDLE, unless more input is waiting already.
void IdleUnlessInputWaits() {
    if (!InputPending()) {
        Idle();
    }
}

// Fires the owner's first timer due before `next` (the time of the next input or delayed sub-menu),
// with the clock moved on to it; false when none is due by then.
bool FireTimerBefore(HWND window, uint64_t next) {
    UINT_PTR timerId = 0;
    uint64_t due = 0;
    if (next == 0 || !ui::NextDueTimer(window, next - 1, &timerId, &due)) {
        return false;
    }
    ui::AdvanceTo(due);
    notifications.push_back(Notification{WM_TIMER, timerId, 0, static_cast<DWORD>(ui::Now64()), true});
    ui::FireTimer(window, timerId);
    IdleUnlessInputWaits();
    return true;
}

// Applies the next scripted event at its time.
void TakeEvent(const Event& event) {
    ui::AdvanceTo(event.at);
    messageTime = event.at;
    ++loop.nextEvent;
    if (IsMove(event.kind) && InputPending() && IsMove(loop.events[loop.nextEvent].kind)) {
        // Pointer moves that waited together come as one, to the last position (WM_MOUSEMOVE
        // is not queued move by move; traced under Wine 8 with a slow owner).
        return;
    }
    if (Apply(event)) {
        IdleUnlessInputWaits();
    }
}

// One turn of the loop: a posted message, else whichever comes first of an owner's timer, the
// sub-menu waiting for the show delay and the next scripted event. False when the script has run
// out.
bool TakeNext(HWND window) {
    ui::QueuedMessage message;
    if (ui::TakeThreadMessage(&message)) {
        if (HandleQueued(message)) {
            IdleUnlessInputWaits();
        }
        return true;
    }
    if (loop.nextEvent >= loop.events.size()) {
        return false;
    }
    const Event event = loop.events[loop.nextEvent];
    // Input comes before a timer or a delayed sub-menu that falls due at the same time.
    bool openFirst = loop.openPending && loop.pendingAt < event.at;
    if (FireTimerBefore(window, openFirst ? loop.pendingAt : event.at)) {
        return true;
    }
    if (openFirst) {
        ui::AdvanceTo(loop.pendingAt);
        OpenPending();
        IdleUnlessInputWaits();
        return true;
    }
    TakeEvent(event);
    return true;
}

}  // namespace

namespace ui {

void ResetMenuLoop() {
    loop = Loop{};
    trackCalls.clear();
    showDelayMs = kWindowsShowDelayMs;
    wineMenuKeys = false;
    shownWindows.clear();
    scripts.clear();
    notifications.clear();
    ranOutOfScript = false;
    filterHooks.clear();
    filteredMessages.clear();
    keptHighlights.clear();
}

bool MenuLoopRunning() { return loop.running; }

bool OpenItemRect(HMENU menu, UINT position, RECT* rect) {
    if (!loop.running) {
        return false;
    }
    for (size_t depth = 0; depth < loop.chain.size(); ++depth) {
        if (loop.chain[depth].menu == menu) {
            return ItemRect(depth, position, rect);
        }
    }
    return false;
}

int HighlightedPosition(HMENU menu) {
    if (menu == nullptr) {
        return -1;
    }
    for (const OpenMenu& open : loop.chain) {
        if (loop.running && open.menu == menu) {
            return open.highlight;
        }
    }
    auto kept = keptHighlights.find(menu);
    return kept != keptHighlights.end() ? kept->second : -1;
}

HMENU MenuShownBy(HWND menuWindow) {
    for (const OpenMenu& open : loop.chain) {
        if (open.window == menuWindow) {
            return open.menu;
        }
    }
    return nullptr;
}

void WindowDestroyed(HWND window) {
    if (loop.running && window == loop.owner) {
        loop.ownerGone = true;
    }
}

}  // namespace ui

namespace {
// A step of `kind` at `afterMs` after the one before it; the builders below fill in its arguments.
MenuStep StepOf(Kind kind, DWORD afterMs) {
    MenuStep step;
    step.kind = kind;
    step.afterMs = afterMs;
    return step;
}

// A step of `kind` whose one argument is `field`.
template <class T>
MenuStep StepWith(Kind kind, T MenuStep::*field, T value, DWORD afterMs) {
    MenuStep step = StepOf(kind, afterMs);
    step.*field = std::move(value);
    return step;
}
}  // namespace

MenuStep Hover(int depth, int position, DWORD afterMs) {
    MenuStep step = StepWith(Kind::Hover, &MenuStep::depth, depth, afterMs);
    step.position = position;
    return step;
}

MenuStep HoverText(const char* text, DWORD afterMs) {
    return StepWith(Kind::HoverText, &MenuStep::text, std::string(text != nullptr ? text : ""), afterMs);
}

MenuStep ButtonDown(int vk, DWORD afterMs) { return StepWith(Kind::ButtonDown, &MenuStep::vk, vk, afterMs); }
MenuStep ButtonUp(int vk, DWORD afterMs) { return StepWith(Kind::ButtonUp, &MenuStep::vk, vk, afterMs); }
MenuStep KeyDown(int vk, DWORD afterMs) { return StepWith(Kind::KeyDown, &MenuStep::vk, vk, afterMs); }
MenuStep KeyUp(int vk, DWORD afterMs) { return StepWith(Kind::KeyUp, &MenuStep::vk, vk, afterMs); }

MenuStep Key(int vk, DWORD afterMs) {
    MenuStep step = StepWith(Kind::Key, &MenuStep::vk, vk, afterMs);
    step.holdMs = kKeyHoldMs;
    return step;
}

MenuStep Char(char c, DWORD afterMs) { return StepWith(Kind::Char, &MenuStep::ch, c, afterMs); }
MenuStep ClickOutside(DWORD afterMs) { return StepOf(Kind::ClickOutside, afterMs); }
MenuStep PointerOff(DWORD afterMs) { return StepOf(Kind::PointerOff, afterMs); }
MenuStep Wait(DWORD ms) { return StepOf(Kind::Wait, ms); }

MenuStep PointerOnBorder(int depth, DWORD afterMs) {
    return StepWith(Kind::PointerOnBorder, &MenuStep::depth, depth, afterMs);
}

MenuStep Nudge(int dx, int dy, DWORD afterMs) {
    MenuStep step = StepWith(Kind::Nudge, &MenuStep::dx, dx, afterMs);
    step.dy = dy;
    return step;
}

MenuStep Wheel(int notches, DWORD afterMs) { return StepWith(Kind::Wheel, &MenuStep::notches, notches, afterMs); }

void SetWineMenuKeys(bool wine) { wineMenuKeys = wine; }

const std::vector<ShownMenuWindow>& MenuWindowsShown() { return shownWindows; }

void ScriptMenu(std::vector<MenuStep> steps) { scripts.push_back(std::move(steps)); }

void SetMenuShowDelay(DWORD ms) { showDelayMs = ms; }
DWORD MenuShowDelay() { return showDelayMs; }

const std::vector<Notification>& MenuNotifications() { return notifications; }

const std::vector<TrackCall>& TrackCalls() { return trackCalls; }

bool LastLoopRanOutOfScript() { return ranOutOfScript; }

const std::vector<MSG>& FilteredMessages() { return filteredMessages; }

size_t FilterHookCount() { return filterHooks.size(); }

std::vector<HMENU> OpenMenuChain() {
    std::vector<HMENU> chain;
    for (const OpenMenu& open : loop.chain) {
        chain.push_back(open.menu);
    }
    return chain;
}

}  // namespace standin

using namespace standin;

// The notifications, the answers inside the loop and its ends: the traces in tests/traces/ and the
// conformance family "menu loop" (its cases "TrackPopupMenu with an owner that is gone: ...", "... a
// menu that is gone: ...", "EndMenu inside WM_ENTERIDLE: the loop's notifications in order, ...").
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window, LPCRECT rect) {
    trackCalls.push_back(TrackCall{menu, flags, x, y, reserved, window, rect != nullptr, GetForegroundWindow()});
    if (DWORD error = TrackRefusal(menu, window)) {
        SetLastError(error);
        return FALSE;
    }
    LoopGuard guard;
    StartLoop(flags, x, y, window);
    OpenRoot(menu);
    while (!Stopped()) {
        if (!TakeNext(window)) {
            // Out of script: the user is taken to press Escape in the root.
            ranOutOfScript = true;
            loop.ending = true;
        }
    }
    Finish();
    if (loop.chosen && !(flags & TPM_RETURNCMD) && ui::IsLiveWindow(window, ui::WindowKind::Program)) {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(loop.command, 0), 0);
    }
    if (flags & TPM_RETURNCMD) {
        return loop.chosen ? static_cast<BOOL>(loop.command) : 0;
    }
    return TRUE;
}

// Nonzero also outside a loop, as documented (conformance case "EndMenu outside a menu loop: ...";
// Wine 8 returns FALSE there).
BOOL WINAPI EndMenu(void) {
    if (loop.running) {
        loop.endRequested = true;
    }
    return TRUE;
}

// Conformance case "Inside the loop: a #32768 window, the item's rectangle at the point,
// MenuItemFromPoint"; the traces' `under` columns.
int WINAPI MenuItemFromPoint(HWND, HMENU menu, POINT point) {
    if (!loop.running) {
        return -1;
    }
    for (size_t depth = 0; depth < loop.chain.size(); ++depth) {
        if (loop.chain[depth].menu != menu) {
            continue;
        }
        const std::vector<ui::Item>* items = ItemsAt(depth);
        for (size_t i = 0; items != nullptr && i < items->size(); ++i) {
            RECT rect;
            if (ItemRect(depth, i, &rect) && point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
                point.y < rect.bottom) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    return -1;
}

// Screen coordinates whatever the window (Wine 8 answers relative to a window given, and also for a
// menu that is not shown: conformance cases "GetMenuItemRect ...", known differences).
BOOL WINAPI GetMenuItemRect(HWND, HMENU menu, UINT item, LPRECT rect) {
    if (rect == nullptr) {
        return FALSE;
    }
    return ui::OpenItemRect(menu, item, rect) ? TRUE : FALSE;
}

// The stand-in knows the message filter of the program's own thread only; any other hook type or
// thread fails with ERROR_INVALID_PARAMETER.
HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    if (idHook != WH_MSGFILTER || proc == nullptr || threadId != GetCurrentThreadId()) {
        SetLastError(87);
        return nullptr;
    }
    HHOOK handle = reinterpret_cast<HHOOK>(++lastHookHandle);
    filterHooks.insert(filterHooks.begin(), FilterHook{handle, proc});
    return handle;
}

// Calls the hook installed before `hook`; 0 when there is none.
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    for (size_t i = 0; i < filterHooks.size(); ++i) {
        if (filterHooks[i].handle == hook) {
            return i + 1 < filterHooks.size() ? filterHooks[i + 1].proc(code, wParam, lParam) : 0;
        }
    }
    return 0;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
    for (size_t i = 0; i < filterHooks.size(); ++i) {
        if (filterHooks[i].handle == hook) {
            filterHooks.erase(filterHooks.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    SetLastError(1404);  // ERROR_INVALID_HOOK_HANDLE
    return FALSE;
}

// The program runs on one thread; the stand-in's other threads never call this.
DWORD WINAPI GetCurrentThreadId(void) { return 0x20; }
