// The dialog family of the stand-in: DialogBoxParamA builds a dialog from the executable's
// template (standin_dialog_template.h) and shows it to a scripted person who types into its combo
// box, presses its default push button (with Shift or Ctrl held) or Escape, or clicks the close box.
//
// The dialog and its controls are native windows (CreateNativeWindow), one control for each item
// of the template, in order, with the template's id, class, style and text: SendMessageA reaches
// their handlers, and messages posted to them wait until the modal loop delivers them between
// steps. The dialog's handler gives every message to the dialog procedure first and does the
// dialog manager's default work only when the procedure returns FALSE (the caption for WM_SETTEXT
// and WM_GETTEXT, WM_COMMAND IDCANCEL for the close box, DM_GETDEFID). Deliberate differences: the
// controls are Button and Static (a window text) and ComboBox (a drop-down
// combo box), and a template naming another class, or without a tab stop, is a Misuse, since the
// stand-in does not model it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "standin_dialog_template.h"
#include "standin_resources.h"
#include "standin_system.h"
#include "standin_ui.h"
#include "system_internal.h"
#include "ui_internal.h"

using standin::detail::IsLeadByte;
using standin::detail::Misuse;

namespace {

// The errors this family alone reports, which the program never names.
enum : DWORD {
    kErrorControlIdNotFound = 1421,     // ERROR_CONTROL_ID_NOT_FOUND
    kErrorResourceNameNotFound = 1814,  // ERROR_RESOURCE_NAME_NOT_FOUND
};

enum : UINT {
    kWmSetFont = 0x0030,
    kScClose = 0xF060,
    kCbnEditChange = 5,
    kCbnEditUpdate = 6,
    kBnClicked = 0,
    kDmGetDefId = WM_USER + 0,
    kDcHasDefId = 0x534B,
    kEditTextLimit = 30000,  // the default limit of an edit control's text
};
enum : DWORD {
    kWsTabStop = 0x00010000,
    kDsSetFont = 0x40,
    kBsTypeMask = 0x0F,
    kBsDefPushButton = 0x01,
};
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

enum class ControlKind { Button, Static, ComboBox };

// One control of the dialog, made from one item of its template.
struct Control {
    ControlKind kind = ControlKind::Static;
    WORD id = 0;
    DWORD style = 0;
    HWND window = nullptr;
    std::string text;  // Button and Static
    Combo box;         // ComboBox
};

struct Dialog {
    unsigned templateId = 0;
    DLGPROC procedure = nullptr;
    HWND window = nullptr;
    std::string caption;
    std::vector<std::unique_ptr<Control>> controls;  // in template order
    Control* focus = nullptr;                        // given by WM_INITDIALOG returning TRUE
    bool ended = false;
    INT_PTR result = 0;

    // The first control of a kind, or null.
    Control* First(ControlKind kind) const {
        for (const auto& c : controls) {
            if (c->kind == kind) {
                return c.get();
            }
        }
        return nullptr;
    }
};

struct DialogState {
    std::vector<StandinResourceDialog> addedTemplates;  // SetDialogTemplate, over the executable's
    std::vector<std::vector<BYTE>> addedBytes;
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
    for (Dialog* d : State().running) {
        if (d->window == window) {
            return d;
        }
    }
    return nullptr;
}

// WM_GETTEXT as an ANSI window answers it: at most size - 1 bytes and a NUL, never half of a
// double-byte character; the result is the number of bytes copied.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    if (size == 0 || buffer == 0) {
        return 0;
    }
    char* out = reinterpret_cast<char*>(buffer);
    size_t n = 0;
    while (n < text.size()) {
        size_t width = (IsLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size()) ? 2 : 1;
        if (n + width > size - 1) {
            break;
        }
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
    case WM_SETTEXT:
        *text = TextOf(lParam);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(*text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text->size());
    default:
        return 0;
    }
}

void NotifyEditChange(Dialog* d, Control* combo) {
    LPARAM from = reinterpret_cast<LPARAM>(combo->window);
    SendMessageA(d->window, WM_COMMAND, MAKEWPARAM(combo->id, kCbnEditUpdate), from);
    SendMessageA(d->window, WM_COMMAND, MAKEWPARAM(combo->id, kCbnEditChange), from);
}

// The messages of a combo box that take more than a line.

// CB_SETCURSEL. Out of range (also -1): no item is current and the edit field is cleared; CB_ERR.
// Otherwise the item's text fills the edit field, all of it selected.
LRESULT SelectListEntry(Combo& c, WPARAM wParam) {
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

// CB_GETLBTEXT: the item's text and its NUL into the caller's buffer.
LRESULT CopyListEntry(const Combo& c, WPARAM wParam, LPARAM lParam) {
    if (wParam >= c.list.size() || lParam == 0) {
        return CB_ERR;
    }
    const std::string& entry = c.list[wParam];
    char* out = reinterpret_cast<char*>(lParam);
    std::copy(entry.begin(), entry.end(), out);
    out[entry.size()] = '\0';
    return static_cast<LRESULT>(entry.size());
}

// CB_SETEDITSEL: a start of -1 selects nothing (the caret at the end), an end of -1 means the end
// of the text; both are held to the text.
LRESULT SetEditSelection(Combo& c, LPARAM lParam) {
    int start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
    if (start < 0) {
        c.selStart = c.selEnd = c.text.size();
    } else {
        c.selStart = std::min<size_t>(start, c.text.size());
        c.selEnd = end < 0 ? c.text.size() : std::min<size_t>(end, c.text.size());
    }
    return TRUE;
}

// WM_PASTE: the edit field opens the clipboard itself; nothing happens while it is open elsewhere
// or without CF_TEXT. A single-line field takes the text up to its first line break.
LRESULT PasteFirstLine(Dialog* d, Control* control) {
    std::string text;
    if (!standin::detail::ReadClipboardForPaste(&text)) {
        return 0;
    }
    size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string::npos) {
        text.resize(lineEnd);
    }
    control->box.ReplaceSelection(text);
    NotifyEditChange(d, control);
    return 0;
}

// A drop-down combo box (an edit field over an unsorted list).
LRESULT ComboControl(Dialog* d, Control* control, UINT message, WPARAM wParam, LPARAM lParam) {
    Combo& c = control->box;
    switch (message) {
    case CB_ADDSTRING:
        if (lParam == 0) {
            return CB_ERR;
        }
        c.list.push_back(TextOf(lParam));
        return static_cast<LRESULT>(c.list.size() - 1);
    case CB_GETCOUNT:
        return static_cast<LRESULT>(c.list.size());
    case CB_GETCURSEL:
        return c.current;
    case CB_SETCURSEL:
        return SelectListEntry(c, wParam);
    case CB_GETLBTEXT:
        return CopyListEntry(c, wParam, lParam);
    case CB_GETEDITSEL:
        if (wParam != 0) {
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(c.selStart);
        }
        if (lParam != 0) {
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(c.selEnd);
        }
        return MAKELONG(c.selStart, c.selEnd);
    case CB_SETEDITSEL:
        return SetEditSelection(c, lParam);
    case WM_SETTEXT:
        // Like an edit control: the caret goes to the start, nothing is selected.
        c.text = TextOf(lParam).substr(0, kEditTextLimit);
        c.selStart = c.selEnd = 0;
        return TRUE;
    case WM_GETTEXT:
        return CopyText(c.text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(c.text.size());
    case WM_PASTE:
        return PasteFirstLine(d, control);
    default:
        return 0;
    }
}

LRESULT DialogWindow(Dialog* d, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR handled = d->procedure(window, message, wParam, lParam);
    if (handled != FALSE) {
        return handled;
    }
    switch (message) {
    case WM_SETTEXT:
        d->caption = TextOf(lParam);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(d->caption, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(d->caption.size());
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kScClose) {
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    case kDmGetDefId:
        // The template's BS_DEFPUSHBUTTON, with DC_HASDEFID (conformance case "DM_GETDEFID: OK is
        // the default button").
        for (const auto& c : d->controls) {
            if (c->kind == ControlKind::Button && (c->style & kBsTypeMask) == kBsDefPushButton) {
                return MAKELONG(c->id, kDcHasDefId);
            }
        }
        return 0;
    default:
        return 0;
    }
}

// The template DialogBoxParamA names: MAKEINTRESOURCE(id) or "#id" (decimal); null when the
// executable has no dialog of that id (it has no named ones).
const StandinResourceDialog* FindTemplate(LPCSTR name) {
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    unsigned id = 0;
    if (value < 0x10000) {
        id = static_cast<unsigned>(value);
    } else {
        if (name[0] != '#' || name[1] == '\0') {
            return nullptr;
        }
        for (const char* p = name + 1; *p != '\0'; ++p) {
            if (*p < '0' || *p > '9' || id > 0xFFFF) {
                return nullptr;
            }
            id = id * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    for (const StandinResourceDialog& r : State().addedTemplates) {
        if (r.id == id) {
            return &r;
        }
    }
    for (const StandinResourceDialog* r = standinResourceDialogs; r->bytes != nullptr; ++r) {
        if (r->id == id) {
            return r;
        }
    }
    return nullptr;
}

// The controls of the template, each a native window of its class with its text.
void CreateControls(Dialog* d, const standin::DialogTemplate& dialogTemplate) {
    for (const standin::DialogItemTemplate& item : dialogTemplate.items) {
        auto owned = std::make_unique<Control>();
        Control* c = owned.get();
        c->id = item.id;
        c->style = item.style;
        std::string text = item.text.kind == standin::TemplateField::Kind::Name ? standin::TemplateText(item.text.name)
                                                                                : "";
        const std::string& name = item.className;
        if (standin::detail::SameName(name, "Button") || standin::detail::SameName(name, "Static")) {
            c->kind = standin::detail::SameName(name, "Button") ? ControlKind::Button : ControlKind::Static;
            c->text = text;
            c->window = standin::CreateNativeWindow(
                c->kind == ControlKind::Button ? "Button" : "Static",
                [c](HWND, UINT m, WPARAM wp, LPARAM lp) { return TextControl(&c->text, m, wp, lp); });
        } else if (standin::detail::SameName(name, "ComboBox")) {
            c->kind = ControlKind::ComboBox;
            c->box.text = text.substr(0, kEditTextLimit);
            c->window = standin::CreateNativeWindow(
                "ComboBox", [d, c](HWND, UINT m, WPARAM wp, LPARAM lp) { return ComboControl(d, c, m, wp, lp); });
        } else {
            Misuse("dialog " + std::to_string(d->templateId) + ": the stand-in makes no controls of class \"" + name +
                   "\"");
        }
        d->controls.push_back(std::move(owned));
    }
}

// The control WM_INITDIALOG names for the focus: the first with WS_TABSTOP.
Control* FirstTabStop(Dialog* d) {
    for (const auto& c : d->controls) {
        if (c->style & kWsTabStop) {
            return c.get();
        }
    }
    Misuse("dialog " + std::to_string(d->templateId) + " has no control with WS_TABSTOP");
}

// The combo box the person types into and the button they press for OK.
Control* TypingBox(Dialog* d) {
    Control* c = d->First(ControlKind::ComboBox);
    if (c == nullptr) {
        Misuse("dialog " + std::to_string(d->templateId) + " has no combo box to type into");
    }
    return c;
}

Control* DefaultButton(Dialog* d) {
    for (const auto& c : d->controls) {
        if (c->kind == ControlKind::Button && (c->style & kBsTypeMask) == kBsDefPushButton) {
            return c.get();
        }
    }
    Misuse("dialog " + std::to_string(d->templateId) + " has no default push button");
}

std::vector<HWND> WindowsOf(const Dialog* d) {
    std::vector<HWND> windows{d->window};
    for (const auto& c : d->controls) {
        windows.push_back(c->window);
    }
    return windows;
}

// One turn of the dialog's modal loop: what waits in the thread's queue for the program's own
// windows (conformance case "A message posted to a program window while the dialog is up reaches
// it inside the dialog's loop"; a thread message without a window is taken and dropped, as
// DispatchMessage drops it), then what was posted to the dialog and its controls. The real queue
// is one, in the order of posting; the stand-in keeps the two apart (assumption: the program
// never posts to both while a dialog is up).
void DeliverAll(Dialog* d) {
    standin::ui::QueuedMessage message;
    while (!d->ended && standin::ui::TakeThreadMessage(&message)) {
        if (message.window != nullptr) {
            standin::ui::CallWindow(message.window, message.message, message.wParam, message.lParam);
        }
    }
    for (HWND w : WindowsOf(d)) {
        standin::DeliverPostedMessages(w);
    }
}

void Play(Dialog* d, const standin::DialogStep& step) {
    using Kind = standin::DialogStep::Kind;
    switch (step.kind) {
    case Kind::Type: {
        Control* box = TypingBox(d);
        box->box.ReplaceSelection(step.text);
        NotifyEditChange(d, box);
        break;
    }
    case Kind::PressOk: {
        Control* button = DefaultButton(d);
        DWORD now = standin::Now();
        if (step.shift) {
            standin::HoldKey(VK_SHIFT, now, now + kShiftHoldMs);
        }
        if (step.ctrl) {
            standin::HoldKey(VK_CONTROL, now, now + std::max<DWORD>(1, step.ctrlReleasedAfterMs));
        }
        // The button's id, BN_CLICKED in the high word: for an OK button wParam is exactly IDOK.
        SendMessageA(d->window, WM_COMMAND, MAKEWPARAM(button->id, kBnClicked),
                     reinterpret_cast<LPARAM>(button->window));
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

// The phases of DialogBoxParamA.

// The steps scripted for this dialog, the first script waiting (none: the person presses Escape).
std::vector<standin::DialogStep> TakeScript() {
    std::vector<standin::DialogStep> script;
    if (!State().scripts.empty()) {
        script = std::move(State().scripts.front());
        State().scripts.erase(State().scripts.begin());
    }
    return script;
}

// Takes a dialog out of the list of running dialogs however the call ends (a Misuse thrown
// inside, too), destroying the windows still there.
struct LeaveRunning {
    Dialog* d;
    ~LeaveRunning() {
        for (HWND w : WindowsOf(d)) {
            if (w != nullptr && IsWindow(w)) {
                DestroyWindow(w);
            }
        }
        auto& r = State().running;
        r.erase(std::remove(r.begin(), r.end(), d), r.end());
    }
};

// The dialog window and its controls come up in front; WM_SETFONT (with DS_SETFONT), then
// WM_INITDIALOG naming the first tab stop, which gets the focus (a combo box's text selected)
// when the procedure returns TRUE.
void CreateAndInitialize(Dialog* d, const standin::DialogTemplate& dialogTemplate, LPARAM initParam) {
    d->window = standin::CreateNativeWindow(
        "#32770", [d](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DialogWindow(d, w, m, wp, lp); });
    CreateControls(d, dialogTemplate);
    Control* tabStop = FirstTabStop(d);
    SetForegroundWindow(d->window);

    if (dialogTemplate.style & kDsSetFont) {
        SendMessageA(d->window, kWmSetFont, 0, FALSE);
    }
    INT_PTR focus = d->procedure(d->window, WM_INITDIALOG, reinterpret_cast<WPARAM>(tabStop->window), initParam);
    if (focus != FALSE && !d->ended) {
        d->focus = tabStop;
        if (tabStop->kind == ControlKind::ComboBox) {
            tabStop->box.selStart = 0;
            tabStop->box.selEnd = tabStop->box.text.size();
        }
    }
}

// What the person sees: the caption, the first static text and the first combo box.
void RecordView(Dialog* d, HWND owner) {
    standin::DialogView view;
    view.owner = owner;
    view.caption = d->caption;
    if (Control* label = d->First(ControlKind::Static)) {
        view.label = label->text;
    }
    Control* box = d->First(ControlKind::ComboBox);
    if (box != nullptr) {
        view.boxText = box->box.text;
        view.listEntries = box->box.list;
    }
    view.boxTextSelected = box != nullptr && d->focus == box && box->box.selStart == 0 &&
                           box->box.selEnd == box->box.text.size();
    State().views.push_back(view);
}

// The modal loop: what is queued is delivered, then the person takes the next step after a pause;
// after the script, Escape once.
void RunModalLoop(Dialog* d, const std::vector<standin::DialogStep>& script) {
    size_t next = 0;
    bool escaped = false;
    while (!d->ended) {
        DeliverAll(d);
        if (d->ended) {
            break;
        }
        standin::AdvanceClock(kStepGapMs);
        if (next < script.size()) {
            Play(d, script[next++]);
        } else if (!escaped) {
            escaped = true;
            Play(d, standin::PressEscape());
        } else {
            Misuse("dialog " + std::to_string(d->templateId) +
                   " did not end when its script ran out and Escape was pressed");
        }
    }
}

// The dialog has ended: its combo box's last text is kept, its windows go, and the window in front
// before it comes back to the front.
void CloseEnded(Dialog* d, HWND previousForeground) {
    Control* box = d->First(ControlKind::ComboBox);
    State().finalTexts.push_back(box != nullptr ? box->box.text : "");
    for (HWND w : WindowsOf(d)) {
        DestroyWindow(w);
    }
    d->window = nullptr;
    for (auto& c : d->controls) {
        c->window = nullptr;
    }
    if (previousForeground != nullptr && IsWindow(previousForeground)) {
        SetForegroundWindow(previousForeground);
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

void SetDialogTemplate(unsigned id, std::vector<BYTE> bytes) {
    DialogState& state = State();
    for (size_t i = 0; i < state.addedTemplates.size(); ++i) {
        if (state.addedTemplates[i].id != id) {
            continue;
        }
        state.addedTemplates.erase(state.addedTemplates.begin() + i);
        state.addedBytes.erase(state.addedBytes.begin() + i);
        break;
    }
    state.addedBytes.push_back(std::move(bytes));
    for (size_t i = 0; i < state.addedTemplates.size(); ++i) {
        state.addedTemplates[i].bytes = state.addedBytes[i].data();  // the vectors may have moved
    }
    const std::vector<BYTE>& stored = state.addedBytes.back();
    state.addedTemplates.push_back({id, stored.data(), static_cast<unsigned>(stored.size())});
}
void FailDialogCreation(bool fail) { State().failCreation = fail; }
const std::vector<DialogView>& Dialogs() { return State().views; }
const std::vector<std::string>& DialogFinalBoxTexts() { return State().finalTexts; }

namespace detail {
void ResetDialogs() { State() = DialogState{}; }
}  // namespace detail
}  // namespace standin

// The dialogs of the executable's resources (MAKEINTRESOURCE(id) or "#id"); any other template
// fails with -1 and ERROR_RESOURCE_NAME_NOT_FOUND, as does every call after
// FailDialogCreation(true). With DS_SETFONT the dialog gets WM_SETFONT before WM_INITDIALOG, whose
// wParam is the first control with WS_TABSTOP; when the procedure returns TRUE that control has
// the focus, and a combo box's text is selected. The person takes each scripted step 100 ms after
// the previous one (the first 100 ms after the dialog shows). Shift with OK is held for 50 ms; Ctrl
// for the time the step asks (at least 1 ms). When the script runs out the person presses Escape;
// a dialog that does not end then would hang the real program, and is a Misuse here.
// An owner that is no window fails the call with 0 and ERROR_INVALID_WINDOW_HANDLE, as Windows
// documents ("for compatibility with previous versions"); Wine 8 returns -1 with the same error.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam) {
    if (dialogProc == nullptr) {
        Misuse("DialogBoxParamA without a dialog procedure");
    }
    standin::detail::CheckCodeMayLoad("DialogBoxParamA");
    if (owner != nullptr && !IsWindow(owner)) {
        SetLastError(standin::detail::kErrorInvalidWindowHandle);
        return 0;
    }
    const StandinResourceDialog* resource = State().failCreation ? nullptr : FindTemplate(templateName);
    if (resource == nullptr) {
        SetLastError(kErrorResourceNameNotFound);
        return -1;
    }
    standin::DialogTemplate dialogTemplate;
    if (!standin::ReadDialogTemplate(resource->bytes, resource->size, &dialogTemplate)) {
        Misuse("dialog " + std::to_string(resource->id) + ": the template cannot be read");
    }
    std::vector<standin::DialogStep> script = TakeScript();
    auto owned = std::make_unique<Dialog>();
    Dialog* d = owned.get();
    d->templateId = resource->id;
    d->procedure = dialogProc;
    d->caption = standin::TemplateText(dialogTemplate.caption);
    State().running.push_back(d);
    LeaveRunning leave{d};
    HWND previousForeground = GetForegroundWindow();

    CreateAndInitialize(d, dialogTemplate, initParam);
    RecordView(d, owner);
    RunModalLoop(d, script);
    CloseEnded(d, previousForeground);
    return d->result;
}

// Conformance cases "DialogBoxParamA: EndDialog's result is returned; ..." and "After DialogBoxParamA
// the dialog is gone: EndDialog fails ..." (Wine 8 sets no error).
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

// The control of the template with that id (the first, should two share it; an assumption).
// Conformance cases "GetDlgItem: ..." (Wine 8 sets no error for an id the dialog lacks).
HWND WINAPI GetDlgItem(HWND dialog, int idDlgItem) {
    Dialog* d = DialogOf(dialog);
    if (d == nullptr) {
        SetLastError(standin::detail::kErrorInvalidWindowHandle);
        return nullptr;
    }
    for (const auto& c : d->controls) {
        if (c->id == idDlgItem) {
            return c->window;
        }
    }
    SetLastError(kErrorControlIdNotFound);
    return nullptr;
}

// Conformance case "SetDlgItemTextA: the label reads back; an id the dialog lacks fails".
BOOL WINAPI SetDlgItemTextA(HWND dialog, int idDlgItem, LPCSTR text) {
    HWND control = GetDlgItem(dialog, idDlgItem);
    if (control == nullptr) {
        return FALSE;
    }
    return SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}
