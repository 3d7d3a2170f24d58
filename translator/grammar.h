// The Kalmic grammar: one definition set holding the rules of pass 0
// (top rule "Pass0"), pass 1 ("Pass1") and pass 2 ("Pass2").  The rule
// numbers are the interface to the passes and double as error codes.
#pragma once

#include <cstdint>

#include "def.h"

// Rule numbers the passes navigate by (and the error codes of the
// committed sequences).
enum Obj_rule : int16_t {
    R_Sym = 13,
    R_Typ = 14,
    R_Var = 18,
    R_Stuff = 20,
    R_Stuff2 = 21,
    R_Stuff3 = 22,
    R_Arg = 23,
    R_Args = 24,
    R_Par = 40,
    R_Call = 41,
    R_ExprArg = 42,
    R_ExprArg2 = 43,
    R_ExprArg2s = 44,
    R_ExprArguments = 45,
    R_Arg2 = 46,
    R_Arg2s = 47,
    R_Support = 48,
    R_MethElem = 49,
    R_MethElems = 50,
    R_ObjNew = 51,
    R_Obj_Class = 52,
    R_Obj_Classes = 53,
    R_ObjMeth = 54,
    R_Enum = 55,
    R_Enums = 56,
    R_ObjDecl = 57,
    R_ObjDat = 58,
    R_Obj = 59,
    R_Pass2 = 60,
    R_Pass0token = 61,
    R_Pass0elem = 62,
    R_NotSpecial = 63,
    R_Pass0Stuff = 64,
    R_SPECIALVISIBLE = 65,
    R_Pass0Block = 66,
    R_Pass0 = 67,
    R_P = 68,
    R_Case = 72,
    R_Cases = 73,
    R_Switch = 74,
    R_NoSwitch = 76,
    R_Pass1Block = 77,
    R_Pass1 = 78,
    R_Expr = 82,
    R_DatParents = 93,
    R_Plus = 94,
    R_Default = 99,
    R_NewArgs = 100,
    R_EmptyArgs = 101,
};

// The longest special string: every keyword ("default" has 7 letters)
// must fit its 20-byte buffer.
enum { OBJ_SPECIAL_MAX = 12 };

// Builds the grammar into a new definition set with the special string
// (default "$").  Returns 1, or 0 when a constructor failed or the special
// string is empty or longer than OBJ_SPECIAL_MAX.
int16_t obj_grammar_(Def_tabs tabs, const char *special);

// The keyword buffers: 0 is the special string, 1 to 13 it followed by
// new, clone, free, meth, class, par, support, call, classes, dat,
// switch, case, default.  The grammar points into them.
extern char obj_keywords[14][20];

// One rule of the grammar as data, in definition order (for the builder
// and for tests that list the set).
struct Obj_ruledef {
    const char *name;
    int16_t nr;
    int16_t hide;
    char kind;         // see grammar.cpp
    const char *text;  // rule text, names, character set or word list
    int16_t a, b;      // characters, keyword number or commit point
};
// Fills up to max rules for the special string; returns the count.
int obj_grammar_rules_(const char *special, Obj_ruledef *out, int max);
