// The host build's stand-in for the executable's string table: the build generates the table
// from the same text source as the resource script, and LoadStringA reads it.
#pragma once

struct StandinResourceString {
    unsigned id;
    const char* text;  // code-page-932 bytes
};

// Ends with an entry whose text is null.
extern const StandinResourceString standinResourceStrings[];
