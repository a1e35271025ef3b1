// Shared test fixtures live beside this file.
#include "launcher_fixture.h"

#include "core/startup.h"
#include "texts.h"

std::string Describe(const standin::Launch& launch) {
    std::string line = launch.function == "ShellExecuteExA" ? "ExA " : "A ";
    line += launch.file + " (" + launch.parameters + ")";
    if (!launch.directory.empty()) {
        line += " in " + launch.directory;
    }
    return line;
}

std::vector<std::string> LaunchLines() {
    std::vector<std::string> lines;
    for (const auto& launch : standin::Launches()) {
        lines.push_back(Describe(launch));
    }
    return lines;
}

std::vector<standin::MenuStep> Click(std::vector<standin::MenuStep> open, const std::string& text, int button) {
    open.push_back(standin::HoverText(text.c_str()));
    open.push_back(standin::ButtonDown(button));
    open.push_back(standin::ButtonUp(button));
    return open;
}

std::string Str(unsigned id) {
    char text[128] = {};
    LoadStringA(nullptr, id, text, sizeof text);
    return text;
}

void RunProgramToItsEnd() {
    bool exited = false;
    try {
        ProgramEntry();
    } catch (const standin::ProcessExit& exit) {
        exited = true;
        EXPECT_EQ(exit.code, 0u);
    }
    EXPECT_TRUE(exited) << "ProgramEntry returned";
}

std::string FilesItemText(int count) {
    char text[64];
    wsprintfA(text, kCountFormat, count);
    return text;
}
