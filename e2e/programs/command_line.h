// Shared by the end-to-end test programs: their command line. Win32 types only, no C runtime, so
// that the floor programs (one_menu.exe, tree_floor.exe), built without it like Cascato, take it.
#pragma once

// The text after the program's name on the command line (GetCommandLineA), blanks skipped: the
// name ends at its closing quote when it starts with one, else at the first blank or tab.
inline const char* ArgumentsOf(const char* line) {
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') {
            ++line;
        }
        if (*line) {
            ++line;
        }
    } else {
        while (*line && *line != ' ' && *line != '\t') {
            ++line;
        }
    }
    while (*line == ' ' || *line == '\t') {
        ++line;
    }
    return line;
}
