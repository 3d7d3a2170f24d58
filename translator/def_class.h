// Character-class shortcut of the matcher: a rule built only from rules
// that match one character (any, given, range, one of several, negations
// and alternatives of such) is decided by a table lookup of the current
// character. The table also keeps, per character, how many levels deep
// matching it would have gone, so the greatest depth of a run is the same.
#pragma once

#include "def.h"

struct Def_class {
    uint8_t match[32];    // bit set of the characters that match
    uint8_t height[256];  // levels reached at each character, the rule's own included
    bool inner_visible;   // some rule below it is not hidden
    bool matches(unsigned char c) const { return (match[c >> 3] >> (c & 7)) & 1; }
};

// Marks the class rules of a compiled table (rules below their users).
void def_classify_(void **rules, Tab_enr count);
// Releases what def_classify_ attached.
void def_unclassify_(void **rules, Tab_enr count);

// Bounds of the results of references that one run keeps (entries, results;
// 0 = the defaults of about 64 MB). When either is reached, the kept results
// start over.
void def_memo_limits_(size_t entries, size_t results);
