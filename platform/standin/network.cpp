// The network family of the stand-in: one network provider with the servers of the user's
// network context and their shares.
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin_system.h"
#include "system_internal.h"

using standin::detail::SameName;

namespace {

const char kProvider[] = "Microsoft Windows Network";
// The containers above the servers when the whole network is enumerated: the provider, then its
// one workgroup.
const char kWorkgroup[] = "WORKGROUP";
// What an entry is, as NETRESOURCEA's dwDisplayType names it.
enum : DWORD {
    kDisplayDomain = 1,   // RESOURCEDISPLAYTYPE_DOMAIN
    kDisplayServer = 2,   // RESOURCEDISPLAYTYPE_SERVER
    kDisplayShare = 3,    // RESOURCEDISPLAYTYPE_SHARE
    kDisplayNetwork = 6,  // RESOURCEDISPLAYTYPE_NETWORK
};
// The usage, type and scope values the program never names.
enum : DWORD {
    kUsageConnectable = 1,   // RESOURCEUSAGE_CONNECTABLE
    kResourceTypePrint = 2,  // RESOURCETYPE_PRINT
    kResourceRecent = 4,     // RESOURCE_RECENT: accepted, lists nothing
};
// The errors of this family alone.
enum : DWORD {
    kErrorInvalidAddress = 487,  // ERROR_INVALID_ADDRESS (WN_BAD_POINTER)
    kErrorNotContainer = 1207,   // ERROR_NOT_CONTAINER
};

struct Entry {
    std::optional<std::string> remoteName;  // none: an entry without a remote name
    DWORD type = RESOURCETYPE_DISK;
    DWORD displayType = kDisplayShare;
    DWORD usage = kUsageConnectable;
};

struct Enumeration {
    std::vector<Entry> entries;
    size_t next = 0;
};

struct NetworkState {
    bool available = true;
    std::vector<Entry> context;                                          // the servers, in the order added
    std::vector<std::pair<std::string, std::vector<Entry>>> containers;  // server -> its entries
    std::map<HANDLE, Enumeration> open;
    std::vector<standin::NetworkOpen> opens;
};

NetworkState& Net() {
    static NetworkState state;
    return state;
}

std::vector<Entry>* Container(const std::string& name) {
    for (auto& [server, entries] : Net().containers) {
        if (SameName(server, name)) {
            return &entries;
        }
    }
    return nullptr;
}

// A share (or other leaf) of some server with this name.
bool IsLeaf(const std::string& name) {
    for (auto& [server, entries] : Net().containers) {
        for (const Entry& e : entries) {
            if (e.remoteName && SameName(*e.remoteName, name)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<Entry>& EnsureServer(const std::string& server) {
    if (std::vector<Entry>* c = Container(server)) {
        return *c;
    }
    Entry e;
    e.remoteName = server;
    e.type = RESOURCETYPE_ANY;
    e.displayType = kDisplayServer;
    e.usage = RESOURCEUSAGE_CONTAINER;
    Net().context.push_back(e);
    Net().containers.push_back({server, {}});
    return Net().containers.back().second;
}

std::vector<Entry>& Target(const char* container) {
    std::string name = container ? container : "";
    if (name.empty()) {
        return Net().context;
    }
    return EnsureServer(name);
}

Entry ContainerEntry(const char* name, DWORD displayType) {
    Entry e;
    e.remoteName = name;
    e.type = RESOURCETYPE_ANY;
    e.displayType = displayType;
    e.usage = RESOURCEUSAGE_CONTAINER;
    return e;
}

// The bytes a record and its strings take: the record, then each string with its NUL.
size_t RecordBytes(const Entry& e) {
    size_t n = sizeof(NETRESOURCEA) + sizeof kProvider + 1;  // provider and an empty comment
    if (e.remoteName) {
        n += e.remoteName->size() + 1;
    }
    return n;
}

// The entries of one container that a type filter lets through: containers always (they hold
// resources of every type), other entries when their type is asked for (RESOURCETYPE_ANY: all).
std::vector<Entry> OfType(const std::vector<Entry>& entries, DWORD type) {
    std::vector<Entry> kept;
    for (const Entry& e : entries) {
        if (type == RESOURCETYPE_ANY || (e.usage & RESOURCEUSAGE_CONTAINER) || (e.type & type)) {
            kept.push_back(e);
        }
    }
    return kept;
}

// The entries with a bit of `usage` (0: all of them).
std::vector<Entry> OfUsage(const std::vector<Entry>& entries, DWORD usage) {
    if (usage == 0) {
        return entries;
    }
    std::vector<Entry> kept;
    for (const Entry& x : entries) {
        if (x.usage & usage) {
            kept.push_back(x);
        }
    }
    return kept;
}

// What RESOURCE_GLOBALNET lists: without a record the root (the providers); with one the
// container its remote name names. The error that fails the call, NO_ERROR when it lists.
DWORD GlobalNetEntries(LPNETRESOURCEA netResource, std::vector<Entry>* entries) {
    if (netResource == nullptr) {
        *entries = {ContainerEntry(kProvider, kDisplayNetwork)};
        return NO_ERROR;
    }
    const char* name = netResource->lpRemoteName;
    if (name == nullptr) {
        return kErrorNotContainer;
    }
    if (SameName(name, kProvider)) {
        *entries = {ContainerEntry(kWorkgroup, kDisplayDomain)};
    } else if (SameName(name, kWorkgroup)) {
        *entries = Net().context;
    } else if (std::vector<Entry>* c = Container(name)) {
        *entries = *c;
    } else if (IsLeaf(name)) {
        return kErrorNotContainer;
    } else {
        return ERROR_BAD_NETPATH;
    }
    return NO_ERROR;
}

DWORD OpenEnumeration(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA netResource, Enumeration* e) {
    if (!Net().available) {
        return ERROR_NO_NETWORK;
    }
    // RESOURCETYPE_ANY, DISK, PRINT, or DISK and PRINT together; no other bit.
    if ((type & ~static_cast<DWORD>(RESOURCETYPE_DISK | kResourceTypePrint)) != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    // Only the whole network names a container: every other scope takes no record.
    if (netResource != nullptr && scope != RESOURCE_GLOBALNET) {
        return ERROR_INVALID_PARAMETER;
    }
    switch (scope) {
    case RESOURCE_CONTEXT:
        e->entries = Net().context;
        break;
    case RESOURCE_GLOBALNET: {
        std::vector<Entry> entries;
        if (DWORD error = GlobalNetEntries(netResource, &entries)) {
            return error;
        }
        e->entries = OfUsage(entries, usage);
        break;
    }
    case RESOURCE_CONNECTED:
    case RESOURCE_REMEMBERED:
    case kResourceRecent:
        break;  // no drive is connected or remembered
    default:
        return ERROR_INVALID_PARAMETER;
    }
    e->entries = OfType(e->entries, type);
    return NO_ERROR;
}

// The phases of WNetEnumResourceA.

// How many of the entries from the next on (at most `wanted`) fit in `room` bytes, records and
// strings together.
size_t EntriesFitting(const Enumeration& e, size_t wanted, size_t room) {
    size_t n = 0, bytes = 0;
    while (n < wanted && e.next + n < e.entries.size()) {
        size_t need = RecordBytes(e.entries[e.next + n]);
        if (bytes + need > room) {
            break;
        }
        bytes += need;
        ++n;
    }
    return n;
}

// One entry's record at `record` (written with memcpy: no alignment needed), its remote name, empty
// comment and provider at `strings`; returns where the next strings go.
char* WriteRecord(const Entry& x, char* record, char* strings) {
    NETRESOURCEA r;
    std::memset(&r, 0, sizeof r);
    r.dwScope = RESOURCE_GLOBALNET;
    r.dwType = x.type;
    r.dwDisplayType = x.displayType;
    r.dwUsage = x.usage;
    r.lpLocalName = nullptr;
    if (x.remoteName) {
        r.lpRemoteName = strings;
        std::memcpy(strings, x.remoteName->c_str(), x.remoteName->size() + 1);
        strings += x.remoteName->size() + 1;
    }
    r.lpComment = strings;
    *strings++ = '\0';
    r.lpProvider = strings;
    std::memcpy(strings, kProvider, sizeof kProvider);
    strings += sizeof kProvider;
    std::memcpy(record, &r, sizeof r);
    return strings;
}

}  // namespace

namespace standin {

// A server is also a container for AddShare and AddUnnamedEntry / AddOversizedEntry.
void AddServer(const char* remoteName) { EnsureServer(remoteName ? remoteName : ""); }

// The share's folder exists in the file system as well (empty; add folders and files below it).
void AddShare(const char* server, const char* remoteName, DWORD type) {
    Entry e;
    e.remoteName = remoteName ? remoteName : "";
    e.type = type;
    EnsureServer(server ? server : "").push_back(e);
    detail::EnsureShareFolder(*e.remoteName);
}

void AddUnnamedEntry(const char* container) { Target(container).push_back(Entry{}); }

// Its remote name is the container's name, "\", and 300 'X': more than a 320-byte buffer holds.
void AddOversizedEntry(const char* container) {
    std::string name = container ? container : "";
    Entry e;
    e.remoteName = (name.empty() ? std::string("\\\\") : name + "\\") + std::string(300, 'X');
    if (name.empty()) {
        e.type = RESOURCETYPE_ANY;
        e.displayType = kDisplayServer;
        e.usage = RESOURCEUSAGE_CONTAINER;
    }
    Target(container).push_back(e);
}

void SetNetworkAvailable(bool available) { Net().available = available; }
int OpenEnumerations() { return static_cast<int>(Net().open.size()); }
const std::vector<NetworkOpen>& NetworkOpens() { return Net().opens; }

namespace detail {
void ResetNetwork() { Net() = NetworkState{}; }
}  // namespace detail
}  // namespace standin

// Every call is logged (NetworkOpens). Without a handle pointer: ERROR_INVALID_ADDRESS, as Wine
// answers first. No network: ERROR_NO_NETWORK whatever the arguments (Wine, which has no network
// provider, answers so for every call; Windows checks the arguments first, see conformance/).
// Otherwise as Windows documents: a type other than RESOURCETYPE_ANY, DISK and PRINT, an unknown
// scope, or a record with any scope but RESOURCE_GLOBALNET is ERROR_INVALID_PARAMETER.
// RESOURCE_CONTEXT lists the servers. RESOURCE_GLOBALNET without a record lists the root of the
// network, the provider "Microsoft Windows Network"; with a record it lists the container that
// lpRemoteName names (only that member is looked at: Windows documents a container record with
// RESOURCEUSAGE_CONTAINER in its dwUsage, but a record with the remote name alone, as the launcher
// passes, is the common way to open a server, and Wine cannot tell): the provider's workgroup "WORKGROUP", the
// workgroup's servers, or a server's entries; a share is no container (ERROR_NOT_CONTAINER), an
// unknown name ERROR_BAD_NETPATH. Usage filters GLOBALNET entries. The type filters the leaves
// (a printer share is listed for PRINT or ANY only); containers pass every type. CONNECTED,
// REMEMBERED and RECENT list nothing (no drive is connected). A failed call leaves a null handle.
// Checked by the conformance cases "WNetOpenEnumA ..." (family "network").
// (The exported functions are defined in loader.cpp, which notes how the program reached them.)
DWORD standin::detail::NetOpenEnum(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA netResource,
                                   HANDLE* enumHandle) {
    standin::NetworkOpen call{scope, type, usage, netResource != nullptr, "", 0, {}};
    std::memset(&call.given, 0, sizeof call.given);
    if (netResource != nullptr) {
        std::memcpy(&call.given, netResource, sizeof call.given);
    }
    if (netResource != nullptr && netResource->lpRemoteName != nullptr) {
        call.remoteName = netResource->lpRemoteName;
    }
    DWORD result;
    Enumeration e;
    if (enumHandle == nullptr) {
        result = kErrorInvalidAddress;
    } else {
        *enumHandle = nullptr;
        // A network made slow answers only after its delay (platform/standin/threads.cpp).
        if (!standin::detail::AwaitAnswer("", nullptr, 0)) {
            result = ERROR_OPERATION_ABORTED;
        } else {
            result = OpenEnumeration(scope, type, usage, netResource, &e);
        }
        if (result == NO_ERROR) {
            HANDLE h = standin::detail::NewHandleValue();
            Net().open[h] = std::move(e);
            *enumHandle = h;
        }
    }
    call.result = result;
    Net().opens.push_back(call);
    return result;
}

// As many entries as *count asks for (0xFFFFFFFF: as many as fit) and as fit in *bufferSize: the
// records first, their strings after them in the same buffer. When not even the next entry fits:
// ERROR_MORE_DATA with *bufferSize set to the bytes it needs; the entry stays next. At the end:
// ERROR_NO_MORE_ITEMS. The records are written with memcpy, so the buffer needs no alignment.
// Checked through the conformance family "network", whose cases call it.
DWORD standin::detail::NetEnumResource(HANDLE enumHandle, LPDWORD count, LPVOID buffer, LPDWORD bufferSize) {
    auto it = Net().open.find(enumHandle);
    if (it == Net().open.end()) {
        return ERROR_INVALID_HANDLE;
    }
    if (count == nullptr || bufferSize == nullptr || buffer == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    Enumeration& e = it->second;
    if (e.next >= e.entries.size()) {
        *count = 0;
        return ERROR_NO_MORE_ITEMS;
    }
    size_t wanted = *count;
    if (wanted == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    // How many fit: records for all of them, strings for all of them.
    size_t n = EntriesFitting(e, wanted, *bufferSize);
    if (n == 0) {
        *bufferSize = static_cast<DWORD>(RecordBytes(e.entries[e.next]));
        return ERROR_MORE_DATA;
    }
    char* base = static_cast<char*>(buffer);
    char* strings = base + n * sizeof(NETRESOURCEA);
    for (size_t i = 0; i < n; ++i) {
        strings = WriteRecord(e.entries[e.next + i], base + i * sizeof(NETRESOURCEA), strings);
    }
    e.next += n;
    *count = static_cast<DWORD>(n);
    return NO_ERROR;
}

// Checked through the conformance family "network", whose cases call it.
DWORD standin::detail::NetCloseEnum(HANDLE enumHandle) {
    return Net().open.erase(enumHandle) != 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}
