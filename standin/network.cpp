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
enum : DWORD {
    kDisplayServer = 2,       // RESOURCEDISPLAYTYPE_SERVER
    kDisplayShare = 3,        // RESOURCEDISPLAYTYPE_SHARE
    kUsageConnectable = 1,    // RESOURCEUSAGE_CONNECTABLE
    kResourceTypePrint = 2,   // RESOURCETYPE_PRINT
};

struct Entry {
    std::optional<std::string> remoteName;  // none: an entry without a remote name
    DWORD displayType = kDisplayShare;
    DWORD usage = kUsageConnectable;
};

struct Enumeration {
    std::vector<Entry> entries;
    size_t next = 0;
};

struct NetworkState {
    bool available = true;
    std::vector<Entry> context;                      // the servers, in the order added
    std::vector<std::pair<std::string, std::vector<Entry>>> containers;  // server -> its entries
    std::map<HANDLE, Enumeration> open;
};

NetworkState& Net() {
    static NetworkState state;
    return state;
}

std::vector<Entry>* Container(const std::string& name) {
    for (auto& [server, entries] : Net().containers)
        if (SameName(server, name)) return &entries;
    return nullptr;
}

std::vector<Entry>& EnsureServer(const std::string& server) {
    if (std::vector<Entry>* c = Container(server)) return *c;
    Entry e;
    e.remoteName = server;
    e.displayType = kDisplayServer;
    e.usage = RESOURCEUSAGE_CONTAINER;
    Net().context.push_back(e);
    Net().containers.push_back({server, {}});
    return Net().containers.back().second;
}

std::vector<Entry>& Target(const char* container) {
    std::string name = container ? container : "";
    if (name.empty()) return Net().context;
    return EnsureServer(name);
}

// The bytes a record and its strings take: the record, then each string with its NUL.
size_t RecordBytes(const Entry& e) {
    size_t n = sizeof(NETRESOURCEA) + sizeof kProvider + 1;  // provider and an empty comment
    if (e.remoteName) n += e.remoteName->size() + 1;
    return n;
}

}  // namespace

namespace standin {

// A server is also a container for AddShare and AddUnnamedEntry / AddOversizedEntry.
void AddServer(const char* remoteName) { EnsureServer(remoteName ? remoteName : ""); }

// The share's folder exists in the file system as well (empty; add folders and files below it).
void AddShare(const char* server, const char* remoteName) {
    Entry e;
    e.remoteName = remoteName ? remoteName : "";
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
        e.displayType = kDisplayServer;
        e.usage = RESOURCEUSAGE_CONTAINER;
    }
    Target(container).push_back(e);
}

void SetNetworkAvailable(bool available) { Net().available = available; }
int OpenEnumerations() { return static_cast<int>(Net().open.size()); }

namespace detail {
void ResetNetwork() { Net() = NetworkState{}; }
}  // namespace detail
}  // namespace standin

// RESOURCE_CONTEXT (no record allowed) lists the servers. RESOURCE_GLOBALNET with a record lists
// the container its lpRemoteName names (only that member is looked at; an unknown container gives
// ERROR_BAD_NETPATH); without a record it lists the servers too, where Windows would list the
// network providers first. RESOURCE_CONNECTED and RESOURCE_REMEMBERED list nothing (no drive is
// connected). RESOURCETYPE_PRINT lists nothing; usage filters GLOBALNET entries.
DWORD WINAPI WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA netResource, HANDLE* enumHandle) {
    if (enumHandle == nullptr) return ERROR_INVALID_PARAMETER;
    // A network made slow answers only after its delay (standin/threads.cpp).
    if (!standin::detail::AwaitAnswer("", nullptr, 0)) return ERROR_OPERATION_ABORTED;
    if (!Net().available) return ERROR_NO_NETWORK;
    Enumeration e;
    switch (scope) {
    case RESOURCE_CONTEXT:
        if (netResource != nullptr) return ERROR_INVALID_PARAMETER;
        e.entries = Net().context;
        break;
    case RESOURCE_GLOBALNET:
        if (netResource == nullptr || netResource->lpRemoteName == nullptr) {
            e.entries = Net().context;
        } else {
            std::vector<Entry>* c = Container(netResource->lpRemoteName);
            if (c == nullptr) return ERROR_BAD_NETPATH;
            e.entries = *c;
        }
        if (usage != 0) {
            std::vector<Entry> kept;
            for (const Entry& x : e.entries)
                if (x.usage & usage) kept.push_back(x);
            e.entries = kept;
        }
        break;
    case RESOURCE_CONNECTED:
    case RESOURCE_REMEMBERED:
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    if (type == kResourceTypePrint) e.entries.clear();
    HANDLE h = standin::detail::NewHandleValue();
    Net().open[h] = std::move(e);
    *enumHandle = h;
    return NO_ERROR;
}

// As many entries as *count asks for (0xFFFFFFFF: as many as fit) and as fit in *bufferSize: the
// records first, their strings after them in the same buffer. When not even the next entry fits:
// ERROR_MORE_DATA with *bufferSize set to the bytes it needs; the entry stays next. At the end:
// ERROR_NO_MORE_ITEMS. The records are written with memcpy, so the buffer needs no alignment.
DWORD WINAPI WNetEnumResourceA(HANDLE enumHandle, LPDWORD count, LPVOID buffer, LPDWORD bufferSize) {
    auto it = Net().open.find(enumHandle);
    if (it == Net().open.end()) return ERROR_INVALID_HANDLE;
    if (count == nullptr || bufferSize == nullptr || buffer == nullptr) return ERROR_INVALID_PARAMETER;
    Enumeration& e = it->second;
    if (e.next >= e.entries.size()) {
        *count = 0;
        return ERROR_NO_MORE_ITEMS;
    }
    size_t wanted = *count;
    if (wanted == 0) return ERROR_INVALID_PARAMETER;
    // How many fit: records for all of them, strings for all of them.
    size_t n = 0, bytes = 0;
    while (n < wanted && e.next + n < e.entries.size()) {
        size_t need = RecordBytes(e.entries[e.next + n]);
        if (bytes + need > *bufferSize) break;
        bytes += need;
        ++n;
    }
    if (n == 0) {
        *bufferSize = static_cast<DWORD>(RecordBytes(e.entries[e.next]));
        return ERROR_MORE_DATA;
    }
    char* base = static_cast<char*>(buffer);
    char* strings = base + n * sizeof(NETRESOURCEA);
    for (size_t i = 0; i < n; ++i) {
        const Entry& x = e.entries[e.next + i];
        NETRESOURCEA r;
        std::memset(&r, 0, sizeof r);
        r.dwScope = RESOURCE_GLOBALNET;
        r.dwType = RESOURCETYPE_DISK;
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
        std::memcpy(base + i * sizeof(NETRESOURCEA), &r, sizeof r);
    }
    e.next += n;
    *count = static_cast<DWORD>(n);
    return NO_ERROR;
}

DWORD WINAPI WNetCloseEnum(HANDLE enumHandle) {
    return Net().open.erase(enumHandle) != 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}
