// The control interface of the host build's stand-in for the Windows API: what a test uses to set
// up the machine (clock, keys and buttons, screen, windows, menus, files, shell, network, ...) and
// to read back what the program did. The program itself never includes this header.
#pragma once

#include "system_api.h"
#include "standin_ui.h"      // clock, input timeline, screen, windows, menus, the modal menu loop
#include "standin_system.h"  // files, drives, module, memory, clipboard, shell, dialogs, network

namespace standin {

// Back to an empty machine at virtual time 0: every family's state is cleared.
inline void Reset() {
    ResetThreads();  // first: a thread still waiting ends while the machine it asked is still there
    ResetUi();
    ResetSystem();
}

}  // namespace standin
