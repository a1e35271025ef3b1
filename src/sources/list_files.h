// The list files beside the executable: their names, the favourites list as a menu, the program
// list in the dialog's command box.
#pragma once

#include "system_api.h"

// The target is one of these, or a menu to fill with the list.
enum : UINT_PTR {
    kListHelpFileName = 0,        // only the help file's name, in scratchText
    kListFavouritesFileName = 1,  // only the favourites list file's name (with a combo box: the
                                  // program list file's), in scratchText
    kListProgramList = 4,         // with a combo box: fill it with the program list
};
// Returns, for a name only, the end of the name formed in scratchText (scratchText is empty when no
// name could be formed); otherwise the name of the file read (path for the list file given on the
// command line, else scratchText). A menu whose list file cannot be opened or read shows the
// empty-list item.
char* LoadListFile(UINT_PTR target, HWND comboBox);
// Frees the loaded list (its text block and its table); nothing when none is loaded.
void FreeListTable(void);
