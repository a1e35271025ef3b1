// The dialog family of the stand-in: DialogBoxParamA for dialog 130 (the OK button 1, the path
// label 1001, the command box 1002), its controls, and a scripted person who types, presses OK
// (with Shift or Ctrl held) or Escape, or clicks the close box.
//
// The dialog and its controls are native windows (CreateNativeWindow): SendMessageA reaches their
// handlers, and messages posted to them wait until the modal loop delivers them between steps.
// The dialog's handler gives every message to the dialog procedure first and does the dialog
// manager's default work only when the procedure returns FALSE (the caption for WM_SETTEXT and
// WM_GETTEXT, WM_COMMAND IDCANCEL for the close box). Deliberate difference: the modal loop does
// not dispatch messages posted to other windows of the thread (there are none while the dialog
// is up).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "standin_system.h"
#include "standin_ui.h"
#include "system_internal.h"

using standin::detail::IsLeadByte;
using standin::detail::Misuse;

namespace {

enum : UINT {
    kWmSetFont = 0x0030,
    kScClose = 0xF060,
    kCbnEditChange = 5,
    kCbnEditUpdate = 6,
    kEditTextLimit = 30000,  // the default limit of an edit control's text
};
enum : int { kOkId = 1, kLabelId = 1001, kComboId = 1002, kTemplateId = 130 };
enum : DWORD { kStepGapMs = 100, kShiftHoldMs = 50 };

struct Combo {
    std::string text;
    size_t selStart = 0, selEnd = 0;  // the selection; the caret stands at selEnd
    std::vector<std::string> list;
    int current = -1;

    void ReplaceSelection(const std::string& with) {
        size_t a = std::min(selStart, selEnd), b = std::max(selStart, selEnd);
        a = std::min(a, text.size());
        b = std::min(b, text.size());
        std::string insert = with.substr(0, std::min<size_t>(with.size(), kEditTextLimit - (text.size() - (b - a))));
        text.replace(a, b - a, insert);
        selStart = selEnd = a + insert.size();
    }
};

struct Dialog {
    DLGPROC procedure = nullptr;
    HWND window = nullptr;
    HWND button = nullptr, label = nullptr, combo = nullptr;
    std::string caption, buttonText = "OK", labelText;
    Combo box;
    bool focusOnBox = false;
    bool ended = false;
    INT_PTR result = 0;
};

struct DialogState {
    std::vector<std::vector<standin::DialogStep>> scripts;
    bool failCreation = false;
    std::vector<standin::DialogView> views;
    std::vector<std::string> finalTexts;
    std::vector<Dialog*> running;  // innermost last
};

DialogState& State() {
    static DialogState state;
    return state;
}

Dialog* DialogOf(HWND window) {
    for (Dialog* d : State().running)
        if (d->window == window) return d;
    return nullptr;
}

// WM_GETTEXT as an ANSI window answers it: at most size - 1 bytes and a NUL, never half of a
// double-byte character; the result is the number of bytes copied.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    if (size == 0 || buffer == 0) return 0;
    char* out = reinterpret_cast<char*>(buffer);
    size_t n = 0;
    while (n < text.size()) {
        size_t width = (IsLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size()) ? 2 : 1;
        if (n + width > size - 1) break;
        n += width;
    }
    std::copy(text.begin(), text.begin() + n, out);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

std::string TextOf(LPARAM lParam) { return lParam != 0 ? reinterpret_cast<const char*>(lParam) : ""; }

// Button and static: a window text and nothing more. The static has SS_NOPREFIX, so its text is
// shown as it is, "&" included.
LRESULT TextControl(std::string* text, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: *text = TextOf(lParam); return TRUE;
    case WM_GETTEXT: return CopyText(*text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text->size());
    default: return 0;
    }
}

void NotifyEditChange(Dialog* d) {
    SendMessageA(d->window, WM_COMMAND, MAKEWPARAM(kComboId, kCbnEditUpdate), reinterpret_cast<LPARAM>(d->combo));
    SendMessageA(d->window, WM_COMMAND, MAKEWPARAM(kComboId, kCbnEditChange), reinterpret_cast<LPARAM>(d->combo));
}

// The command box: a drop-down combo box (an edit field over an unsorted list).
LRESULT ComboControl(Dialog* d, UINT message, WPARAM wParam, LPARAM lParam) {
    Combo& c = d->box;
    switch (message) {
    case CB_ADDSTRING:
        if (lParam == 0) return CB_ERR;
        c.list.push_back(TextOf(lParam));
        return static_cast<LRESULT>(c.list.size() - 1);
    case CB_GETCOUNT: return static_cast<LRESULT>(c.list.size());
    case CB_GETCURSEL: return c.current;
    case CB_SETCURSEL: {
        // Out of range (also -1): no item is current and the edit field is cleared; CB_ERR.
        INT_PTR index = static_cast<INT_PTR>(static_cast<int>(wParam));
        if (index < 0 || static_cast<size_t>(index) >= c.list.size()) {
            c.current = -1;
            c.text.clear();
            c.selStart = c.selEnd = 0;
            return CB_ERR;
        }
        c.current = static_cast<int>(index);
        c.text = c.list[index];
        c.selStart = 0;
        c.selEnd = c.text.size();
        return index;
    }
    case CB_GETLBTEXT: {
        if (wParam >= c.list.size() || lParam == 0) return CB_ERR;
        const std::string& entry = c.list[wParam];
        char* out = reinterpret_cast<char*>(lParam);
        std::copy(entry.begin(), entry.end(), out);
        out[entry.size()] = '\0';
        return static_cast<LRESULT>(entry.size());
    }
    case CB_GETEDITSEL:
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(c.selStart);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(c.selEnd);
        return MAKELONG(c.selStart, c.selEnd);
    case CB_SETEDITSEL: {
        int start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
        if (start < 0) {
            c.selStart = c.selEnd = c.text.size();  // -1: no selection
        } else {
            c.selStart = std::min<size_t>(start, c.text.size());
            c.selEnd = end < 0 ? c.text.size() : std::min<size_t>(end, c.text.size());
        }
        return TRUE;
    }
    case WM_SETTEXT:
        // Like an edit control: the caret goes to the start, nothing is selected.
        c.text = TextOf(lParam).substr(0, kEditTextLimit);
        c.selStart = c.selEnd = 0;
        return TRUE;
    case WM_GETTEXT: return CopyText(c.text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c.text.size());
    case WM_PASTE: {
        // The edit field opens the clipboard itself; nothing happens while it is open elsewhere
        // or without CF_TEXT. A single-line field takes the text up to its first line break.
        std::string text;
        if (!standin::detail::ReadClipboardForPaste(&text)) return 0;
        size_t lineEnd = text.find_first_of("\r\n");
        if (lineEnd != std::string::npos) text.resize(lineEnd);
        c.ReplaceSelection(text);
        NotifyEditChange(d);
        return 0;
    }
    default: return 0;
    }
}

LRESULT DialogWindow(Dialog* d, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR handled = d->procedure(window, message, wParam, lParam);
    if (handled != FALSE) return handled;
    switch (message) {
    case WM_SETTEXT: d->caption = TextOf(lParam); return TRUE;
    case WM_GETTEXT: return CopyText(d->caption, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(d->caption.size());
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kScClose) SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return 0;
    default: return 0;
    }
}

bool IsTemplate130(LPCSTR name) {
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value == kTemplateId) return true;
    return value >= 0x10000 && std::string(name) == "#130";
}

void DeliverAll(Dialog* d) {
    for (HWND w : {d->window, d->button, d->label, d->combo}) standin::DeliverPostedMessages(w);
}

void Play(Dialog* d, const standin::DialogStep& step) {
    using Kind = standin::DialogStep::Kind;
    switch (step.kind) {
    case Kind::Type:
        d->box.ReplaceSelection(step.text);
        NotifyEditChange(d);
        break;
    case Kind::PressOk: {
        DWORD now = standin::Now();
        if (step.shift) standin::HoldKey(VK_SHIFT, now, now + kShiftHoldMs);
        if (step.ctrl) standin::HoldKey(VK_CONTROL, now, now + std::max<DWORD>(1, step.ctrlReleasedAfterMs));
        // BN_CLICKED (0) in the high word: wParam is exactly IDOK.
        SendMessageA(d->window, WM_COMMAND, MAKEWPARAM(kOkId, 0), reinterpret_cast<LPARAM>(d->button));
        break;
    }
    case Kind::PressEscape:
        // The dialog manager turns Escape into IDCANCEL; there is no Cancel button to name.
        SendMessageA(d->window, WM_COMMAND, IDCANCEL, 0);
        break;
    case Kind::CloseBox:
        SendMessageA(d->window, WM_SYSCOMMAND, kScClose, 0);
        break;
    }
}

}  // namespace

namespace standin {

DialogStep Type(const char* text) {
    DialogStep s;
    s.kind = DialogStep::Kind::Type;
    s.text = text ? text : "";
    return s;
}

DialogStep PressOk(bool shift, bool ctrl, DWORD ctrlReleasedAfterMs) {
    DialogStep s;
    s.kind = DialogStep::Kind::PressOk;
    s.shift = shift;
    s.ctrl = ctrl;
    s.ctrlReleasedAfterMs = ctrlReleasedAfterMs;
    return s;
}

DialogStep PressEscape() {
    DialogStep s;
    s.kind = DialogStep::Kind::PressEscape;
    return s;
}

DialogStep CloseBox() {
    DialogStep s;
    s.kind = DialogStep::Kind::CloseBox;
    return s;
}

void ScriptDialog(std::vector<DialogStep> steps) { State().scripts.push_back(std::move(steps)); }
void FailDialogCreation(bool fail) { State().failCreation = fail; }
const std::vector<DialogView>& Dialogs() { return State().views; }
const std::vector<std::string>& DialogFinalBoxTexts() { return State().finalTexts; }

namespace detail {
void ResetDialogs() { State() = DialogState{}; }
}  // namespace detail
}  // namespace standin

// Dialog 130 only (MAKEINTRESOURCE(130) or "#130"); any other template fails with -1 and
// ERROR_RESOURCE_NAME_NOT_FOUND, as does every call after FailDialogCreation(true). The person
// takes each scripted step 100 ms after the previous one (the first 100 ms after the dialog
// shows). Shift with OK is held for 50 ms; Ctrl for the time the step asks (at least 1 ms). When
// the script runs out the person presses Escape; a dialog that does not end then would hang the
// real program, and is a Misuse here.
// An owner that is no window fails the call with 0 and ERROR_INVALID_WINDOW_HANDLE, as Windows
// documents ("for compatibility with previous versions"); Wine 8 returns -1 with the same error.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam) {
    if (dialogProc == nullptr) Misuse("DialogBoxParamA without a dialog procedure");
    if (owner != nullptr && !IsWindow(owner)) {
        SetLastError(standin::detail::kErrorInvalidWindowHandle);
        return 0;
    }
    if (State().failCreation || !IsTemplate130(templateName)) {
        SetLastError(standin::detail::kErrorResourceNameNotFound);
        return -1;
    }
    std::vector<standin::DialogStep> script;
    if (!State().scripts.empty()) {
        script = std::move(State().scripts.front());
        State().scripts.erase(State().scripts.begin());
    }
    auto owned = std::make_unique<Dialog>();
    Dialog* d = owned.get();
    d->procedure = dialogProc;
    State().running.push_back(d);
    // Leaves the list of running dialogs however the call ends (a Misuse thrown inside, too).
    struct Leave {
        Dialog* d;
        ~Leave() {
            for (HWND w : {d->window, d->button, d->label, d->combo})
                if (w != nullptr && IsWindow(w)) DestroyWindow(w);
            auto& r = State().running;
            r.erase(std::remove(r.begin(), r.end(), d), r.end());
        }
    } leave{d};
    HWND previousForeground = GetForegroundWindow();

    d->window = standin::CreateNativeWindow("#32770", [d](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DialogWindow(d, w, m, wp, lp); });
    d->button = standin::CreateNativeWindow("Button", [d](HWND, UINT m, WPARAM wp, LPARAM lp) { return TextControl(&d->buttonText, m, wp, lp); });
    d->label = standin::CreateNativeWindow("Static", [d](HWND, UINT m, WPARAM wp, LPARAM lp) { return TextControl(&d->labelText, m, wp, lp); });
    d->combo = standin::CreateNativeWindow("ComboBox", [d](HWND, UINT m, WPARAM wp, LPARAM lp) { return ComboControl(d, m, wp, lp); });
    SetForegroundWindow(d->window);

    // DS_SETFONT: the font comes before WM_INITDIALOG. The focus candidate is the first control
    // with WS_TABSTOP, the command box.
    SendMessageA(d->window, kWmSetFont, 0, FALSE);
    INT_PTR focus = dialogProc(d->window, WM_INITDIALOG, reinterpret_cast<WPARAM>(d->combo), initParam);
    if (focus != FALSE && !d->ended) {
        d->focusOnBox = true;
        d->box.selStart = 0;
        d->box.selEnd = d->box.text.size();
    }
    standin::DialogView view;
    view.owner = owner;
    view.caption = d->caption;
    view.label = d->labelText;
    view.boxText = d->box.text;
    view.listEntries = d->box.list;
    view.boxTextSelected = d->focusOnBox && d->box.selStart == 0 && d->box.selEnd == d->box.text.size();
    State().views.push_back(view);

    size_t next = 0;
    bool escaped = false;
    while (!d->ended) {
        DeliverAll(d);
        if (d->ended) break;
        standin::AdvanceClock(kStepGapMs);
        if (next < script.size()) {
            Play(d, script[next++]);
        } else if (!escaped) {
            escaped = true;
            Play(d, standin::PressEscape());
        } else {
            Misuse("dialog 130 did not end when its script ran out and Escape was pressed");
        }
    }

    State().finalTexts.push_back(d->box.text);
    for (HWND w : {d->window, d->button, d->label, d->combo}) DestroyWindow(w);
    d->window = d->button = d->label = d->combo = nullptr;
    if (previousForeground != nullptr && IsWindow(previousForeground)) SetForegroundWindow(previousForeground);
    return d->result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Dialog* d = DialogOf(dialog);
    if (d == nullptr) {
        SetLastError(standin::detail::kErrorInvalidWindowHandle);
        return FALSE;
    }
    d->ended = true;
    d->result = result;
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int idDlgItem) {
    Dialog* d = DialogOf(dialog);
    if (d == nullptr) {
        SetLastError(standin::detail::kErrorInvalidWindowHandle);
        return nullptr;
    }
    switch (idDlgItem) {
    case kOkId: return d->button;
    case kLabelId: return d->label;
    case kComboId: return d->combo;
    default:
        SetLastError(standin::detail::kErrorControlIdNotFound);
        return nullptr;
    }
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int idDlgItem, LPCSTR text) {
    HWND control = GetDlgItem(dialog, idDlgItem);
    if (control == nullptr) return FALSE;
    return SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}
