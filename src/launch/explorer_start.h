// Starting Explorer on a path, its text quoted where Explorer would split it.
#pragma once

#include "system_api.h"

// Explorer with `prefix` (none, "/SELECT," or "/E, ") and the slot text `text` as one field: in
// double quotes when it holds a comma or an equals sign, else as it stands. ShellExecuteA's result;
// null, with nothing started, for a text that does not end within its slot's buffer.
HINSTANCE StartExplorer(const char* prefix, const char* text, int show);
// Whether ShellExecuteA started something: its result is then above 32, a number up to 32 is the
// error it met.
enum : INT_PTR { kShellErrorLast = 32 };
inline bool ShellStarted(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > kShellErrorLast; }
