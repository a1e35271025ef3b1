// The machine both builds of the suite run against: the drives, the folder tree and the files
// the cases read. host_main.cpp builds it in the stand-in; win_main.cpp builds the tree on the
// drives that conformance/run.sh maps into the Wine prefix.
#pragma once

namespace conformance {

// A drive whose volume label is kLabelledDriveLabel, holding the fixture folder.
constexpr char kLabelledDrive = 'Q';
constexpr const char* kLabelledDriveRoot = "Q:\\";
constexpr const char* kLabelledDriveLabel = "CONF DATA";
// A drive with an empty label and nothing in it.
constexpr const char* kEmptyDriveRoot = "R:\\";
// A drive whose label is Japanese: code-page-932 bytes of "データ".
constexpr const char* kJapaneseDriveRoot = "S:\\";
constexpr const char* kJapaneseDriveLabel = "\x83\x66\x81\x5B\x83\x5E";
// Drives of the other types the drive list names: an empty CD-ROM drive and an empty removable
// drive (on Wine: the drive types set in the registry).
constexpr const char* kCdRomDriveRoot = "T:\\";
constexpr const char* kRemovableDriveRoot = "U:\\";
// No drive is mapped here.
constexpr const char* kMissingDriveRoot = "P:\\";

constexpr const char* kFixtureFolder = "Q:\\conf";
// A document of a type no program is registered for (an entry of kFixtureEntries).
constexpr const char* kNoProgramDocument = "Q:\\conf\\noprogram.zzq";

// The network of the stand-in's machine: one server with a disk share and a printer share. Wine
// has no network provider; conformance/run.sh sets up none.
constexpr const char* kNetworkServer = "\\\\CONFSRV";
constexpr const char* kNetworkDiskShare = "\\\\CONFSRV\\pub";
constexpr const char* kNetworkPrinterShare = "\\\\CONFSRV\\laser";

// The tree below kFixtureFolder, parents before children. A null `contents` makes a folder.
struct FixtureEntry {
    const char* path;
    const char* contents;
};
constexpr FixtureEntry kFixtureEntries[] = {
    {"Q:\\conf\\alpha.txt", "sentinel alpha\r\nsecond line\r\n"},
    {"Q:\\conf\\.dotted", "sentinel dotted"},
    {"Q:\\conf\\Sub", nullptr},
    {"Q:\\conf\\Sub\\inner.txt", "sentinel inner"},
    {"Q:\\conf\\Empty", nullptr},
    {"Q:\\conf\\.dotfolder", nullptr},
    // A double-byte name whose second character has the trail byte 0x5C ("表示.txt").
    {"Q:\\conf\\\x95\x5C\x8E\xA6.txt", "sentinel hyouji"},
    // A folder named in half-width katakana ("ﾃｽﾄ").
    {"Q:\\conf\\\xC3\xBD\xC4", nullptr},
    {"Q:\\conf\\empty.txt", ""},
    // The folder of the names code page 932 cannot spell (kWideEntries).
    {"Q:\\conf\\Wide", nullptr},
    // Where the cases create files.
    {"Q:\\conf\\Created", nullptr},
    // A document of a type no program opens.
    {"Q:\\conf\\noprogram.zzq", "sentinel no program"},
};

// Entries whose names code page 932 cannot spell (or spells only through a best-fit letter),
// in the folder kWideFolder. The names are UTF-8; the Windows program creates them through the
// wide-character functions, the stand-in through its Unicode control functions. A null `contents`
// makes a folder. `ansi` is the spelling the ANSI functions give (cp932 bytes).
constexpr const char* kWideFolder = "Q:\\conf\\Wide";
struct WideEntry {
    const char* name;       // UTF-8
    const char* ansi;       // what FindFirstFileA gives in cFileName
    const char* contents;   // null: a folder
    const char* shortName;  // the stand-in's short name (Wine makes its own)
};
constexpr WideEntry kWideEntries[] = {
    // e with an acute accent: the best-fit letter e, no '?'.
    {"caf\xC3\xA9.ctx", "cafe.ctx", "sentinel cafe", "CAFE~1.CTX"},
    // Hangul: two '?'.
    {"\xED\x95\x9C\xEA\xB5\xAD.txt", "??.txt", "sentinel hanguk", "8CFE~1.TXT"},
    // Hangul again, with the same spelling.
    {"\xEC\xA4\x91\xEA\xB5\xAD.txt", "??.txt", "sentinel junguk", "A5F7~1.TXT"},
    // Kanji that code page 932 has: the name leads back.
    {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "\x93\xFA\x96\x7B.txt", "sentinel nihon", "5CA8~1.TXT"},
    // The yen sign, whose best-fit letter in code page 932 is the byte of the backslash.
    {"a\xC2\xA5"
     "b.txt",
     "a\\b.txt", "sentinel yen", "AB~1.TXT"},
    // A Hangul folder holding a file.
    {"\xED\x95\x9C\xEA\xB8\x80", "??", nullptr, "D55C~1"},
};
// The file in the Hangul folder.
constexpr const char* kWideInnerName = "inner.txt";
constexpr const char* kWideInnerContents = "sentinel inner wide";

// Names that one path cannot tell apart, in the folder kNamesFolder: case twins, and names that end
// in a dot or a blank beside the name without them. The Win32 calls cannot make them (they drop
// the final dots and blanks, and find the twin): conformance/run.sh makes them on the Unix side of
// the Wine drive (the same list), the stand-in's machine through "\\?\" paths and AddCaseTwin. The
// drive Q: makes Wine's short names on the stand-in too.
constexpr const char* kNamesFolder = "Q:\\conf\\Names";
struct NamesEntry {
    const char* name;      // below kNamesFolder
    const char* contents;  // null: a folder
    bool twin;             // made beside an entry whose name equals it but for case
};
constexpr NamesEntry kNamesEntries[] = {
    {"Long File Name.txt", "sentinel long", false},
    {"a.b.c.txt", "sentinel abc", false},
    {"Readme.text", "sentinel Readme", false},
    {"readme.text", "sentinel readme", true},
    {"a.ctx", "sentinel a", false},
    {"a.ctx.", "sentinel a dot", false},
    {"b.ctx ", "sentinel b blank", false},
    {"trail", nullptr, false},
    {"trail.", nullptr, false},
    {"trail\\plain.ctx", "sentinel plain", false},
    {"trail.\\dotted.ctx", "sentinel dotted", false},
};

// Files that cases create; the fixture makes sure they do not exist yet.
constexpr const char* kCreatedFiles[] = {
    "Q:\\conf\\Created\\by-open-always.txt",
};

// The system folder of a 32-bit program and what the WOW64 redirector shows it there. The two
// native files lie in the real system folder only, the other one in SysWOW64 only (a 64-bit
// machine) or nowhere (a 32-bit one); conformance/run.sh puts them into the Wine prefix, the
// stand-in's machine is built with them.
constexpr const char* kSystemFolder = "C:\\Windows\\System32";
constexpr const char* kWow64Folder = "C:\\Windows\\SysWOW64";
constexpr const char* kNativeAliasFolder = "C:\\Windows\\Sysnative";
constexpr const char* kNativeFileNames[] = {"cascato-native-1.txt", "cascato-native-2.txt"};
constexpr const char* kWow64FileName = "cascato-wow64.txt";
constexpr const char* kSystemFileContents = "sentinel system";

}  // namespace conformance
