// The folder menu builder: fills an empty popup menu with what path names (a folder, the network,
// or a list file).
#pragma once

#include "system_api.h"

// listMode is the menu the folder items open (any value above kListFilesPass is a menu handle), or
// one of these.
enum : UINT_PTR {
    kListFilesOnly = 0,       // the files item: the folder's files only
    kListFoldersAsItems = 1,  // at the deepest level: folders as plain items, with the files
    kListFilesPass = 2,       // a folder without sub-folders: its files, as the files item would
};
int FillFolderMenu(HMENU menu, UINT_PTR listMode);
