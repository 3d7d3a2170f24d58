// Shape primitives into the drawing port.
#include "jux_draw_internal.h"

#include "win/windows.h"

extern "C" void JuxPaintRect(const Jux_bounds *r) {
    Jux_Window *w = jux::port();
    if (!w || !w->current_colour) return;
    Jux_Color *c = jux::colour_rec(w->current_colour, "JuxPaintRect");
    if (!c) return;
    uint16_t brush = jux::fill_brush(c);
    uint16_t dc = jux_get_main_dc_(0);
    if (!brush || !dc) return;
    int16_t sx = jux::scale_x(), sy = jux::scale_y();
    win::RECT rc = {(int16_t)(r->left * sx), (int16_t)(r->top * sy), (int16_t)(r->right * sx + 1),
                    (int16_t)(r->bottom * sy + 1)};
    win::FillRect(dc, &rc, brush);
}
