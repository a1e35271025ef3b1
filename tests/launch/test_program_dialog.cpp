// Dialog 130: the caption and first text for a program and for a document, the program list in the
// drop-down, OK and its Shift and Ctrl variants, Escape and the close box, the result buffer.
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "launch/program_dialog.h"
#include "launcher_fixture.h"
#include "texts.h"

namespace {

using standin::CloseBox;
using standin::PressEscape;
using standin::PressOk;
using standin::Type;

// The two titles, as the dialog shows them.
const std::string kAskProgram(kDialogTitles);
const std::string kAskParameters(kDialogTitles + kTitleAskParameters);
// Beside the program, C:\Tools\Cascato.exe.
const char kProgramList[] = "C:\\Tools\\CascaPG.TXT";

class ProgramDialogTest : public LauncherTest {
   protected:
    char pickText[64] = "C:\\Data\\a.txt";

    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        std::memset(launcher.parameterText, '#', sizeof launcher.parameterText);
    }

    INT_PTR Show(DWORD titleOffset) {
        DialogRequest request{titleOffset, pickText};
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kProgramDialogId), nullptr, ProgramDialogProc,
                               reinterpret_cast<LPARAM>(&request));
    }

    static INT_PTR TextResult() { return reinterpret_cast<INT_PTR>(launcher.parameterText); }

    static const standin::DialogView& View() {
        EXPECT_EQ(standin::Dialogs().size(), 1u);
        return standin::Dialogs().back();
    }
};

TEST_F(ProgramDialogTest, OpensWithTheTitleThePathAndTheFirstText) {
    struct Row {
        const char* name;
        DWORD titleOffset;
        const char* listFile;  // null: no program list file
        std::string caption, boxText;
        std::vector<std::string> entries;
    };
    const Row rows[] = {
        {"a program asks for parameters",
         kTitleAskParameters,
         "notepad\r\n",
         kAskParameters,
         kAskParameters,
         {"notepad"}},
        {"a document with a program list",
         kTitleAskProgram,
         "notepad\r\ncmd;/c type ; & pause\r\n",
         kAskProgram,
         "notepad",
         {"notepad", "cmd;/c type ; & pause"}},
        {"a document, empty list", kTitleAskProgram, "", kAskProgram, "", {}},
        {"a document, no list file", kTitleAskProgram, nullptr, kAskProgram, "", {}},
        // Any other offset asks for a program: the first past the titles' end as well.
        {"an offset at the titles' end", sizeof kDialogTitles, "notepad\r\n", kAskProgram, "notepad", {"notepad"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::Reset();
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        PlaceProgramOnDriveC();
        if (row.listFile) {
            standin::AddFile(kProgramList, row.listFile);
        }
        standin::ScriptDialog({PressOk()});

        EXPECT_EQ(Show(row.titleOffset), TextResult());
        const auto& view = View();
        EXPECT_EQ(view.caption, row.caption);
        EXPECT_EQ(view.label, "C:\\Data\\a.txt");
        EXPECT_EQ(view.boxText, row.boxText);
        EXPECT_EQ(view.listEntries, row.entries);
        EXPECT_TRUE(view.boxTextSelected);
        // OK without typing returns the first text, also an empty one.
        EXPECT_EQ(std::string(launcher.parameterText), row.boxText);
        // The command box is remembered where the tree opening looks for its window later.
        EXPECT_NE(launcher.dispatch.commandBox, nullptr);
    }
}

TEST_F(ProgramDialogTest, TheListIsReadAfreshEachTime) {
    standin::AddFile(kProgramList, "notepad\n");
    standin::ScriptDialog({PressEscape()});
    standin::ScriptDialog({PressEscape()});
    Show(kTitleAskProgram);
    standin::AddFile(kProgramList, "wordpad\nnotepad\n");
    Show(kTitleAskProgram);
    ASSERT_EQ(standin::Dialogs().size(), 2u);
    EXPECT_EQ(standin::Dialogs()[1].listEntries, (std::vector<std::string>{"wordpad", "notepad"}));
    EXPECT_EQ(standin::Dialogs()[1].boxText, "wordpad");
}

TEST_F(ProgramDialogTest, TheTypedTextReplacesTheFirstText) {
    standin::AddFile(kProgramList, "notepad\n");
    standin::ScriptDialog({Type("cmd;/c type ; & pause"), PressOk()});
    EXPECT_EQ(Show(kTitleAskProgram), TextResult());
    EXPECT_STREQ(launcher.parameterText, "cmd;/c type ; & pause");
}

TEST_F(ProgramDialogTest, ALongTextIsCutToTheResultBuffer) {
    const std::string typed(200, 'p');
    standin::ScriptDialog({Type(typed.c_str()), PressOk()});
    EXPECT_EQ(Show(kTitleAskParameters), TextResult());
    EXPECT_EQ(std::string(launcher.parameterText), typed.substr(0, 155));
}

// The box's text is asked for with the size of the result buffer: 155 bytes and the terminator.
// The room in front of path follows the buffer in the state record, where no sanitizer looks: its
// sentinels show whether a byte was written past the buffer.
TEST_F(ProgramDialogTest, TheTypedTextIsAskedForWithTheBufferSize) {
    for (size_t typedLength : {size_t{155}, size_t{156}, size_t{300}}) {
        SCOPED_TRACE(typedLength);
        std::memset(launcher.pathPrefixRoom, 0x5A, sizeof launcher.pathPrefixRoom);
        const std::string typed(typedLength, 'p');
        standin::ScriptDialog({Type(typed.c_str()), PressOk()});
        EXPECT_EQ(Show(kTitleAskParameters), TextResult());
        EXPECT_EQ(std::string(launcher.parameterText), typed.substr(0, 155));
        EXPECT_EQ(std::string(launcher.pathPrefixRoom, sizeof launcher.pathPrefixRoom),
                  std::string(sizeof launcher.pathPrefixRoom, '\x5A'));
    }
}

TEST_F(ProgramDialogTest, CancellingGivesNothing) {
    struct Row {
        const char* name;
        standin::DialogStep step;
    };
    const Row rows[] = {{"Escape", PressEscape()}, {"close box", CloseBox()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::ScriptDialog({Type("notepad"), row.step});
        EXPECT_EQ(Show(kTitleAskProgram), 0);
    }
    EXPECT_TRUE(standin::Launches().empty());
}

TEST_F(ProgramDialogTest, ShiftWithOkPastesAndKeepsTheDialogOpen) {
    struct Row {
        const char* name;
        bool ctrl;
    };
    const Row rows[] = {{"Shift", false}, {"Shift and Ctrl", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::Reset();
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        standin::SetClipboardText("/x");
        standin::ScriptDialog({Type("tool "), PressOk(true, row.ctrl), PressOk(true, row.ctrl), PressOk()});
        EXPECT_EQ(Show(kTitleAskParameters), TextResult());
        EXPECT_STREQ(launcher.parameterText, "tool /x/x");
        EXPECT_TRUE(standin::Launches().empty()) << "the program list is not opened";
    }
}

TEST_F(ProgramDialogTest, CtrlWithOkOpensTheProgramListOnceCtrlIsUp) {
    standin::AddFile(kProgramList, "notepad\n");
    standin::ScriptDialog({Type("something"), PressOk(false, true, 500)});
    const DWORD before = standin::Now();
    EXPECT_EQ(Show(kTitleAskProgram), 0) << "the pick is not carried out";
    ASSERT_EQ(standin::Launches().size(), 1u);
    const auto& launch = standin::Launches()[0];
    EXPECT_EQ(launch.function, "ShellExecuteA");
    EXPECT_EQ(launch.file, kProgramList);
    EXPECT_EQ(launch.verb, "");
    EXPECT_EQ(launch.parameters, "");
    EXPECT_EQ(launch.show, SW_SHOWNORMAL);
    EXPECT_GE(launch.at, before + 500) << "nothing happens while Ctrl is held";
}

// Ctrl with OK ends the dialog at once: an OK that the person presses afterwards never reaches it.
TEST_F(ProgramDialogTest, CtrlWithOkEndsTheDialog) {
    standin::AddFile(kProgramList, "notepad\n");
    standin::ScriptDialog({Type("something"), PressOk(false, true), Type("more"), PressOk()});
    EXPECT_EQ(Show(kTitleAskProgram), 0);
    EXPECT_EQ(standin::Launches().size(), 1u);
    ASSERT_EQ(standin::DialogFinalBoxTexts().size(), 1u);
    EXPECT_EQ(standin::DialogFinalBoxTexts()[0], "something");
}

TEST_F(ProgramDialogTest, APathWithAnAmpersandIsShownAsItIs) {
    std::strcpy(pickText, "C:\\R&D\\plan.doc");
    standin::ScriptDialog({PressEscape()});
    Show(kTitleAskProgram);
    EXPECT_EQ(View().label, "C:\\R&D\\plan.doc");
}

}  // namespace
