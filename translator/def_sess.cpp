// Sessions: the post-order result list of a parse walked as a tree.
#include <cstring>

#include "dbg.h"
#include "def.h"

namespace {

Def_entry *entries(Def_session *s) { return s->stack.entries; }

// Start of the subtree of e: the longest run of deeper entries just before it.
Def_entry *subtree_start(Def_session *s, Def_entry *e) {
    Def_entry *first = entries(s);
    // Post-order puts a node after its whole subtree, so the walk back ends at the first entry
    // that is not deeper. With depths 3 2 3 2 1 the second 2 gets index 2 as its start; an entry
    // without children gets itself.
    Def_entry *p = e;
    while (p > first && (p - 1)->depth > e->depth) --p;
    return p;
}

// First child of the current node at or after from with the rule code.
Def_entry *search(Def_session *s, Def_entry *from, int16_t code) {
    Def_level *l = s->cur;
    // A node reached by stepping from child to child has a depth equal to the level, so its
    // children are one deeper and grandchildren in the same stretch are passed over. The scan ends
    // before the node because children precede it.
    int32_t depth = s->level + 1;
    for (Def_entry *p = from; p < l->node; ++p)
        if (p->depth == depth && (code == DEF_ANY || p->rule->no == code)) return p;
    return nullptr;
}

Def_entry *first_root(Def_session *s) {
    for (int32_t i = 0; i < s->stack.count; ++i)
        if (s->stack.entries[i].depth == 1) return s->stack.entries + i;
    return nullptr;
}

}  // namespace

// Holds a lock on the stack's entries for as long as the session lives. Each failure path releases
// what was taken so far, and out is written on success alone.
int16_t def_new_session_(Def_set set, Def_stack stack, const char *text, Def_session *out) {
    static const char *fn = "def_new_session_";
    Def_session s;
    memset(&s, 0, sizeof s);
    s.set = set;
    s.stack = stack;
    s.text = text;
    s.stack.entries = stack.mem ? (Def_entry *)bas__lock(stack.mem) : nullptr;
    if (!s.stack.entries) {
        DBG_SETERR(fn, "lock stack failed!");
        return 0;
    }
    // Without an entry of depth 1 (no match, or a hidden top rule) the
    // tree has no root to stand on.
    if (!first_root(&s)) {
        bas__unlock(stack.mem);
        DBG_SETERR(fn, "result has no root entry!");
        return 0;
    }
    // nlevels is an int16_t, so a maxdepth above 32765 is refused before the cast below could
    // wrap.
    if (stack.maxdepth + 2 > 0x7FFF) {
        bas__unlock(stack.mem);
        DBG_SETERR(fn, "alloc failed!");
        return 0;
    }
    s.nlevels = (int16_t)(stack.maxdepth + 2);
    s.levelmem = bas__alloc((uint32_t)s.nlevels * sizeof(Def_level));
    if (!s.levelmem) {
        bas__unlock(stack.mem);
        DBG_SETERR(fn, "alloc failed!");
        return 0;
    }
    s.levels = (Def_level *)bas__lock(s.levelmem);
    if (!s.levels) {
        bas__free(s.levelmem);
        bas__unlock(stack.mem);
        DBG_SETERR(fn, "lock failed!");
        return 0;
    }
    memset(s.levels, 0, (size_t)s.nlevels * sizeof(Def_level));
    s.cur = s.levels;
    s.level = 1;
    *out = s;
    // Works on the copy in out and puts node, start and cursor of level 1 on the root, so the
    // session can be read at once.
    def_first_(out, DEF_SELF);
    return 1;
}

int16_t def_free_session_(Def_session *s) {
    if (s->levelmem) {
        bas__unlock(s->levelmem);
        bas__free(s->levelmem);
        s->levelmem = 0;
        s->levels = s->cur = nullptr;
    }
    // The entries pointer doubles as the mark that the lock is held; clearing it makes a second
    // call harmless. The stack memory itself is left to its owner.
    if (s->stack.entries) {
        bas__unlock(s->stack.mem);
        s->stack.entries = nullptr;
    }
    return 1;
}

// Restarts the walk over the children of the current node. When no child has the code, the cursor
// is left at the start of the subtree, not where it was before the call.
int16_t def_first_(Def_session *s, int16_t code) {
    Def_level *l = s->cur;
    if (s->level == 1) {
        l->node = first_root(s);
        l->start = subtree_start(s, l->node);
        if (code == DEF_SELF) {
            l->cursor = l->node;
            return 1;
        }
    } else {
        // Below level 1 the node was set by def_in_ or def_down_, so just the start is worked out
        // again.
        l->start = subtree_start(s, l->node);
    }
    l->cursor = l->start;
    Def_entry *f = search(s, l->cursor, code);
    if (!f) return 0;
    l->cursor = f;
    return 1;
}

int16_t def_next_(Def_session *s, int16_t code) {
    Def_level *l = s->cur;
    // Entries of the next sibling's own subtree lie in between and are skipped by their depth. If
    // the cursor stands on the node itself, the search range is empty and the result is 0.
    Def_entry *f = search(s, l->cursor + 1, code);
    if (!f) return 0;
    l->cursor = f;
    return 1;
}

// Counts by walking, so it moves the cursor: afterwards it stands on the last match.
int16_t def_count_(Def_session *s, int16_t code) {
    int16_t n = 0;
    if (def_first_(s, code)) {
        n = 1;
        while (def_next_(s, code)) ++n;
    }
    return n;
}

int16_t def_in_(Def_session *s) {
    // Level n uses levels[n - 1], so level nlevels is the last slot and a further step would write
    // past the array.
    if (s->level >= s->nlevels) {
        DBG_SETERR("def_in_", "too many levels!");
        return 0;
    }
    Def_level *next = s->cur + 1;
    // The cursor starts on the entered node, so its own text can be read before def_first_ picks a
    // child.
    next->node = s->cur->cursor;
    next->cursor = s->cur->cursor;
    next->start = subtree_start(s, next->node);
    s->cur = next;
    ++s->level;
    return 1;
}

int16_t def_up_(Def_session *s, int16_t n) {
    int32_t to = (int32_t)s->level - n;
    // The level is left where it was, so the session stays usable.
    if (to < 1) {
        DBG_SETERR("def_up_", "level is < 1");
        return 0;
    }
    // A negative n would move cur to a slot that has not been entered; n = 0 passes and changes
    // nothing.
    if (to > s->level) {
        DBG_SETERR("def_up_", "bad level count!");
        return 0;
    }
    s->cur -= n;
    s->level = (int16_t)to;
    return 1;
}

int16_t def_out_(Def_session *s) {
    if (!def_up_(s, 1)) {
        DBG_CALLERR("def_out_");
        return 0;
    }
    return 1;
}

// Searches from the start of the subtree, not from the cursor, and leaves the cursor of the
// current level untouched. A child that is itself the cursor counts as not found.
int16_t def_down_(Def_session *s, int16_t code) {
    if (s->level >= s->nlevels) return 0;
    Def_entry *f = search(s, subtree_start(s, s->cur->node), code);
    if (!f || f == s->cur->cursor) return 0;
    Def_level *next = s->cur + 1;
    next->node = f;
    next->cursor = f;
    next->start = subtree_start(s, f);
    s->cur = next;
    ++s->level;
    return 1;
}

char *def_copy_(Def_session *s, char *buf, int32_t size) {
    const Def_entry *e = s->cur->cursor;
    // The length must stay below size to leave room for the NUL: 26 characters need a size of 27.
    if (!buf || e->len >= size) return nullptr;
    memcpy(buf, e->text, (size_t)e->len);
    buf[e->len] = 0;
    return buf;
}

// The result points into the parsed text and has no NUL at its end, so the caller needs len to
// know where it stops.
const char *def_pos_(Def_session *s, int32_t *len) {
    const Def_entry *e = s->cur->cursor;
    if (len) *len = e->len;
    return e->text;
}

namespace {

// Goes down through n codes; on a missing step goes back up and gives 0.
bool down_n(Def_session *s, int n, const int16_t *codes) {
    for (int i = 0; i < n; ++i) {
        if (!def_down_(s, codes[i])) {
            // Step i failed after i successful ones, so exactly i levels are undone.
            if (i) def_up_(s, (int16_t)i);
            return false;
        }
    }
    return true;
}

char *get_child_n(Def_session *s, int n, const int16_t *codes, char *buf, int32_t size) {
    // Cleared first, so that a missing child or a text too long leaves an empty string.
    if (buf && size > 0) buf[0] = 0;
    if (!down_n(s, n, codes)) return nullptr;
    char *r = def_copy_(s, buf, size);
    def_up_(s, (int16_t)n);
    return r;
}

const char *child_pos_n(Def_session *s, int n, const int16_t *codes, int32_t *len) {
    if (len) *len = 0;
    if (!down_n(s, n, codes)) return nullptr;
    const char *r = def_pos_(s, len);
    def_up_(s, (int16_t)n);
    return r;
}

int16_t cat_child_n(Def_session *s, int n, const int16_t *codes, char *str, int32_t size) {
    if (!str) return 0;
    int32_t len = (int32_t)strlen(str);
    // size covers the whole buffer, including the text already in str. From here on at least one
    // byte is left, and a failed append leaves str as it was.
    if (len >= size) return 0;
    return get_child_n(s, n, codes, str + len, size - len) ? 1 : 0;
}

}  // namespace

char *def_get_child_(Def_session *s, int16_t code, char *buf, int32_t size) {
    return get_child_n(s, 1, &code, buf, size);
}
char *def_get_child2_(Def_session *s, int16_t c1, int16_t c2, char *buf, int32_t size) {
    const int16_t codes[] = {c1, c2};
    return get_child_n(s, 2, codes, buf, size);
}
char *def_get_child3_(Def_session *s, int16_t c1, int16_t c2, int16_t c3, char *buf, int32_t size) {
    const int16_t codes[] = {c1, c2, c3};
    return get_child_n(s, 3, codes, buf, size);
}

const char *def_child_pos_(Def_session *s, int16_t code, int32_t *len) { return child_pos_n(s, 1, &code, len); }
const char *def_child_pos2_(Def_session *s, int16_t c1, int16_t c2, int32_t *len) {
    const int16_t codes[] = {c1, c2};
    return child_pos_n(s, 2, codes, len);
}
const char *def_child_pos3_(Def_session *s, int16_t c1, int16_t c2, int16_t c3, int32_t *len) {
    const int16_t codes[] = {c1, c2, c3};
    return child_pos_n(s, 3, codes, len);
}

int16_t def_cat_child_(Def_session *s, int16_t code, char *str, int32_t size) {
    return cat_child_n(s, 1, &code, str, size);
}
int16_t def_cat_child2_(Def_session *s, int16_t c1, int16_t c2, char *str, int32_t size) {
    const int16_t codes[] = {c1, c2};
    return cat_child_n(s, 2, codes, str, size);
}
int16_t def_cat_child3_(Def_session *s, int16_t c1, int16_t c2, int16_t c3, char *str, int32_t size) {
    const int16_t codes[] = {c1, c2, c3};
    return cat_child_n(s, 3, codes, str, size);
}

int16_t def_cat_copy_(Def_session *s, char *str, int32_t size) {
    if (!str) return 0;
    int32_t len = (int32_t)strlen(str);
    if (len >= size) return 0;
    return def_copy_(s, str + len, size - len) ? 1 : 0;
}

int16_t def__ref(Def_session *s, const char *name) {
    // The lookup gives an index into the rule pool; callers of the session functions need the
    // rule's number, which is read from that entry.
    Tab_enr i = def_find_rule_(s->set.rulespool.entries, (Tab_enr)s->set.rulespool.count, name);
    if (i < 0) {
        DBG_SETERR("def__ref", name ? name : "");
        return 0;
    }
    return ((const Def_rule *)s->set.rulespool.entries[i])->no;
}
