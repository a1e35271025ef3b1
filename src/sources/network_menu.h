// The network menu builder: the network's servers, or a server's shares.
#pragma once

// Level 1 lists the servers of the user's network context, level 2 and deeper the shares of the
// server path names, as items opening the next level's shared menu; level 0 only probes whether the
// network can be enumerated. Returns the number of entries found (more than were appended when the
// menu overflows); for level 0, 1 when the network can be enumerated; 0 when it cannot be, and at
// the deepest level, which has no next menu for its items to open.
int FillNetworkMenu(int level);
