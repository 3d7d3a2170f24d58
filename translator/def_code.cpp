// Compiling a definition set into a rule table of resolved indices.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "def.h"
#include "def_class.h"

// Turns rule definitions that refer to each other by name into a table of rules that refer by
// index, and takes that table down again. def_newcode_ compiles the records in order, frees them,
// opens direct-access arrays for rules and words, and finally marks the rules that a single
// character decides. Rule i keeps the index of definition i, and apart from DEF_REC a rule refers
// only to lower indices; both name lookup and the marking pass rely on this. The result owns the
// word table and the class tables until def_free_.
int16_t def_make_sizes_(int16_t initsize, int16_t growth, uint32_t *out) {
    *out = (uint32_t)(uint16_t)initsize | ((uint32_t)(uint16_t)growth << 16);
    return 1;
}

int16_t def_set_sizes_(uint32_t sizes, Def_set *set) {
    // Undoes the packing of def_make_sizes_: 500 and 50 are packed as 500 + 50 * 65536 = 3277300,
    // the low half gives 500 and the high half 50.
    set->initsize = (int16_t)(sizes & 0xFFFF);
    set->growth = (int16_t)(sizes >> 16);
    return 1;
}

int16_t def_uname2unr_(Def_rec *const *recs, Tab_enr rule, Tab_enr limit, const char *name, Tab_enr *out) {
    // The scan stops at the first equal name, so of two definitions with the same name the earlier
    // one is used. *out is written only on success.
    for (Tab_enr i = 0; i < limit; ++i) {
        if (strcmp(recs[i]->name, name) == 0) {
            *out = i;
            return 1;
        }
    }
    std::string msg = "Def. " + std::to_string(rule) + ": '" + name + "' not found!";
    DBG_SETERR("def_uname2unr_", msg.c_str());
    return 0;
}

namespace {

// Builds the compiled form of record i; 0 when a name is not found.
int16_t compile_one(Def_rec *const *recs, Tab_enr i, Tab_enr n, Tab_hdl strs, Def_rule &c) {
    Def_rec &d = *recs[i];
    // Clearing the record also leaves cls null, so a rule counts as an ordinary one until
    // def_classify_ has run.
    memset(&c, 0, sizeof c);
    c.no = d.no;
    memcpy(c.name, d.name, sizeof c.name);
    c.hide = d.hide;
    if (d.kind == DEF_TOKENS) {
        // Rewritten in the definition record as the range of its words.
        Tab_enr first = d.v.tokens.first;
        // Both values are read before anything is written, because tokens and token share the
        // union and the writes below overwrite them.
        int16_t count = d.v.tokens.count;
        d.kind = DEF_TOKEN;
        d.v.token.w0 = 0;
        d.v.token.w1 = 0;
        d.v.token.tab = strs;
        d.v.token.first = first;
        // The range includes its last word: first 3 and count 6 give last 8.
        d.v.token.last = first + count - 1;
    }
    // Taken after the rewrite above, so a token list is compiled through the DEF_TOKEN case.
    c.kind = d.kind;
    switch (d.kind) {
    case DEF_CHAR: break;
    case DEF_EQUCHAR:
    case DEF_NOTCHARS: c.v.ch = d.v.ch; break;
    case DEF_RANGE:
        c.v.range.lo = d.v.range.lo;
        c.v.range.hi = d.v.range.hi;
        break;
    case DEF_NOT:
        // Passing i as the limit allows only rules defined before this one, so a rule naming
        // itself or a later rule fails to compile.
        if (!def_uname2unr_(recs, i, i, d.v.nt.match, &c.v.nt.match) ||
            !def_uname2unr_(recs, i, i, d.v.nt.mustnot, &c.v.nt.mustnot))
            return 0;
        break;
    case DEF_SEQ:
        c.v.list.sel = d.v.list.sel;
        c.v.list.count = d.v.list.count;
        for (int k = 0; k < d.v.list.count; ++k) {
            const char *nm = d.v.list.names[k];
            // Only the leading bracket is skipped before the lookup, so the stored name must not
            // carry a closing one.
            bool opt = nm[0] == '[';
            Tab_enr idx;
            if (!def_uname2unr_(recs, i, i, opt ? nm + 1 : nm, &idx)) return 0;
            // An optional element at index 5 is stored as -5. The sign cannot mark index 0, but
            // the two built-in rules come first, so the grammar's own rules start at 2.
            c.v.list.idx[k] = opt ? -idx : idx;
        }
        break;
    case DEF_OR:
    case DEF_SWITCH:
        c.v.list.sel = d.v.list.sel;
        c.v.list.count = d.v.list.count;
        for (int k = 0; k < d.v.list.count; ++k)
            if (!def_uname2unr_(recs, i, i, d.v.list.names[k], &c.v.list.idx[k])) return 0;
        break;
    case DEF_TOKEN:
        // Filled in by def_newcode_ once the array of words exists.
        c.v.token.slot = nullptr;
        c.v.token.tab = d.v.token.tab;
        c.v.token.first = d.v.token.first;
        c.v.token.last = d.v.token.last;
        break;
    // Only the pointer is copied, so the caller's string must live as long as the compiled set.
    case DEF_STR: c.v.str = d.v.str; break;
    case DEF_ORCHAR:
    case DEF_NOTSTR: memcpy(c.v.chars, d.v.chars, sizeof c.v.chars); break;
    case DEF_REP:
        c.v.rep.min = d.v.rep.min;
        c.v.rep.max = d.v.rep.max;
        if (!def_uname2unr_(recs, i, i, d.v.rep.name, &c.v.rep.idx)) return 0;
        break;
    case DEF_REC:
        // The limit n covers the whole set, so a reference may point to a later rule; this is how
        // a grammar becomes recursive.
        if (!def_uname2unr_(recs, i, n, d.v.target, &c.v.rec.idx)) return 0;
        c.v.rec.active = nullptr;
        break;
    default: break;  // unknown kind: never matches ("bad utype" when run)
    }
    return 1;
}

}  // namespace

// *out is written only at the very end, so a failure leaves it as it was. On success the
// definitions are gone and the word table belongs to the result.
int16_t def_newcode_(Def_tabs set, uint32_t sizes, Def_set *out) {
    static const char *fn = "def_newcode_";
    Tab_enr n = 0;
    if (!tab_elems_(set.defs, &n)) {
        DBG_CALLERR(fn);
        return 0;
    }
    // All compiled rules lie in one block, so their addresses never move.
    Tab_hdl rules = 0;
    // The count is passed as int16_t, hence the upper bound of 32767. An empty set is refused.
    if (n < 1 || n > 0x7FFF || !tab_new_((int16_t)sizeof(Def_rule), 1, (int16_t)n, "def", nullptr, &rules)) {
        DBG_CALLERR(fn);
        return 0;
    }
    std::vector<Def_rec *> recs((size_t)n);
    for (Tab_enr i = 0; i < n; ++i) {
        recs[(size_t)i] = (Def_rec *)tab__elem(set.defs, i);
        if (!recs[(size_t)i]) {
            tab_free_(rules);
            DBG_CALLERR(fn);
            return 0;
        }
    }
    for (Tab_enr i = 0; i < n; ++i) {
        Def_rule c;
        if (!compile_one(recs.data(), i, n, set.strs, c)) {
            tab_free_(rules);
            DBG_CALLERR(fn);
            return 0;
        }
        // Appending in definition order gives rule i the index i, which the resolved indices
        // depend on.
        if (!tab_app_(rules, &c)) {
            tab_free_(rules);
            DBG_CALLERR(fn);
            return 0;
        }
    }
    if (!tab_free_(set.defs)) {
        tab_free_(rules);
        DBG_CALLERR(fn);
        return 0;
    }
    Def_set res;
    memset(&res, 0, sizeof res);
    res.rules = rules;
    res.strs = set.strs;
    int16_t done = 0;
    if (!tab_spool_beg_(rules, -1, &res.rulespool, &done)) {
        tab_free_(rules);
        DBG_CALLERR(fn);
        return 0;
    }
    // The rule array is required, since the steps below reach rules through it. The word array
    // further down is optional: without it the slots stay null and token rules keep their table
    // and index range.
    if (!done || !res.rulespool.entries) {
        tab_free_(rules);
        DBG_SETERR(fn, "too less ram and multiple spoolers not impl. yet!");
        return 0;
    }
    if (!tab_spool_beg_(set.strs, 0, &res.strspool, &done)) {
        tab_spool_end_(&res.rulespool);
        tab_free_(rules);
        DBG_CALLERR(fn);
        return 0;
    }
    if (done && res.strspool.entries) {
        Tab_enr words = (Tab_enr)res.strspool.count;
        for (Tab_enr i = 0; i < n; ++i) {
            Def_rule *c = (Def_rule *)res.rulespool.entries[i];
            // Only words of the set's own string table are reached directly.
            if (c->kind == DEF_TOKEN && c->v.token.tab == set.strs && c->v.token.first >= 0 &&
                c->v.token.first < words)
                c->v.token.slot = res.strspool.entries + c->v.token.first;
        }
    }
    // Needs the rule array and the resolved indices, so it comes after both.
    def_classify_(res.rulespool.entries, n);
    def_set_sizes_(sizes, &res);
    *out = res;
    return 1;
}

int16_t def_free_(Def_set *set) {
    static const char *fn = "def_free_";
    // The class tables are reached only through the rules, so they must go before the rule table
    // is freed.
    if (tab_check_hdl_(set->rules) && set->rulespool.entries)
        def_unclassify_(set->rulespool.entries, (Tab_enr)set->rulespool.count);
    if (!tab_free_(set->rules)) {
        DBG_CALLERR(fn);
        return 0;
    }
    set->rules = 0;
    if (!tab_spool_end_(&set->rulespool)) {
        DBG_CALLERR(fn);
        return 0;
    }
    if (!tab_spool_end_(&set->strspool)) {
        DBG_CALLERR(fn);
        return 0;
    }
    if (!tab_free_(set->strs)) {
        DBG_CALLERR(fn);
        return 0;
    }
    set->strs = 0;
    return 1;
}

// ---- rules that the matcher decides by one table lookup ----------------

namespace {

// For ',' (44) this sets bit 4 of byte 5, since 44 >> 3 is 5 and 44 & 7 is 4.
void set_bit(Def_class &k, unsigned c) { k.match[c >> 3] |= (uint8_t)(1u << (c & 7)); }

// Null tells the caller that rule idx is no class, and the rule using it then cannot be one
// either.
const Def_class *sub(void **rules, Tab_enr count, Tab_enr idx, Tab_enr self) {
    // Only rules defined before this one can be classes already.
    if (idx < 0 || idx >= count || idx >= self) return nullptr;
    return ((const Def_rule *)rules[idx])->cls;
}

// Reads cls without a test, so callers first make sure through sub that the rule is a class. A
// hidden rule still counts when something visible lies below it.
bool visible(void **rules, Tab_enr idx) {
    const Def_rule *r = (const Def_rule *)rules[idx];
    return !r->hide || r->cls->inner_visible;
}

}  // namespace

void def_classify_(void **rules, Tab_enr count) {
    // One ascending pass is enough, because the rules a class is built from have lower indices and
    // are already decided.
    for (Tab_enr i = 0; i < count; ++i) {
        Def_rule *r = (Def_rule *)rules[i];
        r->cls = nullptr;
        Def_class k;
        memset(&k, 0, sizeof k);
        bool ok = true;
        switch (r->kind) {
        case DEF_CHAR:
            // Starts at 1 because NUL ends the text and must not match; the cases below keep to
            // this too.
            for (unsigned c = 1; c < 256; ++c) set_bit(k, c);
            break;
        case DEF_EQUCHAR:
            if (r->v.ch) set_bit(k, r->v.ch);
            break;
        case DEF_RANGE:
            // The counter is wider than a character, so a range up to 255 ends instead of wrapping
            // round.
            for (unsigned c = std::max(1u, (unsigned)r->v.range.lo); c <= r->v.range.hi; ++c) set_bit(k, c);
            break;
        case DEF_ORCHAR:
            for (const char *p = r->v.chars; *p; ++p) set_bit(k, (unsigned char)*p);
            break;
        case DEF_NOTSTR: {
            // A longer string needs more than the current character to decide, so such a rule is
            // left to the ordinary matcher.
            size_t n = strlen(r->v.chars);
            if (n > 1)
                ok = false;
            else if (n == 1)
                for (unsigned c = 1; c < 256; ++c)
                    if (c != (unsigned char)r->v.chars[0]) set_bit(k, c);
            break;
        }
        case DEF_NOT: {
            const Def_class *m = sub(rules, count, r->v.nt.match, i);
            const Def_class *n = sub(rules, count, r->v.nt.mustnot, i);
            if (!m || !n) {
                ok = false;
                break;
            }
            k.inner_visible = visible(rules, r->v.nt.match) || visible(rules, r->v.nt.mustnot);
            // Where mustnot matches, only its height counts, as the other rule is not tried.
            // Otherwise both were tried and the deeper one counts.
            for (unsigned c = 0; c < 256; ++c) {
                if (n->matches((unsigned char)c)) {
                    k.height[c] = n->height[c];
                } else {
                    k.height[c] = std::max(n->height[c], m->height[c]);
                    if (m->matches((unsigned char)c)) set_bit(k, c);
                }
            }
            break;
        }
        case DEF_OR: {
            for (int a = 0; a < r->v.list.count && ok; ++a) {
                const Def_class *alt = sub(rules, count, r->v.list.idx[a], i);
                if (!alt)
                    ok = false;
                else if (visible(rules, r->v.list.idx[a]))
                    k.inner_visible = true;
            }
            if (!ok) break;
            // Alternatives count up to and including the first that matches. With NOLETTER as
            // "DONTUSE SEP" and SEP two levels high, '@' stops at DONTUSE and gives 1 + 1 = 2,
            // while 'a' tries both and gives 2 + 1 = 3.
            for (unsigned c = 0; c < 256; ++c) {
                for (int a = 0; a < r->v.list.count; ++a) {
                    const Def_class *alt = ((const Def_rule *)rules[r->v.list.idx[a]])->cls;
                    k.height[c] = std::max(k.height[c], alt->height[c]);
                    if (alt->matches((unsigned char)c)) {
                        set_bit(k, c);
                        break;
                    }
                }
            }
            break;
        }
        // A switch is left out even over class rules, because def_set_switch_ can change its
        // choice after compiling.
        default: ok = false; break;
        }
        if (!ok) continue;
        // The rule's own level on top of what it calls.
        for (unsigned c = 0; c < 256; ++c) {
            // Heights are stored in one byte, so adding a level to 255 would wrap to 0; such a
            // rule stays unmarked.
            if (k.height[c] == 255) ok = false;
            k.height[c] = (uint8_t)(k.height[c] + 1);
        }
        if (ok) r->cls = new Def_class(k);
    }
}

void def_unclassify_(void **rules, Tab_enr count) {
    for (Tab_enr i = 0; i < count; ++i) {
        Def_rule *r = (Def_rule *)rules[i];
        // Unmarked rules hold null, which delete accepts, and the reset lets a second call find
        // nothing to release.
        delete r->cls;
        r->cls = nullptr;
    }
}
