// Dialog 130: asks for the program to open a document or folder with, or for a program's
// parameters, offering the lines of the program list file. OK returns the typed text in
// parameterText; Shift with OK pastes the clipboard, Ctrl with OK opens the program list file.
#include "system_api.h"

#include "core/launcher_state.h"
#include "launch/program_dialog.h"
#include "menu/input_polling.h"
#include "sources/list_files.h"
#include "texts.h"

namespace {

constexpr DWORD kChordShiftCtrl = KeyChord(kChordPolled, VK_SHIFT, VK_CONTROL);
constexpr DWORD kChordCtrlUp = KeyChord(kChordWaited, VK_CONTROL);
enum : DWORD { kOkShift = 1, kOkCtrl = 2 };  // the chord's first and second key
enum : int { kParameterTextSize = sizeof launcher.parameterText };

void InitDialog(HWND dialog, HWND commandBox, const DialogRequest* request) {
    launcher.dispatch.commandBox = commandBox;
    // The dialog takes the foreground: the window in front before it tells nothing about whether
    // the next Explorer launch of a tree opening brings a window up.
    launcher.dispatch.frontWindowKnown = false;
    LoadListFile(kListProgramList, commandBox);

    // The titles lie one after the other; the offset chooses one. Any other offset asks for a program.
    DWORD offset = request->titleOffset < sizeof kDialogTitles ? request->titleOffset : kTitleAskProgram;
    const char* title = kDialogTitles + offset;
    SendMessageA(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
    if (offset != kTitleAskProgram) {
        SendMessageA(commandBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
    } else {
        // The first line of the program list; with an empty list the box stays empty.
        SendMessageA(commandBox, CB_SETCURSEL, 0, 0);
    }
    SetDlgItemTextA(dialog, kPathLabelId, request->text);
}

void Ok(HWND dialog) {
    DWORD keys = PollKeyChord(kChordShiftCtrl);
    if (keys & kOkShift) {
        // Pasted after this procedure returns; the dialog stays open.
        PostMessageA(launcher.dispatch.commandBox, WM_PASTE, 0, 0);
        return;
    }
    if (keys & kOkCtrl) {
        PollKeyChord(kChordCtrlUp);
        // scratchText still names the program list file: nothing has run since the dialog opened.
        ShellExecuteA(nullptr, nullptr, launcher.scratchText, nullptr, nullptr, SW_SHOWNORMAL);
        EndDialog(dialog, 0);
        return;
    }
    launcher.parameterText[0] = '\0';
    SendMessageA(launcher.dispatch.commandBox, WM_GETTEXT, kParameterTextSize,
                 reinterpret_cast<LPARAM>(launcher.parameterText));
    launcher.parameterText[kParameterTextSize - 1] = '\0';
    EndDialog(dialog, reinterpret_cast<INT_PTR>(launcher.parameterText));
}

}  // namespace

INT_PTR CALLBACK ProgramDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // wParam is the control that gets the focus: the command box, the one tab stop.
        InitDialog(dialog, reinterpret_cast<HWND>(wParam), reinterpret_cast<const DialogRequest*>(lParam));
        return TRUE;  // the focus goes to the command box, its text selected
    case WM_COMMAND:
        if (wParam == IDOK) {
            Ok(dialog);
        } else if (wParam == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return FALSE;
    default:
        return FALSE;
    }
}
