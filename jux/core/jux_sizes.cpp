// The generic operations on sizes: the bytes a Memory was asked for,
// resizing a Str or giving a Text the string class of a size, and the
// screen geometry of windows, pixmaps and the screen (whose bodies the
// window and drawing layers provide).
#include "jux_ops_internal.h"
#include "jux_operations.h"

#include <cstring>

using namespace jux;

static int16_t used_bytes(Jux_Memory *m, int32_t *out) {
    *out = (int32_t)m->requested;
    return 1;
}

// A Str gets a new Memory of the size rounded up to 4 and keeps as much of
// its text as that size holds.  The old storage is given back only once
// the new one holds the text; a size no Memory can hold leaves the Str as
// it was and fails.
static int16_t resize_str(Jux_Str *s, int32_t size) {
    uint32_t r = (uint32_t)round4((uint32_t)size);
    if (r == s->size && s->text) return 1;
    return replace_str_storage(s, r, [&](char *nt, const Jux_Str *old) {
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
static int16_t resize_text(Jux_Text *t, int32_t size) {
    Dat_hdl me = self(t);
    int32_t cur = 0;
    JUX_TRY(JuxGetSize(me, &cur));
    if (size == cur) return 1;
    void *p = nullptr;
    uint32_t ref = 0;
    JUX_TRY(JuxGetPtr(me, &p));
    JUX_TRY(JuxGetRef(me, &ref));
    const char *old_text = p ? static_cast<const char *>(p) : "";
    Dat_hdl part = 0;
    uint32_t cap = fixed_capacity_for((uint32_t)size);
    if (cap) {
        part = make_fixed_string(cap, old_text, ref);
        if (!part) return 0;
    } else {
        part = make(sizeof(Jux_Str), [&](Dat_hdl d) { return _N_Str(d, "", ref); });
        JUX_TRY(part);
        if (!ok(JuxSetSize(part, size)) || !ok(JuxSetStr(part, old_text))) {
            jux_free_(part);
            return 0;
        }
    }
    Dat_hdl *slot = part_slot(dat__tmp(me), JUX_TV_TEXT_STRSLOT);
    Dat_hdl old = *slot;
    *slot = part;
    if (old) JUX_TRY(jux_free_(old));
    return 1;
}

// A size below 0 is refused before any body runs.
static bool size_not_negative(int32_t size) {
    if (size >= 0) return true;
    JUX_FAIL("argument 'size' must be >= 0");
}

namespace jux::op {
SingleOperation<int32_t *> JuxGetUsedBytes{"JuxGetUsedBytes", {JUX_TV_MEMORY}, common<used_bytes>()};
Operation<int32_t> JuxSetSize{"JuxSetSize", {body<resize_str>(), body<resize_text>()}};
// The screen geometry: the bodies come with the Window, PixMap and Screen
// classes.
Operation<int32_t *, int32_t *> JuxGetSizeXY{"JuxGetSizeXY",
                                             {listed(JUX_TV_WINDOW, "Window"), listed(JUX_TV_PIXMAP, "PixMap")}};
Operation<Jux_bounds *> JuxGetSizeEff{"JuxGetSizeEff",
                                      {listed(JUX_TV_SCREEN, "Screen"), listed(JUX_TV_WINDOW, "Window")}};
SingleOperation<Jux_bounds> JuxSetSizeRect{"JuxSetSizeRect", {listed(JUX_TV_WINDOW, "Window")}};
}  // namespace jux::op

extern "C" int16_t JuxGetUsedBytes(Dat_hdl obj, int32_t *out) { return op::JuxGetUsedBytes(obj, out); }
extern "C" int16_t JuxSetSize(Dat_hdl obj, int32_t size) {
    return op::JuxSetSize.run(
        obj, [&] { return size_not_negative(size); }, size);
}
extern "C" int16_t JuxGetSizeXY(Dat_hdl obj, int32_t *width, int32_t *height) {
    return op::JuxGetSizeXY(obj, width, height);
}
extern "C" int16_t JuxGetSizeEff(Dat_hdl obj, Jux_bounds *out) { return op::JuxGetSizeEff(obj, out); }
extern "C" int16_t JuxSetSizeRect(Dat_hdl obj, Jux_bounds rect) { return op::JuxSetSizeRect(obj, rect); }
