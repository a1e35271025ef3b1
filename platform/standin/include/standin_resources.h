// The host build's stand-in for the executable's resources: the build generates them from the
// same sources as the resource script (the string table from res/texts.txt by tools/gen_texts.py,
// the dialog templates from the script's DIALOG statements by tools/gen_dialogs.py); LoadStringA
// and DialogBoxParamA read them.
#pragma once

struct StandinResourceString {
    unsigned id;
    const char* text;  // code-page-932 bytes
};

// Ends with an entry whose text is null.
extern const StandinResourceString standinResourceStrings[];

struct StandinResourceDialog {
    unsigned id;
    const unsigned char* bytes;  // the template as the resource compiler writes it (DWORD-aligned)
    unsigned size;
};

// Ends with an entry whose bytes are null.
extern const StandinResourceDialog standinResourceDialogs[];
