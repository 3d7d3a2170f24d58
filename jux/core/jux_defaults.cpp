// What the core calls of the library's upper layers, in a form that stands
// until they define their own.  Every definition here is weak, so the
// properties layer's Owner operations and the Window class's fonts replace
// it.  (The application's hooks have their defaults in the window layer.)
#include "jux_frame.h"

#define JUX_DEFAULT extern "C" __attribute__((weak))

// The Owner's partner and owner properties over the Owner part.
static int16_t set_partner_owner(Dat_hdl, void *data, Dat_hdl partner, int16_t kind) {
    auto *o = static_cast<Jux_Owner *>(data);
    o->partner = partner;
    o->partner_kind = kind;
    return 1;
}

JUX_DEFAULT int16_t JuxSetPartner(Dat_hdl obj, Dat_hdl partner, int16_t kind) {
    static const jux::Operation<Dat_hdl, int16_t> op("JuxSetPartner", {
        JUX_BODY(JUX_TV_OWNER, "Owner", set_partner_owner),
    });
    return op(obj, partner, kind);
}

static int16_t get_owner_owner(Dat_hdl, void *data, Dat_hdl *owner) {
    *owner = static_cast<Jux_Owner *>(data)->owner;
    return 1;
}

JUX_DEFAULT int16_t JuxGetOwner(Dat_hdl obj, Dat_hdl *owner) {
    static const jux::Operation<Dat_hdl *> op("JuxGetOwner", {
        JUX_BODY(JUX_TV_OWNER, "Owner", get_owner_owner),
    });
    return op(obj, owner);
}

// The Window's fonts: without the Window class no font is known.
JUX_DEFAULT Dat_hdl jux_window_font_(void *, int16_t) { return 0; }
