// Module dispatch code of generic operations and the external methods of
// other modules.
//
// A generic operation may have class bodies in several modules: the module
// that defines it ('$meth Name') and modules that add classes ('$meth+
// Name', whose function is named "m" + module number + Name).  The
// defining module learns of the additions from the other modules'
// declarations files (-l): obj_add_externals_ collects the names of their
// "OBJ_DECLMETH(" lines into the external-methods table ("ext", 40-byte
// entries).  The writers below put the class lists and the dispatch
// prologue in front of an operation's body.
#pragma once

#include <cstdint>
#include <string>

#include "bas.h"
#include "tab.h"

enum { OBJ_EXTNAME_SIZE = 40 };  // an entry: a name of at most 39 characters

// Reads the declarations file (at most bufsize - 2 bytes) and appends the
// method name of every "OBJ_DECLMETH(" to the table.  *parsed becomes 1
// once the whole file was read; a failed read returns 1 with *parsed 0.
// 0: a name of 40 characters or more, or the table refused an entry.
int16_t obj_add_externals_(Tab_hdl ext, uint32_t bufsize, Hdl file, int16_t *parsed);

// Searches the direct-access array of the external-methods table from *pos
// on for an entry "m<k><ident>" (or "_O_m<k><ident>").  1: *pos stays on
// the entry and *module is k; 0 at the end of the table.
int16_t obj_find_external_(const Tab_spool *ext, const char *ident, int16_t *module, int32_t *pos);

// Class list of a "+" method: "VAR_APPL Int _cl<m>_<N>[count+1] = {...};"
// (N: the ident without its "m" and module digits) and the header H.
void obj_write_clslist_(const char *ident, const std::string &header, const std::string &argnames, int16_t count,
                        const std::string &supported, std::string *methtext);

// Class lists of all modules that implement the operation, the header H
// and the dispatch prologue that selects the own body or calls the other
// module's method.
void obj_write_dispatch_(const Tab_spool *ext, const char *ident, const std::string &header,
                         const std::string &argnames, int16_t count, const std::string &supported,
                         std::string *methtext);
