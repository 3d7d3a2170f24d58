// The translator driver: start-up, the command interpreter ("rm", "cat",
// "km"/"kalm" command lines), the options, command-file execution, the
// translator main and its files.
//
// The translator has no process of its own: a host (the console program
// `kalm`, the IDE) starts it once with softmain_ and hands it one command
// line at a time through kalm_command_.  Everything the translator prints
// goes through the host's print function and its progress through the
// host's progress function (kalm_set_host_); without a host, texts go to
// standard output and progress is dropped.
#pragma once

#include <cstdint>

#include "bas.h"
#include "pre_text.h"

extern "C" {

// ---------------------------------------------------------------- host
// The host's print function receives one text (LF ends its lines); the
// progress function receives the file name (empty for the closing call),
// the elapsed time "hh:mm:ss", the 1-based position and the total.
typedef void (*Kalm_printfunc)(const char *text);
typedef void (*Kalm_progressfunc)(const char *file, const char *elapsed, int16_t pos, int16_t total);
void kalm_set_host_(Kalm_printfunc print, Kalm_progressfunc progress);

// The translator's print functions: one text, or three or four texts
// joined (at most 32000 characters in all; a longer join is cut).
void kalm_print_(const char *text);
void kalm_print3_(const char *a, const char *b, const char *c);
void kalm_print4_(const char *a, const char *b, const char *c, const char *d);

// ---------------------------------------------------------------- shared flags
// Process-wide, read and written by the translator and its host.
extern int16_t KalmCleanAll;     // translate every file (command-file "clean", ...)
extern int16_t KalmMakeClean;    // translate every file (Make Clean, set by the host)
extern int16_t KalmUserBreak;    // stop the running command file before its next line
extern int16_t KalmCompiling;    // 1 while a file is translated, 0 while checked
extern int16_t KalmFileCount;    // files handled in this command line; < 0: incremental phase
extern int16_t KalmError;        // set by every failing translator step; the host clears it
extern int16_t KalmDepth;        // folder-stack depth (command-file nesting); the host resets it
extern int32_t KalmStartTime;    // start of the command line in whole seconds (set by the host)
extern int16_t KalmStartFolder;  // the host's start-folder value; folder values are always 0 here
// Process-wide settings of the last command line that set them.
extern int16_t KalmVerbose;      // -v
extern int16_t KalmIgnoreTimes;  // -i
extern int16_t KalmWait;         // -w (read by nothing)

// The folder stack's depth under the translator's own name; the same
// variable as KalmDepth.
int16_t *kalm_depth_(void);

// ---------------------------------------------------------------- start-up
// argc 0: prints the version line; argc 1: start-up only; more: runs
// kalm_(argc, argv) as well.  1, or 0 / -1 on failure.
int16_t softmain_(int16_t argc, char **argv);
int16_t softmain_uninits_(void);
// "Kalm 2.7.1 ": heads every generated file.
const char *kalm_version_line_(void);

// ---------------------------------------------------------------- commands
// One command line, split in place: 1, or 0 after its message.
int16_t kalm_command_(char *line);
// A host's command line as the user typed it, written out in full: a "!"
// before the line, or a "!" (and what follows it) behind a line that
// starts with a digit, asks for a clean translation (sets KalmMakeClean
// and is dropped); a number 1 to 999 alone stands for
// "kalm -ecmdfile.N".  out holds size bytes; 0 when the line does not
// fit (out is then empty).
int16_t kalm_shorthand_(const char *line, char *out, uint32_t size);
int16_t kalm_cat_(char *args);

// Runs an open command file line by line in the file's own folder.
int16_t kalm_exec_cmdfile_(Hdl file, const char *name);
// The cleaning filter of command files, in place.
void kalm_prepare_text_(char *text);

// Large buffers of the translator: the locked address of a new block (0
// when refused) and its handle; kalm_free_ frees it and zeroes the handle.
void *kalm_alloc_(uint32_t size, Memhdl *mem);
void kalm_free_(Memhdl *mem);

// ---------------------------------------------------------------- options
enum {
    KALM_MAXWORDS = 270,
    KALM_MAXSOURCES = 260,
    KALM_MAXLFILES = 260,
    KALM_MAXFOLDERS = 32,
    KALM_MAXSPECIAL = 19,
    KALM_STACKDEPTH = 20,
    KALM_STACKENTRY = 1024,
    KALM_MAXMODULE = 254,
    KALM_MAXCLASSES = 255,
};

// Settings of one translator command line.  Names point into the command
// line's words.
struct Kalm_settings {
    uint32_t bufsize;
    int16_t module;
    int16_t expfile;  // -m+
    int32_t nlimit;   // -n
    char special[KALM_MAXSPECIAL + 1];
    int16_t pass;          // -1 all, 0, 1, 2
    Obj_codegen gen;       // -g1 -g2 -g3 -z1 -k
    const char *declname;  // -d, 0 when missing
    int16_t nfolders;
    const char *folders[KALM_MAXFOLDERS];
    int16_t nlfiles;
    const char *lfiles[KALM_MAXLFILES];
    int16_t nsources;
    const char *sources[KALM_MAXSOURCES];
    int16_t kinds[KALM_MAXSOURCES];  // 0 method, 1 include
    int16_t cmdfile;                 // -e ran a command file
};
void kalm_default_settings_(Kalm_settings *s);

// Parses argv[1..argc-1]; ext is the external-methods table that -l fills.
// 1 when the parse ended normally or by a reported error (*stop), 0 when
// reading an -l file failed inside obj_add_externals_.  *done: -e ended it.
int16_t kalm_options_(int16_t argc, char **argv, Kalm_settings *s, uint16_t ext, int16_t *stop, int16_t *done);
int16_t kalm_check_filename_(const char *name);

// ---------------------------------------------------------------- main
int16_t kalm_(int16_t argc, char **argv);
int16_t kalm_check_newer_(int16_t module, const char *const *sources, const int16_t *kinds, int16_t nsources,
                          const char *const *lfiles, int16_t nlfiles, int16_t *all, int16_t *includes,
                          unsigned char *need);
// Appends the block of `name` out of the previous declarations text; the
// destination holds `size` bytes.  *found is 0 when the text has no such
// block.  0 when the block does not fit.
int16_t kalm_cat_olddecl_(const char *name, const char *olddecl, char *dest, uint32_t size, int16_t *found);
void kalm_progress_(const char *file, int16_t pos, int16_t total);
// "hh:mm:ss" of a number of seconds (hours may have more digits).
void kalm_format_elapsed_(int32_t seconds, char *out, uint32_t size);
// Whole seconds of the calendar clock (the time base of KalmStartTime).
int32_t kalm_now_(void);

// ---------------------------------------------------------------- files
// Loads a whole file; one that does not fit into size - 2 bytes is refused
// with a message (never cut).  report: say so when the file is missing.
// trim: drop a trailing control character (an end-of-file mark).
int16_t kalm_load_(const char *name, int16_t report, int16_t trim, Hdl folder, char *buf, uint32_t size,
                   uint32_t *len);
// Saves a whole file: the text goes to a temporary file in the file's
// folder, which then replaces the file (a symbolic link is followed and
// stays a link; the permission bits of a file replaced are kept).  On any
// failure the old file stays as it was, whole, and the temporary file is
// removed; something that is no regular file is never replaced.
int16_t kalm_save_(const char *name, uint32_t creator, uint32_t type, Hdl folder, const char *buf, uint32_t len);
// The same for a file the translator itself writes (the old ".h", the
// declarations, symbol, identifier and reference files): the exact name
// only, never another file found case-blind.
int16_t kalm_load_output_(const char *name, int16_t report, int16_t trim, char *buf, uint32_t size, uint32_t *len);
// Opens a file for loading ("rb"), saying so when KalmVerbose is on; 0 when
// it cannot be opened (reported when report is set).  Only a regular file
// is opened: a pipe or a device is refused at once ("[Kalmic] not a
// regular file:<name>", also without report) instead of being waited on or
// read without end.  kalm_open_output_ opens under the exact name.
Hdl kalm_open_load_(const char *name, int16_t report);
Hdl kalm_open_output_(const char *name, int16_t report);
// Opens a regular file to read it whole (a command file, an -l file, a
// "cat" source), found as every file that is read; 0 after the line
// "[Kalmic] not a regular file:<name>" or, when it cannot be opened,
// after `failed` + name + "\n" (nothing when `failed` is null).
Hdl kalm_open_regular_(const char *name, const char *failed);
// Reads a whole open file into a new block (kalm_alloc_) with a NUL after
// it; 0 when the read fails or memory is refused.
char *kalm_read_all_(Hdl file, Memhdl *mem, uint32_t *len);
int16_t kalm_filetime_(const char *name, Hdl folder, uint32_t *time);
// The modification time of a file to the full precision of the file
// system, for the up-to-date test.  A source is found as it is loaded
// (output 0: an existing file case-blind); an output (output 1) under its
// exact name.  1, or 0 (and a zero stamp) when the file is missing.
struct Kalm_stamp {
    int64_t sec;
    int32_t nsec;
};
int16_t kalm_stamp_(const char *name, int16_t output, Kalm_stamp *stamp);
int16_t kalm_stamp_newer_(const Kalm_stamp *a, const Kalm_stamp *b);
// 1 when the source must be translated again: it or its output is
// missing, or the source is newer than the output.
int16_t kalm_outdated_(const char *source, const char *output);
// 1 when the file the translator would write under `output` (exact name)
// is the existing file that `input` names as it is read.
int16_t kalm_same_file_(const char *output, const char *input);
void kalm_chext_(char *name, const char *lower, const char *upper);
void kalm_lineends_(char *text);

}  // extern "C"
