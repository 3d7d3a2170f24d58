/* my_text: the IDE's project file and command files as text.
 *
 * Pure functions, bytes in and bytes out, with no objects of the class
 * library, and the whole-file load and save they are used with.  The
 * readers accept LF, CR LF and a lone CR as line ends; every text written
 * ends its lines with LF.
 *
 * Results: 1 for success, 0 for failure.  A refused argument (a name with
 * characters outside the module names' set, a file name that would not
 * read back) and a refused memory request write one line to the debug
 * log; the file functions report nothing of their own and give the reason
 * in *why (their callers decide what the user is told). */
#ifndef KALM_MY_TEXT_H
#define KALM_MY_TEXT_H

#include "kalm_base.h"

KALM_BEGIN_DECLS

/* ------------------------------------------------------------ buffers */

/* Bytes in a block of their own (malloc), always followed by a NUL that
 * is not counted in len.  A zeroed record is an empty text. */
typedef struct My_text {
    char *data;
    uint32_t len;
    uint32_t cap;
} My_text;

void my_text_free_(My_text *t);
int16_t my_text_set_(My_text *t, const char *bytes, uint32_t len);

/* A list of terminated texts, each in a block of its own.  A zeroed
 * record is an empty list. */
typedef struct My_texts {
    char **items;
    uint32_t count;
    uint32_t cap;
} My_texts;

int16_t my_texts_add_(My_texts *l, const char *text);
void my_texts_clear_(My_texts *l);
void my_texts_free_(My_texts *l);

/* --------------------------------------------------------------- files */

enum {
    MY_FILE_OK = 0,
    MY_FILE_MISSING = 1,     /* no such file (or no folder for it) */
    MY_FILE_NOT_REGULAR = 2, /* a folder, a device, a pipe */
    MY_FILE_READ_ONLY = 3,   /* the file may not be written */
    MY_FILE_FAILED = 4       /* a name too long, a read or write error, a full disk, memory */
};

/* The whole file (any size).  The name is mapped like every DOS name of
 * the system; an existing file is found case-blind when the exact name
 * is missing. */
int16_t my_file_load_(const char *name, My_text *out, int16_t *why);

/* Writes the whole text: it goes to a temporary file in the file's folder,
 * which then replaces the file in one step, so a failing write leaves the
 * old file whole.  A file that may not be written, or that is no regular
 * file, stays untouched (0).  An existing file keeps its permission bits;
 * a symbolic link is followed and stays a link; a missing file is made
 * (under the exact name).  An existing file is found case-blind, as
 * my_file_load_ finds it, so a rewrite replaces the file it read. */
int16_t my_file_save_(const char *name, const char *bytes, uint32_t len, int16_t *why);

/* ------------------------------------------------------ names and rules */

#define MY_NAME_MAX 8      /* a project's or module's name */
#define MY_SHORTCUT_MAX 6  /* a module's shortcut */
#define MY_ENTRY_SIZE 50   /* the entry name of the header, with its NUL */
#define MY_CMDFILE_SIZE 12 /* "cmdfile." and up to 3 digits, with the NUL */

/* 1 when text is a name of the construction window: 1 to max characters
 * of "a" to "z", "A" to "Z", the digits, "-" and "_", not beginning with
 * a digit. */
int16_t my_name_ok_(const char *text, uint32_t max);

/* The module number as typed (1 to 3 digits, value 0 to 254) gives the
 * number of its command file (leading zeros dropped: "007" gives 7); 0
 * for anything else. */
int16_t my_module_number_(const char *typed, int16_t *number);

/* -------------------------------------------------------- project file */

#define MY_PROJECT_MARK "Kalm Project"
#define MY_PROJECT_MARK_BYTES 49 /* the mark must lie in the first 49 bytes */
#define MY_PROJECT_LIMIT 32000   /* a reader parses at most the first 32000 bytes */
#define MY_MIN_WIDTH 344         /* the main window's minimum width */

typedef struct My_bounds {
    int16_t left, right, top, bottom;
} My_bounds;

/* One master or module line as the reader accepts it. */
typedef struct My_project_entry {
    char name[MY_NAME_MAX + 1];
    char cmdfile[MY_CMDFILE_SIZE]; /* "cmdfile." and 1 to 3 digits */
    int16_t number;                /* the value of those digits */
    int16_t has_shortcut;          /* module lines: a field after the number */
    char shortcut[MY_SHORTCUT_MAX + 1];
    uint32_t line; /* the line's number in the file, from 0 */
} My_project_entry;

typedef struct My_project {
    char entry[MY_ENTRY_SIZE];          /* between the header's first two "'" */
    char master_entry[MY_NAME_MAX + 1]; /* a master line's name equal to entry, else "" */
    int16_t bounds_valid;               /* all four bounds read */
    My_bounds bounds;                   /* adjusted to the minimum size */
    My_project_entry *masters;
    uint32_t nmasters;
    My_project_entry *modules;
    uint32_t nmodules;
} My_project;

/* 1 when "Kalm Project" occurs in the first 49 bytes (NUL bytes there are
 * ordinary bytes). */
int16_t my_project_is_project_(const char *bytes, uint32_t len);

/* Reads a project file's text (the caller has seen the mark).  Line 0 is
 * the header: entry (cut to 49 characters; "Update" when the line holds no
 * "'") and the bounds left:right:top:bottom, each a signed 16-bit decimal
 * or missing; with all four, a frame smaller than min_width by min_height
 * is widened and heightened to it (bounds that then leave 16 bits count
 * as missing).  Every further line "1:name:cmdfile.n:description" is a
 * master entry and "2:name:cmdfile.n:number[:shortcut]" a module entry,
 * in file order, when its name and shortcut keep to the names' rules and
 * its command file is "cmdfile." with 1 to 3 digits; other lines are not
 * entries.  Only lines that end within the first 32000 bytes count (the
 * header as far as it goes).  *p (zeroed, or an earlier result) is
 * filled afresh; my_project_free_ lets go of it. */
int16_t my_project_read_(const char *bytes, uint32_t len, int16_t min_width, int16_t min_height, My_project *p);
void my_project_free_(My_project *p);

/* The text of an entry in the project's lists: name + ":" + command file,
 * for a module line also ":" + shortcut when the line has that field. */
int16_t my_project_entry_text_(const My_project_entry *e, int16_t module, char *buf, uint32_t size);

/* The header line "Kalm Project v2.5 '" + entry + "' :" + left + ":" +
 * right + ":" + top + ":" + bottom + ":" (no line end; entry cut to 49). */
int16_t my_project_header_(const char *entry, const My_bounds *b, My_text *out);

/* A new project: the header with the entry "Update" and the master line
 * "1:Update:cmdfile." + master + ":Update All Modules", each ending LF. */
int16_t my_project_new_(const My_bounds *b, int16_t master, My_text *out);

/* Rewrites: the whole text with LF line ends, every line kept but the one
 * changed.
 * set_header: the first line becomes the new header (its line end stays;
 *   a text of one line without LF stays without).
 * add_module: "2:" + name + ":cmdfile." + n + ":" + typed + ":" +
 *   shortcut + LF at the end (n from the number as typed), after an LF
 *   when the text does not end with one.
 * remove_module: the first module entry line of that name (as the reader
 *   takes it) goes, with the line end before it; *found says whether there
 *   was one (the text is the same without). */
int16_t my_project_set_header_(const char *bytes, uint32_t len, const char *entry, const My_bounds *b,
                               My_text *out);
int16_t my_project_add_module_(const char *bytes, uint32_t len, const char *name, const char *typed,
                               const char *shortcut, My_text *out);
int16_t my_project_remove_module_(const char *bytes, uint32_t len, const char *name, My_text *out, int16_t *found);

/* The same on a file: read whole, changed, saved through my_file_save_.
 * 0 when the file stays as it was (*why; a remove that finds no line
 * gives 1 with *found 0 and writes nothing). */
int16_t my_project_save_header_(const char *file, const char *entry, const My_bounds *b, int16_t *why);
int16_t my_project_append_module_(const char *file, const char *name, const char *typed, const char *shortcut,
                                  int16_t *why);
int16_t my_project_delete_module_(const char *file, const char *name, int16_t *found, int16_t *why);

/* ------------------------------------------------------- command files */

/* The translator options of a module's command file, in the order of the
 * application object's fields. */
typedef struct My_cmd_options {
    int16_t opt_mplus; /* -m+: create exp files */
    int16_t opt_k;     /* -k: kill line numbers */
    int16_t opt_g1;    /* -g1: generate simple code */
    int16_t opt_i;     /* -i: ignore modification times */
    int16_t opt_g2;    /* -g2: preprocess macros */
    int16_t opt_g3;    /* -g3: remove debug info */
    int16_t opt_z1;    /* -z1: incremental compiling */
    int16_t opt_n;     /* -n: identifier limit, 0 = off */
    int32_t opt_b;     /* -b: the translator's buffer size */
} My_cmd_options;

/* The values at program start: -m+ and -g1 on, the rest off, -b65000. */
void my_cmd_options_start_(My_cmd_options *o);

/* What a module's command file says besides its options. */
typedef struct My_module_cmd {
    My_cmd_options opt;
    My_texts folders; /* include folders (-f), in order */
    My_texts used;    /* shortcuts of the used modules' headers (-ld_), in order */
    My_texts files;   /* method and include files, in translation order */
} My_module_cmd;

void my_module_cmd_free_(My_module_cmd *c);

/* A new module's command file: "# Translating KM v2.7 Module '" + name +
 * "' (" + shortcut + "/" + typed + ")" LF "# Module Compiled!" LF LF. */
int16_t my_cmdfile_new_module_(const char *name, const char *shortcut, const char *typed, My_text *out);

/* A module's command file as its settings save it (module n): the name
 * line, then, when there are files, the command line "km -dd_" +
 * shortcut + ".h " + [-n<size> ] [-g2 ] [-g3 ] [-z1 ] [-k ] -b<size>
 * [-g1 ] [-i ] [-ld_<used>.h ]... -m[+]n " \", one "-f" + folder + " \"
 * line per folder and one line per file (" \" on all but the last), and
 * last "# Module Compiled!" LF.  Refused (0): a name or shortcut outside
 * the names' rules, n outside 0 to 254, a buffer size below 1 or an
 * identifier limit below 0, and a file, folder or used shortcut that
 * would not read back as itself (empty, beginning with "-", holding a
 * blank, TAB, "\", a control character, or for a shortcut a "."). */
int16_t my_cmdfile_build_module_(const char *name, const char *shortcut, int16_t n, const My_module_cmd *c,
                                 My_text *out);

/* Reads a module's command file.  Continued lines (ending with "\") are
 * joined as the translator joins them; lines beginning with "#" are
 * comments; every "\" and TAB is a blank.  The first line whose first word
 * is "km" or "kalm" is the command line: its words -m+<n> (else off),
 * -g1, -i, -k, -g2, -g3, -z1 (each on when present, off when not),
 * -b<size> (kept as it was when missing or no number) and -n<size> (0 when
 * missing or no number) set the options, -ld_<s>.<ext> names a used
 * module.  In every line a word -f<folder> adds an include folder and a
 * word not beginning with "-" (besides the command word) a file.  Without
 * a command line the options stay as they were.  The lists (zeroed, or
 * filled before) are filled afresh; *has_command (may be null) tells
 * whether there was a command line. */
int16_t my_cmdfile_read_module_(const char *bytes, uint32_t len, My_module_cmd *c, int16_t *has_command);

/* The check marks of the "Used Modules" list: checked[i] is 1 when
 * shortcuts[i] is among c->used.  Used shortcuts that name no module of
 * the list are passed over. */
void my_cmdfile_mark_used_(const My_module_cmd *c, const char *const *shortcuts, uint32_t count, int16_t *checked);

/* The master command file: one block per module it translates, a line
 * "# Translating Module '" + name + "'" and a line "km -ecmdfile." + n. */
typedef struct My_master_cmd {
    My_texts names;
    My_texts numbers; /* as the file gives them: the text after the first "." */
} My_master_cmd;

void my_master_cmd_free_(My_master_cmd *m);

/* A line holding "'" names a module (between its first two "'") unless a
 * name is already pending; the next line without "'" completes it with
 * the text after its first "." (a line without "." or with nothing after
 * it drops the name).  Empty lines are passed over, NUL bytes dropped.
 * The lists are filled afresh. */
int16_t my_cmdfile_read_master_(const char *bytes, uint32_t len, My_master_cmd *m);

/* The whole master command file from the lists, one block per pair.
 * Refused (0): lists of unequal length, a name or number that is empty or
 * holds "'" or a control character, a number that holds a backslash (the
 * translator would continue its line with the next). */
int16_t my_cmdfile_build_master_(const My_master_cmd *m, My_text *out);

/* Rewrites of command files, whole text in, LF line ends out.
 * add_block: the block of one module at the end (after an LF when the
 *   text does not end with one).
 * remove_block: the first block whose "#" line names the module between
 *   the first two "'" after its "#": that line and the next go; *found.
 * drop_use: every " -ld_" + shortcut + ".h " becomes " "; *count. */
int16_t my_cmdfile_add_block_(const char *bytes, uint32_t len, const char *name, int16_t n, My_text *out);
int16_t my_cmdfile_remove_block_(const char *bytes, uint32_t len, const char *name, My_text *out, int16_t *found);
int16_t my_cmdfile_drop_use_(const char *bytes, uint32_t len, const char *shortcut, My_text *out, uint32_t *count);

/* The same on files (read whole, saved through my_file_save_; a file with
 * nothing to change is not written, and gives 1). */
int16_t my_cmdfile_append_block_(const char *file, const char *name, int16_t n, int16_t *why);
int16_t my_cmdfile_delete_block_(const char *file, const char *name, int16_t *found, int16_t *why);
int16_t my_cmdfile_delete_use_(const char *file, const char *shortcut, uint32_t *count, int16_t *why);

KALM_END_DECLS

#endif
