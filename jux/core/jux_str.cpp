// The string classes: eight of fixed capacity (Str32 .. Str980), whose text
// lives in the object with a guard word behind it, and the unbounded Str,
// whose text lives in a Memory part.  Also the two generic operations the
// core's own classes need of them: JuxGetPtr and JuxGetSize.
#include "jux_frame.h"
#include "jux_internal.h"

#include <cstring>
#include <string>

namespace jux {

template <uint32_t N>
const ClassDef &fixed_def();

#define JUX_FIXED_DEF(N, TV)                                                                       \
    template <>                                                                                    \
    const ClassDef &fixed_def<N>() {                                                               \
        static const ClassDef def = {TV, "_N_Str" #N, _F_Str##N, _C_Str##N, kNoParents,            \
                                     (uint16_t)sizeof(FixedStr<N>), 0};                            \
        return def;                                                                                \
    }
JUX_FIXED_DEF(32, JUX_TV_STR32)
JUX_FIXED_DEF(64, JUX_TV_STR64)
JUX_FIXED_DEF(100, JUX_TV_STR100)
JUX_FIXED_DEF(128, JUX_TV_STR128)
JUX_FIXED_DEF(200, JUX_TV_STR200)
JUX_FIXED_DEF(256, JUX_TV_STR256)
JUX_FIXED_DEF(460, JUX_TV_STR460)
JUX_FIXED_DEF(980, JUX_TV_STR980)
#undef JUX_FIXED_DEF

static const unsigned char kGuard[4] = {0xFF, 0xFF, 0xFF, 0xFF};

template <uint32_t N>
static Dat_hdl fixed_new(Dat_hdl hdl, const char *text, uint32_t ref) {
    auto *s = construct<FixedStr<N>>(fixed_def<N>(), hdl);
    if (!s) return 0;
    size_t n = text ? strnlen(text, N) : 0;
    if (n) std::memcpy(s->text, text, n);
    s->text[n] = 0;
    s->opt = 0;
    std::memcpy(s->guard, kGuard, sizeof kGuard);
    s->ref = ref;
    return hdl;
}

template <uint32_t N>
static int16_t fixed_free(void *data) {
    if (!free_once(data)) return 1;
    auto *s = static_cast<FixedStr<N> *>(data);
    if (std::memcmp(s->guard, kGuard, sizeof kGuard) == 0) return 1;
    std::string msg = "The Str" + std::to_string(N) + "-object with handle '" + dec((int32_t)s->hdr.own) +
                      "' has exeeded its limits.";
    std::string fn = "_F_Str" + std::to_string(N);
    DBG_SETERR(fn.c_str(), msg.c_str());
    return 0;
}

const ClassDef &str_def() {
    static const ClassDef def = {JUX_TV_STR, "_N_Str", _F_Str, _C_Str, kNoParents, (uint16_t)sizeof(Jux_Str), 0};
    return def;
}

bool is_fixed_string(uint16_t tv) { return fixed_string_capacity(tv) != 0; }

uint32_t fixed_string_capacity(uint16_t tv) {
    switch (tv) {
    case JUX_TV_STR32: return 32;
    case JUX_TV_STR64: return 64;
    case JUX_TV_STR100: return 100;
    case JUX_TV_STR128: return 128;
    case JUX_TV_STR200: return 200;
    case JUX_TV_STR256: return 256;
    case JUX_TV_STR460: return 460;
    case JUX_TV_STR980: return 980;
    default: return 0;
    }
}

// The fixed capacities' constructors and record sizes, by capacity.
static Dat_hdl fixed_new_by_capacity(uint32_t cap, Dat_hdl h, const char *text, uint32_t ref) {
    switch (cap) {
    case 32: return _N_Str32(h, text, ref);
    case 64: return _N_Str64(h, text, ref);
    case 100: return _N_Str100(h, text, ref);
    case 128: return _N_Str128(h, text, ref);
    case 200: return _N_Str200(h, text, ref);
    case 256: return _N_Str256(h, text, ref);
    case 460: return _N_Str460(h, text, ref);
    case 980: return _N_Str980(h, text, ref);
    default: return 0;
    }
}

static uint16_t fixed_size_by_capacity(uint32_t cap) {
    switch (cap) {
    case 32: return sizeof(FixedStr<32>);
    case 64: return sizeof(FixedStr<64>);
    case 100: return sizeof(FixedStr<100>);
    case 128: return sizeof(FixedStr<128>);
    case 200: return sizeof(FixedStr<200>);
    case 256: return sizeof(FixedStr<256>);
    case 460: return sizeof(FixedStr<460>);
    case 980: return sizeof(FixedStr<980>);
    default: return 0;
    }
}

Dat_hdl make_fixed_string(uint32_t cap, const char *text, uint32_t ref, const char *caller) {
    Dat_hdl h = make(fixed_size_by_capacity(cap), caller,
                     [&](Dat_hdl d) { return fixed_new_by_capacity(cap, d, text, ref); });
    if (!h) DBG_CALLERR(caller);
    return h;
}

Dat_hdl make_string(uint32_t n, const char *text, uint32_t ref, const char *caller) {
    uint32_t cap = fixed_capacity_for(n);
    if (cap) return make_fixed_string(cap, text, ref, caller);
    Dat_hdl h = make(sizeof(Jux_Str), caller, [&](Dat_hdl d) { return _N_Str(d, text, ref); });
    if (!h) DBG_CALLERR(caller);
    return h;
}

char *string_text(void *data) {
    uint16_t tv = head(data)->typeval;
    if (tv == JUX_TV_STR) return static_cast<Jux_Str *>(data)->text;
    if (is_fixed_string(tv)) return static_cast<char *>(data) + kFixedTextOffset;
    if (tv == JUX_TV_MEMORY) return static_cast<char *>(static_cast<Jux_Memory *>(data)->data);
    return nullptr;
}

}  // namespace jux

using namespace jux;

#define JUX_FIXED_FUNCS(N)                                                                                   \
    extern "C" Dat_hdl _N_Str##N(Dat_hdl hdl, const char *text, uint32_t ref) { return fixed_new<N>(hdl, text, ref); } \
    extern "C" int16_t _F_Str##N(void *data) { return fixed_free<N>(data); }                                \
    extern "C" int16_t _C_Str##N(Dat_hdl newhdl, Dat_hdl, void *data) {                                     \
        clone_prologue(newhdl, data);                                                                        \
        return 1;                                                                                            \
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
    auto *s = construct<Jux_Str>(str_def(), hdl);
    if (!s) return 0;
    s->opt = 0;
    s->ref = ref;
    if (!text) text = "";
    uint32_t len = str__lenlong(text);
    void *bytes = nullptr;
    Dat_hdl mem = make(sizeof(Jux_Memory), "_N_Str", [&](Dat_hdl d) { return _N_Memory(d, len, &bytes); });
    if (!mem) {
        // A text beyond the largest Memory: the Str keeps no storage and
        // the construction fails.
        DBG_CALLERR("_N_Str");
        return 0;
    }
    s->mem = mem;
    s->text = static_cast<char *>(bytes);
    int32_t size = 0;
    if (!nested([&] { return JuxGetSize(mem, &size); })) {
        DBG_CALLERR("_N_Str");
        return 0;
    }
    s->size = (uint32_t)size;
    std::memcpy(s->text, text, (size_t)len + 1);
    return hdl;
}

extern "C" int16_t _F_Str(void *data) {
    if (!free_once(data)) return 1;
    auto *s = static_cast<Jux_Str *>(data);
    Dat_hdl mem = s->mem;
    s->mem = 0;
    s->text = nullptr;
    if (!jux_free_f_(mem)) {
        DBG_CALLERR("_F_Str");
        return 0;
    }
    return 1;
}

extern "C" int16_t _C_Str(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    auto *s = static_cast<Jux_Str *>(data);
    // Until its own Memory exists the copy names none, so that freeing a
    // copy whose clone failed leaves the original's text alone.
    Dat_hdl src = s->mem;
    s->mem = 0;
    s->text = nullptr;
    Dat_hdl mem = obj__clone(src);
    if (!mem) {
        if (!src) DBG_SETERR("_C_Str", "bad handle");
        else DBG_CALLERR("_C_Str");
        return 0;
    }
    s->mem = mem;
    void *bytes = nullptr;
    if (!nested([&] { return JuxGetPtr(mem, &bytes); })) {
        DBG_CALLERR("_C_Str");
        return 0;
    }
    s->text = static_cast<char *>(bytes);
    return 1;
}

// ---------------------------------------------------------------------
// JuxGetPtr: one body for the string classes and Memory.
static int16_t get_ptr_body(Dat_hdl self, void **out) {
    void *data = dat__tmp(self);
    if (!data) {
        DBG_CALLERR("JuxGetPtr");
        return 0;
    }
    *out = string_text(data);
    return 1;
}

extern "C" int16_t JuxGetPtr(Dat_hdl obj, void **out) {
    static const SingleOperation<void **> op(
        "JuxGetPtr",
        {JUX_TV_STR, JUX_TV_STR32, JUX_TV_STR64, JUX_TV_STR100, JUX_TV_STR128, JUX_TV_STR200, JUX_TV_STR256,
         JUX_TV_STR460, JUX_TV_STR980, JUX_TV_MEMORY},
        get_ptr_body);
    return op(obj, out);
}

// JuxGetSize: a class switch over the string classes and Memory.
static int16_t size_fixed(Dat_hdl, void *data, int32_t *out) {
    *out = (int32_t)fixed_string_capacity(head(data)->typeval);
    return 1;
}
static int16_t size_str(Dat_hdl, void *data, int32_t *out) {
    *out = (int32_t) static_cast<Jux_Str *>(data)->size;
    return 1;
}
static int16_t size_memory(Dat_hdl, void *data, int32_t *out) {
    *out = (int32_t) static_cast<Jux_Memory *>(data)->capacity;
    return 1;
}

extern "C" int16_t JuxGetSize(Dat_hdl obj, int32_t *out) {
    static const Operation<int32_t *> op("JuxGetSize", {
        JUX_BODY(JUX_TV_STR, "Str", size_str),
        JUX_BODY(JUX_TV_STR32, "Str32", size_fixed),
        JUX_BODY(JUX_TV_STR64, "Str64", size_fixed),
        JUX_BODY(JUX_TV_STR100, "Str100", size_fixed),
        JUX_BODY(JUX_TV_STR128, "Str128", size_fixed),
        JUX_BODY(JUX_TV_STR200, "Str200", size_fixed),
        JUX_BODY(JUX_TV_STR256, "Str256", size_fixed),
        JUX_BODY(JUX_TV_STR460, "Str460", size_fixed),
        JUX_BODY(JUX_TV_STR980, "Str980", size_fixed),
        JUX_BODY(JUX_TV_MEMORY, "Memory", size_memory),
    });
    return op(obj, out);
}
