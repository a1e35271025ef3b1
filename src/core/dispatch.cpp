// Carrying out the picks of a pass: the oldest queued pick first and the current pick last, each by
// its flags and by what its path names; then the clipboard text of the copy picks, the freeing of
// the pass's heap blocks, and the end-of-pass requests (about and error boxes, My Computer, the
// favourites list file, the help file, showing the menu again).
#include "system_api.h"

#include "core/dispatch.h"
#include "core/file_redirection.h"
#include "core/handles.h"
#include "core/launcher_state.h"
#include "core/path.h"
#include "core/text.h"
#include "launch/explorer_start.h"
#include "launch/explorer_tree.h"
#include "launch/program_dialog.h"
#include "menu/input_polling.h"
#include "sources/list_files.h"
#include "texts.h"

namespace {

enum : DWORD {
    kLaunchMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_DOENVSUBST | SEE_MASK_FLAG_NO_UI,
    kSettleAfterEach = 192,
    kSettleAtEnd = 127,
    // Another program may hold the clipboard open for a moment (a clipboard manager, a remote-desktop
    // client copying it): opening is tried again every 25 ms for one second before the copy fails.
    kClipboardRetryMs = 25,
    kClipboardWaitMs = 1000,
};
enum : int {
    kShellFolderTextSize = 64,
    kMessageTextSize = 127,
    kHelpFormatSize = 256,  // the box for a help file that does not open: its format
};

const char kSelectPrefix[] = "/SELECT,";
const char kTreePrefix[] = "/E, ";
const char kOpenWithPrefix[] = "shell32,OpenAs_RunDLL ";  // the entry point and a blank

enum class PathKind { File, Folder, Network, Missing };

PathKind KindOf(const char* text) {
    DWORD attributes = GetNativeFileAttributes(text);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return text[0] == '\\' ? PathKind::Network : PathKind::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

// Writes `prefix` into the room in front of `text`, so that prefix and text form one string;
// returns its start. A prefix is at most the 24 bytes of room.
char* WritePrefix(char* text, const char* prefix, int length) {
    char* start = text - length;
    for (int i = 0; i < length; ++i) {
        start[i] = prefix[i];
    }
    return start;
}

// A program is asked for its parameters, a document for the program to open it with.
bool IsProgram(const char* text) {
    return EndsWithNoCase(text, ".EXE") || EndsWithNoCase(text, ".LNK") || EndsWithNoCase(text, ".PIF") ||
           EndsWithNoCase(text, ".COM");
}

// Explorer on the slot text `text`, after `prefix` (or none); the text reaches it as one field.
void LaunchExplorer(const char* prefix, const char* text) {
    TellCompanion();
    StartExplorer(prefix, text, SW_SHOWNORMAL);
    SettleAfterLaunch(kSettleAfterEach);
}

void ShowSelected(char* text) { LaunchExplorer(kSelectPrefix, text); }

// The working folder of a launch: a copy of the pick's text in scratchText, cut to its folder. A
// text longer than scratchText holds is copied up to its room; its last separator lies within the
// copy, since a path never ends in one.
void SetWorkingFolder(const char* text) {
    char* folder = launcher.scratchText;
    CopyText(folder, sizeof launcher.scratchText, text);
    CutToFolder(folder);
}

// A typed command line for a document: 'program;before;after'. The program is the text up to the
// first ';'; the text between the first and the second ';' goes directly before the path (its last
// 24 bytes at most, the room there), everything after the second ';' directly after it. Returns the
// parameters, or null when the text after the path does not fit the pick's buffer: a command cut
// short could do something else than the one typed, so it is not run.
const char* ApplyCommandGrammar(char* text, const char** program) {
    char* typed = launcher.parameterText;
    *program = typed;

    char* middle = nullptr;
    char* tail = nullptr;
    for (char* c = typed; *c != '\0'; ++c) {
        if (*c != ';') {
            continue;
        }
        *c = '\0';
        if (!middle) {
            middle = c + 1;
        } else {
            tail = c + 1;
            break;
        }
    }
    if (!middle) {
        return text;
    }

    if (tail && !AppendText(text, SlotTextRoom(text), tail)) {
        return nullptr;
    }

    int middleLength = lstrlenA(middle);
    if (middleLength > kPrefixRoom) {
        middle += middleLength - kPrefixRoom;
        middleLength = kPrefixRoom;
    }
    return WritePrefix(text, middle, middleLength);
}

void FillLaunchInfo(const char* file, const char* parameters) {
    BYTE* bytes = reinterpret_cast<BYTE*>(&launcher.launchInfo);
    for (unsigned i = 0; i < sizeof launcher.launchInfo; ++i) {
        bytes[i] = 0;
    }
    SHELLEXECUTEINFOA& info = launcher.launchInfo;
    info.cbSize = sizeof(SHELLEXECUTEINFOA);
    info.fMask = kLaunchMask;
    info.lpVerb = kOpenVerb;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = launcher.scratchText;
    info.nShow = SW_SHOWNORMAL;
}

// What dialog 130 was answered with, in parameterText.
enum class Answer { None, Parameters, Program };

// NonConvert or F2: dialog 130 asks for the parameters of a program, or for the program (a typed
// command line) to open a document with.
Answer AskProgramOrParameters(char* text) {
    DialogRequest request;
    request.titleOffset = IsProgram(text) ? kTitleAskParameters : kTitleAskProgram;
    request.text = text;
    INT_PTR result = DialogBoxParamA(Instance(), MAKEINTRESOURCEA(kProgramDialogId), nullptr, ProgramDialogProc,
                                     reinterpret_cast<LPARAM>(&request));
    // 0: cancelled, or the program list was opened; -1: the dialog could not be created.
    if (result != reinterpret_cast<INT_PTR>(launcher.parameterText)) {
        return Answer::None;
    }
    return request.titleOffset == kTitleAskParameters ? Answer::Parameters : Answer::Program;
}

// Starts a file, a program or Open With for one pick (dialog 130 first with NonConvert or F2).
// Returns false when the pick is skipped.
bool LaunchWithShell(char* text, DWORD flags) {
    const char* file = text;
    const char* parameters = nullptr;
    bool document = false;

    if (flags & kPickAsk) {
        Answer answer = AskProgramOrParameters(text);
        if (answer == Answer::None) {
            return false;
        }
        if (answer == Answer::Parameters) {
            parameters = launcher.parameterText;
        } else {
            document = true;
        }
    } else if (flags & kPickOpenWith) {
        parameters = WritePrefix(text, kOpenWithPrefix, sizeof kOpenWithPrefix - 1);
        file = kOpenWithProgram;
    }

    // Everything handed to the shell below names the pick as the shell sees it under WOW64 (the
    // dialog showed it as the menu did); Explorer and the next pass get the listed spelling back.
    SpellForShell(text, SlotTextRoom(text));
    PathMark pathEnd = MarkEnd(text);
    SetWorkingFolder(text);
    if (document) {
        parameters = ApplyCommandGrammar(text, &file);
        if (!parameters) {
            SpellAsListed(text);
            MessageBeep(MB_ICONEXCLAMATION);
            return false;
        }
    }

    FillLaunchInfo(file, parameters);
    BOOL started = ShellExecuteExA(&launcher.launchInfo);
    // A tail the command line appended is no part of the path.
    GiveBack(pathEnd);
    SpellAsListed(text);
    if (started) {
        SettleAfterLaunch(kSettleAfterEach);
    } else {
        // Nothing could start it: show the file in its folder.
        ShowSelected(text);
    }
    return true;
}

// Ctrl: a file is shown selected in its folder; a folder opens with every folder below it, unless
// Shift made the pick a copy of that tree. Returns false when the tree opening failed.
bool OpenWithCtrl(char* text, DWORD flags, PathKind kind, bool* launched) {
    if (kind == PathKind::File) {
        ShowSelected(text);
        *launched = true;
    } else if (!(flags & kPickShift)) {
        if (OpenOrCollect(text, text) == WalkResult::Failed) {
            launcher.pickFlags = kPickFailedTree;
            *launched = true;
            return false;
        }
        SettleAfterLaunch(kSettleAfterEach);
        *launched = true;
    }
    return true;
}

// A folder, a drive, a network name: Explorer, with its folder tree for F3. The network root "\"
// is opened by the name of the shell's network folder.
void OpenFolder(char* text, DWORD flags) {
    const char* prefix = nullptr;
    if (flags & kPickTree) {
        prefix = kTreePrefix;
    } else if (text[0] == '\\' && text[1] == '\0') {
        LoadStringA(Instance(), kStringNetworkPlaces, text, kShellFolderTextSize);
    }
    LaunchExplorer(prefix, text);
}

// Step by step for one slot; returns false when the slot loop is to stop (a failed tree opening).
bool DispatchSlot(const SelectionSlot& slot, bool* launched) {
    char* text = slot.text;
    if (!text || text[0] == '\0') {
        return true;
    }
    DWORD flags = slot.flags;
    launcher.dispatch.walkFlags = flags;
    if (IsEndOfPassRequest(flags)) {
        return true;
    }

    // A path gone since it was picked (a file deleted, a folder renamed while its menu was open) is
    // skipped, and not copied either: the pick beeped when it was refused. Its text is emptied, so
    // the clipboard pass, which writes what was counted, passes over it too.
    PathKind kind = KindOf(text);
    if (kind == PathKind::Missing) {
        text[0] = '\0';
        return true;
    }

    if (flags & kPickShift) {
        // The counting pass of the clipboard text; stopped by Shift, the pick is dropped.
        if (OpenOrCollect(text, text) != WalkResult::Done) {
            text[0] = '\0';
            return true;
        }
    }

    if (flags & kPickCtrl) {
        return OpenWithCtrl(text, flags, kind, launched);
    }
    if (flags & kPickShift) {
        return true;  // only copied
    }

    if (kind != PathKind::File && !(flags & (kPickAsk | kPickOpenWith))) {
        OpenFolder(text, flags);
        *launched = true;
    } else if (LaunchWithShell(text, flags)) {
        *launched = true;
    }
    return true;
}

// Opens the clipboard, waiting up to kClipboardWaitMs while another program holds it open.
bool OpenClipboardSoon() {
    DWORD start = GetTickCount();
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount() - start >= kClipboardWaitMs) {
            return false;
        }
        Sleep(kClipboardRetryMs);
    }
    return true;
}

// Whether the write pass writes the slot's path: a copy pick (Shift) with a path, and none of the
// flags from Open With up (Open With, help, an end-of-pass request).
bool IsPathWrittenToClipboard(const SelectionSlot& slot) {
    return slot.text && slot.text[0] != '\0' && IsClipboardCopy(slot.flags);
}

// The write pass: the text of every copy pick, at dispatch.clipboardCursor. Only the slots from the
// oldest down to `lowestSlot` were reached by the slot loop, so only they were counted. Returns
// false when Shift (or a tree that grew since it was counted) stopped the writing.
bool WriteCopiedPaths(int lowestSlot) {
    for (int k = kOldestSlot; k >= lowestSlot; --k) {
        SelectionSlot& slot = launcher.slots[k];
        if (!IsPathWrittenToClipboard(slot)) {
            continue;
        }
        launcher.dispatch.walkFlags = slot.flags | kCollectWritePass;
        if (OpenOrCollect(slot.text, slot.text) != WalkResult::Done) {
            return false;
        }
    }
    return true;
}

// Gives the written block to the clipboard, which owns it from then on; the block is freed when
// the clipboard does not take it.
void HandToClipboard(HGLOBAL written) {
    BlockGuard block(written);
    if (!OpenClipboardSoon()) {
        // The clipboard keeps its old text; the person hears that the copy did not happen.
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_TEXT, block.block)) {
        block.release();  // the clipboard owns the block
    } else {
        MessageBeep(MB_ICONEXCLAMATION);
    }
    CloseClipboard();
}

// The clipboard text of every copy pick, in a block sized by the counting passes. While writing,
// dispatch.clipboardBytes holds the bytes left in the block: OpenOrCollect never writes beyond it.
void PutPathsOnClipboard(int lowestSlot) {
    BlockGuard block(GlobalAlloc(GMEM_MOVEABLE, launcher.dispatch.clipboardBytes));
    if (!block.block) {
        return;
    }
    char* start = static_cast<char*>(GlobalLock(block.block));
    if (!start) {
        return;
    }
    start[0] = '\0';
    launcher.dispatch.clipboardCursor = start;

    bool written = WriteCopiedPaths(lowestSlot);

    char* end = launcher.dispatch.clipboardCursor;
    if (end > start) {
        end[-2] = '\0';  // the last line break goes; its CR becomes the terminator
    }
    bool empty = start[0] == '\0';
    GlobalUnlock(block.block);

    if (!written || empty) {
        return;
    }
    HandToClipboard(block.release());
}

void FreePassBlocks() {
    for (int k = kOldestSlot; k >= 1; --k) {
        SelectionSlot& slot = launcher.slots[k];
        if (slot.text) {
            GlobalFree(static_cast<HGLOBAL>(slot.text - kPrefixRoom));
            slot.text = nullptr;
            slot.flags = 0;
        }
    }
    FreeListTable();
}

void OpenWithShell(const char* file) { ShellExecuteA(nullptr, nullptr, file, nullptr, nullptr, SW_SHOWNORMAL); }

// F1: the help file beside the program, opened with its program. When there is no such file, or
// the shell cannot open it (no program for it), a box names the file looked for and the guide that
// comes with the program, so F1 never ends the program without a word. The file is looked for
// first, so that a missing one never brings up the shell's own error box.
void OpenHelpFile() {
    LoadListFile(kListHelpFileName, nullptr);
    const char* file = launcher.scratchText;
    if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES) {
        if (ShellStarted(ShellExecuteA(nullptr, nullptr, file, nullptr, nullptr, SW_SHOWNORMAL))) {
            return;
        }
    }
    // The format holds one %s; the text holds the format and the name, whatever their lengths.
    char format[kHelpFormatSize];
    char text[kHelpFormatSize + MAX_PATH];
    LoadStringA(Instance(), kStringNoHelpFile, format, kHelpFormatSize);
    wsprintfA(text, format, file);
    MessageBoxA(nullptr, text, kToolClassName, MB_ICONINFORMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}

// The requests of the favourites item, a pick of the item itself: with Shift and a long press the
// menu again, with Shift My Computer, with Ctrl the favourites list file, else the about box. A
// failed tree opening carries the item's bit as well and shows the error box. TRUE for the next pass.
BOOL AnswerFavouritesItem(DWORD flags) {
    if ((flags & (kPickShift | kPickAsk)) == (kPickShift | kPickAsk)) {
        // The menu again: the drive list the item belongs to. path may still name the drive
        // whose menu was opened last.
        EmptyPath();
        return TRUE;
    }
    if (flags & kPickShift) {
        LoadStringA(Instance(), kStringMyComputer, launcher.itemText, kShellFolderTextSize);
        ShellExecuteA(nullptr, nullptr, kExplorerProgram, launcher.itemText, nullptr, SW_SHOWNORMAL);
    } else if (flags & kPickCtrl) {
        LoadListFile(kListFavouritesFileName, nullptr);
        OpenWithShell(launcher.scratchText);
    } else {
        bool failed = IsFailedTreeRequest(flags);
        UINT icon = failed ? MB_ICONWARNING : MB_ICONINFORMATION;
        LoadStringA(Instance(), failed ? kStringErrorBox : kStringAboutBox, launcher.itemText, kMessageTextSize);
        MessageBoxA(nullptr, launcher.itemText, kToolClassName, icon | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    }
    return FALSE;
}

// The end-of-pass requests; returns TRUE for the next pass.
BOOL FinishPass() {
    DWORD flags = launcher.pickFlags;
    if (flags & kPickFavourites) {
        return AnswerFavouritesItem(flags);
    }
    if (flags & kPickShowAgain) {
        return TRUE;
    }
    if (flags & kPickHelp) {
        OpenHelpFile();
    }
    return FALSE;
}

}  // namespace

BOOL DispatchPicks(int dispatchStart) {
    // The clipboard text is counted from nothing, and no tree opening of this dispatch has
    // launched yet: its first launch has no earlier front window to be judged by.
    launcher.dispatch = DispatchState{};
    bool launched = false;
    if (dispatchStart > kOldestSlot) {
        dispatchStart = kOldestSlot;
    }
    int lowestSlot = 0;  // a failed tree opening leaves the slots below it unhandled
    for (int k = dispatchStart; k >= 0; --k) {
        if (!DispatchSlot(launcher.slots[k], &launched)) {
            lowestSlot = k;
            break;
        }
    }

    if (launcher.dispatch.clipboardBytes != 0) {
        PutPathsOnClipboard(lowestSlot);
    }
    FreePassBlocks();
    if (launched) {
        SettleAfterLaunch(kSettleAtEnd);
    }

    BOOL nextPass = FinishPass();
    if (nextPass) {
        launcher.sourceKind = kSourceFolders;
        launcher.pickFlags = 0;
    }
    return nextPass;
}
