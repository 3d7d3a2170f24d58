/* def: the translator's grammar-driven parser engine.
 *
 * A grammar is built at run time, one constructor call per rule, into a
 * definition set (two tables: the rule definitions and the token words).
 * def_newcode_ compiles the set into a rule table (names resolved to rule
 * indices); def_run_ runs it over a NUL-terminated text from a named top
 * rule into a result stack of matches in post-order; a session walks that
 * stack as a tree by rule numbers.
 *
 * Every function returns 1 for success and 0 for failure (or a pointer, 0
 * on failure) and reports failures in the debug log. */
#ifndef KALM_DEF_H
#define KALM_DEF_H

#include "bas.h"
#include "kalm_base.h"
#include "tab.h"

KALM_BEGIN_DECLS

/* Kinds of rules. */
enum {
    DEF_CHAR = 0,     /* any character */
    DEF_EQUCHAR = 1,  /* one given character */
    DEF_RANGE = 2,    /* character range (unsigned) */
    DEF_NOT = 3,      /* rule A where rule B does not match */
    DEF_SEQ = 4,      /* sequence with optional elements and commit position */
    DEF_OR = 5,       /* ordered alternatives */
    DEF_SWITCH = 6,   /* runs the selected rule */
    DEF_TOKEN = 7,    /* range of string-table words */
    DEF_STR = 8,      /* fixed string held by the caller */
    DEF_ORCHAR = 9,   /* one of several characters */
    DEF_NOTSTR = 10,  /* one character where a string does not begin */
    DEF_REP = 11,     /* repetition */
    DEF_TOKENS = 12,  /* token list (compiled as DEF_TOKEN) */
    DEF_REC = 13,     /* reference, stops left recursion */
    DEF_NOTCHARS = 14 /* run of characters up to a given one */
};

#define DEF_NAMELEN 20  /* characters of a rule name */
#define DEF_MAXNAMES 32 /* names of one sequence, alternative or switch */
#define DEF_MAXCHARS 32 /* characters of kinds 9 and 10 */
#define DEF_ANY (-5)    /* rule code: any child */
#define DEF_SELF (-6)   /* rule code: the node itself (level 1, def_first_) */

/* A definition set under construction: the definitions table ("de0") and
 * the string table of token words ("des"). */
typedef struct Def_tabs {
    Tab_hdl defs;
    Tab_hdl strs;
} Def_tabs;

/* One definition record (uncompiled rule). */
typedef struct Def_rec {
    int16_t no;
    uint8_t kind;
    char name[DEF_NAMELEN + 1];
    union {
        unsigned char ch; /* 1, 14 */
        struct {
            unsigned char lo, hi;
        } range; /* 2 */
        struct {
            char match[DEF_NAMELEN + 1], mustnot[DEF_NAMELEN + 1];
        } nt;            /* 3 */
        struct {         /* 4, 5, 6 */
            int16_t sel; /* commit position (4) or selected index (6) */
            int16_t count;
            char names[DEF_MAXNAMES][DEF_NAMELEN + 1];
        } list;
        struct {
            int16_t w0, w1;
            Tab_hdl tab;
            Tab_enr first, last;
        } token;                      /* 7 */
        const char *str;              /* 8 */
        char chars[DEF_MAXCHARS + 1]; /* 9, 10 */
        struct {
            char name[DEF_NAMELEN + 1];
            int16_t min, max;
        } rep; /* 11 */
        struct {
            int16_t count;
            Tab_enr first;
        } tokens;                     /* 12 */
        char target[DEF_NAMELEN + 1]; /* 13 */
    } v;
    int16_t hide;
} Def_rec;

/* One compiled rule, at the index of its definition record. */
typedef struct Def_rule {
    int16_t no;
    uint8_t kind;
    char name[DEF_NAMELEN + 1];
    union {
        unsigned char ch; /* 1, 14 */
        struct {
            unsigned char lo, hi;
        } range; /* 2 */
        struct {
            Tab_enr match, mustnot;
        } nt;            /* 3 */
        struct {         /* 4, 5, 6 */
            int16_t sel; /* commit position (4) or selected index (6) */
            int16_t count;
            Tab_enr idx[DEF_MAXNAMES]; /* sequence: optional element negated */
        } list;
        struct {
            void **slot;
            Tab_hdl tab;
            Tab_enr first, last;
        } token;                      /* 7 */
        const char *str;              /* 8 */
        char chars[DEF_MAXCHARS + 1]; /* 9, 10 */
        struct {
            Tab_enr idx;
            int16_t min, max;
        } rep; /* 11 */
        struct {
            Tab_enr idx;
            const char *active;
        } rec; /* 13 */
    } v;
    int16_t hide;
    /* Set by the compiler for a rule that always matches exactly one
     * character or none, decided by that character alone (its matcher's
     * shortcut); null otherwise. */
    const struct Def_class *cls;
} Def_rule;

/* A compiled set, kept by the caller. */
typedef struct Def_set {
    Tab_hdl rules;       /* compiled rules, group "def" */
    Tab_hdl strs;        /* token words */
    Tab_spool strspool;  /* direct-access array of the words (may be absent) */
    Tab_spool rulespool; /* direct-access array of the rules */
    int16_t initsize;    /* result stack: initial entries */
    int16_t growth;      /* result stack: entries added when full */
} Def_set;

/* One recorded match. */
typedef struct Def_entry {
    const char *text;
    int32_t len;
    const Def_rule *rule;
    int16_t depth;
} Def_entry;

/* The result of one parse, kept by the caller. */
typedef struct Def_stack {
    Memhdl mem;         /* entry block */
    Def_entry *entries; /* not touched by the run; a session keeps the locked address here */
    int32_t count;
    int32_t maxdepth;
    int32_t len;        /* consumed by the top rule, 0 = no match */
    const char *errpos; /* first syntax error, null when none */
    int16_t errcode;    /* rule number of the sequence that failed */
} Def_stack;

typedef struct Def_level {
    Def_entry *node;
    Def_entry *cursor;
    Def_entry *start; /* start of the node's subtree */
} Def_level;

typedef struct Def_session {
    Def_set set;
    Def_stack stack; /* entries holds the locked address */
    const char *text;
    Def_level *cur;
    Def_level *levels;
    Memhdl levelmem;
    int16_t nlevels;
    int16_t level; /* 1 at the root */
} Def_session;

/* Definition sets (definition order: two built-in rules, then the grammar). */
int16_t def_new_(const char *name, Def_tabs *out);
int16_t def_set_dessize_(int16_t size);
int16_t def_reset_dessize_(void);
int16_t def_char_(Def_tabs set, const char *name, int16_t no, int16_t hide);
int16_t def_equchar_(Def_tabs set, const char *name, int16_t no, unsigned char c, int16_t hide);
int16_t def_range_(Def_tabs set, const char *name, int16_t no, unsigned char lo, unsigned char hi, int16_t hide);
int16_t def_not_(Def_tabs set, const char *name, int16_t no, const char *match, const char *mustnot, int16_t hide);
int16_t def_seq_(Def_tabs set, const char *name, int16_t no, const char *ruletext, int16_t commit, int16_t hide);
int16_t def_or_(Def_tabs set, const char *name, int16_t no, const char *ruletext, int16_t hide);
int16_t def_switch_(Def_tabs set, const char *name, int16_t no, const char *ruletext, int16_t selected,
                    int16_t hide);
int16_t def_token_(Def_tabs set, const char *name, int16_t no, int16_t w0, int16_t w1, Tab_hdl strtab,
                   Tab_enr first, Tab_enr last, int16_t hide);
int16_t def_str_(Def_tabs set, const char *name, int16_t no, const char *str, int16_t hide);
int16_t def_orchar_(Def_tabs set, const char *name, int16_t no, const char *chars, int16_t hide);
int16_t def_notstr_(Def_tabs set, const char *name, int16_t no, const char *str, int16_t hide);
int16_t def_rep_(Def_tabs set, const char *name, int16_t no, const char *rule, int16_t min, int16_t max,
                 int16_t hide);
int16_t def_tokens_(Def_tabs set, const char *name, int16_t no, const char *words, int16_t hide);
int16_t def_rec_(Def_tabs set, const char *name, int16_t no, const char *target, int16_t hide);
int16_t def_notchars_(Def_tabs set, const char *name, int16_t no, unsigned char c, int16_t hide);
int16_t def_strtab_app_(Def_tabs set, const char *word);

/* Compiling. */
int16_t def_make_sizes_(int16_t initsize, int16_t growth, uint32_t *out);
int16_t def_set_sizes_(uint32_t sizes, Def_set *set);
int16_t def_newcode_(Def_tabs set, uint32_t sizes, Def_set *out);
int16_t def_free_(Def_set *set);
/* Internal: resolves one name among the definition records 0 to limit-1
 * for the rule of index rule (named in the message when not found). */
int16_t def_uname2unr_(Def_rec *const *recs, Tab_enr rule, Tab_enr limit, const char *name, Tab_enr *out);

/* Running. */
int16_t def_new_stack_(Def_set *set, const char *top, const char *text, Def_stack *out);
int16_t def_run_(Def_set *set, const char *top, const char *text, Def_stack *out);
int32_t def_stack_len_(const Def_stack *stack);
const char *def_stack_errpos_(const Def_stack *stack);
int16_t def_stack_errcode_(const Def_stack *stack);
int16_t def_free_stack_(Def_stack *stack);
int16_t def_set_switch_(Def_set *set, const char *name, int16_t index);
Tab_enr def_find_rule_(void **rules, Tab_enr count, const char *name);
int32_t def__run(const Def_rule *rule, const char *pos, int16_t hidden);
int16_t def_check_token_(const Def_rule *rule, const char *pos, Tab_enr *word, int32_t *len);
int16_t def_resize_(void);

/* Walking the result tree. */
int16_t def_new_session_(Def_set set, Def_stack stack, const char *text, Def_session *out);
int16_t def_free_session_(Def_session *s);
int16_t def_first_(Def_session *s, int16_t code);
int16_t def_next_(Def_session *s, int16_t code);
int16_t def_count_(Def_session *s, int16_t code);
int16_t def_in_(Def_session *s);
int16_t def_out_(Def_session *s);
int16_t def_up_(Def_session *s, int16_t n);
int16_t def_down_(Def_session *s, int16_t code);
char *def_copy_(Def_session *s, char *buf, int32_t size);
const char *def_pos_(Def_session *s, int32_t *len);
char *def_get_child_(Def_session *s, int16_t code, char *buf, int32_t size);
char *def_get_child2_(Def_session *s, int16_t c1, int16_t c2, char *buf, int32_t size);
char *def_get_child3_(Def_session *s, int16_t c1, int16_t c2, int16_t c3, char *buf, int32_t size);
const char *def_child_pos_(Def_session *s, int16_t code, int32_t *len);
const char *def_child_pos2_(Def_session *s, int16_t c1, int16_t c2, int32_t *len);
const char *def_child_pos3_(Def_session *s, int16_t c1, int16_t c2, int16_t c3, int32_t *len);
int16_t def_cat_child_(Def_session *s, int16_t code, char *str, int32_t size);
int16_t def_cat_child2_(Def_session *s, int16_t c1, int16_t c2, char *str, int32_t size);
int16_t def_cat_child3_(Def_session *s, int16_t c1, int16_t c2, int16_t c3, char *str, int32_t size);
int16_t def_cat_copy_(Def_session *s, char *str, int32_t size);
int16_t def__ref(Def_session *s, const char *name);

KALM_END_DECLS

#endif
