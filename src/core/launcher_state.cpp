#include "launcher_state.h"

// Zeroed at process start, never freed.
LauncherState launcher;
