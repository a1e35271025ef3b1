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
    // Where the cases create files.
    {"Q:\\conf\\Created", nullptr},
};

// Files that cases create; the fixture makes sure they do not exist yet.
constexpr const char* kCreatedFiles[] = {
    "Q:\\conf\\Created\\by-open-always.txt",
};

}  // namespace conformance
