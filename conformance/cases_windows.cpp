// Windows as the launcher uses them: its class registered once, the hidden tool window created
// and destroyed every pass, messages sent and posted (also to windows that are gone), window
// lookup by class, the foreground window the menu needs, and timer 1 of the tool window.
#include <string>

#include "check.h"
#include "recorder.h"
#include "system_api.h"

namespace conformance {
namespace {

// Checks Win32 window calls on short-lived recorder windows, comparing return values, the last
// error and the messages received with what is expected. RunWindowCases opens the family, runs the
// groups in turn and closes it; within a group, a Case collects the checks until its block ends.
// The message list and the thread's last error outlive a case, so they are cleared just before the
// call whose effect is read. Recorder windows are destroyed before their case ends, because Lookup
// counts on finding none left over.
constexpr const char* kFamily = "windows";
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kWsVisible = 0x10000000;
constexpr UINT kWmNcCreate = 0x0081;
// Lies in the range from WM_USER up that a window class keeps for itself, so a count of it sees
// only what these cases send or post.
constexpr UINT kProbe = WM_USER + 0x21;

// A window that is gone: created and destroyed, so its handle names nothing.
HWND DestroyedWindow() {
    HWND window = CreateRecorder();
    DestroyWindow(window);
    return window;
}

void Classes() {
    Case c(kFamily, "RegisterClassA: once per class name, again fails with ERROR_CLASS_ALREADY_EXISTS");
    CONF_CHECK(RegisterRecorderClass());
    WNDCLASSA again = {};
    again.lpfnWndProc = DefWindowProcA;
    // A class is known by its name together with its module, so the clash depends on this handle
    // as much as on the name.
    again.hInstance = GetModuleHandleA(nullptr);
    again.lpszClassName = "cascatoconfrecorder";  // class names are compared without case
    SetLastError(0);
    CONF_CHECK_INT(RegisterClassA(&again), 0);
    CONF_CHECK_INT(GetLastError(), kErrorClassAlreadyExists);
}

void Creation() {
    {
        Case c(kFamily, "CreateWindowExA: the tool window gets WM_NCCREATE, then WM_CREATE, and is hidden");
        ReceivedMessages().clear();
        HWND window = CreateRecorder();
        if (!CONF_CHECK(window != nullptr)) {
            return;
        }
        int ncCreate = FirstReceived(kWmNcCreate);
        int create = FirstReceived(WM_CREATE);
        // Needed beside the next check: with WM_NCCREATE missing, ncCreate would be negative and a
        // WM_CREATE at 0 would still pass as the later one.
        CONF_CHECK(ncCreate >= 0);
        CONF_CHECK(create > ncCreate);
        CONF_CHECK(IsWindow(window) != FALSE);
        CONF_CHECK_INT(IsWindowVisible(window), FALSE);
        DestroyWindow(window);
    }
    {
        Case c(kFamily, "CreateWindowExA: WS_VISIBLE makes the window visible");
        HWND window = CreateRecorder(kWsVisible);
        if (!CONF_CHECK(window != nullptr)) {
            return;
        }
        CONF_CHECK(IsWindowVisible(window) != FALSE);
        DestroyWindow(window);
    }
    {
        Case c(kFamily, "CreateWindowExA: a class never registered fails with ERROR_CANNOT_FIND_WND_CLASS");
        // Only the last check differs under Wine, where the error is 1411 and not 1407. If Wine
        // came to give 1407, the case would fail there until this line is removed.
        c.KnownDifference(Side::Wine, "Wine 8 sets ERROR_CLASS_DOES_NOT_EXIST (1411)");
        SetLastError(0);
        HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "CascatoConfNoSuchClass", nullptr, 0, 0, 0, 0, 0, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
        CONF_CHECK(window == nullptr);
        CONF_CHECK_INT(GetLastError(), kErrorCannotFindClass);
    }
}

void Destruction() {
    Case c(kFamily, "DestroyWindow: WM_DESTROY then WM_NCDESTROY; afterwards the handle names nothing");
    c.KnownDifference(Side::Wine, "Wine 8 fails DestroyWindow of a handle that names nothing with ERROR_ACCESS_DENIED");
    HWND window = CreateRecorder();
    if (!CONF_CHECK(window != nullptr)) {
        return;
    }
    // Cleared after the creation, so the positions found below come from the destruction alone.
    ReceivedMessages().clear();
    CONF_CHECK(DestroyWindow(window) != FALSE);
    int destroy = FirstReceived(WM_DESTROY);
    CONF_CHECK(destroy >= 0);
    CONF_CHECK(FirstReceived(WM_NCDESTROY) > destroy);
    CONF_CHECK_INT(IsWindow(window), FALSE);
    CONF_CHECK_INT(IsWindowVisible(window), FALSE);
    SetLastError(0);
    CONF_CHECK_INT(DestroyWindow(window), FALSE);
    CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
}

// Answers kProbe with the sum of its two parameters; for any other message it returns false and
// leaves the result alone. 40 and 2 give 42, which shows that both parameters arrived and can't be
// mistaken for the 0 of a failed send.
bool AnswerProbe(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != kProbe) {
        return false;
    }
    *result = static_cast<LRESULT>(wParam + lParam);
    return true;
}

void Messages() {
    // The hook stays in place for all the cases of this function and is removed at the end; a
    // return added in between would leave it set for the groups that follow.
    SetMessageHook(AnswerProbe);
    {
        Case c(kFamily, "SendMessageA: the procedure runs at once and its answer is returned");
        HWND window = CreateRecorder();
        ReceivedMessages().clear();
        CONF_CHECK_INT(SendMessageA(window, kProbe, 40, 2), 42);
        CONF_CHECK_INT(CountReceived(kProbe), 1);
        DestroyWindow(window);
    }
    {
        Case c(kFamily, "SendMessageA to a window that is gone: 0 and ERROR_INVALID_WINDOW_HANDLE");
        HWND gone = DestroyedWindow();
        ReceivedMessages().clear();
        SetLastError(0);
        CONF_CHECK_INT(SendMessageA(gone, kProbe, 40, 2), 0);
        // 0 could also be a procedure's real answer, so the last error and the count of 0 are what
        // show that the message reached nobody.
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
        CONF_CHECK_INT(CountReceived(kProbe), 0);
    }
    {
        Case c(kFamily, "PostMessageA: queued, the procedure does not run before a message loop takes it");
        HWND window = CreateRecorder();
        ReceivedMessages().clear();
        CONF_CHECK(PostMessageA(window, kProbe, 1, 2) != FALSE);
        CONF_CHECK_INT(CountReceived(kProbe), 0);
        // Destroying the window drops what waits for it.
        DestroyWindow(window);
    }
    {
        Case c(kFamily, "PostMessageA to a window that is gone: FALSE and ERROR_INVALID_WINDOW_HANDLE");
        SetLastError(0);
        CONF_CHECK_INT(PostMessageA(DestroyedWindow(), kProbe, 0, 0), FALSE);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
    }
    {
        // The launcher wakes a menu loop with a thread message (no window).
        Case c(kFamily, "PostMessageA without a window: a thread message, accepted");
        // With a null window the message goes to the calling thread's queue and belongs to no
        // window, so destroying a window does not drop it.
        CONF_CHECK(PostMessageA(nullptr, WM_NULL, 0, 0) != FALSE);
    }
    SetMessageHook(nullptr);
}

void Lookup() {
    Case c(kFamily, "FindWindowA, FindWindowExA: by class name, without case; a window that is gone is not found");
    HWND window = CreateRecorder();
    if (!CONF_CHECK(window != nullptr)) {
        return;
    }
    CONF_CHECK(FindWindowA(kRecorderClass, nullptr) == window);
    CONF_CHECK(FindWindowA("CASCATOCONFRECORDER", nullptr) == window);
    CONF_CHECK(FindWindowExA(nullptr, nullptr, kRecorderClass, nullptr) == window);
    // The only window of its class: none comes after it.
    CONF_CHECK(FindWindowExA(nullptr, window, kRecorderClass, nullptr) == nullptr);
    CONF_CHECK(FindWindowA("CascatoConfNoSuchClass", nullptr) == nullptr);
    DestroyWindow(window);
    // Fails also when an earlier case has left a recorder window behind, so the cause need not be
    // the DestroyWindow above.
    CONF_CHECK(FindWindowA(kRecorderClass, nullptr) == nullptr);
}

void Foreground() {
    {
        // The launcher brings its hidden tool window to the front before it shows the menu.
        Case c(kFamily, "SetForegroundWindow: the hidden tool window becomes the foreground window");
        HWND window = CreateRecorder();
        CONF_CHECK(SetForegroundWindow(window) != FALSE);
        CONF_CHECK(GetForegroundWindow() == window);
        DestroyWindow(window);
        CONF_CHECK(GetForegroundWindow() != window);
    }
    {
        Case c(kFamily, "SetForegroundWindow on a window that is gone fails and leaves the foreground alone");
        HWND window = CreateRecorder();
        // Puts a known window in front first, so that the check after the failed call has
        // something to compare with.
        SetForegroundWindow(window);
        CONF_CHECK_INT(SetForegroundWindow(DestroyedWindow()), FALSE);
        CONF_CHECK(GetForegroundWindow() == window);
        DestroyWindow(window);
    }
}

void Timers() {
    {
        Case c(kFamily, "SetTimer on the tool window returns the timer's id; KillTimer once, not twice");
        HWND window = CreateRecorder();
        CONF_CHECK_INT(SetTimer(window, 1, 100, nullptr), 1);
        // Set again, the timer is replaced, not doubled.
        CONF_CHECK_INT(SetTimer(window, 1, 0x7FFFFFFF, nullptr), 1);
        CONF_CHECK(KillTimer(window, 1) != FALSE);
        // Tells replacing from doubling: had the second SetTimer added a timer, this call would
        // find one more to kill and succeed.
        CONF_CHECK_INT(KillTimer(window, 1), FALSE);
        CONF_CHECK_INT(KillTimer(window, 7), FALSE);
        DestroyWindow(window);
    }
    {
        Case c(kFamily, "SetTimer and KillTimer on a window that is gone: 0 and ERROR_INVALID_WINDOW_HANDLE");
        c.KnownDifference(Side::Wine, "Wine 8 sets ERROR_INVALID_HANDLE (6)");
        HWND gone = DestroyedWindow();
        SetLastError(0);
        CONF_CHECK_INT(SetTimer(gone, 1, 100, nullptr), 0);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
        // Reset again, since SetTimer has just left an error that a silent KillTimer would
        // otherwise seem to have set.
        SetLastError(0);
        CONF_CHECK_INT(KillTimer(gone, 1), FALSE);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
    }
    {
        Case c(kFamily, "KillTimer: the timers of a destroyed window are gone with it");
        HWND window = CreateRecorder();
        SetTimer(window, 1, 100, nullptr);
        DestroyWindow(window);
        CONF_CHECK_INT(KillTimer(window, 1), FALSE);
    }
}

void RedrawAndBeep() {
    Case c(kFamily, "InvalidateRect, MessageBeep: TRUE for a live window and a beep; FALSE for a window that is gone");
    HWND window = CreateRecorder();
    CONF_CHECK(InvalidateRect(window, nullptr, FALSE) != FALSE);
    // The handle has to be one that names nothing, not null: InvalidateRect takes null to mean
    // every window.
    CONF_CHECK_INT(InvalidateRect(DestroyedWindow(), nullptr, FALSE), FALSE);
    CONF_CHECK(MessageBeep(MB_ICONEXCLAMATION) != FALSE);
    DestroyWindow(window);
}

}  // namespace

void RunWindowCases() {
    BeginFamily(kFamily);
    // Stays first: it registers the recorder class, and a window can be made only from a
    // registered class.
    Classes();
    Creation();
    Destruction();
    Messages();
    Lookup();
    Foreground();
    Timers();
    RedrawAndBeep();
    EndFamily();
}

}  // namespace conformance
