// The string classes: eight of fixed capacity (Str32 .. Str980), whose text
// lives in the object with a guard word behind it, and the unbounded Str,
// whose text lives in a Memory part.  Also the two generic operations the
// core's own classes need of them: JuxGetPtr and JuxGetSize.
#include "jux_ops_internal.h"

#include <cstring>
#include <string>

namespace jux {

// Only the specializations made by the macro below have a definition, so another capacity compiles
// but does not link.
template <uint32_t N>
const ClassDef &fixed_def();

// A macro is needed because the function names, such as _F_Str32, are pasted together from the
// number, which a template cannot do. The static definition is built once, on first use.
#define JUX_FIXED_DEF(N)                                                          \
    template <>                                                                   \
    const ClassDef &fixed_def<N>() {                                              \
        static const ClassDef def = class_def<FixedStr<N>>(_F_Str##N, _C_Str##N); \
        return def;                                                               \
    }
JUX_FIXED_DEF(32)
JUX_FIXED_DEF(64)
JUX_FIXED_DEF(100)
JUX_FIXED_DEF(128)
JUX_FIXED_DEF(200)
JUX_FIXED_DEF(256)
JUX_FIXED_DEF(460)
JUX_FIXED_DEF(980)
#undef JUX_FIXED_DEF

static const unsigned char kGuard[4] = {0xFF, 0xFF, 0xFF, 0xFF};

template <uint32_t N>
static Dat_hdl fixed_new(Dat_hdl hdl, const char *text, uint32_t ref) {
    JUX_NAMED(Class<FixedStr<N>>::new_name);
    auto *s = construct<FixedStr<N>>(fixed_def<N>(), hdl);
    if (!s) return 0;
    // At most N bytes are looked at, so a longer text is cut without an error and a null text
    // gives an empty string.
    size_t n = text ? strnlen(text, N) : 0;
    if (n) std::memcpy(s->text, text, n);
    // For a Str32 and a text of 40 characters n is 32 and the terminator goes to text[32], so the
    // array must be larger than the capacity.
    s->text[n] = 0;
    s->opt = 0;
    // The pattern is written behind the text here and compared in fixed_free, so a write past the
    // text shows up when the string is freed.
    std::memcpy(s->guard, kGuard, sizeof kGuard);
    s->ref = ref;
    return hdl;
}

template <uint32_t N>
static int16_t fixed_free(void *data) {
    // A second call on the same record returns 1 at once, so an overrun is reported only once.
    if (!free_once(data)) return 1;
    auto *s = static_cast<FixedStr<N> *>(data);
    if (std::memcmp(s->guard, kGuard, sizeof kGuard) == 0) return 1;
    std::string msg = "The Str" + std::to_string(N) + "-object with handle '" + dec((int32_t)s->hdr.own) +
                      "' has exeeded its limits.";
    // The report carries the name of the C function for this capacity, for example _F_Str32, since
    // this one body serves all of them.
    std::string fn = std::string("_F_") + Class<FixedStr<N>>::name;
    DBG_SETERR(fn.c_str(), msg.c_str());
    return 0;
}

const ClassDef &str_def() {
    static const ClassDef def = class_def<Jux_Str>(_F_Str, _C_Str);
    return def;
}

// The fixed string classes by capacity: typeval, constructor and record
// size from the class traits.
struct FixedClass {
    uint32_t capacity;
    uint16_t typeval;
    Dat_hdl (*ctor)(Dat_hdl, const char *, uint32_t);
    uint16_t size;
};
// The constructor is passed in because its name cannot be derived from N; the other columns come
// from the traits.
template <uint32_t N>
constexpr FixedClass fixed_class(Dat_hdl (*ctor)(Dat_hdl, const char *, uint32_t)) {
    return {N, Class<FixedStr<N>>::typeval, ctor, Class<FixedStr<N>>::size};
}
static constexpr FixedClass kFixed[] = {
    fixed_class<32>(_N_Str32),   fixed_class<64>(_N_Str64),   fixed_class<100>(_N_Str100),
    fixed_class<128>(_N_Str128), fixed_class<200>(_N_Str200), fixed_class<256>(_N_Str256),
    fixed_class<460>(_N_Str460), fixed_class<980>(_N_Str980),
};

// No fixed class has the capacity 0, so 0 can stand for "not a fixed string".
bool is_fixed_string(uint16_t tv) { return fixed_string_capacity(tv) != 0; }

uint32_t fixed_string_capacity(uint16_t tv) {
    for (const FixedClass &f : kFixed)
        if (f.typeval == tv) return f.capacity;
    return 0;
}

Dat_hdl make_fixed_string(uint32_t cap, const char *text, uint32_t ref, const Loc &l) {
    for (const FixedClass &f : kFixed) {
        // The capacity must match exactly: 64 finds Str64, while 33 falls through to the failure
        // below. Rounding a length up to a class is the business of make_string's caller path
        // through fixed_capacity_for.
        if (f.capacity != cap) continue;
        Dat_hdl h = make(
            f.size, [&](Dat_hdl d) { return f.ctor(d, text, ref); }, l);
        if (!h) callerr(l);
        return h;
    }
    dbg__long("capacity", (int32_t)cap);
    seterr("no string class of this capacity", l);
    return 0;
}

// n only chooses the class. A fixed string cuts the text at its own capacity, while a Str measures
// the text itself; a capacity of 0 from the lookup means that n needs a Str.
Dat_hdl make_string(uint32_t n, const char *text, uint32_t ref, const Loc &l) {
    uint32_t cap = fixed_capacity_for(n);
    if (cap) return make_fixed_string(cap, text, ref, l);
    Dat_hdl h = make(
        sizeof(Jux_Str), [&](Dat_hdl d) { return _N_Str(d, text, ref); }, l);
    if (!h) callerr(l);
    return h;
}

char *string_text(void *data) {
    uint16_t tv = head(data)->typeval;
    if (tv == JUX_TV_STR) return static_cast<Jux_Str *>(data)->text;
    // One offset serves all capacities, because the text starts at the same place in each fixed
    // record.
    if (is_fixed_string(tv)) return static_cast<char *>(data) + kFixedTextOffset;
    if (tv == JUX_TV_MEMORY) return static_cast<char *>(static_cast<Jux_Memory *>(data)->data);
    // Any other class gives null, so a caller that has not checked the class must test the result.
    return nullptr;
}

}  // namespace jux

using namespace jux;

// The clone function only runs the prologue: text, reference and guard lie inside the record and
// have come over with its copy.
#define JUX_FIXED_FUNCS(N)                                                      \
    extern "C" Dat_hdl _N_Str##N(Dat_hdl hdl, const char *text, uint32_t ref) { \
        return fixed_new<N>(hdl, text, ref);                                    \
    }                                                                           \
    extern "C" int16_t _F_Str##N(void *data) { return fixed_free<N>(data); }    \
    extern "C" int16_t _C_Str##N(Dat_hdl newhdl, Dat_hdl, void *data) {         \
        clone_prologue(newhdl, data);                                           \
        return 1;                                                               \
    }
JUX_FIXED_FUNCS(32)
JUX_FIXED_FUNCS(64)
JUX_FIXED_FUNCS(100)
JUX_FIXED_FUNCS(128)
JUX_FIXED_FUNCS(200)
JUX_FIXED_FUNCS(256)
JUX_FIXED_FUNCS(460)
JUX_FIXED_FUNCS(980)
#undef JUX_FIXED_FUNCS

extern "C" Dat_hdl _N_Str(Dat_hdl hdl, const char *text, uint32_t ref) {
    JUX_NAMED("_N_Str");
    auto *s = construct<Jux_Str>(str_def(), hdl);
    if (!s) return 0;
    s->opt = 0;
    s->ref = ref;
    if (!text) text = "";
    uint32_t len = str__lenlong(text);
    void *bytes = nullptr;
    // A text beyond the largest Memory: the Str keeps no storage and the
    // construction fails.
    Dat_hdl mem = make(sizeof(Jux_Memory), [&](Dat_hdl d) { return _N_Memory(d, len, &bytes); });
    JUX_TRY(mem);
    // The handle is stored before the next step that can fail, so that _F_Str finds the Memory and
    // can release it.
    s->mem = mem;
    s->text = static_cast<char *>(bytes);
    int32_t size = 0;
    JUX_TRY(JuxGetSize(mem, &size));
    // This is the capacity of the Memory and not the text length: 33 characters give 64.
    s->size = (uint32_t)size;
    // The terminator is copied too. For 32 characters the capacity is 32 and 33 bytes are written,
    // so this relies on a Memory having room for one byte behind its capacity.
    std::memcpy(s->text, text, (size_t)len + 1);
    return hdl;
}

extern "C" int16_t _F_Str(void *data) {
    JUX_NAMED("_F_Str");
    if (!free_once(data)) return 1;
    auto *s = static_cast<Jux_Str *>(data);
    Dat_hdl mem = s->mem;
    // The record lets go of its Memory before the freeing starts, so it never names a part that is
    // already gone.
    s->mem = 0;
    s->text = nullptr;
    JUX_TRY(jux_free_f_(mem));
    return 1;
}

extern "C" int16_t _C_Str(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_Str");
    clone_prologue(newhdl, data);
    auto *s = static_cast<Jux_Str *>(data);
    // Until its own Memory exists the copy names none, so that freeing a
    // copy whose clone failed leaves the original's text alone.
    Dat_hdl src = s->mem;
    s->mem = 0;
    s->text = nullptr;
    // A Str whose construction failed has no Memory, and a clone of it fails here.
    if (!src) JUX_FAIL("bad handle");
    Dat_hdl mem = obj__clone(src);
    JUX_TRY(mem);
    s->mem = mem;
    void *bytes = nullptr;
    // The copied pointer led into the original's Memory, so it has to be fetched anew; the copied
    // size stays as it is.
    JUX_TRY(JuxGetPtr(mem, &bytes));
    s->text = static_cast<char *>(bytes);
    return 1;
}

// ---------------------------------------------------------------------
// JuxGetPtr: one body for the string classes and Memory.
static int16_t get_ptr(void *rec, void **out) {
    *out = string_text(rec);
    return 1;
}

// JuxGetSize: a class switch over the string classes and Memory.
template <uint32_t N>
static int16_t size_fixed(FixedStr<N> *, int32_t *out) {
    *out = (int32_t)N;
    return 1;
}
static int16_t size_str(Jux_Str *s, int32_t *out) {
    *out = (int32_t)s->size;
    // The answer is the room for text, not the length in use; the fixed classes likewise answer
    // with N whatever they hold.
    return 1;
}
static int16_t size_memory(Jux_Memory *m, int32_t *out) {
    *out = (int32_t)m->capacity;
    return 1;
}

namespace jux::op {
// The class list keeps other classes away from get_ptr, which would hand out the null of
// string_text as a success.
SingleOperation<void **> JuxGetPtr{"JuxGetPtr", {JUX_STRING_CLASSES, JUX_TV_MEMORY}, common<get_ptr>()};
// Each class needs its own body because the size comes from a different place: the template
// argument, the size field of a Str or the capacity of a Memory.
Operation<int32_t *> JuxGetSize{"JuxGetSize",
                                {body<size_str>(), body<size_fixed<32>>(), body<size_fixed<64>>(),
                                 body<size_fixed<100>>(), body<size_fixed<128>>(), body<size_fixed<200>>(),
                                 body<size_fixed<256>>(), body<size_fixed<460>>(), body<size_fixed<980>>(),
                                 body<size_memory>()}};
}  // namespace jux::op

// A null handle returns 1 without writing the result, so callers should set it beforehand.
extern "C" int16_t JuxGetPtr(Dat_hdl obj, void **out) { return jux::op::JuxGetPtr(obj, out); }
extern "C" int16_t JuxGetSize(Dat_hdl obj, int32_t *out) { return jux::op::JuxGetSize(obj, out); }
