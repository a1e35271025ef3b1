// What the stand-in's UI families share among themselves (not part of the control interface).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin_ui.h"
#include "system_internal.h"

namespace standin {
namespace ui {

// Error codes set by the UI families.
using detail::kErrorInvalidWindowHandle;  // also set by the system families
constexpr DWORD kErrorInvalidMenuHandle = 1401;
constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kErrorMenuItemNotFound = 1456;
constexpr DWORD kErrorPopupAlreadyActive = 1446;

// ---- Clock (clock_input.cpp) ----
// The clock runs on 64 bits inside; the API sees its low 32 bits, so GetTickCount wraps as the
// real one does after 49.7 days.
uint64_t Now64();
void AdvanceTo(uint64_t time);  // never moves backwards
uint64_t ToTimeline(DWORD at);  // a 32-bit time, taken as the one nearest to now
void ResetClockInput();
void ResetScreen();
int MenuItemHeight();
int ScreenWidth();
int ScreenHeight();

// ---- Windows (windows.cpp) ----
void ResetWindows();
enum class WindowKind { Program, Native, External, MenuWindow };
bool IsLiveWindow(HWND window, WindowKind kind);
// Calls the window procedure (program windows) or the handler (native windows); 0 for others.
LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND CreateMenuWindow();  // a "#32768" window in front of every other window
void DestroyMenuWindow(HWND window);
// Posted messages for program windows wait in the thread's queue until a modal loop takes them.
struct QueuedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
bool TakeThreadMessage(QueuedMessage* out);
// The earliest timer of `window` or of the thread (SetTimer without a window) that is due at or
// before `limit`; false when there is none.
bool NextDueTimer(HWND window, uint64_t limit, UINT_PTR* id, uint64_t* due);
// Delivers a due timer: WM_TIMER to the window (or its TIMERPROC; a thread timer's TIMERPROC) and
// restarts its period.
void FireTimer(HWND window, UINT_PTR id);

// ---- Menus (menus.cpp) ----
void ResetMenus();
struct Item {
    std::string text;
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBREAK, MF_MENUBARBREAK
    UINT_PTR id = 0;
    HMENU subMenu = nullptr;
};
// The items of a live menu, or null for an invalid handle.
std::vector<Item>* MenuItemsOf(HMENU menu);

// ---- Menu loop (menu_loop.cpp) ----
void ResetMenuLoop();
bool MenuLoopRunning();
// Whether `menu` is open in the running loop; its position in the chain (0 = root) and item rectangle.
bool OpenItemRect(HMENU menu, UINT position, RECT* rect);
// The position of the highlighted item of `menu` while it is open in the running loop, or -1.
int HighlightedPosition(HMENU menu);
// Called by DestroyWindow: a destroyed owner ends the loop after the current notification.
void WindowDestroyed(HWND window);
// The menu a popup-menu window of the running loop shows (its answer to MN_GETHMENU), or null.
HMENU MenuShownBy(HWND menuWindow);

}  // namespace ui
}  // namespace standin
