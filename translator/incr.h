// Incremental translation (option -z1).
//
// Two reference files carry the state from one command line to the next:
// "km_clref.<n>" (per method file its key and the classes whose data
// blocks were inserted into it) and "km_ref.<n>" (per method file "@", its
// key and the tag lines of its incremental block).  A method file's
// translation goes to its ".t" file; the final phase replaces each
// "%#include" marker by exactly the declarations the file needs and writes
// the ".c" file.  Method files that were not translated but use a changed
// declaration have the inserted declarations of their ".c" text refreshed.
//
// The texts of this part grow as needed (std::string): a module of any
// size never overruns a buffer and never loses a reference.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "kalm.h"

// ---------------------------------------------------------------- file key
// The name after its last "/".
std::string obj_incl_base_(const char *path);
// "[" + the name with a to z upper-cased, cut at its first "." + "]".
// Names that differ only in case share one key (it is the file format).
std::string obj_incl_tag_(const std::string &name);
// obj_incl_tag_(obj_incl_base_(path)).
std::string obj_incl_key_(const char *path);
// "@" + the key: where a file's entry in the method-reference text begins.
std::string mref_entry_(const char *path);

// ---------------------------------------------------------------- extraction
// State the extraction shares with its callers: the class-reference text
// that extraction with flag 0 appends class names to, and option -g2.
struct Obj_incr_state {
    std::string *clref = nullptr;
    int16_t g2 = 0;
    // The include names that the last obj_incremental_comp_ found nowhere
    // and left as whole "#include" lines.
    std::vector<std::string> whole;
};
extern Obj_incr_state obj_incr;

// The file lists of the command line, as obj_incremental_load_ searches
// them: the source files with their kinds (nonzero: include file), the -l
// files and the -f folders.
struct Obj_incr_lists {
    int16_t nsources = 0;
    const char *const *sources = nullptr;
    const int16_t *kinds = nullptr;
    int16_t nlfiles = 0;
    const char *const *lfiles = nullptr;
    int16_t nfolders = 0;
    const char *const *folders = nullptr;
};

// Appends to out the declarations that the upper-case tag lines of `tags`
// ask for ("U:" data blocks, "C:", "N:" constructors, "M:", "I:" methods)
// out of `source`; every satisfied tag gets a lower-case letter.  With
// flag 0 the class names also go to obj_incr.clref.  1.
int16_t obj_incremental_extract_(int16_t flag, const std::string &source, std::string &tags, std::string &out);

// Reads the included file `name` into incl: the name itself, each -l file
// containing it, each include source whose ".h" name contains it, each
// folder + "/" + name; the first that opens.  Line ends become LF.  When
// none opens (or the file is unreadable or longer than bufsize - 2 bytes)
// msg receives the reason and incl is empty.  1 (0 only for an internal
// failure).
int16_t obj_incremental_load_(const char *name, uint32_t bufsize, const Obj_incr_lists &lists, std::string &incl,
                              std::string &msg);

// Finishes a method file's translation: the incremental block is cut off
// into `block`, each "%#include" marker is replaced by the framed
// declarations the file needs (from decl when the marker names the
// declarations file `declname`, else from the included file), and the
// file's block in obj_incr.clref is rebuilt.  A non-empty msg afterwards:
// an included file could not be used, the text is not to be saved.
// 1, or 0 for an internal failure (call-trace line).
int16_t obj_incremental_comp_(const char *fname, std::string &trans, const std::string &decl, const char *declname,
                              const Obj_incr_lists &lists, std::string &block, uint32_t bufsize, std::string &msg);

// Refreshes the inserted declarations of a ".c" text from the file's tag
// lines in the method-reference text mref (left as it was).  Running it
// twice gives the same text.  1, or 0 for an internal failure.
int16_t obj_incremental_upd_(const char *fname, std::string &ctext, const std::string &decl, const char *declname,
                             const Obj_incr_lists &lists, std::string &mref, uint32_t bufsize, std::string &msg);

// ---------------------------------------------------------------- changes
// A text of lines (each ending in LF), each line once.
struct Kalm_lines {
    std::string text;
    std::unordered_set<std::string> set;
    void add(const std::string &line);
    void clear() { text.clear(), set.clear(); }
};

// Appends to `changed` (one name a line, "_O_" removed, each once) the
// data classes whose block differs between the old and the new header
// text of include file `name`, the new ones and the removed ones.  0 after
// "[Kalmic] missing OBJ_ENDDAT in file '<name>'!".
int16_t kalm_scan_dat_(const char *name, const std::string &oldh, const std::string &newh, std::string &changed);
int16_t kalm_scan_dat_(const char *name, const std::string &oldh, const std::string &newh, Kalm_lines &changed);

// Appends to `changed` the constructor ("N:" class) and method ("M:"
// method) declarations of method file `name` that differ between its block
// in the previous declarations text and the declarations just written for
// it ("_N_" / "_O_" removed, each line once).
void kalm_decl_lines_(const char *name, const std::string &prevdecl, const std::string &newdecl,
                      std::string &changed);
void kalm_decl_lines_(const char *name, const std::string &prevdecl, const std::string &newdecl,
                      Kalm_lines &changed);

// ---------------------------------------------------------------- driver side
// The -z1 state of one translator command line.
struct Kalm_incr {
    bool active = false;  // kalm_incr_begin_ ran: the release step saves the files
    int16_t module = 0;
    std::string clref;                      // "km_clref.<n>"
    std::string mref;                       // "km_ref.<n>"
    Kalm_lines changed;                     // changed data classes
    Kalm_lines changeddecl;                 // changed declarations, "N:" class or "M:" method
    std::vector<unsigned char> translated;  // per source: translated without errors
    std::vector<std::string> tfiles;        // ".t" files written in this command line
    std::string clrefname, mrefname;
};

// Step 6 of the translator main with -z1: loads both reference files;
// when either cannot be loaded, it starts empty and KalmMakeClean is set,
// so that every file is translated and its entries are written anew.
void kalm_incr_begin_(Kalm_incr &z, int16_t module, int16_t nsources);

// The class-reference text handed to the precompiler (its passes do not
// write it; obj_incremental_comp_ does).
char *kalm_incr_clref_(Kalm_incr &z);

// A method file while the include files were translated (includes flag
// set, all flag not, no clean flag): 1 when a line of the changed classes,
// LF included, occurs in the list of its key in the class-reference text,
// or when the file is missing, its ".c" is missing or older than it.
int16_t kalm_incr_need_(const Kalm_incr &z, const char *name);

// The output name of a method file: its ".t" file with -z1, else ".c".
std::string kalm_incr_outname_(const char *name, int16_t z1);

// An include file's new header is about to be saved (no clean flag):
// collects its changed data classes.  0 after the message.
int16_t kalm_incr_header_(Kalm_incr &z, const char *name, const char *oldh, const char *newh);

// After method file `index` was translated: collects its changed
// declarations (newdecl: the declarations just appended for it) and
// replaces its entry in the method-reference text by its incremental
// block (incr, from the precompiler; may be null).  ok 0: the file had
// errors; its outputs are gone and the final phase leaves it alone.
void kalm_incr_translated_(Kalm_incr &z, int16_t index, const char *name, int16_t ok, const char *prevdecl,
                           const char *newdecl, const char *incr);

// Results of the final phase.
enum {
    KALM_INCR_OK = 1,
    KALM_INCR_FAIL = 0,       // end the command line through the release step
    KALM_INCR_INTERNAL = -1,  // call-trace written: end at once, no release step
};
// The final phase, after the declarations file has been written: every
// method file translated in this command line is finished from its ".t"
// file (which is then deleted), every other one whose entry in the
// method-reference text has a line that occurs in the changed
// declarations is updated in its ".c" file.  decl is the module's
// declarations text.
int16_t kalm_incr_final_(Kalm_incr &z, const Kalm_settings &s, const char *decl);

// The release step, when kalm_incr_begin_ ran: saves "km_clref.<n>"
// (without leading LFs) and "km_ref.<n>"; 0 when a save failed.  A
// command line that fails (result 0) may have saved headers whose method
// files were not finished: then both files are removed instead, so that
// the next command line translates everything, and so are the ".t" files
// it left.
int16_t kalm_incr_end_(Kalm_incr &z, int16_t result);
