// The drawing port: current colour, pen, dimmed drawing, fonts, palettes,
// the colour scheme and the choice of the device context.
#include "jux_draw_internal.h"
#include "jux_hooks.h"

#include "win/windows.h"

#include <algorithm>
#include <cmath>

namespace jux {

// Keeps the drawing state of a window in its record and mirrors it into GDI. Most setters and
// getters reach the application's current window through port(), while the palette functions take
// a window handle. Handles are resolved through type-checked lookups, and a failed lookup ends the
// call. JuxSetFgColor is the centre: it stores the pen colour, has replace_pen build and select
// the pen, then sets brush and text colour in the DC that window_dc picks. The pen belongs to the
// window record, so its replacement and release follow a fixed order.
Jux_Window *window_rec(Dat_hdl window, const char *caller) {
    return JUX_PTR(Jux_Window, window, caller, JUX_TV_WINDOW);
}

// Null without an application or a current window; the setters built on it then do nothing and the
// getters leave their output untouched, so callers should initialise it.
Jux_Window *port() {
    Jux_Application *a = app();
    if (!a || !a->current_window) return nullptr;
    return window_rec(a->current_window, "port");
}

Jux_Color *colour_rec(Dat_hdl colour, const char *caller) {
    return JUX_PTR(Jux_Color, colour, caller, JUX_TV_COLOR);
}

// A factor of 2.9 becomes 2, and infinity or NaN becomes 1, which leaves coordinates unscaled. The
// bounds come before the cast because converting an out-of-range float to an integer is undefined.
static int16_t truncated(float f) {
    if (!std::isfinite(f)) return 1;
    float t = std::trunc(f);
    if (t > 32767.0f) return 32767;
    if (t < -32768.0f) return -32768;
    return (int16_t)t;
}
// Takes 32 bits so that a sum such as 32767 + 1 arrives intact and saturates at 32767 instead of
// wrapping to a negative coordinate.
int16_t clamp16(int32_t v) { return (int16_t)std::clamp<int32_t>(v, INT16_MIN, INT16_MAX); }
int16_t scale_x() { return printing() ? truncated(app()->print_job->x_factor) : 1; }
int16_t scale_y() { return printing() ? truncated(app()->print_job->y_factor) : 1; }

// The brush2 pair takes precedence over brush, so a Color can fill with a stock brush that differs
// from its RGB pen colour. A result of 0 means there is no brush to fill with.
uint16_t fill_brush(const Jux_Color *c) {
    if (c->val.brush2[0] || c->val.brush2[1]) return c->val.brush2[0];
    return c->val.brush;
}

// The DC of a PixMap handle, 0 for none.
static uint16_t dc_of_pixmap(Dat_hdl pixmap) {
    if (!pixmap) return 0;
    auto *p = JUX_PTR(Jux_PixMap, pixmap, "PixMap", JUX_TV_PIXMAP);
    return p ? p->pixmap.dc : 0;
}

// GDI objects must not be deleted while selected in a DC, so stock objects displace the port's
// pen, brush and font in all four possible DCs first. Only the pen is deleted here; brushes and
// fonts are merely deselected.
void release_port_objects(Jux_Window *w) {
    for (uint16_t dc : {w->own_dc, w->pos.printer_dc, dc_of_pixmap(w->pixmap), dc_of_pixmap(w->picture_pixmap)}) {
        if (!dc) continue;
        win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
        win::SelectObject(dc, win::GetStockObject(win::WHITE_BRUSH));
        win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT));
    }
    if (w->run.pen) win::DeleteObject(w->run.pen);
    w->run.pen = 0;
}

// Makes a solid pen of the port's width and colour the port's pen in dc;
// the pen it replaces goes once the new one is selected.
static void replace_pen(Jux_Window *w, uint16_t dc) {
    win::HPEN pen = win::CreatePen(win::PS_SOLID, (int16_t)w->style.pen_width, w->run.pen_colour);
    // On failure the old pen stays both recorded and selected, so the port still has a pen to draw
    // with.
    if (!pen) return;
    uint16_t old = w->run.pen;
    w->run.pen = pen;
    if (dc) win::SelectObject(dc, pen);
    if (old) win::DeleteObject(old);
}

}  // namespace jux

using namespace jux;

extern "C" void JuxSetFgColor(Dat_hdl colour) {
    if (!colour) return;
    Jux_Window *w = port();
    if (!w) return;
    Jux_Application *a = app();
    // Compares handles, not RGB values: another Color that is also black is drawn as black. The
    // substitute is what gets recorded below, so JuxGetFgColor then returns slot 4.
    if (w->style.dimmed && colour == a->preset[0]) colour = a->preset[4];
    Jux_Color *c = colour_rec(colour, "JuxSetFgColor");
    if (!c) return;
    // Must be stored before replace_pen, which reads the colour from the record.
    w->run.pen_colour = win::RGB((uint8_t)c->val.red, (uint8_t)c->val.green, (uint8_t)c->val.blue);
    uint16_t dc = window_dc(w, 0);
    replace_pen(w, dc);
    if (dc) {
        if (uint16_t brush = fill_brush(c)) win::SelectObject(dc, brush);
        win::SetTextColor(dc, w->run.pen_colour);
        win::SetBkMode(dc, win::TRANSPARENT);
    }
    w->current_colour = colour;
}

static void set_preset(int slot) {
    if (Jux_Application *a = app()) JuxSetFgColor(a->preset[slot]);
}
extern "C" void JuxSetFgBlack(void) { set_preset(0); }
extern "C" void JuxSetFgWhite(void) { set_preset(1); }
extern "C" void JuxSetFgGray(void) { set_preset(2); }
extern "C" void JuxSetFgLGray(void) { set_preset(3); }
extern "C" void JuxSetFgDGray(void) { set_preset(4); }
extern "C" void JuxSetFgVDGray(void) { set_preset(5); }

extern "C" void JuxGetFgColor(Dat_hdl *out) {
    if (Jux_Window *w = port()) *out = w->current_colour;
}

extern "C" void JuxGetFgColorVal(Jux_colorval *out) {
    Jux_Window *w = port();
    if (!w || !w->current_colour) return;
    if (Jux_Color *c = colour_rec(w->current_colour, "JuxGetFgColorVal")) *out = c->val;
}

// Without a pen the width is only stored, and the first JuxSetFgColor creates the pen with it.
extern "C" void JuxSetPenWidth(int16_t width) {
    Jux_Window *w = port();
    if (!w) return;
    w->style.pen_width = (uint16_t)width;
    if (w->run.pen) replace_pen(w, window_dc(w, 0));
}

extern "C" void JuxGetPenWidth(int16_t *out) {
    if (Jux_Window *w = port()) *out = (int16_t)w->style.pen_width;
}

// Takes effect at the next JuxSetFgColor; the pen and brush already selected stay as they are.
extern "C" void jux_set_dimmed_drawing_(int16_t flag) {
    if (Jux_Window *w = port()) w->style.dimmed = flag;
}
extern "C" void jux_get_dimmed_drawing_(int16_t *out) {
    if (Jux_Window *w = port()) *out = w->style.dimmed;
}

extern "C" void JuxSelectFont(Dat_hdl font) {
    if (!font) return;
    Jux_Application *a = app();
    // During a print job the hook handles the font alone, and selected_font keeps its earlier
    // value.
    if (a && a->print_job) {
        JuxScalePrinterFont_(font, a->print_job->object, a->print_job);
        return;
    }
    auto *f = JUX_PTR(Jux_Font, font, "JuxSelectFont", JUX_TV_FONT);
    if (!f) return;
    if (uint16_t dc = jux_get_main_dc_(0); dc && f->native) win::SelectObject(dc, f->native);
    if (Jux_Window *w = f->window ? window_rec(f->window, "JuxSelectFont") : port()) w->selected_font = font;
}

extern "C" void JuxGetSelectedFont(Dat_hdl *out) {
    if (Jux_Window *w = port()) *out = w->selected_font;
}

// ---------------------------------------------------------------------
// Palettes.

extern "C" int16_t JuxGetPalette_(Dat_hdl window, uint16_t *out) {
    Jux_Window *w = window_rec(window, "JuxGetPalette_");
    if (!w) {
        DBG_CALLERR("JuxGetPalette_");
        return 0;
    }
    *out = w->style.palette_selected ? w->style.selected_palette : 0;
    return 1;
}

extern "C" int16_t JuxSetPalette_(Dat_hdl colour, uint16_t palette, uint16_t *old) {
    if (!colour) return 1;
    Jux_Color *c = colour_rec(colour, "JuxSetPalette_");
    if (!c) {
        DBG_CALLERR("JuxSetPalette_");
        return 0;
    }
    *old = c->val.palette;
    c->val.palette = palette;
    return 1;
}

// The PixMap's DC of a Window, 0 when it has none.
static uint16_t pixmap_dc(const Jux_Window *w) {
    if (!w->pixmap) return 0;
    auto *p = JUX_PTR(Jux_PixMap, w->pixmap, "PixMap", JUX_TV_PIXMAP);
    return p ? p->pixmap.dc : 0;
}

// A nonzero palette selects, 0 deselects. Selecting P1, then P2, then 0 reports previous as 0, P1
// and P2, and the last call puts the displaced palette back.
extern "C" int16_t JuxSelectPalette_(Dat_hdl window, uint16_t palette, int16_t realize, uint16_t *previous) {
    *previous = 0;
    Jux_Window *w = window_rec(window, "JuxSelectPalette_");
    if (!w) {
        DBG_CALLERR("JuxSelectPalette_");
        return 0;
    }
    uint16_t pdc = pixmap_dc(w);
    bool selected = false;
    if (palette) {
        if (!w->style.palette_selected) {
            // Saved on the first selection only; on a later one SelectPalette would return the
            // caller's own earlier palette, and the original would be lost.
            w->style.displaced_palette = win::SelectPalette(w->own_dc, palette, win::FALSE);
            w->style.palette_selected = 1;
            if (pdc) win::SelectPalette(pdc, palette, win::FALSE);
        } else {
            *previous = w->style.selected_palette;
            if (pdc) win::SelectPalette(pdc, palette, win::FALSE);
            win::SelectPalette(w->own_dc, palette, win::FALSE);
        }
        w->style.selected_palette = palette;
        selected = true;
    } else if (w->style.palette_selected) {
        *previous = w->style.selected_palette;
        w->style.palette_selected = 0;
        if (pdc) win::SelectPalette(pdc, w->style.displaced_palette, win::FALSE);
        win::SelectPalette(w->own_dc, w->style.displaced_palette, win::FALSE);
        w->style.selected_palette = 0;
        selected = true;
    }
    // Deselecting when nothing was selected skips this step. If realizing fails, the selection
    // made above remains in force.
    if (realize && selected && !jux_realize_palette_(window)) {
        DBG_CALLERR("JuxSelectPalette_");
        return 0;
    }
    return 1;
}

extern "C" int16_t jux_realize_palette_(Dat_hdl window) {
    Jux_Window *w = window_rec(window, "jux_realize_palette_");
    if (!w) {
        DBG_CALLERR("jux_realize_palette_");
        return 0;
    }
    if (uint16_t pdc = pixmap_dc(w)) win::RealizePalette(pdc);
    if (w->own_dc) win::RealizePalette(w->own_dc);
    return 1;
}

extern "C" int16_t JuxDeletePalette_(Dat_hdl window, uint16_t palette) {
    if (!palette || !window) return 1;
    Jux_Window *w = window_rec(window, "JuxDeletePalette_");
    if (!w) {
        DBG_CALLERR("JuxDeletePalette_");
        return 0;
    }
    if (w->style.palette_selected && palette == w->style.selected_palette) {
        DBG_SETERR("JuxDeletePalette_", "Please use JuxSelectPalette_ to deselect the palette before destroying!");
        return 0;
    }
    // Reported as success but kept alive, because deselection puts this palette back into the DCs.
    if (palette == w->style.displaced_palette) return 1;
    win::DeleteObject(palette);
    return 1;
}

// ---------------------------------------------------------------------
// The colour scheme.

extern "C" int16_t jux_copy_color_scheme_(void) {
    Jux_Application *a = app();
    if (!a) return 1;
    // In colour mode only the highlight handle is checked; gray slots overwritten earlier are not
    // restored.
    if (a->colour) {
        if (!colour_rec(a->highlight, "jux_copy_color_scheme_")) {
            DBG_CALLERR("jux_copy_color_scheme_");
            return 0;
        }
        return 1;
    }
    Jux_Color *black = colour_rec(a->preset[0], "jux_copy_color_scheme_");
    Jux_Color *white = colour_rec(a->preset[1], "jux_copy_color_scheme_");
    if (!black || !white) {
        DBG_CALLERR("jux_copy_color_scheme_");
        return 0;
    }
    // Each slot keeps its own object and takes the record of white or
    // black; the brush it made itself (none of the presets has one) is
    // not shared: only the stock brushes are copied.
    for (int slot = 2; slot <= 5; ++slot) {
        Jux_Color *c = colour_rec(a->preset[slot], "jux_copy_color_scheme_");
        if (!c) {
            DBG_CALLERR("jux_copy_color_scheme_");
            return 0;
        }
        const Jux_Color *from = slot <= 3 ? white : black;
        // Has to precede the assignment, which overwrites the only handle this slot holds to its
        // brush.
        if (c->val.brush && c->val.brush != from->val.brush) seams().delete_object(c->val.brush);
        c->val = from->val;
        // With white holding brush B and an empty brush2, the slot ends with brush 0 and brush2[0]
        // = B. fill_brush still finds B, and a second run sees brush 0 and deletes nothing.
        c->val.brush = 0;
        if (!c->val.brush2[0] && !c->val.brush2[1]) c->val.brush2[0] = from->val.brush;
    }
    return 1;
}

// ---------------------------------------------------------------------
// The device context.

uint16_t jux::window_dc(const Jux_Window *w, int16_t kind) {
    // Tested first, so kind 2 yields the own DC even while the window prints.
    if (kind == 2) return w->own_dc;
    if (w->pos.printing) return w->pos.printer_dc;
    // With print_active set and this window not printing, kind 0 falls through to the own DC and
    // kind 1 to 0. A PixMap without a DC ends the same way.
    if (w->pixmap && !(app() && app()->print_active))
        if (uint16_t dc = pixmap_dc(w)) return dc;
    return kind == 0 ? w->own_dc : 0;
}

extern "C" uint16_t jux_get_window_dc_(Dat_hdl window, int16_t kind) {
    Jux_Window *w = window_rec(window, "jux_get_window_dc_");
    return w ? window_dc(w, kind) : 0;
}

extern "C" uint16_t jux_get_main_dc_(int16_t kind) {
    Jux_Application *a = app();
    if (!a || !a->current_window) return 0;
    return jux_get_window_dc_(a->current_window, kind);
}
