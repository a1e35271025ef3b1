// The stand-in's dialog templates: the reader (the header, the name-or-ordinal fields, the font,
// each control on its DWORD boundary, the predefined class atoms, creation data, templates that
// end early), the launcher's own dialog 130 as the host build carries it, and the dialog manager
// making its controls from a template.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin.h"
#include "standin_dialog_template.h"
#include "standin_resources.h"

namespace {

// Template bytes, little-endian, written field by field.
struct Bytes {
    std::vector<BYTE> b;
    Bytes& W(unsigned w) {
        b.push_back(static_cast<BYTE>(w & 0xFF));
        b.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
        return *this;
    }
    Bytes& D(DWORD d) { return W(d & 0xFFFF).W(d >> 16); }
    Bytes& Text(const std::u16string& text) {  // with its NUL
        for (char16_t c : text) {
            W(c);
        }
        return W(0);
    }
    Bytes& Ordinal(unsigned n) { return W(0xFFFF).W(n); }
    // Filler up to the next DWORD boundary: not zero, so that reading it as a field would show.
    Bytes& Pad() {
        while (b.size() % 4 != 0) {
            b.push_back(0xCC);
        }
        return *this;
    }
    Bytes& Header(DWORD style, unsigned count) { return D(style).D(0x11).W(count).W(1).W(2).W(300).W(200); }
    Bytes& Item(DWORD style, unsigned id) { return D(style).D(0x22).W(3).W(4).W(50).W(14).W(id); }
};

std::string Describe(const standin::TemplateField& f) {
    switch (f.kind) {
    case standin::TemplateField::Kind::None:
        return "-";
    case standin::TemplateField::Kind::Ordinal:
        return "#" + std::to_string(f.ordinal);
    default:
        return "'" + standin::TemplateText(f.name) + "'";
    }
}

// The template as one line: header, then each control.
std::string Describe(const standin::DialogTemplate& t) {
    char head[64];
    std::snprintf(head, sizeof head, "%08X/%X %d,%d %dx%d", t.style, t.exStyle, t.x, t.y, t.cx, t.cy);
    std::string out = head;
    out += " menu " + Describe(t.menu) + " class " + Describe(t.windowClass) + " caption '" +
           standin::TemplateText(t.caption) + "'";
    if (t.hasFont) {
        out += " font " + std::to_string(t.fontPoints) + " '" + standin::TemplateText(t.fontName) + "'";
    }
    for (const standin::DialogItemTemplate& i : t.items) {
        char item[80];
        std::snprintf(item, sizeof item, " | %u %08X/%X %d,%d %dx%d ", i.id, i.style, i.exStyle, i.x, i.y, i.cx, i.cy);
        out += item;
        out += Describe(i.windowClass) + "=" + (i.className.empty() ? "?" : i.className) + " " + Describe(i.text);
        if (!i.creationData.empty()) {
            out += " data " + std::to_string(i.creationData.size());
        }
    }
    return out;
}

const char kHead[] = "00000000/11 1,2 300x200 menu - class - caption ''";
const char kItemAt[] = "00000000/22 3,4 50x14";

TEST(DialogTemplateTest, ReadsTheFieldsTheWayTheDialogManagerDoes) {
    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
        std::string expected;  // empty: the template cannot be read
    };
    auto item = [](unsigned id) { return std::to_string(id) + " " + kItemAt; };
    const Row rows[] = {
        {"no controls, nothing named", Bytes().Header(0, 0).W(0).W(0).W(0).b, kHead},
        {"menu and class by ordinal, a caption", Bytes().Header(0, 0).Ordinal(5).Ordinal(7).Text(u"Hi").b,
         "00000000/11 1,2 300x200 menu #5 class #7 caption 'Hi'"},
        {"menu and class by name", Bytes().Header(0, 0).Text(u"MENU1").Text(u"MyDialog").W(0).b,
         "00000000/11 1,2 300x200 menu 'MENU1' class 'MyDialog' caption ''"},
        {"DS_SETFONT: the point size and the face follow the caption",
         Bytes().Header(0x40, 0).W(0).W(0).W(0).W(9).Text(u"\uFF2D\uFF33 Gothic").b,
         "00000040/11 1,2 300x200 menu - class - caption '' font 9 '\x82\x6c\x82\x72 Gothic'"},
        {"the predefined atoms, and one that is none",
         Bytes()
             .Header(0, 7)
             .W(0)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 1)
             .Ordinal(0x80)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 2)
             .Ordinal(0x81)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 3)
             .Ordinal(0x82)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 4)
             .Ordinal(0x83)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 5)
             .Ordinal(0x84)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 6)
             .Ordinal(0x85)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 7)
             .Ordinal(0x86)
             .W(0)
             .W(0)
             .b,
         std::string(kHead) + " | " + item(1) + " #128=Button - | " + item(2) + " #129=Edit - | " + item(3) +
             " #130=Static - | " + item(4) + " #131=ListBox - | " + item(5) + " #132=ScrollBar - | " + item(6) +
             " #133=ComboBox - | " + item(7) + " #134=? -"},
        {"a class by name, a text by name and by ordinal",
         Bytes()
             .Header(0, 2)
             .W(0)
             .W(0)
             .W(0)
             .Pad()
             .Item(0x50000001, 1)
             .Text(u"SysListView32")
             .Text(u"OK")
             .W(0)
             .Pad()
             .Item(0, 0xFFFF)
             .Ordinal(0x82)
             .Ordinal(107)
             .W(0)
             .b,
         std::string(kHead) + " | 1 50000001/22 3,4 50x14 'SysListView32'=SysListView32 'OK' | 65535 " + kItemAt +
             " #130=Static #107"},
        {"each control on a DWORD boundary: padding after an odd caption and after an odd text",
         Bytes()
             .Header(0, 2)
             .W(0)
             .W(0)
             .Text(u"A")
             .Pad()
             .Item(0, 1)
             .Ordinal(0x80)
             .Text(u"ab")
             .W(0)
             .Pad()
             .Item(0, 2)
             .Ordinal(0x80)
             .W(0)
             .W(0)
             .b,
         "00000000/11 1,2 300x200 menu - class - caption 'A' | " + item(1) + " #128=Button 'ab' | " + item(2) +
             " #128=Button -"},
        {"creation data: its size counts the size word",
         Bytes()
             .Header(0, 2)
             .W(0)
             .W(0)
             .W(0)
             .Pad()
             .Item(0, 1)
             .Ordinal(0x80)
             .W(0)
             .W(6)
             .W(0xAAAA)
             .W(0xBBBB)
             .Pad()
             .Item(0, 2)
             .Ordinal(0x82)
             .W(0)
             .W(0)
             .b,
         std::string(kHead) + " | " + item(1) + " #128=Button - data 4 | " + item(2) + " #130=Static -"},
        {"bytes after the last control", Bytes().Header(0, 0).W(0).W(0).W(0).W(0x1234).b, kHead},
        {"cut inside the header", Bytes().D(0).D(0).W(0).W(1).b, ""},
        {"cut before the caption", Bytes().Header(0, 0).W(0).W(0).b, ""},
        {"a caption without its NUL", Bytes().Header(0, 0).W(0).W(0).W('A').b, ""},
        {"DS_SETFONT without the font", Bytes().Header(0x40, 0).W(0).W(0).W(0).b, ""},
        {"fewer controls than counted", Bytes().Header(0, 2).W(0).W(0).W(0).Pad().Item(0, 1).Ordinal(0x80).W(0).W(0).b,
         ""},
        {"a control cut before its creation data size",
         Bytes().Header(0, 1).W(0).W(0).W(0).Pad().Item(0, 1).Ordinal(0x80).W(0).b, ""},
        {"creation data past the end",
         Bytes().Header(0, 1).W(0).W(0).W(0).Pad().Item(0, 1).Ordinal(0x80).W(0).W(8).W(1).b, ""},
        {"a creation data size of 1",
         Bytes().Header(0, 1).W(0).W(0).W(0).Pad().Item(0, 1).Ordinal(0x80).W(0).W(1).W(0).b, ""},
        {"an extended template", Bytes().W(1).W(0xFFFF).D(0).D(0).D(0).W(0).W(0).W(0).W(0).W(0).W(0).W(0).W(0).b, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::DialogTemplate t;
        bool read = standin::ReadDialogTemplate(row.bytes.data(), row.bytes.size(), &t);
        EXPECT_EQ(!row.expected.empty(), read);
        if (read) {
            EXPECT_EQ(row.expected, Describe(t));
        }
        // The boundaries count from the template's first byte, wherever it lies.
        std::vector<BYTE> shifted(row.bytes.size() + 2);
        std::memcpy(shifted.data() + 2, row.bytes.data(), row.bytes.size());
        standin::DialogTemplate u;
        EXPECT_EQ(read, standin::ReadDialogTemplate(shifted.data() + 2, row.bytes.size(), &u)) << "at an odd address";
        if (read) {
            EXPECT_EQ(row.expected, Describe(u)) << "at an odd address";
        }
    }
}

// The host build's copy of the launcher's dialog (the Windows build's resource check proves it is
// the executable's, byte for byte).
TEST(DialogTemplateTest, TheLaunchersDialogIsTheResourceScripts) {
    const StandinResourceDialog* found = nullptr;
    for (const StandinResourceDialog* r = standinResourceDialogs; r->bytes != nullptr; ++r) {
        if (r->id == 130) {
            found = r;
        }
    }
    ASSERT_NE(nullptr, found);
    standin::DialogTemplate t;
    ASSERT_TRUE(standin::ReadDialogTemplate(found->bytes, found->size, &t));
    EXPECT_EQ(
        "80C809E1/0 0,0 176x47 menu - class - caption '' font 9 '\x82\x6c\x82\x72 "
        "\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e'"
        " | 1 50000001/0 146,30 26x12 #128=Button 'OK'"
        " | 1001 50000080/0 5,6 167x18 #130=Static -"
        " | 1002 50210042/0 4,30 138x136 #133=ComboBox -",
        Describe(t));
}

// ---- The dialog manager ------------------------------------------------------------------------

class TemplateDialogTest : public ::testing::Test {
   protected:
    void SetUp() override { standin::Reset(); }
    void TearDown() override { standin::Reset(); }
};

// What the dialog procedure found at WM_INITDIALOG and what the person's OK sent.
struct Seen {
    HWND dialog = nullptr, focus = nullptr;
    std::vector<std::string> texts;  // WM_GETTEXT of the controls asked for, "<none>" for a missing one
    std::vector<WPARAM> commands;
    std::vector<LPARAM> commandSources;
};
Seen* seen = nullptr;
std::vector<int> askedIds;

INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        seen->dialog = dialog;
        seen->focus = reinterpret_cast<HWND>(wParam);
        for (int id : askedIds) {
            HWND control = GetDlgItem(dialog, id);
            char text[32] = "<none>";
            if (control != nullptr) {
                SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
            }
            seen->texts.push_back(text);
        }
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        seen->commands.push_back(wParam);
        seen->commandSources.push_back(lParam);
        EndDialog(dialog, LOWORD(wParam));
    }
    return FALSE;
}

const std::u16string kFace = u"MS Shell Dlg";

TEST_F(TemplateDialogTest, TheControlsAreTheTemplates) {
    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
        std::vector<int> ask;
        std::vector<std::string> texts;  // what GetDlgItem and WM_GETTEXT found
        int focusId;                     // the control WM_INITDIALOG names
        INT_PTR okResult;                // the id the default push button sent
        std::string caption, label;
    };
    const Row rows[] = {
        {"a button that is not the default, a static, a default button under another id",
         Bytes()
             .Header(0x40, 3)
             .W(0)
             .W(0)
             .Text(u"Ask")
             .W(8)
             .Text(kFace)
             .Pad()
             .Item(0x50010000, 7)
             .Ordinal(0x80)
             .Text(u"No")
             .W(0)
             .Pad()
             .Item(0x50000000, 8)
             .Text(u"static")
             .Text(u"Label")
             .W(0)
             .Pad()
             .Item(0x50010001, 9)
             .Text(u"BUTTON")
             .Text(u"Go")
             .W(0)
             .b,
         {7, 8, 9, 10},
         {"No", "Label", "Go", "<none>"},
         7,
         9,
         "Ask",
         "Label"},
        {"the tab stop after the button, no font",
         Bytes()
             .Header(0, 2)
             .W(0)
             .W(0)
             .W(0)
             .Pad()
             .Item(0x50000001, 1)
             .Ordinal(0x80)
             .Text(u"OK")
             .W(0)
             .Pad()
             .Item(0x50010000, 1002)
             .Ordinal(0x85)
             .W(0)
             .W(0)
             .b,
         {1, 1002, 1001},
         {"OK", "", "<none>"},
         1002,
         1,
         "",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::Reset();
        standin::SetDialogTemplate(200, row.bytes);
        standin::ScriptDialog({standin::PressOk()});
        Seen s;
        seen = &s;
        askedIds = row.ask;
        INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, RecordingProc, 0);
        seen = nullptr;
        EXPECT_EQ(row.okResult, result);
        EXPECT_EQ(row.texts, s.texts);
        ASSERT_EQ(1u, s.commands.size());
        EXPECT_EQ(static_cast<WPARAM>(row.okResult), s.commands[0]) << "the button's id, BN_CLICKED";
        EXPECT_NE(0, s.commandSources[0]);
        EXPECT_EQ(0, standin::LiveWindowCount());
        ASSERT_EQ(1u, standin::Dialogs().size());
        EXPECT_EQ(row.caption, standin::Dialogs()[0].caption);
        EXPECT_EQ(row.label, standin::Dialogs()[0].label);
        // The focus named at WM_INITDIALOG is the control of that id (checked in a second run,
        // while the dialog is up).
        standin::ScriptDialog({standin::PressOk()});
        Seen again;
        seen = &again;
        askedIds = {};
        struct Check {
            static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
                if (message == WM_INITDIALOG) {
                    seen->texts.push_back(reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, static_cast<int>(lParam))
                                              ? "focus"
                                              : "other");
                }
                return RecordingProc(dialog, message, wParam, lParam);
            }
        };
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, Check::Proc, row.focusId);
        seen = nullptr;
        EXPECT_EQ(std::vector<std::string>{"focus"}, again.texts);
    }
}

TEST_F(TemplateDialogTest, WhatTheStandInDoesNotModelIsAMisuseAndAnUnknownTemplateFails) {
    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Row rows[] = {
        {"an edit control", Bytes().Header(0, 1).W(0).W(0).W(0).Pad().Item(0x50010000, 1).Ordinal(0x81).W(0).W(0).b},
        {"a class of the program's own",
         Bytes().Header(0, 1).W(0).W(0).W(0).Pad().Item(0x50010000, 1).Text(u"Mine").W(0).W(0).b},
        {"no tab stop", Bytes().Header(0, 1).W(0).W(0).W(0).Pad().Item(0x50000001, 1).Ordinal(0x80).W(0).W(0).b},
        {"a template that cannot be read", Bytes().Header(0, 1).W(0).W(0).W(0).b},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::Reset();
        standin::SetDialogTemplate(201, row.bytes);
        Seen s;
        seen = &s;
        askedIds = {};
        EXPECT_THROW(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(201), nullptr, RecordingProc, 0), std::logic_error);
        seen = nullptr;
        EXPECT_EQ(0, standin::LiveWindowCount()) << "its windows are gone";
    }
    for (LPCSTR name : std::initializer_list<LPCSTR>{MAKEINTRESOURCEA(202), "#202", "#20x", "#", "DIALOG"}) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(name) < 0x10000 ? "202" : name);
        SetLastError(0);
        EXPECT_EQ(-1, DialogBoxParamA(nullptr, name, nullptr, RecordingProc, 0));
        EXPECT_EQ(1814u, GetLastError());
    }
    standin::SetDialogTemplate(202,
                               Bytes().Header(0, 1).W(0).W(0).W(0).Pad().Item(0x50010001, 3).Ordinal(0x80).W(0).W(0).b);
    standin::ScriptDialog({standin::PressOk()});
    Seen s;
    seen = &s;
    EXPECT_EQ(3, DialogBoxParamA(nullptr, "#202", nullptr, RecordingProc, 0)) << "named by \"#202\"";
    seen = nullptr;
}

}  // namespace
