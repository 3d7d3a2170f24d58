// Running a compiled set over a text: recursive descent with ordered
// choice, greedy repetition and commit positions, recording the matches
// of visible rules in post-order.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "def.h"
#include "def_class.h"

namespace {

// Nesting limits of one run. Entries keep their depth in 16 bits, and the
// matcher recurses once per rule level, so a run stops cleanly (and fails)
// rather than overflowing either.
constexpr int32_t kMaxDepth = 30000;
constexpr uintptr_t kStackBudget = 4u << 20;

// Results of references are kept per run, so that a rule reached again at
// the same place (a failed alternative retried by the next one) is not
// matched again: nested groups would otherwise cost time exponential in
// their depth. A kept result replays exactly the entries that matching
// would record; it is only used where no reference is active at that
// place, because only such a reference could make the match differ.
struct Memo {
    int32_t len;
    int32_t first;  // in memo_entries
    int32_t count;
    int32_t maxrel;  // greatest depth reached, relative to the reference
};
// Bounds of the kept results of one run (about 64 MB of entries and an
// 80 MB table at most); beyond them results are simply not kept.
constexpr size_t kMaxMemoEntries = 2u << 20;
constexpr size_t kMaxMemoSlots = 1u << 20;
size_t memo_max_entries = kMaxMemoEntries;
size_t memo_max_slots = kMaxMemoSlots;

struct MemoKey {
    const Def_rule *rule;  // the reference
    int32_t offset;        // place in the text
    int16_t hidden;
    bool operator==(const MemoKey &o) const { return rule == o.rule && offset == o.offset && hidden == o.hidden; }
};

// Open-addressing table of kept results (linear probing, power-of-two
// size, at most half full).
class MemoTable {
public:
    const Memo *find(const MemoKey &k) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
            const Slot &s = slots_[i];
            if (!s.key.rule) return nullptr;
            if (s.key == k) return &s.memo;
        }
    }
    bool full() const { return used_ >= memo_max_slots; }
    void clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
    }
    void insert(const MemoKey &k, const Memo &m) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        put(k, m);
    }
    void release() {
        std::vector<Slot>().swap(slots_);
        used_ = 0;
        mask_ = 0;
    }

private:
    struct Slot {
        MemoKey key;
        Memo memo;
    };
    // Places close in the text share a region of 128 slots (32 places,
    // 4 slots each), so the lookups of a run, which stay near where it
    // is, touch a few cache lines whatever the size of the table; the
    // regions of the stretches of text are spread over the table.
    static size_t hash(const MemoKey &k) {
        uint64_t off = (uint32_t)k.offset;
        uint64_t block = (off >> 5) * 0x9E3779B97F4A7C15ull;
        block ^= block >> 29;
        uint64_t r = (((uint64_t)(uintptr_t)k.rule >> 3) * 0xC2B2AE3D27D4EB4Full) >> 62;
        return (size_t)((block << 7) | ((off & 31) << 2) | ((r ^ (uint64_t)k.hidden) & 3));
    }
    void put(const MemoKey &k, const Memo &m) {
        size_t i = hash(k) & mask_;
        while (slots_[i].key.rule) i = (i + 1) & mask_;
        slots_[i] = Slot{k, m};
        ++used_;
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        used_ = 0;
        for (const Slot &s : old)
            if (s.key.rule) put(s.key, s.memo);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

struct Run {
    bool running = false;
    const Def_set *set = nullptr;
    void **rules = nullptr;
    Tab_enr nrules = 0;
    const char *text = nullptr;
    Memhdl mem = 0;              // the caller's block, filled when the run ends
    int32_t memcap = 0;          // entries it holds
    Def_entry *block = nullptr;  // entries recorded so far (in buf)
    int32_t cap = 0;
    // The run records into a buffer of its own that later runs reuse and
    // that grows in place: a fresh block for every doubling would have
    // the system clear and map new pages each time, which costs more than
    // the parse itself over large texts.
    Def_entry *buf = nullptr;
    int32_t bufcap = 0;
    int32_t count = 0;
    int32_t growth = 0;
    int32_t depth = 0;
    int32_t maxdepth = 0;
    const char *errpos = nullptr;
    int16_t errcode = 0;
    bool trace = false;
    std::string tracebuf;  // lines of option -b+ not yet in the log
    bool failed = false;
    uintptr_t stack_base = 0;
    const char *ref_pos = nullptr;  // place of the innermost active reference
    bool memo_on = false;
    MemoTable memo;
    std::vector<Def_entry> memo_entries;
};

Run R;

inline const Def_rule *rule_at(Tab_enr i) { return (const Def_rule *)R.rules[i]; }

inline void push(const char *text, int32_t len, const Def_rule *rule, int32_t depth) {
    if (R.failed) return;
    R.block[R.count++] = Def_entry{text, len, rule, (int16_t)depth};
    if (R.count >= R.cap && !def_resize_()) R.failed = true;
}

inline void drop(int32_t count) { R.count = count; }

// The trace of option -b+ reaches the log in pieces; every other line a
// run writes flushes it first, so the log keeps its order.
void flush_trace() {
    if (!R.tracebuf.empty()) dbg__out(R.tracebuf.c_str());
    R.tracebuf.clear();
}

void trace_line(const Def_rule *rule, const char *pos) {
    R.tracebuf += std::to_string(R.depth);
    R.tracebuf += '<';
    R.tracebuf += rule->name;
    R.tracebuf += '>';
    R.tracebuf.append(pos, strnlen(pos, 39));
    R.tracebuf += '\n';
    if (R.tracebuf.size() > 60000) flush_trace();
}

void fail_deep() {
    flush_trace();
    if (!R.failed) DBG_SETERR("def__run", "rule nesting too deep!");
    R.failed = true;
}

int32_t run_token(const Def_rule *rule, const char *pos) {
    Tab_enr word = -1;
    int32_t len = 0;
    def_check_token_(rule, pos, &word, &len);
    return len;
}

// Levels that matching the rule at pos reaches when it is certain from
// the first character alone that it fails (a fixed string or a
// one-character rule); 0 when that is not certain.
inline int32_t fails_at_once(const Def_rule *e, const char *pos) {
    unsigned char c = (unsigned char)*pos;
    if (e->kind == DEF_STR) return (!e->v.str[0] || e->v.str[0] != *pos) ? 1 : 0;
    if (e->cls && !e->cls->matches(c)) return e->cls->height[c];
    return 0;
}

int32_t run_seq(const Def_rule *rule, const char *pos, int16_t hid) {
    int32_t c0 = R.count;
    int32_t total = 0;
    for (int k = 0; k < rule->v.list.count; ++k) {
        Tab_enr idx = rule->v.list.idx[k];
        bool opt = idx < 0;
        if (opt) idx = -idx;
        int32_t l;
        int32_t h = (k == 0 && !opt && !R.trace) ? fails_at_once(rule_at(idx), pos) : 0;
        if (h && R.depth + h <= kMaxDepth) {
            // The first element fails here: only its depth is noted.
            if (R.depth + h > R.maxdepth) R.maxdepth = R.depth + h;
            l = 0;
        } else {
            l = def__run(rule_at(idx), pos + total, hid);
        }
        if (R.failed) return 0;
        if (l == 0 && !opt) {
            int16_t commit = rule->v.list.sel;
            if (commit != 0 && commit <= k + 1 && !R.errpos) {
                R.errpos = pos + total;
                R.errcode = rule->no;
            }
            drop(c0);
            return 0;
        }
        total += l;
    }
    if (total == 0) drop(c0);
    return total;
}

int32_t run_rep(const Def_rule *rule, const char *pos, int16_t hid) {
    int32_t c0 = R.count;
    int32_t n = 0, total = 0;
    const Def_rule *rep = rule_at(rule->v.rep.idx);
    for (;;) {
        if (n == rule->v.rep.max) return total;
        int32_t l = def__run(rep, pos + total, hid);
        if (R.failed) return 0;
        if (l == 0) {
            if (n >= rule->v.rep.min) return total;
            drop(c0);
            return 0;
        }
        total += l;
        ++n;
    }
}

int32_t run_ref(const Def_rule *rule, const char *pos, int16_t hid) {
    Def_rule *r = const_cast<Def_rule *>(rule);
    if (r->v.rec.active == pos) return 0;  // left recursion stops here
    bool memo = R.memo_on && R.ref_pos != pos;
    MemoKey key{rule, (int32_t)(pos - R.text), hid};
    if (memo) {
        const Memo *found = R.memo.find(key);
        // Deeper than a run may go, the full match reports it.
        if (found && R.depth + found->maxrel <= kMaxDepth) {
            const Memo m = *found;
            for (int32_t i = 0; i < m.count && !R.failed; ++i) {
                const Def_entry &e = R.memo_entries[(size_t)(m.first + i)];
                push(e.text, e.len, e.rule, R.depth + e.depth);
            }
            R.maxdepth = std::max(R.maxdepth, R.depth + m.maxrel);
            return R.failed ? 0 : m.len;
        }
    }
    const char *kept = r->v.rec.active;
    const char *kept_ref = R.ref_pos;
    r->v.rec.active = pos;
    R.ref_pos = pos;
    int32_t c0 = R.count;
    int32_t outer_max = R.maxdepth;
    R.maxdepth = R.depth;
    int32_t len = def__run(rule_at(rule->v.rec.idx), pos, hid);
    int32_t inner_max = R.maxdepth;
    R.maxdepth = std::max(outer_max, inner_max);
    r->v.rec.active = kept;
    R.ref_pos = kept_ref;
    size_t nkept = (size_t)(R.count - c0);
    if (memo && !R.failed && nkept <= memo_max_entries) {
        // At the bound the kept results start over: results are used
        // close to where they were made, and a group met after the bound
        // must not cost time exponential in its depth again.
        if (R.memo.full() || R.memo_entries.size() + nkept > memo_max_entries) {
            R.memo.clear();
            R.memo_entries.clear();
        }
        Memo m{len, (int32_t)R.memo_entries.size(), R.count - c0, inner_max - R.depth};
        for (int32_t i = c0; i < R.count; ++i) {
            Def_entry e = R.block[i];
            e.depth = (int16_t)(e.depth - R.depth);
            R.memo_entries.push_back(e);
        }
        R.memo.insert(key, m);
    }
    return len;
}

// Writes the result listing of option -b in pieces of the log.
void listing(const Def_entry *entries, int32_t count) {
    std::string out = "\n\n--- DEF_DIAG_RES ---\n";
    for (int32_t i = 0; i < count; ++i) {
        const Def_entry &e = entries[i];
        out += std::to_string(e.depth);
        out += ':';
        out += e.rule->name;
        out += '\'';
        out.append(e.text, (size_t)std::min<int32_t>(e.len, 79));
        out += "'\n";
        if (out.size() > 60000) {
            dbg__out(out.c_str());
            out.clear();
        }
    }
    out += "--- end of DEF_DIAG_RES ---\n";
    dbg__out(out.c_str());
}

}  // namespace

namespace {

// Buffers up to this many entries stay with the process for the next run.
constexpr int32_t kKeepEntries = 1 << 20;

// Makes the recording buffer hold at least cap entries; the caller's
// block must be able to take them too (at most 4 GB).
bool grow_buf(int64_t cap) {
    if (cap <= R.bufcap) {
        R.block = R.buf;
        R.cap = R.bufcap;
        return true;
    }
    uint64_t bytes = (uint64_t)cap * sizeof(Def_entry);
    if (cap > INT32_MAX || bytes > UINT32_MAX) return false;
    void *p = realloc(R.buf, (size_t)bytes);
    if (!p) return false;
    R.buf = (Def_entry *)p;
    R.bufcap = (int32_t)cap;
    R.block = R.buf;
    R.cap = R.bufcap;
    return true;
}

// Hands the recorded entries over in the caller's block, enlarged to
// hold them all when they outgrew it.
bool hand_over() {
    if (R.count > R.memcap) {
        Memhdl mem = bas__alloc((uint32_t)((size_t)R.count * sizeof(Def_entry)));
        if (!mem) {
            DBG_SETERR("def_resize_", "realloc failed!");
            return false;
        }
        bas__free(R.mem);
        R.mem = mem;
        R.memcap = R.count;
    }
    void *dst = bas__lock(R.mem);
    if (!dst) {
        DBG_SETERR("def_resize_", "lock failed!");
        return false;
    }
    if (R.count) memcpy(dst, R.buf, (size_t)R.count * sizeof(Def_entry));
    bas__unlock(R.mem);
    return true;
}

void release_buf() {
    if (R.bufcap <= kKeepEntries) return;
    free(R.buf);
    R.buf = nullptr;
    R.bufcap = 0;
}

}  // namespace

void def_memo_limits_(size_t entries, size_t results) {
    memo_max_entries = entries ? entries : kMaxMemoEntries;
    memo_max_slots = results ? results : kMaxMemoSlots;
}

int16_t def_resize_(void) {
    if (!R.running) {
        DBG_SETERR("def_resize_", "no run in progress!");
        return 0;
    }
    // Grows by at least the set's growth and at least doubles, so that
    // recording n entries copies O(n) entries in all.
    int64_t step = std::max<int64_t>(R.growth, R.cap);
    int64_t newcap = (int64_t)R.cap + std::max<int64_t>(step, 1);
    if (!grow_buf(newcap)) {
        flush_trace();
        DBG_SETERR("def_resize_", "realloc failed!");
        return 0;
    }
    return 1;
}

int16_t def_check_token_(const Def_rule *rule, const char *pos, Tab_enr *word, int32_t *len) {
    *word = -1;
    *len = 0;
    Tab_enr first = rule->v.token.first, last = rule->v.token.last;
    if (rule->v.token.slot && R.set) {
        Tab_enr end = (Tab_enr)R.set->strspool.count;
        void **base = R.set->strspool.entries;
        if (last == -1 || last >= end) last = end - 1;
        for (Tab_enr i = first; i <= last; ++i) {
            const char *w = (const char *)base[i];
            int32_t j = 0;
            while (w[j] && w[j] == pos[j]) ++j;
            if (!w[j]) {
                *word = i;
                *len = j;
                return 1;
            }
        }
        return 1;
    }
    Tab_enr count = 0;
    Tab_info info;
    if (!tab_elems_(rule->v.token.tab, &count) || !tab_info_(rule->v.token.tab, &info)) {
        flush_trace();
        DBG_CALLERR("def_check_token_");
        return 0;
    }
    if (last == -1 || last >= count) last = count - 1;
    for (Tab_enr i = std::max<Tab_enr>(first, 0); i <= last; ++i) {
        const char *w = (const char *)tab__elem(rule->v.token.tab, i);
        if (!w) {
            flush_trace();
            DBG_CALLERR("def_check_token_");
            return 0;
        }
        int32_t j = 0;
        while (j < info.bytes && w[j] && w[j] == pos[j]) ++j;
        if (j == info.bytes || !w[j]) {
            *word = i;
            *len = j;
            return 1;
        }
    }
    return 1;
}

int32_t def__run(const Def_rule *rule, const char *pos, int16_t hidden) {
    if (R.failed) return 0;
    // Matching records into the block of the run in progress.
    if (!R.running) {
        DBG_SETERR("def__run", "no run in progress!");
        return 0;
    }
    if (R.depth >= kMaxDepth || R.stack_base - (uintptr_t)__builtin_frame_address(0) > kStackBudget) {
        fail_deep();
        return 0;
    }
    if (++R.depth > R.maxdepth) R.maxdepth = R.depth;
    if (R.trace) trace_line(rule, pos);
    int16_t hid = (hidden || rule->hide) ? 1 : 0;
    unsigned char c = (unsigned char)*pos;
    int32_t len = 0;
    if (rule->cls && !R.trace && (hid || !rule->cls->inner_visible)) {
        // One character decides, and nothing below would be recorded.
        const Def_class *k = rule->cls;
        int32_t top = R.depth - 1 + k->height[c];
        if (top <= kMaxDepth) {
            if (top > R.maxdepth) R.maxdepth = top;
            len = k->matches(c) ? 1 : 0;
            if (len && !hid) push(pos, len, rule, R.depth);
            --R.depth;
            return len;
        }
    }
    switch (rule->kind) {
    case DEF_CHAR: len = c ? 1 : 0; break;
    case DEF_EQUCHAR:
        // The terminator never matches: a match would run past the text.
        len = (c && c == rule->v.ch) ? 1 : 0;
        break;
    case DEF_RANGE: len = (c && rule->v.range.lo <= c && c <= rule->v.range.hi) ? 1 : 0; break;
    case DEF_NOT: {
        int32_t c0 = R.count;
        if (def__run(rule_at(rule->v.nt.mustnot), pos, hid)) {
            drop(c0);
            len = 0;
        } else {
            len = def__run(rule_at(rule->v.nt.match), pos, hid);
        }
        break;
    }
    case DEF_SEQ: len = run_seq(rule, pos, hid); break;
    case DEF_OR:
        for (int k = 0; k < rule->v.list.count && !R.failed; ++k) {
            len = def__run(rule_at(rule->v.list.idx[k]), pos, hid);
            if (len) break;
        }
        break;
    case DEF_SWITCH: {
        Tab_enr sel = rule->v.list.sel;
        // A selected index outside the rule table never matches.
        len = (sel >= 0 && sel < R.nrules) ? def__run(rule_at(sel), pos, hid) : 0;
        break;
    }
    case DEF_TOKEN: len = run_token(rule, pos); break;
    case DEF_STR: {
        const char *s = rule->v.str;
        int32_t j = 0;
        while (s[j] && s[j] == pos[j]) ++j;
        len = (j > 0 && !s[j]) ? j : 0;
        break;
    }
    case DEF_ORCHAR: len = (c && memchr(rule->v.chars, c, strlen(rule->v.chars))) ? 1 : 0; break;
    case DEF_NOTSTR: {
        if (!c) break;
        const char *s = rule->v.chars;
        int32_t j = 0;
        while (s[j] && s[j] == pos[j]) ++j;
        len = s[j] ? 1 : 0;
        break;
    }
    case DEF_REP: len = run_rep(rule, pos, hid); break;
    case DEF_REC: len = run_ref(rule, pos, hid); break;
    case DEF_NOTCHARS: len = (int32_t)(strchrnul(pos, rule->v.ch) - pos); break;
    default:
        flush_trace();
        DBG_SETERR("def__run", "bad utype");
        len = 0;
        break;
    }
    if (R.failed) len = 0;
    if (len && !hid) push(pos, len, rule, R.depth);
    --R.depth;
    return len;
}

Tab_enr def_find_rule_(void **rules, Tab_enr count, const char *name) {
    if (!rules || !name) return -1;
    for (Tab_enr i = 0; i < count; ++i)
        if (strcmp(((const Def_rule *)rules[i])->name, name) == 0) return i;
    return -1;
}

int16_t def_run_(Def_set *set, const char *top, const char *text, Def_stack *out) {
    static const char *fn = "def_run_";
    if (R.running) {
        DBG_SETERR(fn, "a run is in progress!");
        return 0;
    }
    if (!set || !text || !out) {
        DBG_SETERR(fn, "no set, text or stack!");
        return 0;
    }
    Tab_enr idx = def_find_rule_(set->rulespool.entries, (Tab_enr)set->rulespool.count, top);
    if (idx < 0) {
        DBG_SETERR(fn, "symbol not found!");
        return 0;
    }
    if (strlen(text) >= (size_t)INT32_MAX) {
        DBG_SETERR(fn, "text is too long!");
        return 0;
    }
    R.rules = set->rulespool.entries;
    R.nrules = (Tab_enr)set->rulespool.count;
    R.text = text;
    R.depth = 0;
    R.maxdepth = 0;
    R.errpos = nullptr;
    R.errcode = 0;
    R.failed = false;
    R.ref_pos = nullptr;
    R.count = 0;
    R.memcap = std::max<int32_t>(set->initsize, 1);
    R.growth = set->growth;
    R.mem = bas__alloc((uint32_t)R.memcap * sizeof(Def_entry));
    if (!R.mem || !grow_buf(R.memcap)) {
        if (R.mem) bas__free(R.mem);
        R.mem = 0;
        DBG_SETERR(fn, "allocmem() for tokentab failed!");
        return 0;
    }
    int16_t diag = dbg__diag(2, 0);
    R.trace = (diag & 32) != 0;
    R.memo_on = !R.trace;
    R.set = set;
    R.running = true;
    R.stack_base = (uintptr_t)__builtin_frame_address(0);

    const Def_rule *toprule = rule_at(idx);
    int32_t len = def__run(toprule, text, toprule->hide ? 1 : 0);
    push(text, len, toprule, 0);

    R.running = false;
    // Outside a run the words are read through the table of the rule
    // itself, whatever set it belongs to.
    R.set = nullptr;
    flush_trace();
    std::string().swap(R.tracebuf);
    // Give the kept results back: the next run starts small.
    R.memo.release();
    std::vector<Def_entry>().swap(R.memo_entries);
    if (len == 0) R.count = 0;
    if (!R.failed && !hand_over()) R.failed = true;
    R.block = nullptr;
    release_buf();
    if (R.failed) {
        bas__free(R.mem);
        R.mem = 0;
        DBG_CALLERR(fn);
        return 0;
    }
    if (diag & 16) {
        Def_entry *entries = (Def_entry *)bas__lock(R.mem);
        listing(entries, R.count);
        bas__unlock(R.mem);
    }
    out->mem = R.mem;
    out->count = R.count;
    out->maxdepth = R.maxdepth;
    out->len = len;
    out->errpos = R.errpos;
    out->errcode = R.errcode;
    R.mem = 0;
    R.block = nullptr;
    return 1;
}

int16_t def_new_stack_(Def_set *set, const char *top, const char *text, Def_stack *out) {
    if (!def_run_(set, top, text, out)) {
        DBG_CALLERR("def_new_stack_");
        return 0;
    }
    return 1;
}

int32_t def_stack_len_(const Def_stack *stack) { return stack->len; }
const char *def_stack_errpos_(const Def_stack *stack) { return stack->errpos; }
int16_t def_stack_errcode_(const Def_stack *stack) { return stack->errcode; }

int16_t def_free_stack_(Def_stack *stack) {
    if (stack->mem) bas__free(stack->mem);
    stack->mem = 0;
    stack->count = 0;
    return 1;
}

int16_t def_set_switch_(Def_set *set, const char *name, int16_t index) {
    static const char *fn = "def_set_switch_";
    if (index == 0) {
        DBG_SETERR(fn, "switch_val = 0");
        return 0;
    }
    for (uint32_t i = 0; name && i < set->rulespool.count; ++i) {
        Def_rule *r = (Def_rule *)set->rulespool.entries[i];
        if (r->kind == DEF_SWITCH && strcmp(r->name, name) == 0) {
            r->v.list.sel = index;
            return 1;
        }
    }
    DBG_SETERR(fn, "symbol not found");
    return 0;
}
