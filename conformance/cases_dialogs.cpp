// The program dialog as the launcher shows it, built from the launcher's own template (dialog 130
// of res/cascato.rc, linked into the suite on both sides): its controls, the focus and selection
// WM_INITDIALOG gives, the default button, messages posted while it is up, EndDialog's result; and
// the launcher's message box. The dialog procedure ends its dialog itself; a person answers the
// message box through a thread timer.
#include <cstring>
#include <string>

#include "check.h"
#include "recorder.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "dialogs";
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorControlIdNotFound = 1421;
constexpr DWORD kErrorResourceNameNotFound = 1814;
constexpr int kProgramDialog = 130;
constexpr int kOkButton = 1, kPathLabel = 1001, kCommandBox = 1002;
// Low WM_USER numbers belong to the dialog manager: this one asks for the default button's id.
// kProbe must differ from it, because the procedure sends this message while it handles kProbe and
// would otherwise enter that branch again.
constexpr UINT kDmGetDefId = WM_USER + 0;
constexpr WORD kDcHasDefId = 0x534B;
constexpr UINT kProbe = WM_USER + 0x41;
constexpr LPARAM kInitParam = 0x5A17;
// Differs from 0, from -1 and from IDCANCEL (2), so neither a failed call nor a press of Escape
// can pass for the expected result.
constexpr INT_PTR kResult = 77;
constexpr const char* kBoxText = "cascato box";

// What ProbeDialogProc saw, filled in while DialogBoxParamA runs and judged after it returns. The
// starting values of the checked answers are wrong ones (missing is 1, setMissing is TRUE,
// selStart is 99), so a step that never ran fails its check.
struct Seen {
    LPARAM initParam = 0;
    bool focusIsCommandBox = false;
    bool okFound = false, labelFound = false;
    HWND missing = reinterpret_cast<HWND>(1);
    DWORD missingError = 0;
    BOOL setLabel = FALSE;
    BOOL setMissing = TRUE;
    std::string label;
    DWORD selStart = 99, selEnd = 99;
    LRESULT defId = 0;
    bool dialogInFront = false;
    bool probeInside = false;
    BOOL endAnswer = FALSE;
    // Kept after the dialog is destroyed, to test calls on a dead handle. It stays null if
    // WM_INITDIALOG never arrived, which is how BadDialogArguments tells that no dialog came up.
    HWND dialog = nullptr;
    HWND recorder = nullptr;
};
// Global because the procedure's one caller-supplied value, the WM_INITDIALOG parameter, is itself
// under test. Each function that looks at it afterwards resets it first.
Seen seen;

// Gives at most 63 characters. The zeroed buffer makes the result an empty string when the message
// goes unanswered.
std::string WindowText(HWND window) {
    char text[64];
    std::memset(text, 0, sizeof text);
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Works in two stages. WM_INITDIALOG records what is known before the focus is set and posts
// kProbe; kProbe then arrives in the dialog's own loop, reads what depends on a running dialog,
// and ends it.
INT_PTR CALLBACK ProbeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        seen.dialog = dialog;
        seen.initParam = lParam;
        HWND box = GetDlgItem(dialog, kCommandBox);
        // Without the null test, a missing control and a zero wParam would compare equal and count
        // as success.
        seen.focusIsCommandBox = box != nullptr && reinterpret_cast<HWND>(wParam) == box;
        seen.okFound = GetDlgItem(dialog, kOkButton) != nullptr;
        seen.labelFound = GetDlgItem(dialog, kPathLabel) != nullptr;
        // Cleared so that the error read below can only come from this GetDlgItem.
        SetLastError(0);
        seen.missing = GetDlgItem(dialog, 999);
        seen.missingError = GetLastError();
        seen.setLabel = SetDlgItemTextA(dialog, kPathLabel, "Q:\\conf\\alpha.txt");
        seen.setMissing = SetDlgItemTextA(dialog, 999, "nowhere");
        // Seven characters, set before the focus arrives: the selection that comes with the focus
        // should then run from 0 to 7.
        SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("notepad"));
        // Taken in the order posted: the recorder's first.
        PostMessageA(seen.recorder, kProbe, 0, 0);
        // Posted rather than sent, so it is handled after WM_INITDIALOG has returned and the focus
        // has been given.
        PostMessageA(dialog, kProbe, 0, 0);
        return TRUE;  // the focus to wParam
    }
    if (message == kProbe) {
        seen.label = WindowText(GetDlgItem(dialog, kPathLabel));
        SendMessageA(GetDlgItem(dialog, kCommandBox), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&seen.selStart),
                     reinterpret_cast<LPARAM>(&seen.selEnd));
        // This comes back into this procedure, falls through to the final FALSE, and is answered
        // by the default dialog handling.
        seen.defId = SendMessageA(dialog, kDmGetDefId, 0, 0);
        seen.dialogInFront = GetForegroundWindow() == dialog;
        // The recorder's message was posted first, so the dialog's loop must have delivered it by
        // now.
        seen.probeInside = CountReceived(kProbe) > 0;
        // Only marks the dialog as ending. The window goes away after this procedure returns, and
        // kResult becomes the return value of DialogBoxParamA.
        seen.endAnswer = EndDialog(dialog, kResult);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);  // a person pressed Escape: the case failed, but ends
        return TRUE;
    }
    return FALSE;
}

// Runs the whole dialog first and judges the record afterwards, one case per behaviour. The
// recorder must exist before the dialog starts, since WM_INITDIALOG posts to it.
void ProgramDialog() {
    seen = Seen{};
    // A kProbe left from earlier would make probeInside true without the dialog's loop having
    // delivered anything.
    ReceivedMessages().clear();
    seen.recorder = CreateRecorder();
    SetForegroundWindow(seen.recorder);
    SetLastError(0);
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgramDialog), nullptr,
                                     ProbeDialogProc, kInitParam);
    {
        Case c(kFamily, "DialogBoxParamA: EndDialog's result is returned; WM_INITDIALOG has the parameter");
        CONF_CHECK_INT(result, kResult);
        CONF_CHECK_INT(seen.initParam, kInitParam);
        CONF_CHECK(seen.endAnswer != FALSE);
    }
    {
        Case c(kFamily, "GetDlgItem: the template's controls by id");
        CONF_CHECK(seen.okFound);
        CONF_CHECK(seen.labelFound);
        CONF_CHECK(seen.missing == nullptr);
    }
    {
        Case c(kFamily, "GetDlgItem: an id the dialog lacks: null and ERROR_CONTROL_ID_NOT_FOUND");
        c.KnownDifference(Side::Wine, "Wine 8 sets no error");
        CONF_CHECK(seen.missing == nullptr);
        CONF_CHECK_INT(seen.missingError, kErrorControlIdNotFound);
    }
    {
        Case c(kFamily, "SetDlgItemTextA: the label reads back; an id the dialog lacks fails");
        CONF_CHECK(seen.setLabel != FALSE);
        CONF_CHECK_BYTES(seen.label, "Q:\\conf\\alpha.txt");
        CONF_CHECK_INT(seen.setMissing, FALSE);
    }
    {
        Case c(kFamily, "WM_INITDIALOG offers the command box for the focus; taken, its text is selected");
        CONF_CHECK(seen.focusIsCommandBox);
        CONF_CHECK_INT(seen.selStart, 0);
        CONF_CHECK_INT(seen.selEnd, 7);
    }
    {
        Case c(kFamily, "DM_GETDEFID: OK is the default button");
        // The low word is the id and the high word the flag that there is one: 0x534B0001.
        CONF_CHECK_INT(seen.defId, MAKELONG(kOkButton, kDcHasDefId));
    }
    {
        Case c(kFamily, "The dialog is the foreground window while it is up");
        CONF_CHECK(seen.dialogInFront);
    }
    {
        Case c(kFamily,
               "A message posted to a program window while the dialog is up reaches it inside the dialog's loop");
        CONF_CHECK(seen.probeInside);
    }
    {
        Case c(kFamily, "After DialogBoxParamA the dialog is gone: EndDialog fails with ERROR_INVALID_WINDOW_HANDLE");
        // The handle was saved in WM_INITDIALOG and names a window that ended with the call above.
        CONF_CHECK_INT(IsWindow(seen.dialog), FALSE);
        SetLastError(0);
        CONF_CHECK_INT(EndDialog(seen.dialog, 1), FALSE);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
    }
    {
        Case c(kFamily, "After DialogBoxParamA the dialog is gone: GetDlgItem fails with ERROR_INVALID_WINDOW_HANDLE");
        c.KnownDifference(Side::Wine, "Wine 8 sets no error");
        SetLastError(0);
        CONF_CHECK(GetDlgItem(seen.dialog, kOkButton) == nullptr);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
    }
    DestroyWindow(seen.recorder);
}

void BadDialogArguments() {
    {
        Case c(kFamily, "DialogBoxParamA with a template the program lacks: -1 and ERROR_RESOURCE_NAME_NOT_FOUND");
        SetLastError(0);
        CONF_CHECK_INT(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgramDialog + 1), nullptr,
                                       ProbeDialogProc, 0),
                       -1);
        CONF_CHECK_INT(GetLastError(), kErrorResourceNameNotFound);
    }
    {
        Case c(kFamily,
               "DialogBoxParamA with an owner that is gone: fails with ERROR_INVALID_WINDOW_HANDLE, no dialog");
        // Creating and destroying a window yields a handle that was once valid but no longer names
        // anything.
        HWND gone = CreateRecorder();
        DestroyWindow(gone);
        // Drops the handle left by ProgramDialog, so a null dialog below proves that WM_INITDIALOG
        // was not delivered.
        seen = Seen{};
        SetLastError(0);
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgramDialog), gone,
                                         ProbeDialogProc, kInitParam);
        // Either failure value is accepted; the error code and the absent dialog carry the case.
        CONF_CHECK(result == 0 || result == -1);
        CONF_CHECK_INT(GetLastError(), kErrorInvalidWindowHandle);
        CONF_CHECK(seen.dialog == nullptr);
    }
}

// ---- the message box, answered by a thread timer ----
bool boxSeen = false;
bool boxInFront = false;

// Called from the message box's own loop while MessageBoxA blocks, so it can look for the box and
// answer it from the same thread.
void CALLBACK PressBoxOk(HWND, UINT, UINT_PTR id, DWORD) {
    // #32770 is the system's window class for dialogs. The caption must stay the same as the one
    // given to MessageBoxA, or the box is never found and never answered.
    HWND box = FindWindowA("#32770", "Cascato");
    if (box == nullptr) {
        return;  // not up yet: the next tick
    }
    // Stopped before the answer is posted, so a later tick cannot post a second one.
    KillTimer(nullptr, id);
    boxSeen = true;
    boxInFront = GetForegroundWindow() == box;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

void MessageBoxes() {
    boxSeen = boxInFront = false;
    // With no window the id passed in is ignored; the returned id is the one KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 200, PressBoxOk);
    int answer = MessageBoxA(nullptr, kBoxText, "Cascato", MB_ICONINFORMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    // Needed when the box was answered without PressBoxOk finding it. If the callback has already
    // stopped the timer, this call merely fails and its answer is ignored.
    KillTimer(nullptr, timer);
    {
        Case c(kFamily, "MessageBoxA: OK pressed, IDOK");
        CONF_CHECK_INT(answer, IDOK);
    }
    {
        Case c(kFamily, "MessageBoxA with MB_SETFOREGROUND: a #32770 window with the caption, in front");
        c.KnownDifference(Side::Standin, "the stand-in's box is answered at once, without a window or a loop");
        CONF_CHECK(boxSeen);
        CONF_CHECK(boxInFront);
    }
}

}  // namespace

void RunDialogCases() {
    BeginFamily(kFamily);
    ProgramDialog();
    BadDialogArguments();
    MessageBoxes();
    EndFamily();
}

}  // namespace conformance
