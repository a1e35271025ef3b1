// The stand-in's windows: classes, the program's own windows with their procedures and timers,
// windows of other programs, windows whose messages a stand-in family handles itself (dialogs), the
// system's popup-menu windows, posting and sending, the foreground window, window lookup, redraw
// requests and message beeps.
#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ui_internal.h"

namespace standin {
namespace {

using ui::WindowKind;

constexpr DWORD kWsVisible = 0x10000000;
constexpr UINT kWmNcCreate = 0x0081;
constexpr UINT kTimerMinimum = 0x0000000A;
constexpr UINT kTimerMaximum = 0x7FFFFFFF;
constexpr char kMenuWindowClass[] = "#32768";

// The layout of the creation record handed with WM_NCCREATE and WM_CREATE.
struct CreateRecord {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct Timer {
    UINT elapse;
    uint64_t due;
    TIMERPROC proc;
};

struct Window {
    WindowKind kind = WindowKind::Program;
    std::string className;
    std::string title;
    WNDPROC procedure = nullptr;
    NativeHandler handler;
    bool alive = true;
    bool destroying = false;
    bool visible = false;
    uint64_t visibleAt = 0;  // external windows: visible from this time on
    std::map<UINT_PTR, Timer> timers;
    std::deque<PostedMessage> nativeQueue;
};

Window MakeWindow(WindowKind kind, std::string className, std::string title) {
    Window window;
    window.kind = kind;
    window.className = std::move(className);
    window.title = std::move(title);
    return window;
}

struct WindowClass {
    std::string name;
    WNDPROC procedure;
};

uintptr_t nextWindowHandle = 0x10010;
std::map<uintptr_t, Window> windows;
std::vector<HWND> zOrder;  // front-most first: popup-menu windows, then the others newest first
std::vector<WindowClass> classes;
std::deque<ui::QueuedMessage> threadQueue;
std::map<UINT_PTR, Timer> threadTimers;
// Thread timers get ids of their own, apart from the small ids the program gives its window's
// timers, so that one id names one timer in the menu loop (assumption: Windows' thread timer ids
// are its own choice too).
constexpr UINT_PTR kFirstThreadTimer = 0x7F01;
UINT_PTR nextThreadTimer = kFirstThreadTimer;
HWND foreground = nullptr;
HWND laterForeground = nullptr;  // comes to the front at laterForegroundAt
uint64_t laterForegroundAt = 0;
std::vector<PostedMessage> posted;
std::vector<UINT> beeps;
std::vector<HWND> invalidations;

bool SameText(const std::string& a, const char* b) {
    size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == 0) {
            return false;
        }
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return b[n] == 0;
}

Window* Find(HWND handle) {
    auto found = windows.find(reinterpret_cast<uintptr_t>(handle));
    if (found == windows.end() || !found->second.alive) {
        return nullptr;
    }
    return &found->second;
}

// Popup-menu windows stand in front of all others; a window that comes to the front stands right
// behind them, any other new window behind the window in front.
HWND NewWindow(Window window, bool inFront) {
    HWND handle = reinterpret_cast<HWND>(nextWindowHandle);
    nextWindowHandle += 0x10;
    bool menuWindow = window.kind == WindowKind::MenuWindow;
    windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(window));
    auto place = zOrder.begin();
    if (!menuWindow) {
        while (place != zOrder.end() && Find(*place)->kind == WindowKind::MenuWindow) {
            ++place;
        }
        if (!inFront && place != zOrder.end()) {
            ++place;
        }
    }
    zOrder.insert(place, handle);
    return handle;
}

void Forget(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return;
    }
    window->alive = false;
    window->timers.clear();
    window->nativeQueue.clear();
    zOrder.erase(std::remove(zOrder.begin(), zOrder.end(), handle), zOrder.end());
    threadQueue.erase(std::remove_if(threadQueue.begin(), threadQueue.end(),
                                     [&](const ui::QueuedMessage& m) { return m.window == handle; }),
                      threadQueue.end());
    if (foreground == handle) {
        foreground = nullptr;
    }
}

bool Matches(const Window& window, LPCSTR className, LPCSTR windowName) {
    // Class atoms are not looked up: the launcher finds windows by class name.
    if (className != nullptr && reinterpret_cast<uintptr_t>(className) < 0x10000) {
        return false;
    }
    if (className != nullptr && !SameText(window.className, className)) {
        return false;
    }
    if (windowName != nullptr && !SameText(window.title, windowName)) {
        return false;
    }
    return true;
}

}  // namespace

namespace ui {

void ResetWindows() {
    nextWindowHandle = 0x10010;
    windows.clear();
    zOrder.clear();
    classes.clear();
    threadQueue.clear();
    threadTimers.clear();
    nextThreadTimer = kFirstThreadTimer;
    foreground = nullptr;
    laterForeground = nullptr;
    laterForegroundAt = 0;
    posted.clear();
    beeps.clear();
    invalidations.clear();
}

bool IsLiveWindow(HWND handle, WindowKind kind) {
    Window* window = Find(handle);
    return window != nullptr && window->kind == kind;
}

LRESULT CallWindow(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    if (window->kind == WindowKind::Program) {
        return window->procedure(handle, message, wParam, lParam);
    }
    if (window->kind == WindowKind::Native) {
        NativeHandler handler = window->handler;  // the handler may destroy its own window
        return handler ? handler(handle, message, wParam, lParam) : 0;
    }
    if (window->kind == WindowKind::MenuWindow && message == MN_GETHMENU) {
        return reinterpret_cast<LRESULT>(MenuShownBy(handle));
    }
    return 0;
}

HWND CreateMenuWindow() {
    Window window = MakeWindow(WindowKind::MenuWindow, kMenuWindowClass, "");
    window.visible = true;
    return NewWindow(std::move(window), true);
}

void DestroyMenuWindow(HWND handle) {
    if (IsLiveWindow(handle, WindowKind::MenuWindow)) {
        Forget(handle);
    }
}

bool TakeThreadMessage(QueuedMessage* out) {
    if (threadQueue.empty()) {
        return false;
    }
    *out = threadQueue.front();
    threadQueue.pop_front();
    return true;
}

bool NextDueTimer(HWND handle, uint64_t limit, UINT_PTR* id, uint64_t* due) {
    bool found = false;
    auto look = [&](const std::map<UINT_PTR, Timer>& timers) {
        for (const auto& [timerId, timer] : timers) {
            if (timer.due <= limit && (!found || timer.due < *due)) {
                found = true;
                *id = timerId;
                *due = timer.due;
            }
        }
    };
    if (Window* window = Find(handle)) {
        look(window->timers);
    }
    look(threadTimers);
    return found;
}

void FireTimer(HWND handle, UINT_PTR id) {
    Window* window = Find(handle);
    std::map<UINT_PTR, Timer>* timers = window != nullptr && window->timers.count(id) != 0 ? &window->timers
                                                                                           : &threadTimers;
    auto timer = timers->find(id);
    if (timer == timers->end()) {
        return;
    }
    if (timers == &threadTimers) {
        handle = nullptr;
    }
    // The next period counts from now: a timer that fell due several times while the thread was
    // busy delivers one WM_TIMER, as the real one does.
    timer->second.due = Now64() + timer->second.elapse;
    TIMERPROC proc = timer->second.proc;
    if (proc != nullptr) {
        proc(handle, WM_TIMER, id, static_cast<DWORD>(Now64()));
    } else {
        CallWindow(handle, WM_TIMER, id, 0);
    }
}

}  // namespace ui

HWND StartExternalWindow(const char* className, bool toFront, DWORD visibleAfterMs) {
    Window window = MakeWindow(WindowKind::External, className != nullptr ? className : "", "");
    window.visibleAt = ui::Now64() + visibleAfterMs;
    HWND handle = NewWindow(std::move(window), toFront);
    if (toFront) {
        foreground = handle;
    }
    return handle;
}

void CloseExternalWindow(HWND window) {
    if (ui::IsLiveWindow(window, WindowKind::External)) {
        Forget(window);
    }
}

void SetForeground(HWND window) {
    foreground = window;
    laterForeground = nullptr;
}

void SetForegroundLater(HWND window, DWORD afterMs) {
    laterForeground = window;
    laterForegroundAt = ui::Now64() + afterMs;
}

HWND CreateNativeWindow(const char* className, NativeHandler handler) {
    Window window = MakeWindow(WindowKind::Native, className != nullptr ? className : "", "");
    window.handler = std::move(handler);
    window.visible = true;
    return NewWindow(std::move(window), true);
}

void DeliverPostedMessages(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr || window->kind != WindowKind::Native) {
        return;
    }
    while (true) {
        window = Find(handle);  // a handler may destroy the window
        if (window == nullptr || window->nativeQueue.empty()) {
            return;
        }
        PostedMessage message = window->nativeQueue.front();
        window->nativeQueue.pop_front();
        ui::CallWindow(handle, message.message, message.wParam, message.lParam);
    }
}

const std::vector<PostedMessage>& PostedMessages() { return posted; }
const std::vector<UINT>& Beeps() { return beeps; }
const std::vector<HWND>& Invalidations() { return invalidations; }

int LiveWindowCount() {
    int count = 0;
    for (const auto& [handle, window] : windows) {
        if (window.alive && (window.kind == WindowKind::Program || window.kind == WindowKind::Native)) {
            ++count;
        }
    }
    return count;
}

UINT TimerElapse(HWND handle, UINT_PTR id) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    auto timer = window->timers.find(id);
    return timer == window->timers.end() ? 0 : timer->second.elapse;
}

}  // namespace standin

using namespace standin;

// A second class of the same name, compared without case, fails with ERROR_CLASS_ALREADY_EXISTS
// (conformance case "RegisterClassA: once per class name, again fails with ERROR_CLASS_ALREADY_EXISTS").
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == 0 ||
        windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const auto& known : classes) {
        if (SameText(known.name, windowClass->lpszClassName)) {
            SetLastError(ui::kErrorClassAlreadyExists);
            return 0;
        }
    }
    classes.push_back(WindowClass{windowClass->lpszClassName, windowClass->lpfnWndProc});
    return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

// WM_NCCREATE, then WM_CREATE; hidden without WS_VISIBLE; an unknown class fails with
// ERROR_CANNOT_FIND_WND_CLASS as Windows documents it (Wine 8 sets 1411) (conformance cases
// "CreateWindowExA: ...").
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const WindowClass* found = nullptr;
    if (className != nullptr) {
        for (const auto& known : classes) {
            // A class atom in the low word stands for the class registered with it.
            bool byAtom = reinterpret_cast<uintptr_t>(className) < 0x10000 &&
                          reinterpret_cast<uintptr_t>(className) == 0xC000 + uintptr_t(&known - classes.data());
            if (byAtom || (reinterpret_cast<uintptr_t>(className) >= 0x10000 && SameText(known.name, className))) {
                found = &known;
                break;
            }
        }
    }
    if (found == nullptr) {
        SetLastError(ui::kErrorCannotFindClass);
        return nullptr;
    }
    Window window = MakeWindow(WindowKind::Program, found->name, windowName != nullptr ? windowName : "");
    window.procedure = found->procedure;
    window.visible = (style & kWsVisible) != 0;
    HWND handle = NewWindow(std::move(window), false);

    CreateRecord record{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                        windowName, className, exStyle};
    LPARAM recordParam = reinterpret_cast<LPARAM>(&record);
    if (ui::CallWindow(handle, kWmNcCreate, 0, recordParam) == 0 || Find(handle) == nullptr) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (ui::CallWindow(handle, WM_CREATE, 0, recordParam) == -1 || Find(handle) == nullptr) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

// WM_DESTROY, then WM_NCDESTROY; a handle that names nothing fails with
// ERROR_INVALID_WINDOW_HANDLE (Wine 8: ERROR_ACCESS_DENIED) (conformance case "DestroyWindow: WM_DESTROY
// then WM_NCDESTROY; afterwards the handle names nothing").
BOOL WINAPI DestroyWindow(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ui::kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (window->kind == ui::WindowKind::External || window->kind == ui::WindowKind::MenuWindow) {
        // Windows of another thread cannot be destroyed.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    window->timers.clear();
    ui::CallWindow(handle, WM_DESTROY, 0, 0);
    ui::CallWindow(handle, WM_NCDESTROY, 0, 0);
    Forget(handle);
    ui::WindowDestroyed(handle);
    return TRUE;
}

// Conformance cases "DestroyWindow: ..." and "CreateWindowExA: WS_VISIBLE makes the window visible".
BOOL WINAPI IsWindow(HWND handle) { return Find(handle) != nullptr ? TRUE : FALSE; }

BOOL WINAPI IsWindowVisible(HWND handle) {
    Window* window = Find(handle);
    if (window == nullptr) {
        return FALSE;
    }
    if (window->kind == ui::WindowKind::External) {
        return ui::Now64() >= window->visibleAt ? TRUE : FALSE;
    }
    return window->visible ? TRUE : FALSE;
}

// Documentation, "DefWindowProcA function" and "WM_NCCREATE message": TRUE for WM_NCCREATE lets
// the creation go on; WM_CLOSE destroys the window; 0 for the rest is an assumption that holds for
// the messages the launcher passes on.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case kWmNcCreate:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;  // WM_MENUCHAR: 0 is MNC_IGNORE
    }
}

// Documentation, "SetTimer function" (USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM); a window that is
// gone fails with ERROR_INVALID_WINDOW_HANDLE (Wine 8: ERROR_INVALID_HANDLE) (conformance cases
// "SetTimer on the tool window returns the timer's id; ..." and "SetTimer and KillTimer on a window
// that is gone: ...").
UINT_PTR WINAPI SetTimer(HWND handle, UINT_PTR idEvent, UINT elapse, TIMERPROC timerProc) {
    elapse = std::clamp(elapse, kTimerMinimum, kTimerMaximum);
    if (handle == nullptr) {
        // A thread timer gets a fresh id. The stand-in has no message loop outside the menu loop;
        // that one delivers thread timers with the owner's (conformance family "menu loop": its
        // thread timers fire inside the loop under Wine).
        UINT_PTR id = nextThreadTimer++;
        threadTimers[id] = Timer{elapse, ui::Now64() + elapse, timerProc};
        return id;
    }
    Window* window = Find(handle);
    if (window == nullptr || window->kind != ui::WindowKind::Program) {
        SetLastError(ui::kErrorInvalidWindowHandle);
        return 0;
    }
    window->timers[idEvent] = Timer{elapse, ui::Now64() + elapse, timerProc};
    return idEvent != 0 ? idEvent : 1;
}

// Conformance cases "SetTimer on the tool window ...", "KillTimer: the timers of a destroyed window
// are gone with it".
BOOL WINAPI KillTimer(HWND handle, UINT_PTR idEvent) {
    if (handle == nullptr) {
        return threadTimers.erase(idEvent) != 0 ? TRUE : FALSE;
    }
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ui::kErrorInvalidWindowHandle);
        return FALSE;
    }
    return window->timers.erase(idEvent) != 0 ? TRUE : FALSE;
}

// Conformance cases "SendMessageA: the procedure runs at once and its answer is returned" and
// "SendMessageA to a window that is gone: 0 and ERROR_INVALID_WINDOW_HANDLE".
LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Find(handle) == nullptr) {
        SetLastError(ui::kErrorInvalidWindowHandle);
        return 0;
    }
    return ui::CallWindow(handle, message, wParam, lParam);
}

// Conformance cases "PostMessageA: queued, ...", "PostMessageA to a window that is gone: ...",
// "PostMessageA without a window: a thread message, accepted", and in the menu-loop and dialog
// families, the messages posted inside their modal loops.
BOOL WINAPI PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD at = static_cast<DWORD>(ui::Now64());
    if (handle == nullptr) {
        // A thread message: the menu loop takes it like any other.
        posted.push_back(PostedMessage{handle, message, wParam, lParam, at, true});
        threadQueue.push_back(ui::QueuedMessage{handle, message, wParam, lParam});
        return TRUE;
    }
    Window* window = Find(handle);
    if (window == nullptr) {
        posted.push_back(PostedMessage{handle, message, wParam, lParam, at, false});
        SetLastError(ui::kErrorInvalidWindowHandle);
        return FALSE;
    }
    posted.push_back(PostedMessage{handle, message, wParam, lParam, at, true});
    if (window->kind == ui::WindowKind::Program) {
        threadQueue.push_back(ui::QueuedMessage{handle, message, wParam, lParam});
    } else if (window->kind == ui::WindowKind::Native) {
        window->nativeQueue.push_back(posted.back());
    }
    return TRUE;
}

// Conformance cases "SetForegroundWindow: the hidden tool window becomes the foreground window" and
// "SetForegroundWindow on a window that is gone fails and leaves the foreground alone"; the window
// of a started program coming to the front later is an assumption, set by the tests
// (SetForegroundLater).
HWND WINAPI GetForegroundWindow(void) {
    if (laterForeground != nullptr && ui::Now64() >= laterForegroundAt) {
        if (IsWindow(laterForeground)) {
            foreground = laterForeground;
        }
        laterForeground = nullptr;
    }
    return foreground;
}

BOOL WINAPI SetForegroundWindow(HWND handle) {
    if (Find(handle) == nullptr) {
        return FALSE;
    }
    foreground = handle;
    return TRUE;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

// Front-most first, class names without case (conformance case "FindWindowA, FindWindowExA: by class
// name, without case; a window that is gone is not found"); the menu windows deepest first is taken
// from the traces in tests/traces/wine-menu-gestures.md.
HWND WINAPI FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    if (parent != nullptr) {
        return nullptr;  // all the stand-in's windows are top-level windows
    }
    size_t start = 0;
    if (childAfter != nullptr) {
        auto place = std::find(zOrder.begin(), zOrder.end(), childAfter);
        if (place == zOrder.end()) {
            return nullptr;
        }
        start = static_cast<size_t>(place - zOrder.begin()) + 1;
    }
    for (size_t i = start; i < zOrder.size(); ++i) {
        if (Matches(*Find(zOrder[i]), className, windowName)) {
            return zOrder[i];
        }
    }
    return nullptr;
}

// Conformance case "InvalidateRect, MessageBeep: ...".
BOOL WINAPI InvalidateRect(HWND handle, LPCRECT, BOOL) {
    invalidations.push_back(handle);
    // A null window stands for all windows.
    return handle == nullptr || Find(handle) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI MessageBeep(UINT type) {
    beeps.push_back(type);
    return TRUE;
}
