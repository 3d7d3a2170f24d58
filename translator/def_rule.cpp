// Rule constructors: each appends one definition record to a set.
#include <cstring>
#include <string>

#include "dbg.h"
#include "def.h"

namespace {

// Entry size of new string tables, settable once (see def_set_dessize_).
int16_t dessize = 32;
bool dessize_set = false;

constexpr size_t kMaxRuleText = 704;   // rule texts must be shorter
constexpr size_t kMaxWordList = 1024;  // word lists must be shorter
constexpr size_t kMaxWord = 20;        // token words must be shorter

// Copies at most DEF_NAMELEN characters and always ends with a NUL, so dst needs DEF_NAMELEN + 1
// bytes. A longer name is shortened without an error, so two names that differ only after that
// length become the same.
void cut_name(char *dst, const char *src) {
    size_t n = strnlen(src, DEF_NAMELEN);
    memcpy(dst, src, n);
    dst[n] = 0;
}

// Starts from an all-zero record, so the parts of v that a constructor does not set read as zero.
// A nonzero hide keeps matches of the rule, and of what is matched below it, out of the results of
// a run.
Def_rec new_rec(const char *name, int16_t no, uint8_t kind, int16_t hide) {
    Def_rec r;
    memset(&r, 0, sizeof r);
    r.no = no;
    r.kind = kind;
    cut_name(r.name, name);
    r.hide = hide;
    return r;
}

int16_t append(Def_tabs set, const Def_rec &r, const char *fn) {
    if (!tab_app_(set.defs, &r)) {
        DBG_CALLERR(fn);
        return 0;
    }
    return 1;
}

// Splits a blank-separated text into names as the rule texts and word
// lists are read: a blank ends a name that has characters; a blank that
// starts a name belongs to it. With strip_bracket a ']' ending a name is
// dropped (optional sequence elements). Calls take(name) per name; stops
// with 0 as soon as take does.
template <class Take>
int16_t split(const char *text, bool strip_bracket, Take take) {
    std::string cur;
    auto finish = [&]() -> int16_t {
        // With strip_bracket "a [b] c" gives "a", "[b" and "c": the opening bracket stays as the
        // mark of an optional element. A lone "]" reaches take as an empty name.
        if (strip_bracket && !cur.empty() && cur.back() == ']') cur.pop_back();
        int16_t ok = take(cur);
        cur.clear();
        return ok;
    };
    for (const char *p = text; *p; ++p) {
        // Only a blank after at least one character separates. In "a  b" the first blank ends "a"
        // and the second becomes part of the next name, " b".
        if (*p == ' ' && !cur.empty()) {
            if (!finish()) return 0;
        } else {
            cur += *p;
        }
    }
    // The last name has no blank behind it to end it. An empty text never calls take and still
    // succeeds.
    if (!cur.empty() && !finish()) return 0;
    return 1;
}

// Kinds 4, 5, 6: the names of a rule text into the record's list.
int16_t split_rule_text(Def_rec &r, const char *text, bool seq, const char *fn) {
    if (!text) {
        DBG_SETERR(fn, "no rule text!");
        return 0;
    }
    if (strlen(text) >= kMaxRuleText) {
        DBG_SETERR(fn, "str is to long!");
        return 0;
    }
    int16_t count = 0;
    int16_t ok = split(text, seq, [&](const std::string &name) -> int16_t {
        // Checked before the write, so names is never indexed past its end. It is also the only
        // way split can fail here, which is why the error below can name the cause.
        if (count == DEF_MAXNAMES) return 0;
        cut_name(r.v.list.names[count++], name.c_str());
        return 1;
    });
    if (!ok) {
        DBG_SETERR(fn, "too many names in rule text!");
        return 0;
    }
    // An empty text arrives here with count 0 and succeeds; a caller that needs elements has to
    // test for that itself.
    r.v.list.count = count;
    return 1;
}

// Rejects null pointers only, an empty name passes. The default for b lets constructors with a
// single name use the same check.
bool names_ok(const char *fn, const char *a, const char *b = "") {
    if (!a || !b) {
        DBG_SETERR(fn, "no rule name!");
        return false;
    }
    return true;
}

}  // namespace

// The first call wins: after 64, a call with 16 also returns 1 but leaves 64 in place until
// def_reset_dessize_ is called.
int16_t def_set_dessize_(int16_t size) {
    if (!dessize_set) {
        dessize = size;
        dessize_set = true;
    }
    return 1;
}

// Only allows the next def_set_dessize_ to take effect; the current size stays in use until then.
int16_t def_reset_dessize_(void) {
    dessize_set = false;
    return 1;
}

int16_t def_new_(const char * /*name*/, Def_tabs *out) {
    static const char *fn = "def_new_";
    Def_tabs set{0, 0};
    if (!out) {
        DBG_SETERR(fn, "no output!");
        return 0;
    }
    // About 512 bytes of words per growth step: the default size 32 gives 16 entries. The test
    // avoids dividing by zero.
    int16_t growth = dessize > 0 ? (int16_t)(512 / dessize) : 0;
    if (!tab_new_((int16_t)sizeof(Def_rec), 1, 20, "de0", nullptr, &set.defs)) {
        DBG_CALLERR(fn);
        return 0;
    }
    if (!tab_new_(dessize, 0, growth, "des", nullptr, &set.strs)) {
        tab_free_(set.defs);
        DBG_CALLERR(fn);
        return 0;
    }
    // Each set starts with these two hidden rules. Because *out is written only after they are in,
    // a failure frees both tables and leaves the caller's variable untouched.
    if (!def_char_(set, "_def_kill_0_", -2, 1) || !def_char_(set, "_def_kill_noenr_", -3, 1)) {
        tab_free_(set.strs);
        tab_free_(set.defs);
        DBG_CALLERR(fn);
        return 0;
    }
    *out = set;
    return 1;
}

int16_t def_char_(Def_tabs set, const char *name, int16_t no, int16_t hide) {
    if (!names_ok("def_char_", name)) return 0;
    return append(set, new_rec(name, no, DEF_CHAR, hide), "def_char_");
}

int16_t def_equchar_(Def_tabs set, const char *name, int16_t no, unsigned char c, int16_t hide) {
    if (!names_ok("def_equchar_", name)) return 0;
    Def_rec r = new_rec(name, no, DEF_EQUCHAR, hide);
    r.v.ch = c;
    return append(set, r, "def_equchar_");
}

// Both bounds belong to the range, and a range with lo above hi matches nothing.
int16_t def_range_(Def_tabs set, const char *name, int16_t no, unsigned char lo, unsigned char hi, int16_t hide) {
    if (!names_ok("def_range_", name)) return 0;
    Def_rec r = new_rec(name, no, DEF_RANGE, hide);
    r.v.range.lo = lo;
    r.v.range.hi = hi;
    return append(set, r, "def_range_");
}

// A run tries mustnot first and, only if that fails, match at the same place; the length is that
// of match.
int16_t def_not_(Def_tabs set, const char *name, int16_t no, const char *match, const char *mustnot,
                 int16_t hide) {
    if (!names_ok("def_not_", name) || !names_ok("def_not_", match, mustnot)) return 0;
    Def_rec r = new_rec(name, no, DEF_NOT, hide);
    cut_name(r.v.nt.match, match);
    cut_name(r.v.nt.mustnot, mustnot);
    return append(set, r, "def_not_");
}

int16_t def_seq_(Def_tabs set, const char *name, int16_t no, const char *ruletext, int16_t commit, int16_t hide) {
    static const char *fn = "def_seq_";
    if (!names_ok(fn, name)) return 0;
    Def_rec r = new_rec(name, no, DEF_SEQ, hide);
    if (!split_rule_text(r, ruletext, true, fn)) return 0;
    // A sequence without elements could never be run sensibly.
    if (r.v.list.count == 0) {
        DBG_SETERR(fn, "sequence without elements!");
        return 0;
    }
    // run_seq reads a commit of 2 as follows: a failing first element is an ordinary mismatch,
    // while a required element failing from the second on records the error position, unless one
    // is already recorded. 0 turns this off.
    r.v.list.sel = commit;
    return append(set, r, fn);
}

int16_t def_or_(Def_tabs set, const char *name, int16_t no, const char *ruletext, int16_t hide) {
    static const char *fn = "def_or_";
    if (!names_ok(fn, name)) return 0;
    Def_rec r = new_rec(name, no, DEF_OR, hide);
    if (!split_rule_text(r, ruletext, false, fn)) return 0;
    return append(set, r, fn);
}

int16_t def_switch_(Def_tabs set, const char *name, int16_t no, const char *ruletext, int16_t selected,
                    int16_t hide) {
    static const char *fn = "def_switch_";
    if (!names_ok(fn, name)) return 0;
    Def_rec r = new_rec(name, no, DEF_SWITCH, hide);
    if (!split_rule_text(r, ruletext, false, fn)) return 0;
    // The same field holds the commit position in a sequence, so its meaning depends on the kind.
    r.v.list.sel = selected;
    return append(set, r, fn);
}

// The record takes the table handle, not the words. def_check_token_ reads a last of -1 as the
// final entry, so in a table of 10 words it stands for 9.
int16_t def_token_(Def_tabs set, const char *name, int16_t no, int16_t w0, int16_t w1, Tab_hdl strtab,
                   Tab_enr first, Tab_enr last, int16_t hide) {
    if (!names_ok("def_token_", name)) return 0;
    Def_rec r = new_rec(name, no, DEF_TOKEN, hide);
    r.v.token.w0 = w0;
    r.v.token.w1 = w1;
    r.v.token.tab = strtab;
    r.v.token.first = first;
    r.v.token.last = last;
    return append(set, r, "def_token_");
}

int16_t def_str_(Def_tabs set, const char *name, int16_t no, const char *str, int16_t hide) {
    static const char *fn = "def_str_";
    if (!names_ok(fn, name)) return 0;
    if (!str) {
        DBG_SETERR(fn, "no string!");
        return 0;
    }
    Def_rec r = new_rec(name, no, DEF_STR, hide);
    // Stores the pointer, not the characters, so the caller's string must outlive the record.
    // chars_rule copies instead.
    r.v.str = str;
    return append(set, r, fn);
}

static int16_t chars_rule(Def_tabs set, const char *name, int16_t no, uint8_t kind, const char *chars,
                          int16_t hide, const char *fn, const char *toolong) {
    if (!names_ok(fn, name)) return 0;
    if (!chars) {
        DBG_SETERR(fn, "no string!");
        return 0;
    }
    // A text of exactly DEF_MAXCHARS characters is accepted. The strcpy below relies on this test.
    if (strlen(chars) > DEF_MAXCHARS) {
        DBG_SETERR(fn, toolong);
        return 0;
    }
    Def_rec r = new_rec(name, no, kind, hide);
    strcpy(r.v.chars, chars);
    return append(set, r, fn);
}

int16_t def_orchar_(Def_tabs set, const char *name, int16_t no, const char *chars, int16_t hide) {
    return chars_rule(set, name, no, DEF_ORCHAR, chars, hide, "def_orchar_", "values is to long!");
}

int16_t def_notstr_(Def_tabs set, const char *name, int16_t no, const char *str, int16_t hide) {
    return chars_rule(set, name, no, DEF_NOTSTR, str, hide, "def_notstr_", "value is to long!");
}

// With min 2 and max 4, run_rep fails after one match, accepts three and never tries a fifth. A
// negative max is never reached, so it sets no upper limit.
int16_t def_rep_(Def_tabs set, const char *name, int16_t no, const char *rule, int16_t min, int16_t max,
                 int16_t hide) {
    if (!names_ok("def_rep_", name, rule)) return 0;
    Def_rec r = new_rec(name, no, DEF_REP, hide);
    cut_name(r.v.rep.name, rule);
    r.v.rep.min = min;
    r.v.rep.max = max;
    return append(set, r, "def_rep_");
}

int16_t def_strtab_app_(Def_tabs set, const char *word) {
    static const char *fn = "def_strtab_app_";
    if (!word) {
        DBG_SETERR(fn, "no word!");
        return 0;
    }
    size_t len = strlen(word);
    Tab_info info;
    // The entry size is asked from the table, since dessize may have changed after the set was
    // made. With 16-byte entries the longest word has 15 characters; with 32 the word limit
    // decides, at 19.
    if (!tab_info_(set.strs, &info)) {
        DBG_CALLERR(fn);
        return 0;
    }
    // A word must also fit its entry with its NUL when the entry size is
    // set below the word limit.
    if (len >= kMaxWord || len + 1 > info.bytes) {
        std::string msg = std::string("str '") + word + "' is too long!";
        DBG_SETERR(fn, msg.c_str());
        return 0;
    }
    void *e = tab__app(set.strs, nullptr);
    if (!e) {
        DBG_CALLERR(fn);
        return 0;
    }
    // Clears the whole entry first, so the bytes behind a short word are zero.
    memset(e, 0, info.bytes);
    memcpy(e, word, len + 1);
    return 1;
}

int16_t def_tokens_(Def_tabs set, const char *name, int16_t no, const char *words, int16_t hide) {
    static const char *fn = "def_tokens_";
    if (!names_ok(fn, name)) return 0;
    if (!words) {
        DBG_SETERR(fn, "no word list!");
        return 0;
    }
    if (strlen(words) >= kMaxWordList) {
        DBG_SETERR(fn, "str is to long!");
        return 0;
    }
    // The words are appended one after another, so the old element count is the index of the
    // first. With 5 words present, "if else" gives first 5 and count 2, entries 5 and 6.
    Tab_enr first = 0;
    if (!tab_elems_(set.strs, &first)) {
        DBG_CALLERR(fn);
        return 0;
    }
    int16_t count = 0;
    int16_t ok = split(words, false, [&](const std::string &w) -> int16_t {
        if (!def_strtab_app_(set, w.c_str())) return 0;
        ++count;
        return 1;
    });
    if (!ok) {
        DBG_CALLERR(fn);
        return 0;
    }
    // An empty list would compile to a range that ends before it begins.
    if (count == 0) {
        DBG_SETERR(fn, "word list without words!");
        return 0;
    }
    Def_rec r = new_rec(name, no, DEF_TOKENS, hide);
    r.v.tokens.count = count;
    r.v.tokens.first = first;
    return append(set, r, fn);
}

// The target is kept by name and not looked up here, so it may be defined later, which lets rules
// refer to each other in a circle.
int16_t def_rec_(Def_tabs set, const char *name, int16_t no, const char *target, int16_t hide) {
    if (!names_ok("def_rec_", name, target)) return 0;
    Def_rec r = new_rec(name, no, DEF_REC, hide);
    cut_name(r.v.target, target);
    return append(set, r, "def_rec_");
}

// Matches up to the next c or the end of the text: with ';' the text "ab;c" gives length 2.
// Directly at c the length is 0, which counts as no match.
int16_t def_notchars_(Def_tabs set, const char *name, int16_t no, unsigned char c, int16_t hide) {
    if (!names_ok("def_notchars_", name)) return 0;
    Def_rec r = new_rec(name, no, DEF_NOTCHARS, hide);
    r.v.ch = c;
    return append(set, r, "def_notchars_");
}
