// Helpers shared by the two halves of pass 2: a read-only view of the
// parse result as a tree, and small text steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "def.h"
#include "pre_text.h"

namespace p2 {

// The parse result of a session as a tree: the children of an entry are
// the entries of its subtree (the run of deeper entries directly before
// it, post-order) that lie exactly one level deeper.
struct Tree {
    const Def_entry *first = nullptr;  // first entry of the stack

    explicit Tree(const Def_session *s) : first(s->stack.entries) {}

    std::vector<const Def_entry *> children(const Def_entry *e, int16_t code = DEF_ANY) const {
        std::vector<const Def_entry *> out;
        if (!e || !first) return out;
        const Def_entry *p = e;
        while (p > first && (p - 1)->depth > e->depth) p--;
        for (; p < e; p++)
            if (p->depth == e->depth + 1 && (code == DEF_ANY || (p->rule && p->rule->no == code)))
                out.push_back(p);
        return out;
    }
    const Def_entry *child(const Def_entry *e, int16_t code) const {
        std::vector<const Def_entry *> c = children(e, code);
        return c.empty() ? nullptr : c.front();
    }
    const Def_entry *child(const Def_entry *e, int16_t c1, int16_t c2) const { return child(child(e, c1), c2); }
    const Def_entry *child(const Def_entry *e, int16_t c1, int16_t c2, int16_t c3) const {
        return child(child(child(e, c1), c2), c3);
    }
};

inline int16_t rule_of(const Def_entry *e) { return e && e->rule ? e->rule->no : -1; }

// The matched text of an entry (empty for none), at most max characters.
inline std::string text(const Def_entry *e, size_t max = std::string::npos) {
    if (!e || !e->text || e->len <= 0) return std::string();
    size_t n = (size_t)e->len;
    return std::string(e->text, n < max ? n : max);
}

// The text without blanks, control characters and line-marker bytes.
inline std::string squeeze(const std::string &s) {
    std::string r;
    for (char c : s)
        if (!obj_is_sep_(c) && c != 127) r += c;
    return r;
}

// The text without leading blanks, control characters and marker bytes.
inline std::string ltrim(const std::string &s) {
    size_t b = 0;
    while (b < s.size() && (obj_is_sep_(s[b]) || s[b] == 127)) b++;
    return s.substr(b);
}

inline void replace_all(std::string *s, char from, char to) {
    for (char &c : *s)
        if (c == from) c = to;
}

// Newlines from position `from` on become blanks.
inline void blank_newlines(std::string *s, size_t from) {
    for (size_t i = from; i < s->size(); i++)
        if ((*s)[i] == '\n') (*s)[i] = ' ';
}

// With 15 or more characters, the newlines among the last 12 become blanks.
inline void blank_tail_newlines(std::string *s) {
    if (s->size() >= 15) blank_newlines(s, s->size() - 12);
}

inline std::string hex(uint32_t v) {
    static const char D[] = "0123456789abcdef";
    std::string r;
    do {
        r.insert(r.begin(), D[v & 15]);
        v >>= 4;
    } while (v);
    return r;
}

// Appends a text to a bounded work text; 0 when it did not fit (the text
// is then marked full and the driver reports the overflow).
inline int16_t put(Obj_text *t, const std::string &s) { return obj_text_cat_(t, s.data(), (uint32_t)s.size()); }

// The class table: 32-byte records holding NUL-terminated names.
// Returns 0 when the table cannot be read; *index is -1 when the name is
// not in it, and *count receives the number of classes.
int16_t class_lookup(Tab_hdl classes, const std::string &name, int32_t *index, int32_t *count);

}  // namespace p2
