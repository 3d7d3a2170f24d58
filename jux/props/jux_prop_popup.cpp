// The Widget part of an object, and the one open pop-up list of the
// application (opened and closed only by JuxSetActive).
#include "jux_props_internal.h"

using namespace jux;

// The handle of the Widget object or part that the selection found.
static int16_t widget_of(Dat_hdl selected, Dat_hdl *out) {
    *out = selected;
    return 1;
}

namespace jux::op {
SingleOperation<Dat_hdl *> JuxGetWidget{"JuxGetWidget", {JUX_TV_WIDGET}, common<widget_of>()};
OneClass<Jux_PopLBox, int16_t> JuxSetActive{"JuxSetActive"};
}  // namespace jux::op

extern "C" int16_t JuxGetWidget(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetWidget(obj, out); }
extern "C" int16_t JuxSetActive(Dat_hdl poplbox, int16_t open) { return op::JuxSetActive(poplbox, open); }
