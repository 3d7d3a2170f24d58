// The precompile driver: translates one Kalmic file from source text to C
// text (comments and line markers, the preparation rewrites, passes 0, 1
// and 2, line comments, the incremental block), and the passes 0 and 1.
#pragma once

#include <cstdint>
#include <string>

#include "def.h"
#include "grammar.h"
#include "pre_text.h"

// The compiled grammar of the running translation, between
// obj_beg_precompile_ and obj_end_precompile_.
extern Def_set obj_set;

int16_t obj_beg_precompile_(const char *special);
int16_t obj_end_precompile_(void);

// Where a run of all passes may stop early (Obj_precomp::upto); any other
// value, 0 or -1 say, runs every pass.
enum { OBJ_UPTO_P0 = 1, OBJ_UPTO_P1 = 2 };

// Everything obj_precompile_ needs for one file.  Every text is
// NUL-terminated in a buffer of the given size; decl points at the place
// where this file's part of the module's declarations begins (declsize is
// the room from there on).  report may be null: no report.
struct Obj_precomp {
    const char *fname;
    const char *source;
    const char *special;  // not used: the grammar holds it
    int16_t module;
    int16_t include;   // 1 for ".i" files
    uint32_t bufsize;  // option -b
    int16_t pass;      // -1 all passes, or 0, 1, 2 alone (-p0, -p1, -p2)
    int16_t upto;      // with all passes: OBJ_UPTO_P0/P1 stop after pass 0/1; else all
    const void *externals;
    Tab_hdl classes;
    char *output;
    uint32_t outsize;
    char *decl;
    uint32_t declsize;
    char *expansion;
    uint32_t expsize;
    char *report;
    uint32_t reportsize;
    Obj_codegen gen;
    char *clref;
    int16_t nlimit;
};

// Returns 1 (also after a translation error, which clears *ok and writes
// the report line) or 0 for an internal failure (call-trace line).
// *incr receives the start of the incremental block in the output (-z1,
// method files), else null.
int16_t obj_precompile_(const Obj_precomp *args, char **incr, int16_t *ok);

// Pass 0: object and list operations to OBJ_ macros.  *changed is set when
// a call form was rewritten (the driver repeats the pass until none is).
int16_t obj_sess_p0_(uint32_t bufsize, Def_session *s, Obj_text *dst, int16_t *ok, int16_t *changed);
// Start-up and shut-down hooks of pass 0, called by the object runtime's
// start-up and shut-down (which has weak stand-ins for builds without the
// translator).
extern "C" int16_t obj_p0_init_(void);
extern "C" int16_t obj_p0_uninit_(void);

// Pass 1: type switches.
int16_t obj_sess_p1_(uint32_t bufsize, Def_session *s, Obj_text *dst, int16_t *changed, int16_t *ok);

// Pass 2 (file head, classes, data, constructors, generic operations):
// writes into dst and appends to the declarations and expansion texts.
int16_t obj_sess_pass2_(uint32_t bufsize, Def_session *s, int16_t include, Obj_text *dst, Obj_text *decl,
                        Obj_text *expansion, int16_t *ok);

// The text without separators (blanks, control characters, markers), as
// class and method names are written into tags and macro arguments.
inline std::string obj_squeeze_(const std::string &text) {
    std::string r;
    for (char c : text)
        if (!obj_is_sep_(c)) r += c;
    return r;
}

// Convenience for tests and tools: one whole run (begin, one file, end)
// over a text.  Returns the output, the report line in *report.
struct Obj_run_options {
    const char *special = "$";
    int16_t pass = -1;
    int16_t upto = 0;
    int16_t include = 0;
    int16_t module = 1;
    uint32_t bufsize = 65000;
    Obj_codegen gen;
    int16_t nlimit = 98;
    const char *fname = "test.m";
};
struct Obj_run_result {
    int16_t result = 0;  // function result (0: internal failure)
    int16_t ok = 0;      // success flag
    std::string output;
    std::string report;
    std::string decl;
    std::string expansion;
};
Obj_run_result obj_precompile_text_(const std::string &source, const Obj_run_options &opt);
