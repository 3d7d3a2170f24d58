// The Widget part of an object, the one open pop-up list of the
// application (opened and closed only by JuxSetActive), and the area over
// which a Picture is drawn tiled.
#include "jux_props_internal.h"

using namespace jux;

// The handle of the Widget object or part that the selection found.
static int16_t widget_of(Dat_hdl selected, Dat_hdl *out) {
    *out = selected;
    return 1;
}

// The tiled area and its switch (nonzero: JuxUpdate draws the picture
// side by side over the area); no redraw.
static int16_t set_multi_draw(Jux_Picture *p, Jux_bounds area, int16_t word) {
    p->multi_rect = area;
    p->multi_word = word;
    return 1;
}

static int16_t get_multi_draw(Jux_Picture *p, Jux_bounds *area, int16_t *word) {
    *area = p->multi_rect;
    *word = p->multi_word;
    return 1;
}

namespace jux::op {
SingleOperation<Dat_hdl *> JuxGetWidget{"JuxGetWidget", {JUX_TV_WIDGET}, common<widget_of>()};
OneClass<Jux_PopLBox, int16_t> JuxSetActive{"JuxSetActive"};
OneClass<Jux_Picture, Jux_bounds, int16_t> JuxSetMultiDraw{"JuxSetMultiDraw", set_multi_draw};
OneClass<Jux_Picture, Jux_bounds *, int16_t *> JuxGetMultiDraw{"JuxGetMultiDraw", get_multi_draw};
}  // namespace jux::op

extern "C" int16_t JuxGetWidget(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetWidget(obj, out); }
extern "C" int16_t JuxSetActive(Dat_hdl poplbox, int16_t open) { return op::JuxSetActive(poplbox, open); }
extern "C" int16_t JuxSetMultiDraw(Dat_hdl picture, Jux_bounds area, int16_t word) {
    return op::JuxSetMultiDraw(picture, area, word);
}
extern "C" int16_t JuxGetMultiDraw(Dat_hdl picture, Jux_bounds *area, int16_t *word) {
    return op::JuxGetMultiDraw(picture, area, word);
}
