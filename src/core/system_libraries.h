// The libraries the program loads. LimitLibrarySearch, first of all, takes the current folder out
// of the search for libraries loaded by a bare name (where the system has SetDllDirectoryA).
// PrepareNetworkLibrary, at start-up, loads MPR from the system folder by its full path and looks
// the network calls up in it (launcher.network); where it cannot, they stay null and the network is
// not listed.
#pragma once

void LimitLibrarySearch(void);
void PrepareNetworkLibrary(void);
