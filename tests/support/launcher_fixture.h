// The fixture every unit test starts from: an empty stand-in machine at virtual time 0 and a
// zeroed launcher state, as at process start.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/system_libraries.h"
#include "standin.h"

class LauncherTest : public ::testing::Test {
   protected:
    void SetUp() override {
        standin::Reset();
        // The menu loop of the machines the end-to-end tests run on (Wine 8) opens a sub-menu as
        // soon as the pointer is on its item; tests of Windows' show delay set it themselves.
        standin::SetMenuShowDelay(0);
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        // The network calls, as start-up looks them up: tests of a menu source reach the network
        // without running start-up (which looks them up again).
        PrepareNetworkLibrary();
    }
    // The stand-in frees what the program left behind (blocks, handles, menus), so one test's
    // leftovers never show up as another's leak.
    void TearDown() override { standin::Reset(); }
    // The machine of every test that runs the program from drive C: one fixed drive C: labelled
    // "System", the program at C:\Tools\Cascato.exe in its folder (where its list files are looked
    // for), and the clock past its first 100 seconds (so no tick count the program keeps is 0).
    void PlaceProgramOnDriveC() {
        standin::AdvanceClock(100000);
        standin::AddDrive('C', DRIVE_FIXED, "System");
        standin::SetModuleFileName("C:\\Tools\\Cascato.exe");
        standin::AddFolder("C:\\Tools");
    }
};

// The steps `open`, then a click with `button` on the item with this text in the open menus.
std::vector<standin::MenuStep> Click(std::vector<standin::MenuStep> open, const std::string& text,
                                     int button = VK_LBUTTON);

// The text of a folder menu's files item for `count` files, as the program formats it.
std::string FilesItemText(int count);

// One launch in one line: "ExA file (parameters) in directory" for ShellExecuteExA, "A file
// (parameters)" for ShellExecuteA.
std::string Describe(const standin::Launch& launch);
// Every launch so far, each as Describe gives it.
std::vector<std::string> LaunchLines();
// String resource `id` of the program, as LoadStringA gives it (up to 127 bytes).
std::string Str(unsigned id);
// Runs the whole program (ProgramEntry) until it ends the process; a failure unless it ended it,
// with exit code 0.
void RunProgramToItsEnd();
