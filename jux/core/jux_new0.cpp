// The small part classes out of which the library builds its bigger ones:
// Null, Class, Lst, Container, Owner, Id, Color, Text, Symbol, Longs, Pipe.
#include "jux_internal.h"

#include <cstring>

namespace jux {

// The JUX_NOCLASS entry closes the list of parent classes, so it has to stay last when a parent is
// added.
static const Obj_typeval kTextParents[] = {JUX_TV_TEXT_STRSLOT, JUX_TV_FONT, (Obj_typeval)JUX_NOCLASS};
static const Obj_typeval kSymbolParents[] = {JUX_TV_STR32, (Obj_typeval)JUX_NOCLASS};

// Ties a record type to its free and clone functions. The definition is a function-local static,
// so it is built on the first call and the same object is returned after that.
#define JUX_DEF(Class, Parents)                                                              \
    static const ClassDef &def_##Class() {                                                   \
        static const ClassDef def = class_def<Jux_##Class>(_F_##Class, _C_##Class, Parents); \
        return def;                                                                          \
    }
JUX_DEF(Null, kNoParents)
JUX_DEF(Class, kNoParents)
JUX_DEF(Lst, kNoParents)
JUX_DEF(Container, kNoParents)
JUX_DEF(Owner, kNoParents)
JUX_DEF(Id, kNoParents)
JUX_DEF(Color, kNoParents)
JUX_DEF(Text, kTextParents)
JUX_DEF(Symbol, kSymbolParents)
JUX_DEF(Longs, kNoParents)
JUX_DEF(Pipe, kNoParents)
#undef JUX_DEF

// The colour made from the low bytes of red, green and blue.
static uint32_t rgb_of(const Jux_colorval &v) {
    // Red ends up in the lowest byte and blue in the third. Red 0x110, green 0x22 and blue 0x33
    // give 0x10 + 0x2200 + 0x330000 = 0x332210; the masks keep a wide value from spilling into the
    // next colour.
    return (uint32_t)(v.red & 0xFF) + 256u * (v.green & 0xFF) + 65536u * (v.blue & 0xFF);
}

// Stores a part's handle in its slot.
static void set_part(void *data, uint16_t parent, Dat_hdl part) {
    // When part_slot finds no slot for this parent, nothing is stored and the caller is not told.
    if (Dat_hdl *slot = part_slot(data, parent)) *slot = part;
}

}  // namespace jux

using namespace jux;

// -- constructors -------------------------------------------------------

extern "C" Dat_hdl _N_Null(Dat_hdl hdl) { return construct(def_Null(), hdl) ? hdl : 0; }

extern "C" Dat_hdl _N_Class(Dat_hdl hdl, int16_t value) {
    // The pattern of the constructors here: a null from construct ends the call with 0 before a
    // field is written, and success hands back the handle that came in.
    auto *c = construct<Jux_Class>(def_Class(), hdl);
    if (!c) return 0;
    c->value = value;
    return hdl;
}

extern "C" Dat_hdl _N_Lst(Dat_hdl hdl) {
    auto *l = construct<Jux_Lst>(def_Lst(), hdl);
    if (!l) return 0;
    if (!obj_objsnew_(&l->list, JUX_MODULE)) {
        // Without a list of its own the record must hold 0, because _F_Lst frees whatever non-zero
        // handle it finds here.
        l->list = 0;
        DBG_CALLERR("_N_Lst");
        return 0;
    }
    l->enr = -1;
    return hdl;
}

extern "C" Dat_hdl _N_Container(Dat_hdl hdl, uint32_t value1, uint32_t value2) {
    auto *c = construct<Jux_Container>(def_Container(), hdl);
    if (!c) return 0;
    c->value1 = value1;
    c->value2 = value2;
    return hdl;
}

extern "C" Dat_hdl _N_Owner(Dat_hdl hdl, Dat_hdl owner) {
    auto *o = construct<Jux_Owner>(def_Owner(), hdl);
    if (!o) return 0;
    o->owner = owner;
    // With 0 the part merely refers to its owner. Code that sets free to non-zero later makes
    // _F_Owner free the owner too.
    o->free = 0;
    o->partner = 0;
    return hdl;
}

extern "C" Dat_hdl _N_Id(Dat_hdl hdl, uint32_t value1, uint32_t value2, uint32_t value3, int16_t value4) {
    auto *i = construct<Jux_Id>(def_Id(), hdl);
    if (!i) return 0;
    i->value1 = value1;
    i->value2 = value2;
    i->value3 = value3;
    i->value4 = value4;
    return hdl;
}

extern "C" Dat_hdl _N_Color(Dat_hdl hdl, int16_t red, int16_t green, int16_t blue, uint16_t brush2_lo,
                            uint16_t brush2_hi, Dat_hdl, int16_t palette) {
    auto *c = construct<Jux_Color>(def_Color(), hdl);
    if (!c) return 0;
    // The casts keep the bit pattern: -1 is stored as 0xFFFF, of which rgb_of uses 0xFF.
    c->val.red = (uint16_t)red;
    c->val.green = (uint16_t)green;
    c->val.blue = (uint16_t)blue;
    c->val.palette = (uint16_t)palette;
    c->val.brush2[0] = brush2_lo;
    c->val.brush2[1] = brush2_hi;
    c->val.brush = 0;
    // A brush is created only if both halves of brush2 are zero. A brush given by the caller stays
    // in brush2 and leaves brush at 0, and that is how _F_Color knows there is nothing to delete.
    if (!brush2_lo && !brush2_hi) c->val.brush = seams().create_solid_brush(rgb_of(c->val));
    return hdl;
}

extern "C" Dat_hdl _N_Text(Dat_hdl hdl, Dat_hdl window, const char *text, uint32_t ref) {
    JUX_NAMED("_N_Text");
    auto *t = construct<Jux_Text>(def_Text(), hdl);
    if (!t) return 0;
    // The Font part is the window's third Font, shared with the window.  A
    // handle that names no Window has been reported by the ptr statement;
    // nothing is read from a foreign object: the Text is still made, with
    // no Font part.
    if (void *w = checked_ptr(window, "_N_Text", JUX_TV_WINDOW, __FILE_NAME__, (int16_t)__LINE__))
        set_part(t, JUX_TV_FONT, jux_window_font_(w, 3));
    t->focus_drawn = 0;
    t->pitch[0] = t->pitch[1] = 0;
    t->dimmed = 0;
    t->shadow_colour = 0;
    t->colour = 0;
    // A null text becomes an empty one, so the length call and make_string get a real string.
    if (!text) text = "";
    Dat_hdl s = make_string(str__lenlong(text), text, ref);
    if (!s) return 0;
    set_part(t, JUX_TV_TEXT_STRSLOT, s);
    return hdl;
}

extern "C" Dat_hdl _N_Symbol(Dat_hdl hdl, const char *name, const char *info_text, Dat_hdl named) {
    JUX_NAMED("_N_Symbol");
    auto *s = construct<Jux_Symbol>(def_Symbol(), hdl);
    if (!s) return 0;
    // The name part has room for 32 characters: a name of 40 keeps its first 32, and a null name
    // gives an empty part.
    Dat_hdl part = make_fixed_string(32, name ? name : "", named);
    if (!part) return 0;
    set_part(s, JUX_TV_STR32, part);
    // The count stops at 32, so the source is read no further than that even if it has no
    // terminator. A text of 40 gives n = 32 and puts the closing zero at index 32, hence info_text
    // needs 33 bytes.
    size_t n = info_text ? strnlen(info_text, 32) : 0;
    if (n) std::memcpy(s->info_text, info_text, n);
    s->info_text[n] = 0;
    return hdl;
}

extern "C" Dat_hdl _N_Longs(Dat_hdl hdl) {
    auto *l = construct<Jux_Longs>(def_Longs(), hdl);
    if (!l) return 0;
    l->count = 0;
    l->capacity = 120;
    std::memset(l->values, 0, sizeof l->values);
    return hdl;
}

// free_contents is kept for _F_Pipe: non-zero frees the queued objects along with the pipe, zero
// frees the list alone.
extern "C" Dat_hdl _N_Pipe(Dat_hdl hdl, int16_t free_contents) {
    auto *p = construct<Jux_Pipe>(def_Pipe(), hdl);
    if (!p) return 0;
    if (!obj_objsnew_(&p->list, JUX_MODULE)) {
        p->list = 0;
        DBG_CALLERR("_N_Pipe");
        return 0;
    }
    p->free_contents = free_contents;
    return hdl;
}

// -- free functions -----------------------------------------------------

#define JUX_FREE_NOTHING(Class) \
    extern "C" int16_t _F_##Class(void *data) { return free_once(data), (int16_t)1; }
JUX_FREE_NOTHING(Null)
JUX_FREE_NOTHING(Class)
JUX_FREE_NOTHING(Container)
JUX_FREE_NOTHING(Id)
JUX_FREE_NOTHING(Longs)
#undef JUX_FREE_NOTHING

extern "C" int16_t _F_Lst(void *data) {
    // free_once is false when this record has been freed before. The repeated call then counts as
    // success and touches nothing.
    if (!free_once(data)) return 1;
    auto *l = static_cast<Jux_Lst *>(data);
    Dat_hdl list = l->list;
    // The record forgets the list before it is freed, so it is not left naming a dead handle. The
    // objects in the list are not freed here and stay valid.
    l->list = 0;
    if (list) DBG_TRY(obj_objsfree_(list), "_F_Lst");
    return 1;
}

extern "C" int16_t _F_Owner(void *data) {
    if (!free_once(data)) return 1;
    auto *o = static_cast<Jux_Owner *>(data);
    // A partner counts as linked only if its kind is non-zero as well.
    if (o->partner && o->partner_kind) {
        Dat_hdl partner = o->partner;
        // Clears the other side's link to this part. When the partner is freed later, its own
        // partner field is 0 and it does not reach back to a record that is gone.
        DBG_TRY(JuxSetPartner(partner, 0, 0), "_F_Owner");
    }
    if (o->free) {
        DBG_TRY(jux_free_(o->owner), "_F_Owner");
    }
    return 1;
}

extern "C" int16_t _F_Color(void *data) {
    if (!free_once(data)) return 1;
    auto *c = static_cast<Jux_Color *>(data);
    // Only a brush made by _N_Color or _C_Color stands here, so a caller's brush2 is not deleted.
    if (c->val.brush) seams().delete_object(c->val.brush);
    c->val.brush = 0;
    return 1;
}

// The Text owns its string part only; the Font part is the window's.
extern "C" int16_t _F_Text(void *data) {
    JUX_NAMED("_F_Text");
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_TEXT_STRSLOT});
}
extern "C" int16_t _F_Symbol(void *data) {
    JUX_NAMED("_F_Symbol");
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_STR32});
}

extern "C" int16_t _F_Pipe(void *data) {
    if (!free_once(data)) return 1;
    auto *p = static_cast<Jux_Pipe *>(data);
    if (!p->list) return 1;
    // The contents have to go first, since their handles are found through the list that is freed
    // below.
    if (p->free_contents) DBG_TRY(obj_freeall_f_(p->list), "_F_Pipe");
    Dat_hdl list = p->list;
    p->list = 0;
    DBG_TRY(obj_objsfree_(list), "_F_Pipe");
    return 1;
}

// -- clone functions ----------------------------------------------------

#define JUX_CLONE_PLAIN(Class)                                           \
    extern "C" int16_t _C_##Class(Dat_hdl newhdl, Dat_hdl, void *data) { \
        clone_prologue(newhdl, data);                                    \
        return 1;                                                        \
    }
JUX_CLONE_PLAIN(Null)
JUX_CLONE_PLAIN(Class)
JUX_CLONE_PLAIN(Container)
JUX_CLONE_PLAIN(Owner)
JUX_CLONE_PLAIN(Id)
JUX_CLONE_PLAIN(Longs)
#undef JUX_CLONE_PLAIN

extern "C" int16_t _C_Lst(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    auto *l = static_cast<Jux_Lst *>(data);
    Dat_hdl src = l->list;
    l->list = 0;  // the copy never frees the source's list
    Dat_hdl copy = src;
    // The handle goes in as the source's list and comes back as the new one. The new list names
    // the same objects; they are not cloned.
    DBG_TRY(obj_objsclone_(&copy), "_C_Lst");
    l->list = copy;
    return 1;
}

extern "C" int16_t _C_Color(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    auto *c = static_cast<Jux_Color *>(data);
    // The copied record still names the source's brush. A new one of the same colour replaces it,
    // or freeing both Colors would delete one brush twice. A brush of 0 stays 0.
    if (c->val.brush) c->val.brush = seams().create_solid_brush(rgb_of(c->val));
    return 1;
}

extern "C" int16_t _C_Text(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_Text");
    clone_prologue(newhdl, data);
    // Only the string part is duplicated, matching what _F_Text frees. The Font slot keeps the
    // handle it shares with the source.
    return clone_parts(data, {JUX_TV_TEXT_STRSLOT});
}

extern "C" int16_t _C_Symbol(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_Symbol");
    clone_prologue(newhdl, data);
    // The copy needs a name part of its own, because _F_Symbol frees that part with each Symbol.
    return clone_parts(data, {JUX_TV_STR32});
}

extern "C" int16_t _C_Pipe(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    // The refused copy still holds the source's list: mark it freed, so
    // that freeing it releases nothing of the source.
    head(data)->flags |= JUX_FLAG_FREED;
    // The 0 returned after this report is what makes obj__clone give no handle.
    DBG_SETERR("_C_Pipe", "not impl.");
    return 0;
}
