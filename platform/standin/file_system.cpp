// The file-system family of the stand-in: drives, folders and files in memory; attribute
// queries, directory searches, drive type and volume label, opening and reading files, handles.
//
// Names are code-page-932 byte strings. Paths are resolved as Win32 resolves them: "\" or "/"
// separate (never a trail byte), repeated separators count as one, "." and ".." are walked, and
// trailing dots and blanks of every component are dropped. A path without a drive or server is
// taken relative to the current folder (the module's folder unless a test sets another), and
// "\x" relative to the root of the current folder's drive. Deliberate difference: "X:" and
// "X:name" mean the root of drive X, as if no drive had a current folder of its own.
//
// Names that code page 932 cannot spell (made with AddUnicodeFile / AddUnicodeFolder) are kept in
// UTF-16 and spelled for the ANSI functions by WideCharToMultiByte with best fit, as Windows and
// Wine spell them ('é' as 'e', Hangul as '?'; the conformance suite measures it). Such a spelling
// does not lead back to the entry; a short name does. Where Windows and Wine differ:
//  - Wine gives every name that is not 8.3 a short name made from a hash ("CAF_~0OR.CTX"), on
//    every drive. Windows (NTFS) makes "~1" names only on volumes where 8.3 names are switched on
//    (fsutil 8dot3name; by default only the system volume on Windows 8 and later), and none
//    elsewhere. The stand-in gives an entry the short name its test names, or none, unless the test
//    switches a scheme on for a folder (SetShortNames):
//      Wine's, as measured under Wine 8: the first four characters of the name before its last dot
//      (final dots dropped first), upper case, any character an 8.3 name cannot hold (a blank, a
//      dot, '+', a double-byte character) as '_', padded with '~' to four; then '~' and three
//      characters of a hash of the whole name that ignores case, so that case twins ("Readme.text",
//      "readme.text") share one ("READ~REN.TEX"); then the first three characters after the last
//      dot, so written. Wine does not keep them unique. Known difference: the three hash
//      characters are the stand-in's own hash (Wine's "LONG~5R1.TXT" is another text here); the
//      form, the case blindness and the collisions are Wine's.
//      NTFS's: up to six characters of the name before its last dot (blanks and dots left out),
//      then "~1", or the first of "~2", "~3" ... that no other entry of the folder has as its short
//      or long name; the extension's first three characters. Known difference: Windows makes a
//      hashed form from the fifth on; the stand-in counts on.
//    Neither scheme gives a short name to a name that is 8.3 in either case ("alpha.txt").
//  - Lookups: a path component reaches the entry whose name has its very bytes, else the first
//    whose name or short name equals it but for case (as Wine does; NTFS keeps one entry per name
//    outside case-sensitive folders). A name that ends in a dot or a blank (made through a
//    "\\?\" path, AddFolder("\\?\Q:\a.")) is reached by its short name or a "\\?\" path only,
//    since every other path drops the final dots and blanks (Windows and Wine alike).
//  - Best fit: both write the yen sign (U+00A5) as 0x5C, the backslash, and so does the stand-in;
//    for other characters outside the letters with marks the stand-in writes '?' where the
//    system's table has a look-alike (a known difference in the conformance suite).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin_system.h"
#include "standin_ui.h"
#include "system_internal.h"

using standin::detail::FoldAscii;
using standin::detail::IsLeadByte;
using standin::detail::SameName;

namespace {

struct Node {
    // The name as the ANSI functions spell it (code page 932). An entry made from a code-page-932
    // name is that name; an entry made from Unicode text (AddUnicodeFile, AddUnicodeFolder) keeps
    // its UTF-16 name in `wide`, and `name` is what WideCharToMultiByte makes of it.
    std::string name;
    std::u16string wide;
    // Whether `name` converts back to the entry's own name, so that a path can use it. A spelling
    // with a best-fit letter or '?' does not: through the ANSI functions only the short name (if
    // any) reaches the entry.
    bool spelledBack = true;
    std::string shortName;  // its 8.3 name; empty: none (the name is 8.3 itself, or the volume keeps none)
    standin::ShortNames scheme = standin::ShortNames::None;  // for a folder: how its entries get short names
    bool folder = false;
    DWORD attributes = 0;  // FILE_ATTRIBUTE_DIRECTORY is set exactly for folders
    std::string contents;
    bool accessDenied = false;
    bool readOnlyFolder = false;
    bool heldOpen = false;
    long long shortRead = -1;
    DWORD sizeHigh = 0;  // SetFileSizeHigh: the upper 32 bits GetFileSize reports
    bool readFails = false;
    std::vector<std::shared_ptr<Node>> children;
    // A link (AddFolderLink): the folder whose entries it shows. Weak, since a link may lie inside
    // the folder it leads to.
    std::weak_ptr<Node> linkTarget;

    // Whether a path component written in code page 932 names this entry: its spelling, when that
    // leads back to it, or its short name.
    bool Answers(const std::string& component) const {
        return (spelledBack && SameName(name, component)) || (!shortName.empty() && SameName(shortName, component));
    }

    // The entry a path component reaches: the one spelled with its very bytes, else the first that
    // answers to it.
    std::shared_ptr<Node> Child(const std::string& childName) const {
        std::shared_ptr<Node> first;
        for (const auto& c : children) {
            if (!c->Answers(childName)) {
                continue;
            }
            if (c->spelledBack && c->name == childName) {
                return c;
            }
            if (first == nullptr) {
                first = c;
            }
        }
        return first;
    }
};

struct Drive {
    UINT type = DRIVE_FIXED;
    bool hasMedium = true;
    std::string label;
    std::shared_ptr<Node> root;
};

struct Share {
    std::string server;  // without the backslashes
    std::string name;
    std::shared_ptr<Node> root;
};

struct OpenFile {
    std::shared_ptr<Node> node;
    DWORD access = 0;
    DWORD shareMode = 0;
    size_t position = 0;
    size_t delivered = 0;
};

struct Search {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

struct FileSystem {
    std::map<char, Drive> drives;
    std::vector<Share> shares;
    std::vector<std::string> servers;
    std::string currentFolder;  // empty: the module's folder
    bool longPaths = false;
    std::function<void(const char*)> findHook;
    // RemovePathAt: paths another program removes, with the virtual time it does so.
    std::vector<std::pair<std::string, DWORD>> scheduledRemovals;
    std::map<HANDLE, OpenFile> files;
    std::map<HANDLE, Search> searches;
    std::map<HANDLE, int> processes;
    std::vector<std::string> driveTypeQueries;  // every GetDriveTypeA's root, in order
    uintptr_t nextHandle = 0x1000;
};

FileSystem& Fs() {
    static FileSystem fs;
    return fs;
}

std::shared_ptr<Node> NewFolder(const std::string& name) {
    auto n = std::make_shared<Node>();
    n->name = name;
    n->folder = true;
    n->attributes = FILE_ATTRIBUTE_DIRECTORY;
    return n;
}

// ---- Short names (the schemes of SetShortNames) --------------------------------------------------

// A character an 8.3 name may hold besides letters and digits.
bool IsShortNameSign(char16_t c) { return c < 0x80 && c != 0 && std::strchr("!#$%&'()-@^_`{}~", static_cast<char>(c)); }
bool IsShortNameCharacter(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsShortNameSign(c);
}
char16_t UpperAscii(char16_t c) { return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 0x20) : c; }

// A UTF-16 character folded to its capital for the letters FoldPair folds in code page 932.
char16_t FoldWide(char16_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) ||
        (c >= 0x0430 && c <= 0x044F)) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c >= 0x0450 && c <= 0x045F) {
        return static_cast<char16_t>(c - 0x50);
    }
    if (c >= 0x2170 && c <= 0x217F) {
        return static_cast<char16_t>(c - 0x10);
    }
    return c;
}

std::u16string WideName(const Node& node) {
    if (!node.wide.empty()) {
        return node.wide;
    }
    int length = MultiByteToWideChar(CP_ACP, 0, node.name.data(), static_cast<int>(node.name.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, node.name.data(), static_cast<int>(node.name.size()), &wide[0], length);
    }
    return wide;
}

// Whether the name is 8.3 in either case: then it is its own short name.
bool IsEightDotThree(const std::u16string& name) {
    size_t dot = name.find(u'.');
    size_t base = dot == std::u16string::npos ? name.size() : dot;
    size_t extension = dot == std::u16string::npos ? 0 : name.size() - dot - 1;
    if (base == 0 || base > 8 || (dot != std::u16string::npos && (extension == 0 || extension > 3))) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (i != dot && !IsShortNameCharacter(name[i])) {
            return false;
        }
    }
    return true;
}

// The name without its final dots; the base before its last dot and the extension after it.
void SplitForShortName(const std::u16string& name, std::u16string* base, std::u16string* extension) {
    std::u16string cut = name;
    while (!cut.empty() && cut.back() == u'.') {
        cut.pop_back();
    }
    size_t dot = cut.rfind(u'.');
    *base = dot == std::u16string::npos ? cut : cut.substr(0, dot);
    *extension = dot == std::u16string::npos ? u"" : cut.substr(dot + 1);
}

std::string WineShortName(const Node& node) {
    std::u16string wide = WideName(node), base, extension;
    SplitForShortName(wide, &base, &extension);
    std::string out;
    for (size_t i = 0; i < base.size() && out.size() < 4; ++i) {
        out += IsShortNameCharacter(base[i]) ? static_cast<char>(UpperAscii(base[i])) : '_';
    }
    out.resize(4, '~');
    // The stand-in's hash (FNV-1a over the case-folded UTF-16 name), cut to 15 bits.
    uint32_t hash = 2166136261u;
    for (char16_t c : wide) {
        hash = (hash ^ FoldWide(c)) * 16777619u;
    }
    hash = (hash ^ (hash >> 15) ^ (hash >> 30)) & 0x7FFFu;
    const char* kHashCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    out += '~';
    out += kHashCharacters[(hash >> 10) & 31];
    out += kHashCharacters[(hash >> 5) & 31];
    out += kHashCharacters[hash & 31];
    if (!extension.empty()) {
        out += '.';
        for (size_t i = 0; i < extension.size() && i < 3; ++i) {
            out += IsShortNameCharacter(extension[i]) ? static_cast<char>(UpperAscii(extension[i])) : '_';
        }
    }
    return out;
}

// Whether another entry of `folder` than `node` has `name` as its short name, or as its name.
bool ShortNameTaken(const Node& folder, const Node& node, const std::string& name) {
    for (const auto& c : folder.children) {
        if (c.get() != &node && (SameName(c->shortName, name) || (c->spelledBack && SameName(c->name, name)))) {
            return true;
        }
    }
    return false;
}

std::string NtfsShortName(const Node& folder, const Node& node) {
    std::u16string base, extension;
    SplitForShortName(WideName(node), &base, &extension);
    auto shorten = [](const std::u16string& part, size_t most) {
        std::string out;
        for (size_t i = 0; i < part.size() && out.size() < most; ++i) {
            if (part[i] == u' ' || part[i] == u'.') {
                continue;
            }
            out += IsShortNameCharacter(part[i]) ? static_cast<char>(UpperAscii(part[i])) : '_';
        }
        return out;
    };
    std::string stem = shorten(base, 6), tail = shorten(extension, 3);
    for (int n = 1;; ++n) {
        std::string number = "~" + std::to_string(n);
        std::string candidate = stem.substr(0, std::min(stem.size(), 8 - number.size())) + number;
        if (!tail.empty()) {
            candidate += "." + tail;
        }
        if (!ShortNameTaken(folder, node, candidate)) {
            return candidate;
        }
    }
}

// Gives `node`, an entry of `folder`, the short name the folder's scheme makes, where it has none
// and its name is no 8.3 name.
void MakeShortName(const Node& folder, Node& node) {
    if (folder.scheme == standin::ShortNames::None || !node.shortName.empty()) {
        return;
    }
    if (node.spelledBack && IsEightDotThree(WideName(node))) {
        return;
    }
    node.shortName = folder.scheme == standin::ShortNames::Wine ? WineShortName(node) : NtfsShortName(folder, node);
}

// Puts `node` into `folder`: a folder takes the scheme of its parent, and the entry its short name.
void AddChild(Node& folder, const std::shared_ptr<Node>& node) {
    if (node->folder) {
        node->scheme = folder.scheme;
    }
    MakeShortName(folder, *node);
    folder.children.push_back(node);
}

// The folder whose entries `node` shows: a link's target (while it exists), else the node itself.
std::shared_ptr<Node> Through(const std::shared_ptr<Node>& node) {
    if (node) {
        if (std::shared_ptr<Node> target = node->linkTarget.lock()) {
            return target;
        }
    }
    return node;
}

// The errors this family alone reports, which the program never names.
enum : DWORD {
    kErrorBadLength = 24,            // ERROR_BAD_LENGTH
    kErrorFileExists = 80,           // ERROR_FILE_EXISTS
    kErrorInvalidName = 123,         // ERROR_INVALID_NAME
    kErrorAlreadyExists = 183,       // ERROR_ALREADY_EXISTS
    kErrorFilenameExcedRange = 206,  // ERROR_FILENAME_EXCED_RANGE
};

// ---- Paths ---------------------------------------------------------------------------------------

bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }

// A path taken apart: its root and its components.
struct ParsedPath {
    enum class RootKind { Drive, Share, ServerOnly, Invalid } rootKind = RootKind::Invalid;
    char drive = 0;
    std::string server, share;
    std::vector<std::string> components;
    bool trailingSeparator = false;
    bool badCharacter = false;  // a wildcard, quote, '<', '>', '|', ':' or control byte in a component
    bool literal = false;       // "\\?\": the names as written
};

// Splits `rest` at its separators, code-page-932 aware; empty components are dropped.
std::vector<std::string> SplitComponents(const std::string& rest, bool* trailing, bool literal = false) {
    std::vector<std::string> parts;
    std::string current;
    *trailing = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(rest[i]);
        if (IsLeadByte(c) && i + 1 < rest.size()) {
            current += rest[i];
            current += rest[++i];
            *trailing = false;
        } else if (literal ? c == '\\' : IsSeparator(c)) {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
            *trailing = true;
        } else {
            current += rest[i];
            *trailing = false;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

bool HasBadCharacter(const std::string& component) {
    for (size_t i = 0; i < component.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(component[i]);
        if (IsLeadByte(c)) {
            ++i;
            continue;
        }
        if (c < 0x20 || std::strchr("*?\"<>|:", c) != nullptr) {
            return true;
        }
    }
    return false;
}

std::string StripTrailingDotsAndBlanks(std::string s) {
    if (s == "." || s == "..") {
        return s;
    }
    while (!s.empty() && (s.back() == '.' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

std::string CurrentFolder() {
    return Fs().currentFolder.empty() ? standin::detail::ModuleFolder() : Fs().currentFolder;
}

ParsedPath Parse(const std::string& path, int depth = 0);

ParsedPath ParseUnder(const ParsedPath& base, const std::string& rest) {
    ParsedPath p = base;
    p.trailingSeparator = false;
    bool trailing = false;
    for (const std::string& raw : SplitComponents(rest, &trailing, p.literal)) {
        if (HasBadCharacter(raw)) {
            p.badCharacter = true;
        }
        std::string c = p.literal ? raw : StripTrailingDotsAndBlanks(raw);
        if (c.empty() || c == ".") {
            continue;
        }
        if (c == "..") {
            if (!p.components.empty()) {
                p.components.pop_back();
            }
            continue;
        }
        p.components.push_back(c);
    }
    p.trailingSeparator = trailing;
    return p;
}

ParsedPath Parse(const std::string& path, int depth) {
    ParsedPath root;
    // "\\?\X:\..." is handed to the file system as written: no "/", "." or ".." walked, no final
    // dots or blanks dropped.
    if (path.size() >= 6 && path.compare(0, 4, "\\\\?\\") == 0 && path[5] == ':' &&
        std::isalpha(static_cast<unsigned char>(path[4]))) {
        root.rootKind = ParsedPath::RootKind::Drive;
        root.drive = static_cast<char>(FoldAscii(static_cast<unsigned char>(path[4])));
        root.literal = true;
        return ParseUnder(root, path.substr(6));
    }
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        root.rootKind = ParsedPath::RootKind::Drive;
        root.drive = static_cast<char>(FoldAscii(static_cast<unsigned char>(path[0])));
        return ParseUnder(root, path.substr(2));
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        bool trailing = false;
        std::vector<std::string> parts = SplitComponents(path.substr(2), &trailing);
        if (parts.empty()) {
            return root;  // Invalid
        }
        root.server = parts[0];
        if (parts.size() == 1) {
            root.rootKind = ParsedPath::RootKind::ServerOnly;
            return root;
        }
        root.rootKind = ParsedPath::RootKind::Share;
        root.share = parts[1];
        // The rest after "\\server\share".
        size_t at = 2, seen = 0;
        while (at < path.size() && seen < 2) {
            while (at < path.size() && IsSeparator(path[at])) {
                ++at;
            }
            while (at < path.size() && !IsSeparator(path[at])) {
                at += IsLeadByte(static_cast<unsigned char>(path[at])) ? 2 : 1;
            }
            ++seen;
        }
        return ParseUnder(root, at < path.size() ? path.substr(at) : "");
    }
    if (depth > 0) {
        return root;  // the current folder itself is relative: nothing to resolve against
    }
    ParsedPath base = Parse(CurrentFolder(), depth + 1);
    if (base.rootKind != ParsedPath::RootKind::Drive && base.rootKind != ParsedPath::RootKind::Share) {
        return root;
    }
    if (!path.empty() && IsSeparator(path[0])) {
        base.components.clear();
        return ParseUnder(base, path);
    }
    return ParseUnder(base, path);
}

// What the calling thread sees at a path: under the WOW64 model (platform/standin/wow64.cpp) the
// system folder (C:\Windows\System32 unless a test sets another) leads to SysWOW64 beside it
// while the thread's redirector is on, and its alias Sysnative to the system folder itself, with
// the redirector on or off (as on Wine; Windows documents only the first). The folders Windows
// exempts from redirection (System32\drivers\etc and a few more) are not modelled. The control
// functions never redirect.
ParsedPath ParseAsSeen(const std::string& path) {
    ParsedPath p = Parse(path);
    if (!standin::detail::Wow64Model() || p.rootKind != ParsedPath::RootKind::Drive) {
        return p;
    }
    ParsedPath system = Parse(standin::detail::SystemFolder());
    size_t at = system.components.size();  // the system folder's own name is component at - 1
    if (system.rootKind != ParsedPath::RootKind::Drive || at == 0 || p.drive != system.drive ||
        p.components.size() < at) {
        return p;
    }
    for (size_t i = 0; i + 1 < at; ++i) {
        if (!SameName(p.components[i], system.components[i])) {
            return p;
        }
    }
    bool redirecting = !standin::detail::RedirectionOffHere();
    std::string& folder = p.components[at - 1];
    if (redirecting && SameName(folder, system.components[at - 1])) {
        folder = "SysWOW64";
    } else if (SameName(folder, "Sysnative")) {
        folder = system.components[at - 1];
    }
    return p;
}

// Where a parsed path leads.
struct Lookup {
    DWORD error = 0;               // 0: found
    std::shared_ptr<Node> node;    // the entry (when found)
    std::shared_ptr<Node> parent;  // the folder that holds (or would hold) the last component
    bool isRoot = false;
    const Drive* drive = nullptr;
};

const Share* FindShare(const std::string& server, const std::string& share) {
    for (const Share& s : Fs().shares) {
        if (SameName(s.server, server) && SameName(s.name, share)) {
            return &s;
        }
    }
    return nullptr;
}

// Resolves the root; error ERROR_PATH_NOT_FOUND (no such drive), ERROR_NOT_READY (no medium) or
// ERROR_BAD_NETPATH (no such server or share).
Lookup RootOf(const ParsedPath& p) {
    Lookup l;
    switch (p.rootKind) {
    case ParsedPath::RootKind::Drive: {
        auto it = Fs().drives.find(p.drive);
        if (it == Fs().drives.end()) {
            l.error = ERROR_PATH_NOT_FOUND;
            return l;
        }
        l.drive = &it->second;
        if (!it->second.hasMedium) {
            l.error = ERROR_NOT_READY;
            return l;
        }
        l.node = it->second.root;
        return l;
    }
    case ParsedPath::RootKind::Share: {
        const Share* s = FindShare(p.server, p.share);
        if (s == nullptr) {
            l.error = ERROR_BAD_NETPATH;
            return l;
        }
        l.node = s->root;
        return l;
    }
    case ParsedPath::RootKind::ServerOnly:
        l.error = ERROR_BAD_NETPATH;  // a server is no folder: it cannot be searched or queried
        return l;
    case ParsedPath::RootKind::Invalid:
        break;
    }
    l.error = ERROR_PATH_NOT_FOUND;
    return l;
}

// Walks to the entry. A missing or non-folder component before the last gives
// ERROR_PATH_NOT_FOUND; a missing last component ERROR_FILE_NOT_FOUND (with `parent` set).
Lookup Walk(const ParsedPath& p) {
    Lookup l = RootOf(p);
    if (l.error != 0) {
        return l;
    }
    if (p.components.empty()) {
        l.isRoot = true;
        return l;
    }
    std::shared_ptr<Node> at = l.node;
    for (size_t i = 0; i < p.components.size(); ++i) {
        std::shared_ptr<Node> next = at->Child(p.components[i]);
        if (next == nullptr) {
            l.error = i + 1 == p.components.size() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
            if (l.error == ERROR_FILE_NOT_FOUND) {
                l.parent = at;
            }
            l.node = nullptr;
            return l;
        }
        if (i + 1 < p.components.size() && !next->folder) {
            l.error = ERROR_PATH_NOT_FOUND;
            l.node = nullptr;
            return l;
        }
        if (i + 1 == p.components.size()) {
            l.parent = at;
        }
        at = i + 1 < p.components.size() ? Through(next) : next;  // a link leads on into its target
    }
    l.node = at;
    return l;
}

size_t CharWidth(const std::string& s, size_t i);

// For the control functions: a parse that must name something under a drive or share. A name
// may have up to 255 characters (a double-byte character counts as one), as on NTFS.
ParsedPath ParseForSetup(const char* path) {
    if (path == nullptr) {
        throw std::invalid_argument("standin: null path");
    }
    ParsedPath p = Parse(path);
    if (p.rootKind != ParsedPath::RootKind::Drive && p.rootKind != ParsedPath::RootKind::Share) {
        throw std::invalid_argument(std::string("standin: not a drive or share path: ") + path);
    }
    if (p.badCharacter) {
        throw std::invalid_argument(std::string("standin: invalid character in ") + path);
    }
    for (const std::string& c : p.components) {
        size_t characters = 0;
        for (size_t i = 0; i < c.size(); i += CharWidth(c, i)) {
            ++characters;
        }
        if (characters > 255) {
            throw std::invalid_argument(std::string("standin: a name longer than 255 characters in ") + path);
        }
    }
    return p;
}

std::shared_ptr<Node> EnsureRoot(const ParsedPath& p) {
    if (p.rootKind == ParsedPath::RootKind::Drive) {
        Drive& d = Fs().drives[p.drive];
        if (d.root == nullptr) {
            d.root = NewFolder("");
        }
        return d.root;
    }
    if (const Share* s = FindShare(p.server, p.share)) {
        return s->root;
    }
    if (std::none_of(Fs().servers.begin(), Fs().servers.end(),
                     [&](const std::string& x) { return SameName(x, p.server); })) {
        Fs().servers.push_back(p.server);
    }
    Fs().shares.push_back({p.server, p.share, NewFolder(p.share)});
    return Fs().shares.back().root;
}

// Creates the folders of p's components up to (not including) `count`.
std::shared_ptr<Node> EnsureFolders(const ParsedPath& p, size_t count) {
    std::shared_ptr<Node> at = EnsureRoot(p);
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Node> next = at->Child(p.components[i]);
        if (next == nullptr) {
            next = NewFolder(p.components[i]);
            AddChild(*at, next);
        } else if (!next->folder) {
            throw std::invalid_argument("standin: a file stands where a folder is needed: " + p.components[i]);
        }
        at = Through(next);
    }
    return at;
}

std::shared_ptr<Node> SetupNode(const char* path, const char* what) {
    Lookup l = Walk(ParseForSetup(path));
    if (l.error != 0 && !(l.drive != nullptr && l.error == ERROR_NOT_READY)) {
        throw std::invalid_argument(std::string("standin: ") + what + ": no such entry: " + path);
    }
    if (l.node == nullptr) {  // a drive without medium: walk its tree anyway
        ParsedPath p = ParseForSetup(path);
        std::shared_ptr<Node> at = Fs().drives[p.drive].root;
        for (const std::string& c : p.components) {
            std::shared_ptr<Node> next = at->Child(c);
            if (next == nullptr) {
                throw std::invalid_argument(std::string("standin: ") + what + ": no such entry: " + path);
            }
            at = next;
        }
        return at;
    }
    return l.node;
}

// ---- Searches ------------------------------------------------------------------------------------

// One character of a name: a byte, or a lead byte with its trail byte.
size_t CharWidth(const std::string& s, size_t i) {
    return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

bool SameChar(const std::string& a, size_t i, size_t wa, const std::string& b, size_t j, size_t wb) {
    if (wa != wb) {
        return false;
    }
    if (wa == 2) {
        return a[i] == b[j] && a[i + 1] == b[j + 1];
    }
    return FoldAscii(static_cast<unsigned char>(a[i])) == FoldAscii(static_cast<unsigned char>(b[j]));
}

// '*' matches any run of characters, '?' one character; "*.*" matches every name, as on Windows.
// Short names are matched as well, by PatternFinds.
bool Matches(const std::string& pattern, size_t pi, const std::string& name, size_t ni) {
    while (pi < pattern.size()) {
        char pc = pattern[pi];
        if (pc == '*') {
            while (pi < pattern.size() && pattern[pi] == '*') {
                ++pi;
            }
            if (pi == pattern.size()) {
                return true;
            }
            for (size_t k = ni; k <= name.size(); k += (k < name.size() ? CharWidth(name, k) : 1)) {
                if (Matches(pattern, pi, name, k)) {
                    return true;
                }
            }
            return false;
        }
        if (ni >= name.size()) {
            return false;
        }
        size_t wn = CharWidth(name, ni);
        if (pc == '?') {
            ++pi;
            ni += wn;
            continue;
        }
        size_t wp = CharWidth(pattern, pi);
        if (!SameChar(pattern, pi, wp, name, ni, wn)) {
            return false;
        }
        pi += wp;
        ni += wn;
    }
    return ni == name.size();
}

bool NameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*") {
        return true;
    }
    return Matches(pattern, 0, name, 0);
}

// A pattern finds an entry by its name or its short name, as on Windows. Deliberate difference: an
// entry whose spelling does not lead back to it is found only by "*", "*.*" or its short name
// (Windows matches the pattern against its UTF-16 name, so "??.txt" would find a Hangul name).
bool PatternFinds(const std::string& pattern, const Node& node) {
    if (!node.shortName.empty() && NameMatches(pattern, node.shortName)) {
        return true;
    }
    if (node.spelledBack) {
        return NameMatches(pattern, node.name);
    }
    return pattern == "*" || pattern == "*.*";
}

// Every entry carries the same times: 2020-01-01 00:00 UTC.
const FILETIME kEntryTime = {0xB6B24000u, 0x01D5C03Au};

WIN32_FIND_DATAA EntryRecord(const std::string& name, const Node& node) {
    WIN32_FIND_DATAA d;
    std::memset(&d, 0, sizeof d);
    d.dwFileAttributes = node.attributes;
    d.ftCreationTime = d.ftLastAccessTime = d.ftLastWriteTime = kEntryTime;
    d.nFileSizeLow = node.folder ? 0 : static_cast<DWORD>(node.contents.size());
    std::memcpy(d.cFileName, name.data(), std::min<size_t>(name.size(), MAX_PATH - 1));
    if (name != "." && name != "..") {
        std::memcpy(d.cAlternateFileName, node.shortName.data(), std::min<size_t>(node.shortName.size(), 13));
    }
    return d;
}

// The ANSI functions take paths of fewer than MAX_PATH bytes, unless long paths are allowed.
bool TooLong(LPCSTR path) {
    if (!Fs().longPaths && std::strlen(path) >= MAX_PATH) {
        SetLastError(kErrorFilenameExcedRange);
        return true;
    }
    return false;
}

}  // namespace

namespace standin {

// ---- Control interface -----------------------------------------------------------------------------

void AddDrive(char letter, UINT driveType, const char* label) {
    char key = static_cast<char>(FoldAscii(static_cast<unsigned char>(letter)));
    if (key < 'A' || key > 'Z') {
        throw std::invalid_argument("standin: drive letter outside A-Z");
    }
    Drive& d = Fs().drives[key];
    d.type = driveType;
    d.hasMedium = label != nullptr;
    d.label = label ? label : "";
    if (d.root == nullptr) {
        d.root = NewFolder("");
    }
}

void AddFolder(const char* path) {
    ParsedPath p = ParseForSetup(path);
    EnsureFolders(p, p.components.size());
}

void AddFile(const char* path, const std::string& contents) {
    ParsedPath p = ParseForSetup(path);
    if (p.components.empty()) {
        throw std::invalid_argument(std::string("standin: a root is no file: ") + path);
    }
    std::shared_ptr<Node> parent = EnsureFolders(p, p.components.size() - 1);
    if (std::shared_ptr<Node> c = parent->Child(p.components.back())) {
        if (c->folder) {
            throw std::invalid_argument(std::string("standin: a folder stands there: ") + path);
        }
        c->contents = contents;
        return;
    }
    auto n = std::make_shared<Node>();
    n->name = p.components.back();
    n->attributes = FILE_ATTRIBUTE_ARCHIVE;
    n->contents = contents;
    AddChild(*parent, n);
}

void AddCaseTwin(const char* path, const std::string& contents) {
    ParsedPath p = ParseForSetup(path);
    if (p.components.empty()) {
        throw std::invalid_argument(std::string("standin: a root is no file: ") + path);
    }
    std::shared_ptr<Node> parent = EnsureFolders(p, p.components.size() - 1);
    for (const auto& c : parent->children) {
        if (c->name == p.components.back()) {
            throw std::invalid_argument(std::string("standin: AddCaseTwin: the very name is taken: ") + path);
        }
    }
    auto n = std::make_shared<Node>();
    n->name = p.components.back();
    n->attributes = FILE_ATTRIBUTE_ARCHIVE;
    n->contents = contents;
    AddChild(*parent, n);
}

// A link to a folder: what a junction, a symbolic link to a folder or a mount point is to the ANSI
// functions. It is reported as FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, by searches
// and attribute queries alike (as Windows reports its links, and Wine 8 a Unix symbolic link to a
// folder: 0x410), and paths through it lead into the target, whose entries a search of it lists.
void AddFolderLink(const char* path, const char* target) {
    std::shared_ptr<Node> to = SetupNode(target, "AddFolderLink");
    if (!to->folder) {
        throw std::invalid_argument(std::string("standin: AddFolderLink: no folder: ") + target);
    }
    ParsedPath p = ParseForSetup(path);
    if (p.components.empty()) {
        throw std::invalid_argument(std::string("standin: a root is no link: ") + path);
    }
    std::shared_ptr<Node> parent = EnsureFolders(p, p.components.size() - 1);
    if (parent->Child(p.components.back()) != nullptr) {
        throw std::invalid_argument(std::string("standin: AddFolderLink: the name is taken: ") + path);
    }
    std::shared_ptr<Node> link = NewFolder(p.components.back());
    link->attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    link->linkTarget = to;
    AddChild(*parent, link);
}

namespace {

std::u16string Utf16Of(const char* utf8) {
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (length <= 1) {
        throw std::invalid_argument(std::string("standin: not a UTF-8 name: ") + utf8);
    }
    std::u16string wide(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &wide[0], length);
    wide.pop_back();
    return wide;
}

std::string AnsiOf(const std::u16string& wide) {
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string ansi(static_cast<size_t>(length), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &ansi[0], length, nullptr, nullptr);
    }
    return ansi;
}

std::u16string WideOf(const std::string& ansi) {
    int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], length);
    }
    return wide;
}

// An 8.3 name: up to 8 characters, optionally a dot and up to 3 more, none of them a blank, a dot
// or a character a name may not hold; ASCII only (the stand-in's short names are ASCII, as Wine's).
bool IsShortName(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || (dot != std::string::npos && extension.empty())) {
        return false;
    }
    for (char c : base + extension) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || std::strchr(".\\/:*?\"<>|", c) != nullptr) {
            return false;
        }
    }
    return true;
}

void GiveShortName(Node& parent, Node& node, const std::string& shortName) {
    if (shortName.empty()) {
        node.shortName.clear();
        return;
    }
    if (!IsShortName(shortName)) {
        throw std::invalid_argument("standin: not an 8.3 name: " + shortName);
    }
    for (const auto& c : parent.children) {
        if (c.get() != &node && (c->Answers(shortName) || SameName(c->shortName, shortName))) {
            throw std::invalid_argument("standin: the short name is taken in its folder: " + shortName);
        }
    }
    node.shortName = shortName;
}

void AddUnicodeEntry(const char* folder, const char* utf8Name, const char* shortName, bool isFolder,
                     const std::string& contents) {
    if (utf8Name == nullptr || shortName == nullptr) {
        throw std::invalid_argument("standin: null name");
    }
    std::shared_ptr<Node> parent = SetupNode(folder, "AddUnicode");
    if (!parent->folder) {
        throw std::invalid_argument(std::string("standin: not a folder: ") + folder);
    }
    auto n = std::make_shared<Node>();
    n->wide = Utf16Of(utf8Name);
    n->name = AnsiOf(n->wide);
    n->spelledBack = WideOf(n->name) == n->wide;
    n->folder = isFolder;
    n->attributes = isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    n->contents = contents;
    for (const auto& c : parent->children) {
        bool same = c->wide.empty() ? (n->spelledBack && SameName(c->name, n->name)) : c->wide == n->wide;
        if (same) {
            throw std::invalid_argument(std::string("standin: an entry of that name exists: ") + utf8Name);
        }
    }
    GiveShortName(*parent, *n, shortName);
    AddChild(*parent, n);
}

}  // namespace

void AddUnicodeFolder(const char* folder, const char* utf8Name, const char* shortName) {
    AddUnicodeEntry(folder, utf8Name, shortName, true, "");
}

void AddUnicodeFile(const char* folder, const char* utf8Name, const char* shortName, const std::string& contents) {
    AddUnicodeEntry(folder, utf8Name, shortName, false, contents);
}

void SetShortNames(const char* folder, ShortNames scheme) {
    std::shared_ptr<Node> top = SetupNode(folder, "SetShortNames");
    if (!top->folder) {
        throw std::invalid_argument(std::string("standin: SetShortNames: not a folder: ") + folder);
    }
    std::vector<Node*> pending = {top.get()};
    while (!pending.empty()) {
        Node* at = pending.back();
        pending.pop_back();
        at->scheme = scheme;
        for (const auto& c : at->children) {
            MakeShortName(*at, *c);
            if (c->folder && c->linkTarget.expired()) {
                pending.push_back(c.get());
            }
        }
    }
}

void SetShortName(const char* path, const char* shortName) {
    ParsedPath p = ParseForSetup(path);
    Lookup l = Walk(p);
    if (l.node == nullptr || l.parent == nullptr) {
        throw std::invalid_argument(std::string("standin: SetShortName: no such entry: ") + path);
    }
    GiveShortName(*l.parent, *l.node, shortName ? shortName : "");
}

std::string AnsiSpelling(const char* utf8Name) { return AnsiOf(Utf16Of(utf8Name)); }

void SetAccessDenied(const char* folder) { SetupNode(folder, "SetAccessDenied")->accessDenied = true; }
void SetReadOnlyFolder(const char* folder) { SetupNode(folder, "SetReadOnlyFolder")->readOnlyFolder = true; }
void SetShortRead(const char* file, DWORD bytes) { SetupNode(file, "SetShortRead")->shortRead = bytes; }
void SetFileHeldOpen(const char* file) { SetupNode(file, "SetFileHeldOpen")->heldOpen = true; }
void SetFileSizeHigh(const char* file, DWORD high) { SetupNode(file, "SetFileSizeHigh")->sizeHigh = high; }
void SetReadFailure(const char* file) { SetupNode(file, "SetReadFailure")->readFails = true; }

void SetAttributes(const char* path, DWORD attributes) {
    std::shared_ptr<Node> n = SetupNode(path, "SetAttributes");
    n->attributes = (attributes & ~DWORD(FILE_ATTRIBUTE_DIRECTORY)) | (n->folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
}

void SetCurrentFolder(const char* path) { Fs().currentFolder = path ? path : ""; }
void AllowLongPaths(bool allow) { Fs().longPaths = allow; }

void RemovePath(const char* path) {
    ParsedPath p = ParseForSetup(path);
    if (p.components.empty()) {
        if (p.rootKind == ParsedPath::RootKind::Drive) {
            Fs().drives.erase(p.drive);
        } else {
            Fs().shares.erase(std::remove_if(Fs().shares.begin(), Fs().shares.end(),
                                             [&](const Share& s) {
                                                 return SameName(s.server, p.server) && SameName(s.name, p.share);
                                             }),
                              Fs().shares.end());
        }
        return;
    }
    Lookup l = Walk(p);
    if (l.node == nullptr || l.parent == nullptr) {
        return;
    }
    auto& kids = l.parent->children;
    kids.erase(std::remove(kids.begin(), kids.end(), l.node), kids.end());
}

void RemovePathAt(const char* path, DWORD at) { Fs().scheduledRemovals.emplace_back(path, at); }

namespace {

// Carries out the scheduled removals that are due; every function that looks at the tree calls it
// first, so the program sees the change from the time it was made on.
void ApplyDueRemovals() {
    auto& pending = Fs().scheduledRemovals;
    for (size_t i = 0; i < pending.size();) {
        if (static_cast<LONG>(Now() - pending[i].second) >= 0) {
            std::string path = pending[i].first;
            pending.erase(pending.begin() + static_cast<long>(i));
            RemovePath(path.c_str());
        } else {
            ++i;
        }
    }
}

}  // namespace

bool Exists(const char* path) {
    if (path == nullptr) {
        return false;
    }
    ParsedPath p = Parse(path);
    if (p.rootKind == ParsedPath::RootKind::Drive && p.components.empty()) {
        return Fs().drives.count(p.drive) != 0;
    }
    return Walk(p).node != nullptr;
}

std::string FileContents(const char* path) {
    if (path == nullptr) {
        return "";
    }
    Lookup l = Walk(Parse(path));
    return (l.node != nullptr && !l.node->folder) ? l.node->contents : "";
}

void OnFindFirstFile(std::function<void(const char* pattern)> hook) { Fs().findHook = std::move(hook); }
int OpenFindHandles() { return static_cast<int>(Fs().searches.size()); }
int OpenFileHandles() { return static_cast<int>(Fs().files.size()); }
int OpenProcessHandles() { return static_cast<int>(Fs().processes.size()); }
const std::vector<std::string>& DriveTypeQueries() { return Fs().driveTypeQueries; }

namespace detail {

void ResetFileSystem() { Fs() = FileSystem{}; }
std::string CurrentFolderPath() { return CurrentFolder(); }

// A remote name that names no share ("\\SRV", "SRV") is listed by the network but has no folder.
void EnsureShareFolder(const std::string& remoteName) {
    ParsedPath p = Parse(remoteName);
    if (p.rootKind == ParsedPath::RootKind::Share && !p.badCharacter) {
        EnsureRoot(p);
    }
}

HANDLE NewHandleValue() {
    HANDLE h = reinterpret_cast<HANDLE>(Fs().nextHandle);
    Fs().nextHandle += 4;
    return h;
}

HANDLE OpenProcessHandle() {
    HANDLE h = NewHandleValue();
    Fs().processes[h] = 1;
    return h;
}

}  // namespace detail
}  // namespace standin

// ---- KERNEL32 --------------------------------------------------------------------------------------

// A drive root reports FILE_ATTRIBUTE_DIRECTORY with HIDDEN and SYSTEM on fixed drives (as an NTFS
// root does), DIRECTORY alone otherwise; files start with FILE_ATTRIBUTE_ARCHIVE.
// Checked by the conformance cases "GetFileAttributesA ..." (family "files").
DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
    standin::ApplyDueRemovals();
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (TooLong(fileName)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    ParsedPath p = ParseAsSeen(fileName);
    if (p.badCharacter) {
        SetLastError(kErrorInvalidName);
        return INVALID_FILE_ATTRIBUTES;
    }
    Lookup l = Walk(p);
    if (l.error != 0) {
        SetLastError(l.error);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (l.isRoot) {
        bool fixed = l.drive != nullptr && l.drive->type == DRIVE_FIXED;
        return FILE_ATTRIBUTE_DIRECTORY | (fixed ? FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM : 0);
    }
    if (p.trailingSeparator && !l.node->folder) {
        SetLastError(kErrorInvalidName);
        return INVALID_FILE_ATTRIBUTES;
    }
    return l.node->attributes;
}

// Each component of the path becomes the short name of its entry where the entry has one, and stays
// as written where it has none (an 8.3 name, a volume without short names); the root stays as
// written ("C:\", "\\server\share\"). Errors as GetFileAttributesA gives them. The result's length
// is returned without the terminator; when it does not fit `size`, the size it needs with the
// terminator, and nothing is written. Deliberate difference: a relative path, or one with "." or
// "..", gives the short form of the full path it resolves to.
// Checked by the conformance cases "GetShortPathNameA ..." (family "files").
DWORD WINAPI GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size) {
    if (longPath == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (*longPath == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if (TooLong(longPath)) {
        return 0;
    }
    ParsedPath p = ParseAsSeen(longPath);
    if (p.badCharacter) {
        SetLastError(kErrorInvalidName);
        return 0;
    }
    Lookup l = Walk(p);
    if (l.error != 0) {
        SetLastError(l.error);
        return 0;
    }
    std::string text = longPath, out;
    if (p.literal) {
        out = text.substr(0, 6);
    } else if (p.rootKind == ParsedPath::RootKind::Drive && text.size() >= 2 && text[1] == ':') {
        out = text.substr(0, 2);
    } else if (p.rootKind == ParsedPath::RootKind::Share) {
        out = "\\\\" + p.server + "\\" + p.share;
    } else {
        out = p.rootKind == ParsedPath::RootKind::Drive ? std::string(1, p.drive) + ":" : "";
    }
    std::shared_ptr<Node> at = RootOf(p).node;
    for (const std::string& component : p.components) {
        std::shared_ptr<Node> next = at->Child(component);
        out += "\\";
        out += next->shortName.empty() ? component : next->shortName;
        at = Through(next);
    }
    if (p.components.empty() || p.trailingSeparator) {
        out += "\\";
    }
    if (out.size() + 1 > size || shortPath == nullptr) {
        return static_cast<DWORD>(out.size() + 1);
    }
    std::memcpy(shortPath, out.c_str(), out.size() + 1);
    return static_cast<DWORD>(out.size());
}

// The phases of FindFirstFileA.
namespace {

// The folder part and the pattern: the text after the last separator (or after "X:").
void SplitPattern(const std::string& text, std::string* folderText, std::string* pattern) {
    size_t cut = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c)) {
            ++i;
        } else if (IsSeparator(c)) {
            cut = i;
        }
    }
    size_t patternStart = cut != std::string::npos ? cut + 1 : 0;
    if (cut == std::string::npos && text.size() >= 2 && text[1] == ':') {
        patternStart = 2;
    }
    *folderText = text.substr(0, patternStart);
    *pattern = text.substr(patternStart);
}

// The folder to list; the error that fails the search, 0 when it can be listed.
DWORD FindFolderToList(const std::string& folderText, ParsedPath* folderPath, Lookup* l) {
    *folderPath = ParseAsSeen(folderText);
    if (folderPath->badCharacter) {
        return kErrorInvalidName;
    }
    *l = Walk(*folderPath);
    if (l->error != 0 || !l->node->folder) {
        return l->error == 0 || l->error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : l->error;
    }
    if (Through(l->node)->accessDenied) {
        return ERROR_ACCESS_DENIED;  // a link lists its target
    }
    return 0;
}

// The entries the pattern finds, "." and ".." first (none in a drive root); an empty pattern finds
// nothing.
Search ListMatches(const Node& folder, const std::string& pattern, bool driveRoot) {
    Search search;
    if (pattern.empty()) {
        return search;
    }
    if (!driveRoot) {
        Node dots;
        dots.folder = true;
        dots.attributes = FILE_ATTRIBUTE_DIRECTORY;
        if (NameMatches(pattern, ".")) {
            search.entries.push_back(EntryRecord(".", folder));
        }
        if (NameMatches(pattern, "..")) {
            search.entries.push_back(EntryRecord("..", dots));
        }
    }
    for (const auto& c : folder.children) {
        if (PatternFinds(pattern, *c)) {
            search.entries.push_back(EntryRecord(c->name, *c));
        }
    }
    return search;
}

}  // namespace

// Every folder lists "." and ".." first, except a drive root; a share root lists them too, as the
// shared folder on the server does. Errors: ERROR_FILE_NOT_FOUND when nothing matches in an
// existing folder (an empty drive root, a pattern that ends in a separator), ERROR_PATH_NOT_FOUND
// for a missing folder or drive, ERROR_ACCESS_DENIED, ERROR_NOT_READY for a drive without medium,
// ERROR_BAD_NETPATH for an unknown server or share or a bare server name, ERROR_INVALID_NAME for a
// wildcard before the last component, ERROR_FILENAME_EXCED_RANGE for MAX_PATH bytes or more. A
// pattern with wildcards is matched as written against names and short names; one without finds
// the entry its path reaches (as Windows and Wine do). The search lists the folder as it was at
// FindFirstFileA.
// Checked by the conformance cases "FindFirstFileA ..." (family "files").
HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
    if (fileName == nullptr || findData == nullptr) {
        standin::detail::Misuse("FindFirstFileA with a null argument");
    }
    standin::ApplyDueRemovals();
    if (Fs().findHook) {
        std::string copy = fileName;  // the hook gets its own copy of the pattern
        Fs().findHook(copy.c_str());
    }
    if (TooLong(fileName)) {
        return INVALID_HANDLE_VALUE;
    }
    std::string folderText, pattern;
    SplitPattern(fileName, &folderText, &pattern);
    ParsedPath folderPath;
    Lookup l;
    if (DWORD error = FindFolderToList(folderText, &folderPath, &l)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    bool driveRoot = l.isRoot && folderPath.rootKind == ParsedPath::RootKind::Drive;
    Search search = ListMatches(*Through(l.node), pattern, driveRoot);  // a link lists its target's entries
    // A name without wildcards is looked up as a path's last component is: its final dots and
    // blanks dropped (unless the path begins with "\\?\"), and one entry found, the one the path
    // reaches.
    std::string name = folderPath.literal ? pattern : StripTrailingDotsAndBlanks(pattern);
    if (pattern.find_first_of("*?") == std::string::npos && !name.empty() && name != "." && name != "..") {
        search.entries.clear();
        if (std::shared_ptr<Node> entry = Through(l.node)->Child(name)) {
            search.entries.push_back(EntryRecord(entry->name, *entry));
        }
    }
    if (search.entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *findData = search.entries[0];
    search.next = 1;
    HANDLE h = standin::detail::NewHandleValue();
    Fs().searches[h] = std::move(search);
    return h;
}

// Checked by the conformance cases "FindNextFileA ..." (family "files").
BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData) {
    Search* s = standin::detail::OpenEntry(Fs().searches, find);
    if (s == nullptr) {
        return FALSE;
    }
    if (findData == nullptr) {
        standin::detail::Misuse("FindNextFileA without a record");
    }
    if (s->next >= s->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = s->entries[s->next++];
    return TRUE;
}

// Checked through the conformance family "files", whose cases call it.
BOOL WINAPI FindClose(HANDLE find) {
    if (Fs().searches.erase(find) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// Root paths: "X:\" (also "X:" and "X:/") and "\\server\share\"; null means the current folder's
// root. Anything else, and a drive that does not exist, is DRIVE_NO_ROOT_DIR. DRIVE_UNKNOWN comes
// only from a drive added with that type.
// Checked by the conformance cases "GetDriveTypeA ..." (family "files").
UINT WINAPI GetDriveTypeA(LPCSTR rootPathName) {
    Fs().driveTypeQueries.push_back(rootPathName ? rootPathName : "");
    std::string root = rootPathName ? rootPathName : "\\";
    ParsedPath p = Parse(root);
    if (!p.components.empty() || p.badCharacter) {
        return DRIVE_NO_ROOT_DIR;
    }
    if (p.rootKind == ParsedPath::RootKind::Drive) {
        auto it = Fs().drives.find(p.drive);
        return it == Fs().drives.end() ? DRIVE_NO_ROOT_DIR : it->second.type;
    }
    if (p.rootKind == ParsedPath::RootKind::Share) {
        return FindShare(p.server, p.share) ? DRIVE_REMOTE : DRIVE_NO_ROOT_DIR;
    }
    return DRIVE_NO_ROOT_DIR;
}

// The phases of GetVolumeInformationA.
namespace {

struct Volume {
    std::string label;
    std::string fileSystem = "NTFS";
    DWORD serial = 0x5A3C0000;
};

// What a drive or a share root answers; the error that fails the call, 0 when it answers.
DWORD DescribeVolume(const ParsedPath& p, Volume* v) {
    if (p.rootKind == ParsedPath::RootKind::Drive) {
        auto it = Fs().drives.find(p.drive);
        if (it == Fs().drives.end()) {
            return ERROR_PATH_NOT_FOUND;
        }
        if (!it->second.hasMedium) {
            return ERROR_NOT_READY;
        }
        v->label = it->second.label;
        if (it->second.type == DRIVE_REMOVABLE) {
            v->fileSystem = "FAT";
        }
        if (it->second.type == DRIVE_CDROM) {
            v->fileSystem = "CDFS";
        }
        v->serial |= static_cast<unsigned char>(p.drive);
        return 0;
    }
    if (p.rootKind == ParsedPath::RootKind::Share) {
        if (FindShare(p.server, p.share) == nullptr) {
            return ERROR_BAD_NETPATH;
        }
        v->label = p.share;
        return 0;
    }
    return ERROR_PATH_NOT_FOUND;
}

// The characters of a code-page-932 text: each is one UTF-16 unit.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1) {
        ++count;
    }
    return count;
}

// The label is measured in characters (as UTF-16), the file-system name in bytes: a buffer too
// small for either fails the call and nothing is written.
bool VolumeTextsFit(const Volume& v, LPSTR volumeName, DWORD volumeNameSize, LPSTR fileSystemName,
                    DWORD fileSystemNameSize) {
    return (volumeName == nullptr || CharacterCount(v.label) + 1 <= volumeNameSize) &&
           (fileSystemName == nullptr || v.fileSystem.size() + 1 <= fileSystemNameSize);
}

// Writes the whole characters of `label` that fit `size` bytes, and the terminator where it fits.
void WriteLabel(const std::string& label, LPSTR buffer, DWORD size) {
    size_t used = 0;
    for (size_t i = 0; i < label.size();) {
        size_t width = IsLeadByte(static_cast<unsigned char>(label[i])) && i + 1 < label.size() ? 2 : 1;
        if (used + width > size) {
            return;
        }
        std::memcpy(buffer + used, label.data() + i, width);
        used += width;
        i += width;
    }
    if (used < size) {
        buffer[used] = '\0';
    }
}

}  // namespace

// The root needs its trailing separator ("C:\", "\\server\share\"), as documented; null means the
// current folder's root. The label buffer's size is taken as Wine 8 takes it, in UTF-16
// characters: a label of more characters than the buffer holds with its terminator fails with
// ERROR_BAD_LENGTH and nothing written; any other succeeds, written character by character while
// whole characters fit, with the terminator only where it fits, so a double-byte label may come
// back cut and unterminated (データ into 5 bytes: 83 66 81 5B, the fifth byte untouched). Windows
// documents nothing of a short buffer and is not measured here. A file-system name buffer too
// small fails with ERROR_BAD_LENGTH. Serial numbers are fixed per drive; file systems: "FAT" on
// removable drives, "CDFS" on CD-ROM drives, "NTFS" on the others; the flags are those Wine gives
// its mapped folders (an NTFS volume on Windows answers more).
// Checked by the conformance cases "GetVolumeInformationA ..." (family "volumes"), and through
// the families "threads" and "files", whose cases call it.
BOOL WINAPI GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                                  LPDWORD maxComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                                  DWORD fileSystemNameSize) {
    std::string root = rootPathName ? rootPathName : "\\";
    ParsedPath p = Parse(root);
    if (root.empty() || !IsSeparator(root.back()) || !p.components.empty()) {
        SetLastError(kErrorInvalidName);
        return FALSE;
    }
    // A drive made slow answers only after its delay (platform/standin/threads.cpp); what it answers is
    // the machine as it is then.
    if (!standin::detail::AwaitAnswer(root, volumeName, volumeNameSize)) {
        SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }
    Volume v;
    if (DWORD error = DescribeVolume(p, &v)) {
        SetLastError(error);
        return FALSE;
    }
    if (!VolumeTextsFit(v, volumeName, volumeNameSize, fileSystemName, fileSystemNameSize)) {
        SetLastError(kErrorBadLength);
        return FALSE;
    }
    if (volumeName != nullptr) {
        WriteLabel(v.label, volumeName, volumeNameSize);
    }
    if (fileSystemName != nullptr) {
        std::memcpy(fileSystemName, v.fileSystem.c_str(), v.fileSystem.size() + 1);
    }
    if (serialNumber != nullptr) {
        *serialNumber = v.serial;
    }
    if (maxComponentLength != nullptr) {
        *maxComponentLength = 255;
    }
    if (fileSystemFlags != nullptr) {
        *fileSystemFlags = 0x0000000A;  // FILE_CASE_PRESERVED_NAMES | FILE_PERSISTENT_ACLS, as Wine 8
    }
    return TRUE;
}

// The phases of CreateFileA. Each returns the error that fails the call, 0 when it goes on.
namespace {

enum : DWORD { kTruncateExisting = 5 };  // TRUNCATE_EXISTING

// The entry the path names, or the folder where a new file would go; a folder, a root and a path
// with a trailing separator cannot be opened.
DWORD FindFileToOpen(LPCSTR fileName, ParsedPath* p, Lookup* l) {
    *p = ParseAsSeen(fileName);
    if (p->badCharacter) {
        return kErrorInvalidName;
    }
    *l = Walk(*p);
    if (l->error != 0 && l->error != ERROR_FILE_NOT_FOUND) {
        return l->error;
    }
    if (l->isRoot || (l->node != nullptr && l->node->folder)) {
        return ERROR_ACCESS_DENIED;
    }
    if (p->trailingSeparator) {
        return kErrorInvalidName;
    }
    return 0;
}

// The file is held open by another program, or one of the stand-in's open handles to it and the
// new one do not each share what the other asks for (bit 1 read, bit 2 write).
DWORD SharingConflict(const std::shared_ptr<Node>& node, DWORD desiredAccess, DWORD shareMode) {
    if (node->heldOpen) {
        return ERROR_SHARING_VIOLATION;
    }
    for (const auto& [h, f] : Fs().files) {
        if (f.node != node) {
            continue;
        }
        bool theyAllowUs = ((desiredAccess & GENERIC_READ) == 0 || (f.shareMode & 1)) &&
                           ((desiredAccess & GENERIC_WRITE) == 0 || (f.shareMode & 2));
        bool weAllowThem = ((f.access & GENERIC_READ) == 0 || (shareMode & 1)) &&
                           ((f.access & GENERIC_WRITE) == 0 || (shareMode & 2));
        if (!theyAllowUs || !weAllowThem) {
            return ERROR_SHARING_VIOLATION;
        }
    }
    return 0;
}

// An existing file: CREATE_NEW fails, CREATE_ALWAYS and TRUNCATE_EXISTING empty it, and
// `*lastError` is what a successful call leaves.
DWORD OpenExisting(const std::shared_ptr<Node>& node, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                   DWORD* lastError) {
    if (creationDisposition == CREATE_NEW) {
        return kErrorFileExists;
    }
    if (DWORD conflict = SharingConflict(node, desiredAccess, shareMode)) {
        return conflict;
    }
    if ((desiredAccess & GENERIC_WRITE) && (node->attributes & FILE_ATTRIBUTE_READONLY)) {
        return ERROR_ACCESS_DENIED;
    }
    if (creationDisposition == CREATE_ALWAYS || creationDisposition == kTruncateExisting) {
        node->contents.clear();
    }
    if (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS) {
        *lastError = kErrorAlreadyExists;
    }
    return 0;
}

// A missing file is made empty in its folder, unless the disposition wants it existing or the
// folder takes no new files. It keeps the read-only, hidden and system attributes asked for.
DWORD CreateMissing(const Lookup& l, const ParsedPath& p, DWORD creationDisposition, DWORD flagsAndAttributes,
                    std::shared_ptr<Node>* made) {
    if (creationDisposition == OPEN_EXISTING || creationDisposition == kTruncateExisting) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (l.parent == nullptr || l.parent->readOnlyFolder) {
        return ERROR_ACCESS_DENIED;
    }
    auto node = std::make_shared<Node>();
    node->name = p.components.back();
    DWORD attributes = flagsAndAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    node->attributes = attributes | FILE_ATTRIBUTE_ARCHIVE;
    AddChild(*l.parent, node);
    *made = node;
    return 0;
}

HANDLE NewFileHandle(const std::shared_ptr<Node>& node, DWORD desiredAccess, DWORD shareMode) {
    HANDLE h = standin::detail::NewHandleValue();
    OpenFile f;
    f.node = node;
    f.access = desiredAccess;
    f.shareMode = shareMode;
    Fs().files[h] = f;
    return h;
}

HANDLE FailOpen(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// Dispositions CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS and TRUNCATE_EXISTING (5).
// Sharing is checked against the stand-in's own open handles (and SetFileHeldOpen, another
// program's handle). OPEN_ALWAYS and CREATE_ALWAYS on an existing file leave ERROR_ALREADY_EXISTS
// as the last error, and 0 when they create it. A folder cannot be opened (ERROR_ACCESS_DENIED:
// FILE_FLAG_BACKUP_SEMANTICS is not supported). Nothing can be written: WriteFile is not part of
// the subset.
// Checked by the conformance cases "CreateFileA ..." (family "files").
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
    standin::ApplyDueRemovals();
    if (fileName == nullptr || *fileName == '\0') {
        return FailOpen(ERROR_PATH_NOT_FOUND);
    }
    if (creationDisposition < CREATE_NEW || creationDisposition > kTruncateExisting) {
        return FailOpen(ERROR_INVALID_PARAMETER);
    }
    if (TooLong(fileName)) {
        return INVALID_HANDLE_VALUE;
    }
    ParsedPath p;
    Lookup l;
    if (DWORD error = FindFileToOpen(fileName, &p, &l)) {
        return FailOpen(error);
    }
    DWORD lastError = 0;
    std::shared_ptr<Node> node = l.node;
    DWORD error = node != nullptr ? OpenExisting(node, desiredAccess, shareMode, creationDisposition, &lastError)
                                  : CreateMissing(l, p, creationDisposition, flagsAndAttributes, &node);
    if (error != 0) {
        return FailOpen(error);
    }
    HANDLE h = NewFileHandle(node, desiredAccess, shareMode);
    SetLastError(lastError);
    return h;
}

// Checked through the conformance family "files", whose cases call it.
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    OpenFile* f = standin::detail::OpenEntry(Fs().files, file);
    if (f == nullptr) {
        return INVALID_FILE_SIZE;
    }
    // Without a place for the upper 32 bits, Windows gives the lower ones alone.
    if (fileSizeHigh != nullptr) {
        *fileSizeHigh = f->node->sizeHigh;
    }
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(f->node->contents.size());
}

// A file set up with SetShortRead delivers at most that many bytes in all, whatever its size.
// Checked through the conformance family "files", whose cases call it.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    if (bytesRead == nullptr && overlapped == nullptr) {
        standin::detail::Misuse("ReadFile without bytesRead");
    }
    if (overlapped != nullptr) {
        standin::detail::Misuse("ReadFile with OVERLAPPED is not supported");
    }
    *bytesRead = 0;
    OpenFile* open = standin::detail::OpenEntry(Fs().files, file);
    if (open == nullptr) {
        return FALSE;
    }
    OpenFile& f = *open;
    if ((f.access & GENERIC_READ) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (buffer == nullptr && bytesToRead > 0) {
        standin::detail::Misuse("ReadFile into a null buffer");
    }
    if (f.node->readFails) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    const std::string& data = f.node->contents;
    size_t end = data.size();
    if (f.node->shortRead >= 0) {
        end = std::min<size_t>(end, f.position - f.delivered + static_cast<size_t>(f.node->shortRead));
    }
    size_t available = end > f.position ? end - f.position : 0;
    size_t n = std::min<size_t>(available, bytesToRead);
    if (n > 0) {
        std::memcpy(buffer, data.data() + f.position, n);
    }
    f.position += n;
    f.delivered += n;
    *bytesRead = static_cast<DWORD>(n);
    return TRUE;
}

// Checked through the conformance families "shell", "threads", "files", whose cases call it.
BOOL WINAPI CloseHandle(HANDLE object) {
    if (Fs().files.erase(object) != 0 || Fs().processes.erase(object) != 0) {
        return TRUE;
    }
    if (standin::detail::CloseThreadHandle(object)) {
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
