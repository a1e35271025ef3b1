// The network menu builder: the servers of the network (level 1) or the shares of the server path
// names (level 2 and deeper); level 0 only probes whether the network can be enumerated.
#pragma once

int FillNetworkMenu(int level);
