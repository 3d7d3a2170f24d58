// The Owner part's partner and owner (the two properties the core's own
// free path and listings need), and the Window's fonts, which the Window
// class's layer provides.
#include "jux_internal.h"
#include "jux_operations.h"

using namespace jux;

static int16_t set_partner(Jux_Owner *o, Dat_hdl partner, int16_t kind) {
    o->partner = partner;
    o->partner_kind = kind;
    return 1;
}

static int16_t get_owner(Jux_Owner *o, Dat_hdl *owner) {
    *owner = o->owner;
    return 1;
}

namespace jux::op {
SingleOperation<Dat_hdl, int16_t> JuxSetPartner{"JuxSetPartner", {JUX_TV_OWNER}, common<set_partner>()};
SingleOperation<Dat_hdl *> JuxGetOwner{"JuxGetOwner", {JUX_TV_OWNER}, common<get_owner>()};
}  // namespace jux::op

extern "C" int16_t JuxSetPartner(Dat_hdl obj, Dat_hdl partner, int16_t kind) {
    return jux::op::JuxSetPartner(obj, partner, kind);
}
extern "C" int16_t JuxGetOwner(Dat_hdl obj, Dat_hdl *owner) { return jux::op::JuxGetOwner(obj, owner); }

namespace jux {
ClassFunction<int16_t, Dat_hdl *> window_font{"jux_window_font_", {listed(JUX_TV_WINDOW, "Window")}};
}  // namespace jux

extern "C" Dat_hdl jux_window_font_(void *window_data, int16_t number) {
    Dat_hdl font = 0;
    if (!window_data || !jux::window_font(window_data, number, &font)) return 0;
    return font;
}
