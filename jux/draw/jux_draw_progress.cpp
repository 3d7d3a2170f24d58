// JuxDraw3: the painter of progress bars and notebooks.  A progress bar is
// a sunken frame filled with its background colour and, inside it, blocks
// of 8 pixels with 2-pixel gaps in its bar colour, as many as its share of
// the inner width covers.
#include "jux_upper.h"

#include "jux_props.h"

using namespace jux;

namespace {

// The percentage done in 0..100: the product is taken in 64 bits (a value
// above 21,474,836 would overflow 32), a value beyond the maximum (which
// JuxSetMax does not clamp) or below 0 stays inside the frame, and a
// maximum of 0 or less has no percentage at all (-1: the frame alone).
int32_t percent(int32_t value, int32_t maximum) {
    if (maximum <= 0) return -1;
    int64_t p = (int64_t)value * 100 / maximum;
    return (int32_t)(p < 0 ? 0 : p > 100 ? 100 : p);
}

int16_t paint_progress(Jux_ProgressBar *p, int16_t look, Jux_bounds b, int16_t) {
    int32_t pc = percent(p->value, p->maximum);
    int16_t left = (int16_t)(b.left + 2), right = (int16_t)(b.right - 3);
    int16_t top = (int16_t)(b.top + 2), bottom = (int16_t)(b.bottom - 2);
    JuxSetFgColor(p->background);
    jux_draw_3dframe_(2, (uint8_t)look, 1, b, 0);
    if (pc <= 0 || right <= left) return 1;
    int32_t w = pc * (right - left) / 100;
    JuxSetFgColor(p->bar);
    for (int32_t i = 0, n = (w + 2) / 10; i < n; ++i) {
        auto x = (int16_t)(left + 10 * i);
        Jux_bounds block = {x, (int16_t)(x + 7), top, bottom};
        JuxPaintRect(&block);
    }
    return 1;
}

}  // namespace

namespace jux::op {
Operation<int16_t, Jux_bounds, int16_t> JuxDraw3{
    "JuxDraw3", {JUX_BODY(paint_progress), listed(JUX_TV_NOTEBOOK, "NoteBook")}};
}  // namespace jux::op

extern "C" int16_t JuxDraw3(Dat_hdl obj, int16_t look, Jux_bounds b, int16_t dimmed) {
    return op::JuxDraw3(obj, look, b, dimmed);
}
