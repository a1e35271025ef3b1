// What the menu-loop trace replays share: the menus of the tracer (e2e/programs/menutrace.cpp),
// a reader of the trace files in tests/traces/, and a fixture that owns the menus with the
// tracer's window procedure, logging what it receives in the trace's words.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "standin.h"

namespace trace_replay {

// The menus of the recorded traces.
//   root:   "Folder" (popup -> sub), ["second" (popup -> sub),] "a.txt" (disabled, 0x8601),
//           "Grayed" (grayed popup -> sub), separator (0x8301), "Up Tab" (disabled, 0x8302)
//   sub:    "Sub2" (popup -> subsub), "file1" (disabled, 0x8600), "file2" (disabled, 0x8601)
//   subsub: "deep.txt" (disabled, 0x8600)
// `second`, when given, is a second folder after "Folder" that opens the same sub-menu.
void BuildTraceMenus(HMENU* root, HMENU* sub, HMENU* subsub, const char* second);

struct RecordedTraces {
    std::map<std::string, std::vector<std::string>> lines;  // by trace name, without the times
    std::set<std::string> unanswered;  // marked "# no answer after this": Wine's loop stopped answering
};

// Reads tests/traces/`fileName`: each "## name" section's code block, without the gesture lines
// (#), the tracer's own lines (no time), SPI_ settings and "TrackPopupMenu"; the "after" line, the
// tracer's look once the loop has ended, stays.
RecordedTraces ReadRecordedTraces(const char* fileName);

// The lines with every run of equal WM_ENTERIDLE lines as one: the replay's tolerance where the
// number of idle notifications in a run varies with timing from recording to recording.
std::vector<std::string> CollapseIdleRuns(const std::vector<std::string>& lines);

// The tracer's owner window and menus, against the stand-in: Wine's show delay (none), the pointer
// away from the menus until a gesture moves it, every notification logged as the tracer prints it.
class TracerFixture : public ::testing::Test {
   protected:
    static TracerFixture* current;
    HMENU root = nullptr, sub = nullptr, subsub = nullptr;
    HWND owner = nullptr;
    DWORD slowMs = 0;  // how long the owner sleeps filling a sub-menu, as the slow tracer does
    std::vector<std::string> log;

    void SetUp() override;
    void TearDown() override { current = nullptr; }

    // The tracer's arguments: the point's x, and `more` disabled items after "Up Tab".
    void Track(std::vector<standin::MenuStep> script, int pointX = 100, int more = 0);
    // The tracer's name of one of its menus: root, sub, subsub, none or other.
    std::string Name(HMENU menu) const;

   private:
    std::string State() const;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace trace_replay
