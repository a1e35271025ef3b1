// The network enumeration as the launcher opens it: the network context for the servers, the whole
// network with a record naming a server for its shares, disk resources only; and what the
// function refuses. The stand-in's machine has the server of fixture.h; Wine 8 has no network
// provider at all, so every call there fails with ERROR_NO_NETWORK before its arguments are looked
// at, where Windows (and the stand-in) check them as documented. Those cases are recorded as known
// differences on Wine.
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "network";
constexpr DWORD kTypePrint = 2;              // RESOURCETYPE_PRINT
constexpr DWORD kErrorInvalidAddress = 487;  // ERROR_INVALID_ADDRESS (WN_BAD_POINTER)
constexpr const char* kNoProvider =
    "Wine 8 has no network provider: WNetOpenEnumA fails with ERROR_NO_NETWORK whatever its arguments";

// The remote names an open enumeration lists, one entry per call into a 320-byte buffer as the
// launcher reads them; "error N" when the open failed.
std::vector<std::string> Listed(DWORD scope, DWORD type, const char* container) {
    NETRESOURCEA record;
    std::memset(&record, 0, sizeof record);
    record.lpRemoteName = const_cast<char*>(container);
    HANDLE h = reinterpret_cast<HANDLE>(0x1234);
    DWORD r = WNetOpenEnumA(scope, type, 0, container ? &record : nullptr, &h);
    if (r != NO_ERROR) {
        return {"error " + std::to_string(r)};
    }
    std::vector<std::string> names;
    alignas(8) char buffer[320];
    for (int guard = 0; guard < 100; ++guard) {
        DWORD count = 1, size = sizeof buffer;
        if (WNetEnumResourceA(h, &count, buffer, &size) != NO_ERROR || count == 0) {
            break;
        }
        NETRESOURCEA got;
        std::memcpy(&got, buffer, sizeof got);
        names.push_back(got.lpRemoteName ? got.lpRemoteName : "(none)");
    }
    CONF_CHECK_INT(WNetCloseEnum(h), NO_ERROR);
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

void Opens() {
    const std::string server = kNetworkServer;
    const std::string share = kNetworkDiskShare;
    auto error = [](DWORD e) { return "error " + std::to_string(e); };
    struct Row {
        const char* name;
        DWORD scope, type;
        const char* container;
        std::string listed;
    };
    const Row rows[] = {
        {"the network context lists the servers", RESOURCE_CONTEXT, RESOURCETYPE_DISK, nullptr, server},
        {"the network context takes no record", RESOURCE_CONTEXT, RESOURCETYPE_DISK, kNetworkServer,
         error(ERROR_INVALID_PARAMETER)},
        {"the whole network starts at its provider", RESOURCE_GLOBALNET, RESOURCETYPE_DISK, nullptr,
         "Microsoft Windows Network"},
        {"a server record lists its disk shares only", RESOURCE_GLOBALNET, RESOURCETYPE_DISK, kNetworkServer, share},
        {"an unknown type bit", RESOURCE_CONTEXT, 8, nullptr, error(ERROR_INVALID_PARAMETER)},
        {"an unknown scope", 9, RESOURCETYPE_DISK, nullptr, error(ERROR_INVALID_PARAMETER)},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("WNetOpenEnumA ") + row.name);
        c.KnownDifference(Side::Wine, kNoProvider);
        CONF_CHECK_BYTES(Joined(Listed(row.scope, row.type, row.container)), row.listed);
    }
    {
        Case c(kFamily, "WNetOpenEnumA a printer share is listed for RESOURCETYPE_PRINT");
        c.KnownDifference(Side::Wine, kNoProvider);
        CONF_CHECK_BYTES(Joined(Listed(RESOURCE_GLOBALNET, kTypePrint, kNetworkServer)), kNetworkPrinterShare);
    }
    {
        Case c(kFamily, "WNetOpenEnumA without a handle pointer");
        CONF_CHECK_INT(WNetOpenEnumA(RESOURCE_CONTEXT, RESOURCETYPE_DISK, 0, nullptr, nullptr), kErrorInvalidAddress);
    }
    {
        Case c(kFamily, "WNetOpenEnumA that fails leaves no handle");
        HANDLE h = reinterpret_cast<HANDLE>(0x1234);
        CONF_CHECK(WNetOpenEnumA(9, RESOURCETYPE_DISK, 0, nullptr, &h) != NO_ERROR);
        CONF_CHECK(h == nullptr);
    }
}

}  // namespace

void RunNetworkCases() {
    BeginFamily(kFamily);
    Opens();
    EndFamily();
}

}  // namespace conformance
