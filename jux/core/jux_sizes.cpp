// The generic operations on sizes: the bytes a Memory was asked for,
// resizing a Str or giving a Text the string class of a size, and the
// screen geometry of windows, pixmaps and the screen (whose bodies the
// window and drawing layers provide).
#include "jux_ops_internal.h"

#include <cstring>

using namespace jux;

extern "C" int16_t JuxGetUsedBytes(Dat_hdl obj, int32_t *out) {
    static const SingleOperation<int32_t *> op("JuxGetUsedBytes", {JUX_TV_MEMORY},
                                               [](Dat_hdl self, int32_t *o) -> int16_t {
                                                   auto *m = static_cast<Jux_Memory *>(dat__tmp(self));
                                                   if (!m) {
                                                       DBG_CALLERR("JuxGetUsedBytes");
                                                       return 0;
                                                   }
                                                   *o = (int32_t)m->requested;
                                                   return 1;
                                               });
    return op(obj, out);
}

// A Str gets a new Memory of the size rounded up to 4 and keeps as much of
// its text as that size holds.  The old storage is given back only once
// the new one holds the text; a size no Memory can hold leaves the Str as
// it was and fails.
static int16_t resize_str(Dat_hdl self, void *data, int32_t size) {
    auto *s = static_cast<Jux_Str *>(data);
    uint32_t r = (uint32_t)round4((uint32_t)size);
    if (r == s->size && s->text) return 1;
    return replace_str_storage(self, r, [&](char *nt, const Jux_Str *old) {
        size_t n = 0;
        if (old->text) {
            size_t limit = r < old->size ? r : old->size;
            while (n < limit && old->text[n]) ++n;
            std::memcpy(nt, old->text, n);
        }
        nt[n] = 0;
    });
}

// A Text gets a new string part of the class for the size, with the old
// text (cut to the new capacity) and the old ref.  The part is replaced
// only once the new one is complete: a failure leaves the Text as it was.
static int16_t resize_text(Dat_hdl self, void *, int32_t size) {
    const char *fn = "Text";
    int32_t cur = 0;
    if (!call(fn, [&] { return JuxGetSize(self, &cur); })) return 0;
    if (size == cur) return 1;
    void *p = nullptr;
    uint32_t ref = 0;
    if (!call(fn, [&] { return JuxGetPtr(self, &p); }) || !call(fn, [&] { return JuxGetRef(self, &ref); }))
        return 0;
    const char *old_text = p ? static_cast<const char *>(p) : "";
    Dat_hdl part = 0;
    uint32_t cap = fixed_capacity_for((uint32_t)size);
    if (cap) {
        part = make_fixed_string(cap, old_text, ref, fn);
        if (!part) return 0;
    } else {
        part = make(sizeof(Jux_Str), fn, [&](Dat_hdl d) { return _N_Str(d, "", ref); });
        if (!part) {
            DBG_CALLERR(fn);
            return 0;
        }
        if (!call(fn, [&] { return JuxSetSize(part, size); }) ||
            !call(fn, [&] { return JuxSetStr(part, old_text); })) {
            jux_free_(part);
            return 0;
        }
    }
    Dat_hdl *slot = part_slot(dat__tmp(self), JUX_TV_TEXT_STRSLOT);
    Dat_hdl old = *slot;
    *slot = part;
    if (old && !jux_free_(old)) {
        DBG_CALLERR(fn);
        return 0;
    }
    return 1;
}

extern "C" int16_t JuxSetSize(Dat_hdl obj, int32_t size) {
    static const Operation<int32_t> op("JuxSetSize", {
                                                         JUX_BODY(JUX_TV_STR, "Str", resize_str),
                                                         JUX_BODY(JUX_TV_TEXT, "Text", resize_text),
                                                     });
    return op.run(
        obj,
        [&]() -> bool {
            if (size >= 0) return true;
            DBG_SETERR("JuxSetSize", "argument 'size' must be >= 0");
            return false;
        },
        size);
}

extern "C" int16_t JuxGetSizeXY(Dat_hdl obj, int32_t *width, int32_t *height) {
    static const Operation<int32_t *, int32_t *> op("JuxGetSizeXY",
                                                    {
                                                        JUX_BODY(JUX_TV_WINDOW, "Window", later_body),
                                                        JUX_BODY(JUX_TV_PIXMAP, "PixMap", later_body),
                                                    });
    return op(obj, width, height);
}

extern "C" int16_t JuxGetSizeEff(Dat_hdl obj, Jux_bounds *out) {
    static const Operation<Jux_bounds *> op("JuxGetSizeEff", {
                                                                 JUX_BODY(JUX_TV_SCREEN, "Screen", later_body),
                                                                 JUX_BODY(JUX_TV_WINDOW, "Window", later_body),
                                                             });
    return op(obj, out);
}

extern "C" int16_t JuxSetSizeRect(Dat_hdl obj, Jux_bounds rect) {
    static const SingleOperation<Jux_bounds> op("JuxSetSizeRect", {JUX_TV_WINDOW},
                                                [](Dat_hdl self, Jux_bounds) -> int16_t {
                                                    return body_not_here(dat__tmp(self));
                                                });
    return op(obj, rect);
}
