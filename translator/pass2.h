// Pass 2: the file head, the class list ($classes), class data ($dat)
// with its debugger description, constructor/clone/free blocks ($new),
// generic operations ($meth) with their supports and class bodies, and
// the shortening of long identifiers (-n).
//
// obj_sess_pass2_ (declared in pre.h) is the entry the precompile driver
// calls once per file after the parse with the top rule "Pass2".  It reads
// the file state obj_file (module number, switches, class table, external
// methods) and writes into the output, declarations and expansion texts.
#pragma once

#include <cstdint>
#include <string>

#include "pre.h"

// The line that heads every generated file ("Kalmic 2.7.1" with "Kalmic"
// replaced by "Kalm", and one blank).
const char *obj_version_line_(void);

// Error codes of pass 2 besides 1002 and 1003 (reported with the line of
// the class name, like a syntax error).
enum : int16_t {
    OBJ_ERR_CLASSES = 1005,    // a module holds at most 254 classes
    OBJ_ERR_CLASSNAME = 1006,  // a class name has at most 31 characters
    OBJ_ERR_NOSUPPORT = 1008,  // a $call in a method without any $support (1007 is the driver's)
};
// The text of these two codes (null for any other code).
const char *obj_p2_error_text_(int16_t code);
// Reports an error of pass 2 through obj_error_ and makes sure the report
// line carries the message even where obj_error_text_ does not know it.
void obj_p2_error_(int16_t code, int32_t line, const char *excerpt);

enum {
    OBJ_MAXCLASSES = 254,   // class numbers 1 to 254 of a module
    OBJ_CLASSNAMELEN = 31,  // a class-table record is 32 bytes with its NUL
    OBJ_DATBODY_MAX = 32000,
};

// One ObjNew node at the session's cursor: constructor, clone and free
// code into out, their declarations into decl.
int16_t obj_sess_new_(uint32_t bufsize, Def_session *s, Obj_text *out, Obj_text *decl, int16_t *ok);

// The debugger description of class `name` whose data body starts at
// `body` (bodylen characters); appended to out.  0 for a body of more
// than 32000 characters.
int16_t obj_app_zebinfo(const char *name, const char *body, Obj_text *out, uint32_t bodylen);

// Splits one C declaration of a data body into its type and field name.
// Returns 1 when the declaration describes a field the description can
// name (a field name was found and it is no bit field, function pointer
// or member of a nested struct or union), else 0.
int16_t obj_split_field_(const std::string &decl, std::string *type, std::string *field);

// Reverses the first len characters of text in place.
void obj_reverse_n_(char *text, int32_t len);

// One ObjMeth node at the session's cursor.
int16_t obj_sess_p2_(uint32_t bufsize, Def_session *s, Obj_text *out, Obj_text *decl, Obj_text *expansion,
                     int16_t *ok);

// The variable names of an Args node of the session's parse, ", "
// between them (empty for no node).
int16_t obj_arg_names_(Def_session *s, const Def_entry *args, std::string *out);

// optn_make_ident (declared in pre_text.h) replaces a name longer than the
// -n limit by "_OX_" and a four-digit number; the name's buffer must hold
// 9 bytes at least.
//
// Identifier shortening (-n): the identifier text is that of the file
// "km_ident.01": eight lower-case hexadecimal digits (the next number),
// ".", then one line "nnnn:name;" per shortened name.  The driver attaches
// the buffer it loaded the file into (an empty buffer starts as
// "00000001.") and detaches it before saving, which writes the counter
// back.  Without an attached buffer a text of the process is used.
int16_t optn_ident_attach_(char *buf, uint32_t size);
int16_t optn_ident_detach_(void);
const char *optn_ident_text_(void);
uint32_t optn_ident_counter_(void);
// Back to a fresh process text "00000001." (tests).
void optn_ident_reset_(void);
