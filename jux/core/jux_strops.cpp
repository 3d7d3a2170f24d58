// The generic operations on texts: references and options, comparison,
// length, copying out, clearing, setting, assigning, appending, inserting,
// compacting and exchanging; and two text helpers.
#include "jux_ops_internal.h"

#include <cstring>

namespace jux {

// Every string class starts with ref and opt behind the header.
struct StrHead {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t ref;
    uint32_t opt;
};
static_assert(offsetof(Jux_Str, ref) == offsetof(StrHead, ref) && offsetof(Jux_Str, opt) == offsetof(StrHead, opt));
static_assert(offsetof(FixedStr<32>, ref) == offsetof(StrHead, ref) && offsetof(FixedStr<32>, opt) == offsetof(StrHead, opt));

// The text of the object the selection arrived at (null when the object
// is gone or has no storage).
static char *own_text(Dat_hdl self) {
    void *data = dat__tmp(self);
    return data ? string_text(data) : nullptr;
}

// The text of any object JuxGetPtr serves, through the nested call.
static bool text_of(Dat_hdl obj, const char *caller, const char **out) {
    void *p = nullptr;
    if (!call(caller, [&] { return JuxGetPtr(obj, &p); })) return false;
    *out = p ? static_cast<const char *>(p) : "";
    return true;
}

// A copy of the text of any object JuxGetPtr serves.  The bytes of a
// Memory need not hold a terminator: its copy ends at its capacity.
// *has (when given) tells whether there was a text at all (a null handle
// has none).
static bool copy_text(Dat_hdl obj, const char *caller, std::string *out, bool *has = nullptr) {
    void *p = nullptr;
    if (!call(caller, [&] { return JuxGetPtr(obj, &p); })) return false;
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
static bool room_for(const char *fname, Dat_hdl self, int64_t len, int64_t len_src, int64_t maxsize) {
    int64_t need = len + len_src;
    if (need <= maxsize) return true;
    if (grows(typeval_of(self))) {
        if (need > INT32_MAX) need = INT32_MAX;  // JuxSetSize refuses what no Memory holds
        return call(fname, [&] { return JuxSetSize(self, (int32_t)need); });
    }
    report_too_long(fname, self, len, &len_src, maxsize, nullptr);
    return false;
}

static bool get_len(Dat_hdl obj, const char *caller, int32_t *len) {
    return call(caller, [&] { return JuxGetLen(obj, len); });
}
static bool get_size(Dat_hdl obj, const char *caller, int32_t *size) {
    return call(caller, [&] { return JuxGetSize(obj, size); });
}

// Inserts text (already a copy of its own) at position p of the
// destination self, growing a Str or Text; the destination is unchanged
// on failure.
static int16_t insert_at(const char *fname, Dat_hdl self, uint32_t p, const std::string &text) {
    int32_t len = 0, maxsize = 0;
    if (!get_len(self, fname, &len) || !get_size(self, fname, &maxsize)) return 0;
    if (p > (uint32_t)len) {
        dbg__long("pos = ", (int32_t)p);
        dbg__long("len = ", len);
        DBG_SETERR(fname, "Sorry, the position 'pos' lies beyond the text");
        return 0;
    }
    if (!room_for(fname, self, len, (int64_t)text.size(), maxsize)) return 0;
    const char *dst = nullptr;
    if (!text_of(self, fname, &dst)) return 0;
    char *d = const_cast<char *>(dst);
    std::memmove(d + p + text.size(), d + p, (size_t)len - p + 1);
    std::memcpy(d + p, text.data(), text.size());
    return 1;
}

bool replace_str_storage(Dat_hdl self, uint32_t request, const std::function<void(char *, const Jux_Str *)> &fill) {
    void *bytes = nullptr;
    Dat_hdl mem = make(sizeof(Jux_Memory), "Str", [&](Dat_hdl d) { return _N_Memory(d, request, &bytes); });
    if (!mem) {
        DBG_CALLERR("Str");
        return false;
    }
    int32_t size = 0;
    if (!get_size(mem, "Str", &size)) {
        jux_free_f_(mem);
        return false;
    }
    auto *s = static_cast<Jux_Str *>(dat__tmp(self));
    fill(static_cast<char *>(bytes), s);
    Dat_hdl old = s->mem;
    s->mem = mem;
    s->text = static_cast<char *>(bytes);
    s->size = (uint32_t)size;
    if (old && !jux_free_f_(old)) {
        DBG_CALLERR("Str");
        return false;
    }
    return true;
}

}  // namespace jux

using namespace jux;

// -- ref and opt ----------------------------------------------------------

static int16_t get_ref(Dat_hdl, void *data, uint32_t *out) {
    *out = static_cast<StrHead *>(data)->ref;
    return 1;
}
static int16_t set_ref(Dat_hdl, void *data, uint32_t v) {
    static_cast<StrHead *>(data)->ref = v;
    return 1;
}
static int16_t get_opt(Dat_hdl, void *data, uint32_t *out) {
    *out = static_cast<StrHead *>(data)->opt;
    return 1;
}
static int16_t set_opt(Dat_hdl, void *data, uint32_t v) {
    static_cast<StrHead *>(data)->opt = v;
    return 1;
}

extern "C" int16_t JuxGetRef(Dat_hdl obj, uint32_t *out) {
    static const Operation<uint32_t *> op("JuxGetRef", {JUX_STRING_BODIES(get_ref)});
    return op(obj, out);
}
extern "C" int16_t JuxSetRef(Dat_hdl obj, uint32_t value) {
    static const Operation<uint32_t> op("JuxSetRef", {JUX_STRING_BODIES(set_ref)});
    return op(obj, value);
}
extern "C" int16_t JuxGetOpt(Dat_hdl obj, uint32_t *out) {
    static const Operation<uint32_t *> op("JuxGetOpt", {JUX_STRING_BODIES(get_opt)});
    return op(obj, out);
}
extern "C" int16_t JuxSetOpt(Dat_hdl obj, uint32_t value) {
    static const Operation<uint32_t> op("JuxSetOpt", {JUX_STRING_BODIES(set_opt)});
    return op(obj, value);
}

// -- reading ----------------------------------------------------------------

extern "C" int16_t JuxEquStr(Dat_hdl obj, const char *text, int16_t *flag) {
    static const SingleOperation<const char *, int16_t *> op(
        "JuxEquStr", {JUX_STRING_CLASSES}, [](Dat_hdl self, const char *t, int16_t *f) -> int16_t {
            const char *mine = own_text(self);
            *f = std::strcmp(mine ? mine : "", t ? t : "") == 0;
            return 1;
        });
    return op(obj, text, flag);
}

extern "C" int16_t JuxEqual(Dat_hdl obj, Dat_hdl other, int16_t *flag) {
    static const SingleOperation<Dat_hdl, int16_t *> op(
        "JuxEqual", {JUX_STRING_CLASSES}, [](Dat_hdl self, Dat_hdl o, int16_t *f) -> int16_t {
            const char *mine = nullptr;
            if (!text_of(self, "JuxEqual", &mine)) return 0;
            // A null second object has no text: it equals nothing.
            std::string theirs;
            bool has = false;
            if (!copy_text(o, "JuxEqual", &theirs, &has)) return 0;
            *f = has && theirs == mine;
            return 1;
        });
    return op(obj, other, flag);
}

extern "C" int16_t JuxGetLen(Dat_hdl obj, int32_t *len) {
    static const SingleOperation<int32_t *> op("JuxGetLen", {JUX_STRING_CLASSES},
                                               [](Dat_hdl self, int32_t *out) -> int16_t {
                                                   const char *t = own_text(self);
                                                   *out = t ? (int32_t)str__lenlong(t) : 0;
                                                   return 1;
                                               });
    return op(obj, len);
}

extern "C" int16_t JuxGetStr(Dat_hdl obj, char *buffer) {
    static const SingleOperation<char *> op("JuxGetStr", {JUX_STRING_CLASSES}, [](Dat_hdl self, char *b) -> int16_t {
        if (!b) {
            DBG_SETERR("JuxGetStr", "no buffer given");
            return 0;
        }
        const char *t = own_text(self);
        std::strcpy(b, t ? t : "");
        return 1;
    });
    return op(obj, buffer);
}

extern "C" int16_t JuxGetStrObj(Dat_hdl obj, Dat_hdl *out) {
    static const SingleOperation<Dat_hdl *> op("JuxGetStrObj", {JUX_STRING_CLASSES},
                                               [](Dat_hdl self, Dat_hdl *o) -> int16_t {
                                                   *o = self;
                                                   return 1;
                                               });
    return op(obj, out);
}

extern "C" int16_t JuxClr(Dat_hdl obj) {
    static const SingleOperation<> op("JuxClr", {JUX_STRING_CLASSES}, [](Dat_hdl self) -> int16_t {
        if (char *t = own_text(self)) t[0] = 0;
        return 1;
    });
    return op(obj);
}

// -- JuxSetStr ----------------------------------------------------------------

// Every body of JuxSetStr tells the handle it set (the string part the
// selection arrived at, which the report of a text too long names) and
// the capacity it had.
template <uint32_t N>
static int16_t set_fixed(Dat_hdl self, void *data, const char *text, uint32_t len, uint32_t *maxsize, Dat_hdl *set) {
    *set = self;
    auto *s = static_cast<FixedStr<N> *>(data);
    uint32_t n = len < N ? len : N;
    std::memmove(s->text, text, n);
    s->text[n] = 0;
    *maxsize = N;
    return 1;
}

static int16_t set_str(Dat_hdl self, void *data, const char *text, uint32_t len, uint32_t *maxsize, Dat_hdl *set) {
    *set = self;
    auto *s = static_cast<Jux_Str *>(data);
    if (len > s->size || !s->text) {
        if (!replace_str_storage(self, len, [&](char *nt, const Jux_Str *) { std::memcpy(nt, text, (size_t)len + 1); }))
            return 0;
        s = static_cast<Jux_Str *>(dat__tmp(self));
    } else {
        std::memmove(s->text, text, (size_t)len + 1);
    }
    *maxsize = s->size;
    return 1;
}

static int16_t set_text(Dat_hdl self, void *, const char *text, uint32_t len, uint32_t *maxsize, Dat_hdl *set) {
    *set = self;
    // The Text takes the string class for len first; it keeps its old text
    // until the new part exists, so a failed resize loses nothing.
    if (len > INT32_MAX) len = INT32_MAX;
    if (!call("Text", [&] { return JuxSetSize(self, (int32_t)len); })) return 0;
    Dat_hdl part = *part_slot(dat__tmp(self), JUX_TV_TEXT_STRSLOT);
    if (!call("Text", [&] { return JuxSetStr(part, text); })) return 0;
    *maxsize = len;
    return 1;
}

extern "C" int16_t JuxSetStr(Dat_hdl obj, const char *text) {
    static const Operation<const char *, uint32_t, uint32_t *, Dat_hdl *> op(
        "JuxSetStr", {
                         JUX_BODY(JUX_TV_TEXT, "Text", set_text),
                         JUX_BODY(JUX_TV_STR, "Str", set_str),
                         JUX_BODY(JUX_TV_STR32, "Str32", set_fixed<32>),
                         JUX_BODY(JUX_TV_STR64, "Str64", set_fixed<64>),
                         JUX_BODY(JUX_TV_STR100, "Str100", set_fixed<100>),
                         JUX_BODY(JUX_TV_STR128, "Str128", set_fixed<128>),
                         JUX_BODY(JUX_TV_STR200, "Str200", set_fixed<200>),
                         JUX_BODY(JUX_TV_STR256, "Str256", set_fixed<256>),
                         JUX_BODY(JUX_TV_STR460, "Str460", set_fixed<460>),
                         JUX_BODY(JUX_TV_STR980, "Str980", set_fixed<980>),
                     });
    if (!text) text = "";
    uint32_t len = str__lenlong(text);
    uint32_t maxsize = UINT32_MAX;
    Dat_hdl set = obj;
    // A text inside the object's own storage may move: the body gets a copy.
    std::string copy(text, len);
    if (!op(obj, copy.c_str(), len, &maxsize, &set)) return 0;
    if (len > maxsize) {
        report_too_long("JuxSetStr", set, len, nullptr, maxsize, copy.c_str());
        return 0;
    }
    return 1;
}

// -- assign, concat, insert, compact -------------------------------------------

static const std::initializer_list<uint16_t> kTextAndStrings = {JUX_TV_TEXT, JUX_STRING_CLASSES};

extern "C" int16_t JuxAssign(Dat_hdl dst, Dat_hdl src) {
    static const SingleOperation<Dat_hdl> op("JuxAssign", kTextAndStrings, [](Dat_hdl self, Dat_hdl s) -> int16_t {
        const char *fn = "JuxAssign";
        if (self == s) return 1;
        int32_t len = 0, maxsize = 0;
        if (!get_size(s, fn, &len)) return 0;
        std::string text;  // a copy: the source may be the destination's part
        if (!copy_text(s, fn, &text)) return 0;
        if (grows(typeval_of(self))) {
            if (!call(fn, [&] { return JuxSetSize(self, len); })) return 0;
            maxsize = len;
        } else {
            if (!get_size(self, fn, &maxsize)) return 0;
            if (maxsize < len) {
                report_too_long(fn, self, len, nullptr, maxsize, nullptr);
                return 0;
            }
        }
        const char *dt = nullptr;
        if (!text_of(self, fn, &dt)) return 0;
        size_t n = text.size() < (size_t)maxsize ? text.size() : (size_t)maxsize;
        char *d = const_cast<char *>(dt);
        std::memcpy(d, text.data(), n);
        d[n] = 0;
        return 1;
    });
    return op(dst, src);
}

extern "C" int16_t JuxConcat(Dat_hdl dst, Dat_hdl src) {
    static const SingleOperation<Dat_hdl> op("JuxConcat", kTextAndStrings, [](Dat_hdl self, Dat_hdl s) -> int16_t {
        // The source's length comes from JuxGetLen: a source of no string
        // class is refused by its class selection.
        int32_t len = 0, len_src = 0;
        if (!get_len(self, "JuxConcat", &len) || !get_len(s, "JuxConcat", &len_src)) return 0;
        std::string st;
        if (!copy_text(s, "JuxConcat", &st)) return 0;
        return insert_at("JuxConcat", self, (uint32_t)len, st);
    });
    return op(dst, src);
}

extern "C" int16_t JuxInsString(Dat_hdl dst, int32_t position, const char *text) {
    static const SingleOperation<int32_t, const char *> op(
        "JuxInsString", kTextAndStrings, [](Dat_hdl self, int32_t pos, const char *t) -> int16_t {
            return insert_at("JuxInsString", self, (uint16_t)pos, std::string(t ? t : ""));
        });
    return op(dst, position, text);
}

extern "C" int16_t JuxIns(Dat_hdl dst, int32_t position, Dat_hdl src) {
    static const SingleOperation<int32_t, Dat_hdl> op("JuxIns", kTextAndStrings,
                                                      [](Dat_hdl self, int32_t pos, Dat_hdl s) -> int16_t {
                                                          std::string st;
                                                          if (!copy_text(s, "JuxIns", &st)) return 0;
                                                          return call("JuxIns", [&] {
                                                              return JuxInsString(self, pos, st.c_str());
                                                          });
                                                      });
    return op(dst, position, src);
}

extern "C" int16_t JuxCompact(Dat_hdl obj) {
    static const SingleOperation<> op("JuxCompact", {JUX_TV_STR, JUX_TV_TEXT}, [](Dat_hdl self) -> int16_t {
        int32_t len = 0;
        if (!get_len(self, "JuxCompact", &len)) return 0;
        return call("JuxCompact", [&] { return JuxSetSize(self, len + 1); }) ? 1 : 0;
    });
    return op(obj);
}

// -- exchange -------------------------------------------------------------------

// The string object the operations that serve Text and the strings work
// on: a Text itself, else the string object the selection arrives at.
static bool target_of(Dat_hdl obj, const char *fn, Dat_hdl *out) {
    *out = obj;
    if (typeval_of(obj) == JUX_TV_TEXT) return true;
    return call(fn, [&] { return JuxGetStrObj(obj, out); });
}

// Whether obj can take a text of len characters: a Str or Text grows, a
// fixed string holds its capacity.  Reports a refusal.
static bool can_take(Dat_hdl obj, int32_t len, const char *fn) {
    Dat_hdl part = obj;
    if (!target_of(obj, fn, &part)) return false;
    if (grows(typeval_of(part))) return true;
    int32_t cap = 0;
    if (!get_size(part, fn, &cap)) return false;
    if (len <= cap) return true;
    report_too_long(fn, obj, len, nullptr, cap, nullptr);
    return false;
}

// Whether JuxAssign(dst, a source of capacity cap) goes through: a Str or
// Text takes the capacity, a fixed string must hold it.  No report.
static bool assign_fits(Dat_hdl dst, int32_t cap, const char *fn, bool *fits) {
    Dat_hdl part = dst;
    if (!target_of(dst, fn, &part)) return false;
    int32_t own = 0;
    *fits = grows(typeval_of(part)) || (get_size(part, fn, &own) && own >= cap);
    return true;
}

// The exchange runs through a temporary copy of the first text (a Str980,
// or a Str for 980 characters and more) and two assignments, so that a Str
// or Text ends with the capacity of what was assigned to it.  Where an
// assignment would be refused (a fixed string below the capacity it is
// given), the texts are swapped as such when each side holds the other's
// text; otherwise nothing changes.  Either way the two strings end
// exchanged or as they were.
static int16_t exchange(Dat_hdl a, Dat_hdl b) {
    const char *fn = "JuxExchange";
    // A null string, like a null handle anywhere, leaves everything alone.
    if (!a || !b) return 1;
    std::string sa, sb;
    if (!copy_text(a, fn, &sa) || !copy_text(b, fn, &sb)) return 0;
    Dat_hdl temp = sa.size() < 980 ? make_fixed_string(980, sa.c_str(), 0, fn)
                                   : make(sizeof(Jux_Str), fn, [&](Dat_hdl d) { return _N_Str(d, sa.c_str(), 0); });
    if (!temp) {
        DBG_CALLERR(fn);
        return 0;
    }
    int32_t cap_b = 0, cap_temp = 0;
    bool first_fits = false, second_fits = false;
    bool ok = get_size(b, fn, &cap_b) && get_size(temp, fn, &cap_temp) && assign_fits(a, cap_b, fn, &first_fits) &&
              assign_fits(b, cap_temp, fn, &second_fits);
    if (ok && first_fits && second_fits) {
        ok = call(fn, [&] { return JuxAssign(a, b); });
        if (ok && !call(fn, [&] { return JuxAssign(b, temp); })) {
            nested([&] { return JuxSetStr(a, sa.c_str()); });
            ok = false;
        }
    } else if (ok) {
        ok = can_take(a, (int32_t)sb.size(), fn) && can_take(b, (int32_t)sa.size(), fn) &&
             call(fn, [&] { return JuxSetStr(a, sb.c_str()); });
        if (ok && !call(fn, [&] { return JuxSetStr(b, sa.c_str()); })) {
            nested([&] { return JuxSetStr(a, sa.c_str()); });
            ok = false;
        }
    }
    if (!jux_free_(temp)) {
        DBG_CALLERR(fn);
        return 0;
    }
    return ok ? 1 : 0;
}

extern "C" int16_t JuxExchange(Dat_hdl null_obj, Dat_hdl first, Dat_hdl second) {
    static const SingleOperation<Dat_hdl, Dat_hdl> op("JuxExchange", {JUX_TV_NULL},
                                                      [](Dat_hdl, Dat_hdl a, Dat_hdl b) { return exchange(a, b); });
    return op(null_obj, first, second);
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
