// The Kalmic grammar, built at run time into one definition set.
#include "grammar.h"

#include <cstring>

#include "dbg.h"

// Describes the grammar as a flat table of rule records and then replays that table into a
// definition set. obj_grammar_ writes the keyword buffers, has obj_grammar_rules_ fill the table
// for the given special string, and passes the records in order to define, which picks the def_
// constructor for each kind. The keyword buffers and one character list are static storage that
// the records point into, so a later build with another special string rewrites them for earlier
// users too.
char obj_keywords[14][20];

// Word k forms obj_keywords[k], so the order here is tied to the numbers given to the K_STR rules
// below, as in BegMeth with 4. Inserting a word in the middle shifts them all.
static const char *const KEYWORD_WORDS[14] = {
    "",        "new",  "clone",   "free", "meth",   "class", "par",
    "support", "call", "classes", "dat",  "switch", "case",  "default",
};

// A word matches as a prefix and the list is tried in order, so a longer word must stand before
// the shorter one it begins with: typeval before type, app_f before app, elems before elem.
static const char PASS0_WORDS[] =
    "newlist clonelist freelist clrlist catlist cloneobjs freeobjs_f freeobjs new clone "
    "free_f free dat typeval type ptype meth reset ptr app_f app del find begfor endfor serr "
    "elems elem valid hdl";

// Kinds of Obj_ruledef (one constructor each).
enum : char {
    K_CHAR = 'c',      // any character
    K_EQU = 'e',       // the character a
    K_RANGE = 'r',     // a..b
    K_ORCHAR = 'o',    // one of text
    K_NOTSTR = 'n',    // no start of text
    K_NOTCHARS = 'u',  // run up to character a
    K_STR = 'k',       // keyword a
    // The commit number is the place, counted from 1, of the first element whose failure is an
    // error with the rule's number as its code. Before that place, or with 0, the sequence simply
    // does not match. Par has 3, so "$par int" fails at OP, the third element, and gives error 40.
    K_SEQ = 's',       // sequence text, commit a
    K_OR = '|',        // alternatives text
    K_NOT = '!',       // text "A B": A unless B
    K_REP = '*',       // text{1..32000}
    K_REC = '@',       // refers to text
    K_TOKENS = 't',    // word of the list text
};

int obj_grammar_rules_(const char *special, Obj_ruledef *out, int max) {
    // Static because the DONTUSE record keeps a pointer to it after the return. Seven fixed
    // characters, one special character and the terminator take 9 of the 16 bytes.
    static char dontuse[16];
    bool dollar = strcmp(special, "$") == 0;
    bool onechar = strlen(special) == 1;
    strcpy(dontuse, "@\";,/()");
    // A one-character special string joins the characters that no name may contain. A longer one
    // cannot be tested that way, so NOLETTER gets SPECIAL as a further alternative, and with "##"
    // a name like a#b stays legal.
    if (onechar) strncat(dontuse, special, 1);

    int n = 0;
    auto add = [&](const char *name, int16_t nr, int16_t hide, char kind, const char *text, int16_t a = 0,
                   int16_t b = 0) {
        // Rules past max are counted but not stored, so the result can exceed max and the caller
        // must bound its own loop.
        if (n < max) out[n] = Obj_ruledef{name, nr, hide, kind, text, a, b};
        n++;
    };
    const int16_t VIS = 0, HID = 1;
    // Text up to the next special string. For "$" a single run to that character does it; any
    // other string is tested at each position through STCH.
    auto stuff = [&](const char *name, int16_t nr) {
        if (dollar)
            add(name, nr, VIS, K_NOTCHARS, nullptr, '$');
        else
            add(name, nr, VIS, K_REP, "STCH");
    };

    add("CH", 0, HID, K_CHAR, nullptr);
    add("DP", 92, HID, K_EQU, nullptr, ':');
    add("DQ", 1, HID, K_EQU, nullptr, '"');
    add("+", 94, VIS, K_EQU, nullptr, '+');
    add("OP", 2, HID, K_EQU, nullptr, '(');
    add("CL", 3, HID, K_EQU, nullptr, ')');
    add("SEMI", 4, HID, K_EQU, nullptr, ';');
    add("KOMMA", 5, HID, K_EQU, nullptr, ',');
    add("Esep", 79, HID, K_ORCHAR, "(),");
    add("!Esep", 80, HID, K_NOT, "CH Esep");
    add("Esym", 81, HID, K_REP, "!Esep");
    // Ek needs Expr before _Expr can be defined, because _Expr is built from E1 and E2, which
    // contain Expr again. The K_REC rule names its target ahead and closes this loop.
    add("Expr", 82, VIS, K_REC, "_Expr");
    add("Ek", 83, HID, K_SEQ, "Expr KOMMA");
    add("Eks", 84, HID, K_REP, "Ek");
    add("Elist", 85, HID, K_SEQ, "Eks Expr");
    add("E1", 86, HID, K_SEQ, "[Esym] OP Elist CL [Esym]");
    add("E2", 87, HID, K_SEQ, "[Esym] OP Expr CL [Esym]");
    add("E3", 88, HID, K_SEQ, "Esym");
    // E1 needs a comma inside the parentheses, E2 takes a single expression there, and E3 is text
    // without parentheses or commas. An expression holds one parenthesised group at its level, so
    // f(b)+g(x) ends before the second parenthesis.
    add("_Expr", 89, HID, K_OR, "E1 E2 E3");
    add("SPECIAL", 6, HID, K_STR, nullptr, 0);
    // Starts at 1 so that the terminating zero is not taken for a separator.
    add("SEPLOWER", 91, HID, K_RANGE, nullptr, 1, 32);
    add("SEPUPPER", 90, HID, K_RANGE, nullptr, 128, 255);
    add("SEP", 7, HID, K_OR, "SEPLOWER SEPUPPER");
    add("S", 8, HID, K_REP, "SEP");
    add("SEMIKOMMACL", 9, HID, K_ORCHAR, ";,)");
    add("DONTUSE", 10, HID, K_ORCHAR, dontuse);
    add("NOLETTER", 11, HID, K_OR, onechar ? "DONTUSE SEP" : "DONTUSE SEP SPECIAL");
    add("Letter", 12, HID, K_NOT, "CH NOLETTER");
    add("Sym", 13, VIS, K_REP, "Letter");
    add("CHSTAR", 95, HID, K_EQU, nullptr, '*');
    add("Star", 96, HID, K_SEQ, "[S] CHSTAR");
    add("Stars", 97, HID, K_REP, "Star");
    add("Typ", 14, VIS, K_SEQ, "Sym [Stars]");
    add("StrCH", 15, HID, K_NOTSTR, "\"");
    add("StrCHs", 16, HID, K_REP, "StrCH");
    add("String", 17, HID, K_SEQ, "DQ StrCHs DQ");
    add("Var", 18, VIS, K_OR, "String Sym");
    add("STCH", 19, HID, K_NOTSTR, obj_keywords[0]);
    stuff("Stuff", 20);
    // The same pattern under three numbers lets a pass tell the new, clone and free bodies of one
    // ObjNew apart.
    stuff("Stuff2", 21);
    stuff("Stuff3", 22);
    add("Arg", 23, VIS, K_SEQ, "Typ [S] Var");
    add("Arg2", 46, VIS, K_SEQ, "KOMMA [S] Typ [S] Var [S]");
    add("Arg2s", 47, VIS, K_REP, "Arg2");
    // Args takes the closing parenthesis itself, which is why Par and ObjMeth name OP but no CL.
    add("Args", 24, VIS, K_SEQ, "Arg [S] [Arg2s] [S] CL");
    add("EmptyArgs", 101, VIS, K_SEQ, "[S] CL");
    // ObjMeth uses Args directly, so only $new accepts an empty list.
    add("NewArgs", 100, VIS, K_OR, "EmptyArgs Args");
    add("BegObjNew", 25, HID, K_STR, nullptr, 1);
    add("BegObj_Clone", 26, HID, K_STR, nullptr, 2);
    add("BegObjFree", 27, HID, K_STR, nullptr, 3);
    add("BegMeth", 28, HID, K_STR, nullptr, 4);
    add("BegClass", 29, HID, K_STR, nullptr, 5);
    add("BegPar", 30, HID, K_STR, nullptr, 6);
    add("BegSupp", 31, HID, K_STR, nullptr, 7);
    add("BegCall", 32, HID, K_STR, nullptr, 8);
    add("BegDecl", 33, HID, K_STR, nullptr, 9);
    add("BegDat", 34, HID, K_STR, nullptr, 10);
    add("EndPar", 35, HID, K_STR, nullptr, 0);
    add("EndMeth", 36, HID, K_STR, nullptr, 0);
    add("EndDecl", 37, HID, K_STR, nullptr, 0);
    add("EndDat", 38, HID, K_STR, nullptr, 0);
    add("EndNew", 39, HID, K_STR, nullptr, 0);
    add("Par", 40, VIS, K_SEQ, "BegPar [S] OP [S] Args [S] SEMI", 3);
    add("Call", 41, VIS, K_SEQ, "BegCall [S] OP [S] Var [S] CL", 3);
    add("ExprArg", 42, VIS, K_SEQ, "Expr");
    add("ExprArg2", 43, VIS, K_SEQ, "[S] KOMMA [S] Expr [S]");
    add("ExprArg2s", 44, VIS, K_REP, "ExprArg2");
    add("ExprArguments", 45, VIS, K_SEQ, "ExprArg [S] [ExprArg2s] CL");
    // ExprArguments already includes the closing parenthesis; the optional CL serves the empty
    // list "()".
    add("Support", 48, VIS, K_SEQ, "BegSupp [S] OP [S] [ExprArguments] [CL] [S] SEMI", 3);
    add("MethElem", 49, VIS, K_OR, "Stuff Call Support");
    add("MethElems", 50, VIS, K_REP, "MethElem");
    add("ObjNew", 51, VIS, K_SEQ,
        "BegObjNew [S] Sym [S] OP [S] NewArgs [S] [Stuff] BegObj_Clone [Stuff2] BegObjFree "
        "[Stuff3] EndNew",
        3);
    add("Obj_Class", 52, VIS, K_SEQ, "BegClass [S] Sym [S] [Stuff]");
    add("Obj_Classes", 53, VIS, K_REP, "Obj_Class");
    // The last S is not optional: a separator must follow the closing special string, which keeps
    // it apart from the start of another keyword.
    add("ObjMeth", 54, VIS, K_SEQ, "BegMeth [+] [S] Sym [S] OP Args [S] [Par] [MethElems] [Obj_Classes] EndMeth S",
        4);
    add("Enum", 55, VIS, K_SEQ, "Sym [S] [KOMMA] [S]");
    add("Enums", 56, VIS, K_REP, "Enum");
    add("ObjDecl", 57, VIS, K_SEQ, "BegDecl [S] Enums [S] EndDecl", 3);
    add("DatParents", 93, VIS, K_SEQ, "DP [S] Enums SEMI [S]", 3);
    add("ObjDat", 58, VIS, K_SEQ, "BegDat [S] Sym [S] [DatParents] [Stuff] [S] EndDat", 3);
    add("Obj", 59, VIS, K_OR, "Stuff ObjDecl ObjDat ObjNew ObjMeth");
    add("Pass2", 60, VIS, K_REP, "Obj");
    add("Pass0token", 61, VIS, K_TOKENS, PASS0_WORDS);
    // The commit lies behind the parenthesis, so "$new Point(" is passed over here and left for
    // pass 2.
    add("Pass0elem", 62, VIS, K_SEQ, "SPECIAL Pass0token [S] OP ExprArguments", 5);
    if (dollar) {
        add("Pass0Stuff", 64, VIS, K_NOTCHARS, nullptr, '$');
    } else {
        add("NotSpecial", 63, HID, K_NOTSTR, obj_keywords[0]);
        add("Pass0Stuff", 64, VIS, K_REP, "NotSpecial");
    }
    // Takes a special string that starts no Pass0elem, so the repetition goes on past text such as
    // $meth.
    add("SPECIALVISIBLE", 65, VIS, K_STR, nullptr, 0);
    add("Pass0Block", 66, VIS, K_OR, "Pass0Stuff Pass0elem SPECIALVISIBLE");
    add("Pass0", 67, VIS, K_REP, "Pass0Block");
    add("P", 68, VIS, K_EQU, nullptr, 'p');
    add("EndSwitch", 69, HID, K_STR, nullptr, 0);
    add("BegSwitch", 70, HID, K_STR, nullptr, 11);
    add("BegCase", 71, HID, K_STR, nullptr, 12);
    add("BegDefault", 98, HID, K_STR, nullptr, 13);
    add("Case", 72, VIS, K_SEQ, "BegCase [S] OP [S] Typ [S] CL Stuff", 3);
    add("Cases", 73, VIS, K_REP, "Case");
    add("Default", 99, VIS, K_SEQ, "BegDefault [Stuff]");
    // Without a commit point a malformed switch passes as NoSwitch text, but a broken Case inside
    // it still reports 72.
    add("Switch", 74, VIS, K_SEQ, "BegSwitch [P] [S] OP [S] Var [S] CL [S] Cases [S] [Default] EndSwitch S");
    add("NoSwitchCH", 75, HID, K_NOT, "CH Switch");
    add("NoSwitch", 76, VIS, K_REP, "NoSwitchCH");
    add("Pass1Block", 77, VIS, K_OR, "Switch NoSwitch");
    add("Pass1", 78, VIS, K_REP, "Pass1Block");
    return n;
}

static int16_t define(Def_tabs tabs, const Obj_ruledef &r) {
    char first[24], second[24];
    switch (r.kind) {
    case K_CHAR: return def_char_(tabs, r.name, r.nr, r.hide);
    case K_EQU: return def_equchar_(tabs, r.name, r.nr, (unsigned char)r.a, r.hide);
    case K_RANGE: return def_range_(tabs, r.name, r.nr, (unsigned char)r.a, (unsigned char)r.b, r.hide);
    case K_ORCHAR: return def_orchar_(tabs, r.name, r.nr, r.text, r.hide);
    case K_NOTSTR: return def_notstr_(tabs, r.name, r.nr, r.text, r.hide);
    case K_NOTCHARS: return def_notchars_(tabs, r.name, r.nr, (unsigned char)r.a, r.hide);
    case K_STR: return def_str_(tabs, r.name, r.nr, obj_keywords[r.a], r.hide);
    case K_SEQ: return def_seq_(tabs, r.name, r.nr, r.text, r.a, r.hide);
    case K_OR: return def_or_(tabs, r.name, r.nr, r.text, r.hide);
    case K_NOT: {
        // def_not_ wants two separate names, so "CH Esep" is cut at the blank into CH and Esep.
        // Each part must fit 24 bytes with its terminator.
        const char *blank = strchr(r.text, ' ');
        size_t n1 = (size_t)(blank - r.text);
        memcpy(first, r.text, n1);
        first[n1] = 0;
        strcpy(second, blank + 1);
        return def_not_(tabs, r.name, r.nr, first, second, r.hide);
    }
    // At least one repetition is required, so rules that allow none put the name in brackets, as
    // in [Stars].
    case K_REP: return def_rep_(tabs, r.name, r.nr, r.text, 1, 32000, r.hide);
    case K_REC: return def_rec_(tabs, r.name, r.nr, r.text, r.hide);
    case K_TOKENS: return def_tokens_(tabs, r.name, r.nr, r.text, r.hide);
    }
    return 0;
}

int16_t obj_grammar_(Def_tabs tabs, const char *special) {
    size_t len = special ? strlen(special) : 0;
    // Checked before any copying: 12 characters, the 7 letters of "default" and the terminator
    // fill a 20-byte buffer exactly.
    if (len == 0 || len > OBJ_SPECIAL_MAX) {
        DBG_SETERR("obj_grammar_", "special string must have 1 to 12 characters!");
        return 0;
    }
    strcpy(obj_keywords[0], special);
    for (int k = 1; k < 14; k++) {
        strcpy(obj_keywords[k], obj_keywords[0]);
        strcat(obj_keywords[k], KEYWORD_WORDS[k]);
    }
    Obj_ruledef rules[128];
    int n = obj_grammar_rules_(special, rules, 128);
    for (int i = 0; i < n && i < 128; i++)
        if (!define(tabs, rules[i])) {
            DBG_CALLERR("obj_grammar_");
            return 0;
        }
    return 1;
}
