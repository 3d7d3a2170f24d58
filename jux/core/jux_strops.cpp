// The generic operations on texts: references and options, comparison,
// length, copying out, clearing, setting, assigning, appending, inserting,
// compacting and exchanging; and two text helpers.
#include "jux_ops_internal.h"

#include <cstring>

namespace jux {

// The text of the object the selection arrived at (null when it has no
// storage).
static char *own_text(void *rec) { return string_text(rec); }

// The text of any object JuxGetPtr serves, through the nested call.
static bool text_of(Dat_hdl obj, const char **out, const Loc &l = Loc::current()) {
    void *p = nullptr;
    if (!ok(JuxGetPtr(obj, &p), l)) return false;
    *out = p ? static_cast<const char *>(p) : "";
    return true;
}

// A copy of the text of any object JuxGetPtr serves.  The bytes of a
// Memory need not hold a terminator: its copy ends at its capacity.
// *has (when given) tells whether there was a text at all (a null handle
// has none).
static bool copy_text(Dat_hdl obj, std::string *out, bool *has = nullptr, const Loc &l = Loc::current()) {
    void *p = nullptr;
    if (!ok(JuxGetPtr(obj, &p), l)) return false;
    if (has) *has = p != nullptr;
    const char *t = p ? static_cast<const char *>(p) : "";
    size_t n = 0;
    if (p && typeval_of(obj) == JUX_TV_MEMORY)
        n = strnlen(t, static_cast<Jux_Memory *>(dat__tmp(obj))->capacity);
    else
        n = std::strlen(t);
    out->assign(t, n);
    return true;
}

static bool grows(uint16_t tv) { return tv == JUX_TV_STR || tv == JUX_TV_TEXT; }

// Makes room for need characters in a destination of capacity maxsize: a
// Str or Text is resized, any other destination is refused with the
// report.  true when the text fits.
static bool room_for(Dat_hdl self, int64_t len, int64_t len_src, int64_t maxsize) {
    int64_t need = len + len_src;
    if (need <= maxsize) return true;
    if (grows(typeval_of(self))) {
        if (need > INT32_MAX) need = INT32_MAX;  // JuxSetSize refuses what no Memory holds
        JUX_TRY(JuxSetSize(self, (int32_t)need));
        return true;
    }
    report_too_long(self, len, &len_src, maxsize, nullptr);
    return false;
}

// Inserts text (already a copy of its own) at position p of the
// destination self, growing a Str or Text; the destination is unchanged
// on failure.
static int16_t insert_at(Dat_hdl self, uint32_t p, const std::string &text) {
    int32_t len = 0, maxsize = 0;
    JUX_TRY(JuxGetLen(self, &len));
    JUX_TRY(JuxGetSize(self, &maxsize));
    if (p > (uint32_t)len) {
        dbg__long("pos = ", (int32_t)p);
        dbg__long("len = ", len);
        JUX_FAIL("Sorry, the position 'pos' lies beyond the text");
    }
    if (!room_for(self, len, (int64_t)text.size(), maxsize)) return 0;
    const char *dst = nullptr;
    if (!text_of(self, &dst)) return 0;
    char *d = const_cast<char *>(dst);
    std::memmove(d + p + text.size(), d + p, (size_t)len - p + 1);
    std::memcpy(d + p, text.data(), text.size());
    return 1;
}

bool replace_str_storage(Jux_Str *s, uint32_t request, const std::function<void(char *, const Jux_Str *)> &fill) {
    JUX_NAMED("Str");
    void *bytes = nullptr;
    Dat_hdl mem = make(sizeof(Jux_Memory), [&](Dat_hdl d) { return _N_Memory(d, request, &bytes); });
    JUX_TRY(mem);
    int32_t size = 0;
    if (!ok(JuxGetSize(mem, &size))) {
        jux_free_f_(mem);
        return false;
    }
    fill(static_cast<char *>(bytes), s);
    Dat_hdl old = s->mem;
    s->mem = mem;
    s->text = static_cast<char *>(bytes);
    s->size = (uint32_t)size;
    if (old) JUX_TRY(jux_free_f_(old));
    return true;
}

}  // namespace jux

using namespace jux;

// -- ref and opt ----------------------------------------------------------

static int16_t get_ref(StrHead *s, uint32_t *out) {
    *out = s->ref;
    return 1;
}
static int16_t set_ref(StrHead *s, uint32_t v) {
    s->ref = v;
    return 1;
}
static int16_t get_opt(StrHead *s, uint32_t *out) {
    *out = s->opt;
    return 1;
}
static int16_t set_opt(StrHead *s, uint32_t v) {
    s->opt = v;
    return 1;
}

// -- reading ----------------------------------------------------------------

static int16_t equ_str(void *rec, const char *t, int16_t *f) {
    const char *mine = own_text(rec);
    *f = std::strcmp(mine ? mine : "", t ? t : "") == 0;
    return 1;
}

static int16_t equal(Dat_hdl self, Dat_hdl o, int16_t *f) {
    const char *mine = nullptr;
    if (!text_of(self, &mine)) return 0;
    // A null second object has no text: it equals nothing.
    std::string theirs;
    bool has = false;
    if (!copy_text(o, &theirs, &has)) return 0;
    *f = has && theirs == mine;
    return 1;
}

static int16_t get_len(void *rec, int32_t *out) {
    const char *t = own_text(rec);
    *out = t ? (int32_t)str__lenlong(t) : 0;
    return 1;
}

static int16_t get_str(void *rec, char *b) {
    if (!b) JUX_FAIL("no buffer given");
    const char *t = own_text(rec);
    std::strcpy(b, t ? t : "");
    return 1;
}

static int16_t get_str_obj(Dat_hdl self, Dat_hdl *o) {
    *o = self;
    return 1;
}

static int16_t clr(void *rec) {
    if (char *t = own_text(rec)) t[0] = 0;
    return 1;
}

// -- JuxSetStr ----------------------------------------------------------------

// Every body of JuxSetStr tells the handle it set (the string part the
// selection arrived at, which the report of a text too long names) and
// the capacity it had.
template <uint32_t N>
static int16_t set_fixed(FixedStr<N> *s, const char *text, uint32_t len, uint32_t *maxsize, Dat_hdl *set) {
    *set = self(s);
    uint32_t n = len < N ? len : N;
    std::memmove(s->text, text, n);
    s->text[n] = 0;
    *maxsize = N;
    return 1;
}

static int16_t set_str(Jux_Str *s, const char *text, uint32_t len, uint32_t *maxsize, Dat_hdl *set) {
    *set = self(s);
    if (len > s->size || !s->text) {
        if (!replace_str_storage(s, len,
                                 [&](char *nt, const Jux_Str *) { std::memcpy(nt, text, (size_t)len + 1); }))
            return 0;
    } else {
        std::memmove(s->text, text, (size_t)len + 1);
    }
    *maxsize = s->size;
    return 1;
}

static int16_t set_text(Jux_Text *t, const char *text, uint32_t len, uint32_t *maxsize, Dat_hdl *set) {
    Dat_hdl me = self(t);
    *set = me;
    // The Text takes the string class for len first; it keeps its old text
    // until the new part exists, so a failed resize loses nothing.
    if (len > INT32_MAX) len = INT32_MAX;
    JUX_TRY(JuxSetSize(me, (int32_t)len));
    Dat_hdl part = *part_slot(dat__tmp(me), JUX_TV_TEXT_STRSLOT);
    JUX_TRY(JuxSetStr(part, text));
    *maxsize = len;
    return 1;
}

// The common end of every body: a text longer than the string's capacity
// is reported (the string keeps what it holds).
static int16_t set_str_end(Dat_hdl, const char *text, uint32_t len, uint32_t *maxsize, Dat_hdl *set) {
    if (len <= *maxsize) return 1;
    report_too_long(*set, len, nullptr, *maxsize, text);
    return 0;
}

// -- assign, concat, insert, compact -------------------------------------------

static int16_t assign(Dat_hdl self, Dat_hdl s) {
    if (self == s) return 1;
    int32_t len = 0, maxsize = 0;
    JUX_TRY(JuxGetSize(s, &len));
    std::string text;  // a copy: the source may be the destination's part
    if (!copy_text(s, &text)) return 0;
    if (grows(typeval_of(self))) {
        JUX_TRY(JuxSetSize(self, len));
        maxsize = len;
    } else {
        JUX_TRY(JuxGetSize(self, &maxsize));
        if (maxsize < len) {
            report_too_long(self, len, nullptr, maxsize, nullptr);
            return 0;
        }
    }
    const char *dt = nullptr;
    if (!text_of(self, &dt)) return 0;
    size_t n = text.size() < (size_t)maxsize ? text.size() : (size_t)maxsize;
    char *d = const_cast<char *>(dt);
    std::memcpy(d, text.data(), n);
    d[n] = 0;
    return 1;
}

static int16_t concat(Dat_hdl self, Dat_hdl s) {
    // The source's length comes from JuxGetLen: a source of no string
    // class is refused by its class selection.
    int32_t len = 0, len_src = 0;
    JUX_TRY(JuxGetLen(self, &len));
    JUX_TRY(JuxGetLen(s, &len_src));
    std::string st;
    if (!copy_text(s, &st)) return 0;
    return insert_at(self, (uint32_t)len, st);
}

static int16_t ins_string(Dat_hdl self, int32_t pos, const char *t) {
    return insert_at(self, (uint16_t)pos, std::string(t ? t : ""));
}

static int16_t ins(Dat_hdl self, int32_t pos, Dat_hdl s) {
    std::string st;
    if (!copy_text(s, &st)) return 0;
    JUX_TRY(JuxInsString(self, pos, st.c_str()));
    return 1;
}

static int16_t compact(Dat_hdl self) {
    int32_t len = 0;
    JUX_TRY(JuxGetLen(self, &len));
    JUX_TRY(JuxSetSize(self, len + 1));
    return 1;
}

// -- exchange -------------------------------------------------------------------

// The string object the operations that serve Text and the strings work
// on: a Text itself, else the string object the selection arrives at.
static bool target_of(Dat_hdl obj, Dat_hdl *out) {
    *out = obj;
    if (typeval_of(obj) == JUX_TV_TEXT) return true;
    JUX_TRY(JuxGetStrObj(obj, out));
    return true;
}

// Whether obj can take a text of len characters: a Str or Text grows, a
// fixed string holds its capacity.  Reports a refusal.
static bool can_take(Dat_hdl obj, int32_t len) {
    Dat_hdl part = obj;
    if (!target_of(obj, &part)) return false;
    if (grows(typeval_of(part))) return true;
    int32_t cap = 0;
    JUX_TRY(JuxGetSize(part, &cap));
    if (len <= cap) return true;
    report_too_long(obj, len, nullptr, cap, nullptr);
    return false;
}

// Whether JuxAssign(dst, a source of capacity cap) goes through: a Str or
// Text takes the capacity, a fixed string must hold it.  No report.
static bool assign_fits(Dat_hdl dst, int32_t cap, bool *fits) {
    Dat_hdl part = dst;
    if (!target_of(dst, &part)) return false;
    int32_t own = 0;
    *fits = grows(typeval_of(part)) || (ok(JuxGetSize(part, &own)) && own >= cap);
    return true;
}

// The exchange runs through a temporary copy of the first text (a Str980,
// or a Str for 980 characters and more) and two assignments, so that a Str
// or Text ends with the capacity of what was assigned to it.  Where an
// assignment would be refused (a fixed string below the capacity it is
// given), the texts are swapped as such when each side holds the other's
// text; otherwise nothing changes.  Either way the two strings end
// exchanged or as they were.
static int16_t exchange(Dat_hdl, Dat_hdl a, Dat_hdl b) {
    // A null string, like a null handle anywhere, leaves everything alone.
    if (!a || !b) return 1;
    std::string sa, sb;
    if (!copy_text(a, &sa) || !copy_text(b, &sb)) return 0;
    Dat_hdl temp = sa.size() < 980 ? make_fixed_string(980, sa.c_str(), 0)
                                   : make(sizeof(Jux_Str), [&](Dat_hdl d) { return _N_Str(d, sa.c_str(), 0); });
    JUX_TRY(temp);
    int32_t cap_b = 0, cap_temp = 0;
    bool first_fits = false, second_fits = false;
    bool done = ok(JuxGetSize(b, &cap_b)) && ok(JuxGetSize(temp, &cap_temp)) &&
                assign_fits(a, cap_b, &first_fits) && assign_fits(b, cap_temp, &second_fits);
    if (done && first_fits && second_fits) {
        done = ok(JuxAssign(a, b));
        if (done && !ok(JuxAssign(b, temp))) {
            JuxSetStr(a, sa.c_str());
            done = false;
        }
    } else if (done) {
        done = can_take(a, (int32_t)sb.size()) && can_take(b, (int32_t)sa.size()) && ok(JuxSetStr(a, sb.c_str()));
        if (done && !ok(JuxSetStr(b, sa.c_str()))) {
            JuxSetStr(a, sa.c_str());
            done = false;
        }
    }
    JUX_TRY(jux_free_(temp));
    return done ? 1 : 0;
}

// -- the operations -----------------------------------------------------------------

static const std::initializer_list<Listed> kTextAndStrings = {JUX_TV_TEXT, JUX_STRING_CLASSES};

namespace jux::op {
Operation<uint32_t *> JuxGetRef{"JuxGetRef", {JUX_STRING_BODIES(get_ref)}};
Operation<uint32_t> JuxSetRef{"JuxSetRef", {JUX_STRING_BODIES(set_ref)}};
Operation<uint32_t *> JuxGetOpt{"JuxGetOpt", {JUX_STRING_BODIES(get_opt)}};
Operation<uint32_t> JuxSetOpt{"JuxSetOpt", {JUX_STRING_BODIES(set_opt)}};
SingleOperation<const char *, int16_t *> JuxEquStr{"JuxEquStr", {JUX_STRING_CLASSES}, common<equ_str>()};
SingleOperation<Dat_hdl, int16_t *> JuxEqual{"JuxEqual", {JUX_STRING_CLASSES}, common<equal>()};
SingleOperation<int32_t *> JuxGetLen{"JuxGetLen", {JUX_STRING_CLASSES}, common<get_len>()};
SingleOperation<char *> JuxGetStr{"JuxGetStr", {JUX_STRING_CLASSES}, common<get_str>()};
SingleOperation<Dat_hdl *> JuxGetStrObj{"JuxGetStrObj", {JUX_STRING_CLASSES}, common<get_str_obj>()};
SingleOperation<> JuxClr{"JuxClr", {JUX_STRING_CLASSES}, common<clr>()};
Operation<const char *, uint32_t, uint32_t *, Dat_hdl *> JuxSetStr{
    "JuxSetStr",
    {body<set_text>(), body<set_str>(), body<set_fixed<32>>(), body<set_fixed<64>>(), body<set_fixed<100>>(),
     body<set_fixed<128>>(), body<set_fixed<200>>(), body<set_fixed<256>>(), body<set_fixed<460>>(),
     body<set_fixed<980>>()},
    set_str_end};
SingleOperation<Dat_hdl> JuxAssign{"JuxAssign", kTextAndStrings, common<assign>()};
SingleOperation<Dat_hdl> JuxConcat{"JuxConcat", kTextAndStrings, common<concat>()};
SingleOperation<int32_t, const char *> JuxInsString{"JuxInsString", kTextAndStrings, common<ins_string>()};
SingleOperation<int32_t, Dat_hdl> JuxIns{"JuxIns", kTextAndStrings, common<ins>()};
SingleOperation<> JuxCompact{"JuxCompact", {JUX_TV_STR, JUX_TV_TEXT}, common<compact>()};
SingleOperation<Dat_hdl, Dat_hdl> JuxExchange{"JuxExchange", {JUX_TV_NULL}, common<exchange>()};
}  // namespace jux::op

extern "C" int16_t JuxGetRef(Dat_hdl obj, uint32_t *out) { return op::JuxGetRef(obj, out); }
extern "C" int16_t JuxSetRef(Dat_hdl obj, uint32_t value) { return op::JuxSetRef(obj, value); }
extern "C" int16_t JuxGetOpt(Dat_hdl obj, uint32_t *out) { return op::JuxGetOpt(obj, out); }
extern "C" int16_t JuxSetOpt(Dat_hdl obj, uint32_t value) { return op::JuxSetOpt(obj, value); }
extern "C" int16_t JuxEquStr(Dat_hdl obj, const char *text, int16_t *flag) {
    return op::JuxEquStr(obj, text, flag);
}
extern "C" int16_t JuxEqual(Dat_hdl obj, Dat_hdl other, int16_t *flag) { return op::JuxEqual(obj, other, flag); }
extern "C" int16_t JuxGetLen(Dat_hdl obj, int32_t *len) { return op::JuxGetLen(obj, len); }
extern "C" int16_t JuxGetStr(Dat_hdl obj, char *buffer) { return op::JuxGetStr(obj, buffer); }
extern "C" int16_t JuxGetStrObj(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetStrObj(obj, out); }
extern "C" int16_t JuxClr(Dat_hdl obj) { return op::JuxClr(obj); }

extern "C" int16_t JuxSetStr(Dat_hdl obj, const char *text) {
    if (!text) text = "";
    uint32_t len = str__lenlong(text);
    uint32_t maxsize = UINT32_MAX;
    Dat_hdl set = obj;
    // A text inside the object's own storage may move: the body gets a copy.
    std::string copy(text, len);
    return op::JuxSetStr(obj, copy.c_str(), len, &maxsize, &set);
}

extern "C" int16_t JuxAssign(Dat_hdl dst, Dat_hdl src) { return op::JuxAssign(dst, src); }
extern "C" int16_t JuxConcat(Dat_hdl dst, Dat_hdl src) { return op::JuxConcat(dst, src); }
extern "C" int16_t JuxInsString(Dat_hdl dst, int32_t position, const char *text) {
    return op::JuxInsString(dst, position, text);
}
extern "C" int16_t JuxIns(Dat_hdl dst, int32_t position, Dat_hdl src) { return op::JuxIns(dst, position, src); }
extern "C" int16_t JuxCompact(Dat_hdl obj) { return op::JuxCompact(obj); }
extern "C" int16_t JuxExchange(Dat_hdl null_obj, Dat_hdl first, Dat_hdl second) {
    return op::JuxExchange(null_obj, first, second);
}

// -- text helpers -------------------------------------------------------------------

extern "C" int16_t jux_str_count_char_(const char *text, char c) {
    int16_t n = 0;
    if (!text) return 0;
    for (; *text; ++text)
        if (*text == c) ++n;
    return n;
}

extern "C" char *jux_str_delch_long_(char *position, int32_t count) {
    if (!position) return position;
    while (count > 0) {
        int32_t step = count < 32000 ? count : 32000;
        if (!*position) break;  // nothing left to remove
        str__delch(position, step);
        count -= step;
    }
    return position;
}
