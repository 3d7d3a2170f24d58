// What the core calls of the application and of the library's upper
// layers, in a form that stands until they define their own: a program
// that links only the core still links and runs.  Every definition here is
// weak, so the application's hooks, the properties layer's Owner
// operations and the Window class's fonts replace it.
#include "jux_frame.h"

#define JUX_DEFAULT extern "C" __attribute__((weak))

// The application's free hook: every object may go.
JUX_DEFAULT int16_t jux_users_gc_(Dat_hdl) { return 1; }

// The application's trace hook: adds nothing to the trace.
JUX_DEFAULT int16_t jux_users_trace_(char *buffer) {
    if (buffer) buffer[0] = 0;
    return 1;
}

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
