// The stand-in's user-interface families: the virtual clock, the key and button timeline, the
// screen and cursor, windows and timers, popup menus and TrackPopupMenu's modal menu loop. Tests
// set the machine up and read back what the program did through the functions below; the program
// itself only calls the Win32 functions of system_api.h.
//
// Everything is deterministic: time only moves through Sleep, AdvanceClock and the scripted steps of
// the menu loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "system_api.h"

namespace standin {

// Clears every UI family: clock back to 0, no keys down, default screen, no windows, classes, timers,
// menus, scripts or logs.
void ResetUi();

// ---- Clock -------------------------------------------------------------------------------------
// GetTickCount() == Now(). Sleep(ms) advances the clock by ms; Sleep(0) advances it by 1 ms (one time
// slice) so that polling loops terminate. Every Sleep call is logged with its argument. The clock
// runs on 64 bits inside and wraps its 32-bit view like the real tick count; times handed in as
// DWORD (PressKey, ...) are taken as the ones nearest to now. After 2,000,000 Sleep calls since the
// reset, Sleep throws std::runtime_error (and says why on stderr): the program is then waiting for
// something that never comes, such as a key held with no release scheduled.
DWORD Now();
void AdvanceClock(DWORD ms);
const std::vector<DWORD>& SleepLog();

// ---- Keys and mouse buttons ---------------------------------------------------------------------
// A timeline against the virtual clock, per virtual-key code (VK_LBUTTON / VK_RBUTTON for the
// buttons). GetAsyncKeyState(vk) returns 0x8000 when the key is down at Now(), plus bit 0 when it
// went down since the previous GetAsyncKeyState query of that key (at or before Now()).
void PressKey(int vk, DWORD at);    // down from virtual time `at`
void ReleaseKey(int vk, DWORD at);  // up from `at`
void HoldKey(int vk, DWORD from, DWORD until);
bool IsKeyDown(int vk);  // at Now()

// ---- Screen and cursor --------------------------------------------------------------------------
void SetScreenSize(int width, int height);  // default 1024 x 768 (SM_CXSCREEN, SM_CYSCREEN)
// The virtual screen, the rectangle around all monitors (SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN,
// SM_CXVIRTUALSCREEN, SM_CYVIRTUALSCREEN). Default: the primary screen, (0, 0) and its size,
// following SetScreenSize. A monitor left of or above the primary one gives a negative origin.
// A width and height of 0 are what systems without these metrics report.
void SetVirtualScreen(int left, int top, int width, int height);
void SetMenuCheckHeight(int pixels);   // SM_CYMENUCHECK, default 13
void SetMenuItemHeight(int pixels);    // height GetMenuItemRect reports for an item of an open menu
                                       // (not a separator), default 19
POINT CursorPos();                     // set by SetCursorPos (and SetCursorPosition)
void SetCursorPosition(int x, int y);  // default (0, 0)

// ---- Windows of other programs ------------------------------------------------------------------
// A window of another process (an Explorer window, the companion window, ...). It is found by
// FindWindowA with its class, becomes visible (IsWindowVisible) `visibleAfterMs` after Now(), and
// becomes the foreground window at once when `toFront`. Its messages are only recorded (PostedMessages).
HWND StartExternalWindow(const char* className, bool toFront, DWORD visibleAfterMs);
void SetForeground(HWND window);  // what GetForegroundWindow() returns (may be null)
// `window` becomes the foreground window `afterMs` from Now(), as a started program's window comes
// to the front a while after the start (replaces an earlier such change that is still pending).
void SetForegroundLater(HWND window, DWORD afterMs);
void CloseExternalWindow(HWND window);  // the other program closes it: IsWindow fails from now on

// Windows whose messages a stand-in family handles itself (dialogs and their controls). SendMessageA
// calls the handler at once; PostMessageA queues until DeliverPostedMessages. DestroyWindow works
// on them as on any window (the handler receives WM_DESTROY and WM_NCDESTROY). The window is visible
// from its creation and stands in front of the other windows.
using NativeHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
HWND CreateNativeWindow(const char* className, NativeHandler handler);
void DeliverPostedMessages(HWND window);  // hands queued posted messages for `window` to its handler, in order

// `accepted` is false when PostMessageA failed (the window did not exist); such calls are listed too.
struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD at;
    bool accepted;
};
const std::vector<PostedMessage>& PostedMessages();  // every PostMessageA, in order
const std::vector<UINT>& Beeps();                    // every MessageBeep type, in order
const std::vector<HWND>& Invalidations();            // every InvalidateRect window, in order

// Program windows: CreateWindowExA with a class the program registered (by RegisterClassA) calls the
// window procedure with WM_NCCREATE and WM_CREATE (lParam a CREATESTRUCT-shaped record), DestroyWindow
// with WM_DESTROY and WM_NCDESTROY, and kills the window's timers. WS_VISIBLE makes the window
// visible. Messages posted to a program window wait in the thread's queue, which only the menu loop
// takes from (the stand-in has no other message loop). DestroyWindow fails for windows of other
// programs and for popup-menu windows (ERROR_ACCESS_DENIED); close an external window with
// CloseExternalWindow. SetTimer clamps the elapse to 10..0x7FFFFFFF ms as the real one does; a
// thread timer (no window) fires only inside the menu loop. Handles of destroyed windows are never
// reused.
int LiveWindowCount();  // program and native windows created and not destroyed
// Timers of a window: the elapse of the timer, or 0 when there is none.
UINT TimerElapse(HWND window, UINT_PTR id);

// ---- Menus, read back as plain data ------------------------------------------------------------
// flags: the item's MF_ flags as last set (MF_STRING/MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED,
// MF_CHECKED, MF_MENUBREAK, MF_MENUBARBREAK); id: the command id as last set (0 for an item appended
// with MF_POPUP); subMenu: the popup's menu or null.
//
// Menu handles are never reused, so a destroyed menu's handle stays invalid and every call with it
// fails as documented (FALSE, -1 or 0). MF_BYCOMMAND looks through the items in order and into each
// sub-menu on the way; an item that opens a sub-menu is found by position only. ModifyMenuA without
// MF_POPUP keeps the sub-menu of an item that has one; with MF_POPUP and another sub-menu it
// destroys the old one. DestroyMenu destroys the sub-menus attached to the items, recursively;
// RemoveMenu does not. Bitmap and owner-drawn items are not supported (the calls fail).
struct MenuItemView {
    std::string text;
    UINT flags;
    UINT_PTR id;
    HMENU subMenu;
    bool checked;
};
std::vector<MenuItemView> MenuItems(HMENU menu);  // empty for an invalid handle
// One line per item: the text in quotes (or ---- for a separator), then " id=0x...." or " sub=N"
// (N the menu's number, below), then the flags that are set: " grayed", " disabled", " checked",
// " break", " barbreak". Each line ends in \n. "(invalid menu)\n" for an invalid handle.
std::string DescribeMenu(HMENU menu);
int MenuNumber(HMENU menu);  // 1 for the first menu created since the reset, 2 for the next...
int LiveMenuCount();         // menus created and not destroyed
// GetMenuStringA cuts a text that does not fit as Wine 8 does: it fills all maxCount bytes, writes
// no terminator and returns maxCount - 1 (Windows documents a terminator; that is the default).
void CutMenuTextsLikeWine(bool on);
bool IsMenuAlive(HMENU menu);
// The length in bytes of the longest text any item was given (AppendMenuA, InsertMenuA, ModifyMenuA)
// since the reset, also of items and menus destroyed since.
size_t LongestMenuText();

// ---- The modal menu loop of TrackPopupMenu --------------------------------------------------------
// TrackPopupMenu runs a modal loop driven by a script of user steps. How it behaves (modelled on
// the Wine traces in the shared platform notes, and on probes of Wine 8 made the same way):
//
// Time. Step i happens `afterMs` after step i-1, the first `afterMs` after TrackPopupMenu was called:
// the times are fixed when the loop starts, whatever the owner's handlers do. The key and button
// steps (and ClickOutside's left button) enter the key timeline at those times right then, so
// GetAsyncKeyState follows them also inside a handler that sleeps, and after the loop. The loop moves
// the clock to the time of each step; when a handler slept past it, the step comes right after the
// handler returns. A timer of the owner that falls due before the next step is delivered first, as
// WM_TIMER at its due time (one message however often it fell due; its period restarts then).
//
// Notifications, sent to the owner's window procedure: WM_ENTERMENULOOP (TRUE), WM_INITMENU and
// WM_INITMENUPOPUP (lParam 0) for the root; WM_ENTERIDLE (MSGF_MENU, the owner) once the root is up
// and after every input step (Hover, HoverText, buttons, key downs and ups, Char, posted keyboard
// messages), after each WM_TIMER and after a sub-menu opened by the show delay, but only when no
// further step is due by then: a step whose time an owner's handler slept past comes at once,
// without an idle notification in between, so that a short click can fall between two of them (as
// under Wine 8 and Windows: the loop is idle only with an empty queue). Wait steps send nothing. At the end
// WM_UNINITMENUPOPUP for each open menu, innermost first, WM_MENUSELECT (0, 0xFFFF; no menu), WM_EXITMENULOOP (TRUE).
//
// Menu windows. Each open menu has a window of class "#32768" (FindWindowA / FindWindowExA find
// them front-most, that is deepest, first); a sub-menu's window appears once its WM_INITMENUPOPUP
// has returned. GetMenuItemRect succeeds for the items of open menus only: every item row is
// SetMenuItemHeight high, a separator 9 pixels as under Wine 8 (the trace
// sub-menu-opens-left-at-the-screen-edge in tests/traces/wine-menu-gestures-more.md), each 160
// pixels wide; MF_MENUBREAK / MF_MENUBARBREAK start a new column, the root is placed at the point
// by the TPM_ alignment flags, a sub-menu beside its parent item's column (so over the parent's
// later columns, as under Wine 8), all on the screen.
//
// Mouse. Hover moves the cursor onto the middle of the item. Hover on the item already highlighted
// in its menu changes nothing (also when it is the owner of open sub-menus, or was highlighted with
// the keys): no WM_MENUSELECT, and the item highlighted in its open sub-menu stays highlighted, as
// under Wine 8 (traced; Windows documents nothing about it). Hover on another item closes the menus
// below its menu, sends WM_MENUSELECT (low word the id, or the position for an item with a
// sub-menu; high word its MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP flags and MF_HILITE; lParam
// the menu; a separator is reported with MF_SEPARATOR | MF_DISABLED | MF_GRAYED and no MF_HILITE)
// and, for an item with a sub-menu that is neither grayed nor disabled, opens it (WM_INITMENUPOPUP,
// wParam the sub-menu, lParam the item's position) once the pointer has rested on it for the show
// delay: 400 ms by default, Windows' SPI_GETMENUSHOWDELAY default; SetMenuShowDelay(0) opens it at
// once, before the idle notification, as Wine 8 does whatever the setting says (traced). Any other
// highlight or key (but Shift and Ctrl) before then keeps it shut; a button press on the item opens
// it at once. A Hover or HoverText that names no item of the open menus throws std::logic_error out
// of TrackPopupMenu (a script error). A button release on an enabled command item under the mouse
// (the last hovered) chooses it (the right button only with TPM_RIGHTBUTTON); buttons on any other
// item do nothing but WM_ENTERIDLE. ClickOutside ends the loop at once.
//
// Pointer moves that are due together (an owner's handler slept past them) come as one: only the
// last of them is applied, as the system keeps no queue of mouse moves (traced under Wine 8).
//
// Asking the menus. While the loop runs, GetMenuState reports MF_HILITE for the highlighted item
// of every open menu (a parent's item keeps it while its sub-menu is open), MenuItemFromPoint the
// item of an open menu under a point, GetMenuItemRect its rectangle. A menu that closes loses its
// highlight; after the loop the root's item highlighted last keeps MF_HILITE, as Wine 8 leaves it
// (the traces' `after` lines), until a loop opens the root again; Windows documents nothing.
//
// Keys act in the deepest open menu. Escape closes it, or ends the loop in the root; Left closes
// it (not the root); Right, Enter and Space on an item with a sub-menu open it and highlight its
// first item; Enter and Space on any other item, or with nothing highlighted, end the loop (an
// enabled command item is chosen); Alt (VK_MENU) ends the loop; Up and Down move the highlight,
// skipping separators and wrapping (Up from nothing goes to the last item); Home and End go to the
// first and last item; F1 sends WM_HELP once (Wine sends it twice), lParam a HELPINFO-shaped record;
// Tab and Backspace send WM_MENUCHAR (Windows does; Wine sends nothing: see SetWineMenuKeys).
// Other keys only change the key state. Char(c) is one typed character: an item whose mnemonic
// ('&' before it) is c acts as if Enter were pressed on it (several such items: see
// SetWineMenuKeys); without one WM_MENUCHAR (low word c, high word MF_POPUP; lParam the menu) is sent, and its result
// is obeyed: high word MNC_CLOSE ends the loop, MNC_EXECUTE acts on the item at the low word, MNC_SELECT highlights it,
// anything else (MNC_IGNORE, 4, ...) drops the character.
//
// Messages posted to the owner (or the thread) while the loop runs are taken before the next step:
// WM_KEYDOWN / WM_CHAR act as the key or character (a posted VK_ESCAPE closes the innermost
// sub-menu, in the root it ends the loop), WM_KEYUP only gives WM_ENTERIDLE, other messages to a
// program window go to its procedure.
//
// The end. The loop ends at the steps above, when the script runs out (then as Escape in the root),
// at EndMenu (the closing notifications follow once the current one returns), and when the owner is
// destroyed inside a notification: then, as under Wine 8, EndMenu called or not, only once the next
// message comes (a message posted, a timer of the thread, the next input step; see
// MenuNotifications); with nothing to come TrackPopupMenu throws std::logic_error, since the real
// one would never return. A chosen
// command is posted to the owner as WM_COMMAND, or returned with TPM_RETURNCMD (which returns 0
// when nothing was chosen); otherwise TrackPopupMenu returns TRUE. It fails (FALSE) for an invalid
// menu or owner and while another loop runs. TPM_NONOTIFY is not supported.
struct MenuStep {
    enum class Kind {
        Hover,
        HoverText,
        ButtonDown,
        ButtonUp,
        KeyDown,
        KeyUp,
        Key,
        Char,
        ClickOutside,
        Wait,
        PointerOff,
        PointerOnBorder,
        Nudge,
        Wheel,
    };
    Kind kind = Kind::Wait;
    DWORD afterMs = 0;
    int depth = 0;       // Hover: 0 = the root, 1 = its open sub-menu, ...
    int position = 0;    // Hover: the item's position in that menu
    std::string text;    // HoverText
    int vk = 0;          // buttons and keys
    DWORD holdMs = 0;    // Key: how long the key stays down
    char ch = 0;         // Char
    int dx = 0, dy = 0;  // Nudge: pixels the pointer moves by
    int notches = 0;     // Wheel
};
MenuStep Hover(int depth, int position, DWORD afterMs = 100);  // depth 0 = the root, 1 = its open sub-menu...
MenuStep HoverText(const char* text,
                   DWORD afterMs = 100);           // first item with this text in the open chain, deepest first
MenuStep ButtonDown(int vk, DWORD afterMs = 100);  // VK_LBUTTON or VK_RBUTTON
MenuStep ButtonUp(int vk, DWORD afterMs = 100);
MenuStep KeyDown(int vk, DWORD afterMs = 100);
MenuStep KeyUp(int vk, DWORD afterMs = 100);
MenuStep Key(int vk, DWORD afterMs = 100);  // down, then up 50 ms later
MenuStep Char(char c, DWORD afterMs = 100);
MenuStep ClickOutside(DWORD afterMs = 100);
MenuStep Wait(DWORD ms);
// The pointer leaves every menu window: only the idle notification, every highlight stays (traced
// under Wine 8: click-outside and pointer-off-the-menus-and-back in
// tests/traces/wine-menu-gestures-more.md). The pointer moves onto the border of the open menu at
// `depth`, where no item is: the loop deselects the highlighted item of the deepest open menu, as
// Wine 8 does (the trace pointer-off-the-menus-then-a-border-then-enter): when
// that menu is a sub-menu, WM_MENUSELECT then names the item that owns it, found by its sub-menu
// handle, so the first item of the parent that opens it (position 0 when all folders share one
// sub-menu), with MF_MOUSESELECT (and MF_HILITE when that item is the highlighted one); the
// highlight of the item that really owns it stays. In the root nothing is sent (not traced). A
// button pressed off every menu ends the loop at the press (Wine never sees the release); on a
// border it does nothing. Windows documents neither; the stand-in follows Wine.
MenuStep PointerOff(DWORD afterMs = 100);
MenuStep PointerOnBorder(int depth, DWORD afterMs = 100);
// The pointer moves by (dx, dy) pixels and stays on the item it is on: only an idle notification
// (a script error when it would leave the item).
MenuStep Nudge(int dx, int dy, DWORD afterMs = 100);
// The mouse wheel turns by `notches`: Wine 8 sends one idle notification per notch and nothing
// else, nothing scrolls (the traces the-wheel and tab-backspace-and-the-wheel); Windows scrolls a
// menu that has scroll arrows, which the stand-in's menus never have.
MenuStep Wheel(int notches, DWORD afterMs = 100);
// How the loop treats Tab, Backspace and a letter that is the mnemonic of several items. Windows
// (the default): Tab and Backspace send WM_MENUCHAR, as any character that matches no mnemonic;
// a shared mnemonic moves the highlight to the next item that has it (WM_MENUCHAR's documentation
// covers only characters that match no mnemonic; the cycling is how Win32 menus are known to take
// a shared access key, not documented). Wine 8: Tab and Backspace send nothing, the key is only
// seen held by GetAsyncKeyState (the traces tab-and-backspace and tab-backspace-and-the-wheel); a
// shared mnemonic highlights the first item that has it and ends the loop, choosing nothing
// (traced). Enter and Space: Windows acts on the key whatever modifier is held; Wine acts on the
// character typed and drops those below 32, so Ctrl+Enter (0x0A) does nothing (the trace
// ctrl-enter-on-a-file).
void SetWineMenuKeys(bool wine);
// The popup-menu windows the loops have shown since the reset, with the menu each showed (each
// answers MN_GETHMENU with it while it is open), in the order they opened.
struct ShownMenuWindow {
    HMENU menu;
    HWND window;
};
const std::vector<ShownMenuWindow>& MenuWindowsShown();
// Consumed by the next TrackPopupMenu (each call takes the next script, in the order given).
void ScriptMenu(std::vector<MenuStep> steps);
// How long the pointer rests on an item before its sub-menu opens; reset to 400 (Windows' default).
void SetMenuShowDelay(DWORD ms);
DWORD MenuShowDelay();

// Every TrackPopupMenu call since the reset, with the menu, flags and point it was given, its
// reserved argument, the owner, whether a rectangle was given, and the foreground window when it
// was made.
struct TrackCall {
    HMENU menu;
    UINT flags;
    int x, y, reserved;
    HWND owner;
    bool rectangle;
    HWND foreground;
};
const std::vector<TrackCall>& TrackCalls();

// What the loop sent, for tests: one entry per notification, in order (also WM_TIMER, and the
// messages posted to the owner that the loop dispatched). When the owner was destroyed inside a
// notification, the loop ends after that notification returns; the closing notifications
// (WM_UNINITMENUPOPUP..., WM_MENUSELECT 0xFFFF, WM_EXITMENULOOP) are then still listed, with
// `delivered` false, and reach no procedure.
struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD at;
    bool delivered;
};
const std::vector<Notification>& MenuNotifications();
// The loop ended because the script was exhausted (it then ends like Escape at the root).
bool LastLoopRanOutOfScript();
// Every input message the loops passed through the thread's message filter since the reset (with
// a hook or without), in order: the message, its point (the cursor once the moves before it were
// applied) and its own time (its step's, also when a handler slept past it). Both loops call the
// filter with MSGF_MENU before they handle the message; a hook's nonzero answer keeps the message
// from the loop. FilterHookCount: the WH_MSGFILTER hooks installed now.
const std::vector<MSG>& FilteredMessages();
size_t FilterHookCount();
// The menus open in the running loop, root first (empty outside the loop).
std::vector<HMENU> OpenMenuChain();

}  // namespace standin
