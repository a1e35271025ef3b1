// The folder menu builder: fills an empty popup menu with what path names (a folder, the network,
// or a list file).
#pragma once

#include "system_api.h"

// The list mode of a fill: what it lists, and the menu its folder items open.
struct ListMode {
    enum Kind : int {
        kFilesOnly,       // the files item: the folder's files only
        kFoldersAsItems,  // at the deepest level: folders as plain items, with the files
        kFilesPass,       // a folder without sub-folders: its files, as the files item would
        kFolderMenus,     // folder items that open `next`, and the files item below them
    } kind;
    HMENU next;  // kFolderMenus: the menu every folder item opens (the next level's)
};
constexpr ListMode kListFilesOnly = {ListMode::kFilesOnly, nullptr};
constexpr ListMode kListFoldersAsItems = {ListMode::kFoldersAsItems, nullptr};
constexpr ListMode kListFilesPass = {ListMode::kFilesPass, nullptr};
// Folder items that open `next`; without a menu (none could be made), the files only.
inline ListMode ListOpening(HMENU next) { return next ? ListMode{ListMode::kFolderMenus, next} : kListFilesOnly; }
// The folder items open a menu; else the fill lists file entries.
inline bool OpensFolderMenus(const ListMode& mode) { return mode.kind == ListMode::kFolderMenus; }
// The files item's fill, which lists the files alone: no information item below them.
inline bool IsFilesOnly(const ListMode& mode) { return mode.kind == ListMode::kFilesOnly; }
// The deepest level's fill, which lists its folders as plain items.
inline bool ListsFoldersAsItems(const ListMode& mode) { return mode.kind == ListMode::kFoldersAsItems; }
// The id of an item that opens the mode's menu.
inline UINT_PTR OpenedMenuId(const ListMode& mode) { return reinterpret_cast<UINT_PTR>(mode.next); }
// Fills the empty `menu` with what path names: the list (level 1 of a list source), the network's
// servers or a server's shares, or the folder's entries as `listMode` says. Non-zero when it filled
// the menu, 0 when nothing could be listed (the opening item is then grayed).
int FillFolderMenu(HMENU menu, ListMode listMode);
