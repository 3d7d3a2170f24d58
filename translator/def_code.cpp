// Compiling a definition set into a rule table of resolved indices.
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "def.h"

int16_t def_make_sizes_(int16_t initsize, int16_t growth, uint32_t *out) {
    *out = (uint32_t)(uint16_t)initsize | ((uint32_t)(uint16_t)growth << 16);
    return 1;
}

int16_t def_set_sizes_(uint32_t sizes, Def_set *set) {
    set->initsize = (int16_t)(sizes & 0xFFFF);
    set->growth = (int16_t)(sizes >> 16);
    return 1;
}

int16_t def_uname2unr_(Def_rec *const *recs, Tab_enr rule, Tab_enr limit, const char *name,
                       Tab_enr *out) {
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
    memset(&c, 0, sizeof c);
    c.no = d.no;
    memcpy(c.name, d.name, sizeof c.name);
    c.hide = d.hide;
    if (d.kind == DEF_TOKENS) {
        // Rewritten in the definition record as the range of its words.
        Tab_enr first = d.v.tokens.first;
        int16_t count = d.v.tokens.count;
        d.kind = DEF_TOKEN;
        d.v.token.w0 = 0;
        d.v.token.w1 = 0;
        d.v.token.tab = strs;
        d.v.token.first = first;
        d.v.token.last = first + count - 1;
    }
    c.kind = d.kind;
    switch (d.kind) {
    case DEF_CHAR:
        break;
    case DEF_EQUCHAR:
    case DEF_NOTCHARS:
        c.v.ch = d.v.ch;
        break;
    case DEF_RANGE:
        c.v.range.lo = d.v.range.lo;
        c.v.range.hi = d.v.range.hi;
        break;
    case DEF_NOT:
        if (!def_uname2unr_(recs, i, i, d.v.nt.match, &c.v.nt.match) ||
            !def_uname2unr_(recs, i, i, d.v.nt.mustnot, &c.v.nt.mustnot))
            return 0;
        break;
    case DEF_SEQ:
        c.v.list.sel = d.v.list.sel;
        c.v.list.count = d.v.list.count;
        for (int k = 0; k < d.v.list.count; ++k) {
            const char *nm = d.v.list.names[k];
            bool opt = nm[0] == '[';
            Tab_enr idx;
            if (!def_uname2unr_(recs, i, i, opt ? nm + 1 : nm, &idx)) return 0;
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
        c.v.token.slot = nullptr;
        c.v.token.tab = d.v.token.tab;
        c.v.token.first = d.v.token.first;
        c.v.token.last = d.v.token.last;
        break;
    case DEF_STR:
        c.v.str = d.v.str;
        break;
    case DEF_ORCHAR:
    case DEF_NOTSTR:
        memcpy(c.v.chars, d.v.chars, sizeof c.v.chars);
        break;
    case DEF_REP:
        c.v.rep.min = d.v.rep.min;
        c.v.rep.max = d.v.rep.max;
        if (!def_uname2unr_(recs, i, i, d.v.rep.name, &c.v.rep.idx)) return 0;
        break;
    case DEF_REC:
        if (!def_uname2unr_(recs, i, n, d.v.target, &c.v.rec.idx)) return 0;
        c.v.rec.active = nullptr;
        break;
    default:
        break;  // unknown kind: never matches ("bad utype" when run)
    }
    return 1;
}

}  // namespace

int16_t def_newcode_(Def_tabs set, uint32_t sizes, Def_set *out) {
    static const char *fn = "def_newcode_";
    Tab_enr n = 0;
    if (!tab_elems_(set.defs, &n)) {
        DBG_CALLERR(fn);
        return 0;
    }
    // All compiled rules lie in one block, so their addresses never move.
    Tab_hdl rules = 0;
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
    def_set_sizes_(sizes, &res);
    *out = res;
    return 1;
}

int16_t def_free_(Def_set *set) {
    static const char *fn = "def_free_";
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
