// Text steps of the precompiler that need no parser: bounded work texts,
// line markers, comment stripping, the preparation rewrites ($use..,
// "..", "@", ZEB, "$$", $include), the method list and the error reports.
#pragma once

#include <cstdint>

#include "tab.h"

// A NUL-terminated text in a caller-owned buffer of `size` bytes.  Appends
// never write past the buffer: what does not fit is left out whole and
// `full` is set, so the driver can fail the file instead of handing on a
// text that lost its tail.  `at` is the place of the source text that the
// writer is working on; the first overflow keeps it in `fullpos` so the
// report can name the line.
struct Obj_text {
    char *buf;
    uint32_t size;
    uint32_t len;
    int16_t full;
    const char *at;
    const char *fullpos;
};

void obj_text_init_(Obj_text *t, char *buf, uint32_t size);  // empties the text
void obj_text_clear_(Obj_text *t);
int16_t obj_text_cat_(Obj_text *t, const char *s, uint32_t n);
int16_t obj_text_cats_(Obj_text *t, const char *s);
int16_t obj_text_catch_(Obj_text *t, char c);
int16_t obj_text_num_(Obj_text *t, int32_t value);
inline void obj_text_at_(Obj_text *t, const char *pos) { t->at = pos; }

// The code-generation options of a translator command line: one record
// from the option parser through the translator main and the precompile
// driver to the passes.
struct Obj_codegen {
    int16_t g1 = 0;  // -g1: the debugger's offset tables are filled by code at start-up
    int16_t g2 = 0;  // -g2: the translator writes the prefixed names (_O_, _N_, OB_) itself
    int16_t g3 = 0;  // -g3: no debugger description of the classes
    int16_t z1 = 0;  // -z1: incremental translation
    int16_t k = 0;   // -k: no line comments
};

// State of the file being translated, set by obj_precompile_ and read by
// the passes.
struct Obj_filestate {
    char symbol[32];        // current symbol of "..", "@"; "objp" at the start
    int16_t error;          // set by every obj_error_
    char basename[40];      // file name without folder and extension
    int16_t module;         // -m number
    int16_t include;        // 1 for an include file
    Obj_codegen gen;        // -g1 -g2 -g3 -z1 -k
    int16_t nlimit;         // -n identifier limit
    uint32_t bufsize;       // -b buffer size
    Tab_hdl classes;        // the module's class table
    const void *externals;  // direct-access array of the external methods
    char *clref;            // class-reference text (-z1)
    char *report;           // report buffer of obj_error_, null: no report
    uint32_t reportsize;
};
extern Obj_filestate obj_file;

// Error codes of the precompiler itself (the grammar's are its rule numbers).
enum : int16_t {
    OBJ_ERR_USE = 1000,        // $use.. directive
    OBJ_ERR_UNMATCHED = 1001,  // text left after pass 2
    OBJ_ERR_NOCLASS = 1002,
    OBJ_ERR_NOTIMPL = 1003,
    OBJ_ERR_TOOLONG = 1004,  // a work text outgrew the buffer size
    // 1005, 1006 and 1008 are pass 2's
    OBJ_ERR_NESTING = 1007,  // parentheses nested too deeply for the parser
};

// Line markers: an at sign, five zeros and the line's digits, every byte
// with bit 7 set.  They are separators for the grammar and become
// "  /*n*/" comments of the same length at the end.
int32_t obj_marker_len_(const char *p);  // length of a marker at p, else 0
int16_t obj_is_identchar_(int c);        // ASCII letter, digit or '_'
// Blanks, control characters and marker bytes: what the grammar takes for
// separators.
inline bool obj_is_sep_(int c) {
    unsigned char u = (unsigned char)c;
    return u <= 32 || u >= 128;
}

int32_t obj_count_lines_(const char *text, const char *pos);
int32_t obj_line_of_(const char *text, const char *pos);

int16_t obj_mark_lines_(const char *src, Obj_text *dst);
int16_t obj_insert_breaks_(const char *src, Obj_text *dst);
int16_t obj_meth_names_(const char *src, Obj_text *dst);
int16_t obj_strip_marks_(char *text);
int16_t obj_marks_to_comments_(char *text);

// The message of an error code, and the report line "  Line n: ...".
const char *obj_error_text_(int16_t code);
void obj_error_(int16_t code, int32_t line, const char *excerpt);

// The method list of incremental translation: lines tag ":" name "\n".
int16_t obj_methlist_init_(void);
void obj_methlist_free_(void);
void obj_methlist_clear_(void);
const char *obj_methlist_(void);
// Adds tag + name (without its blanks and control characters) + "\n"
// unless the list holds that line already.
int16_t obj_methlist_add_(const char *tag, const char *name, uint32_t namelen);

// Replaces a long identifier by a numbered one (generic operations).  The
// identifier table lives with pass 2; a build without it keeps names.
int16_t optn_make_ident(char *name, int16_t extra);
