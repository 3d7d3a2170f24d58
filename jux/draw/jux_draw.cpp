// JuxDraw: paints one object into the drawing port through the painter of
// its class, with the object's look, bounds and dimmed state; the painters
// of control groups, texts, lines and rectangles; and the bitmap blitter.
// The painters of the other controls come with their classes.
#include "jux_upper.h"

#include "jux_controls.h"
#include "jux_props.h"

#include "win/windows.h"

using namespace jux;

namespace {

// The painters: int16_t painter(Record *, look, bounds, dimmed).

int16_t draw_ctrlgroup(Jux_CtrlGroup *g, int16_t, Jux_bounds, int16_t) {
    Dat_hdl list = 0;
    if (!call(JuxGetList(self(g), &list))) return 0;
    if (!list) return 1;
    return for_each(list, [](Dat_hdl m) { return call(JuxDraw(m)) ? Walk::Next : Walk::Fail; });
}

// The rectangle that a focused Text is marked with: the focus bounds of
// the object the Text stands for, else its text-focus adjustments of the
// frame around the text, else that frame (w, h: the Text's size).
int16_t focus_rect(Dat_hdl ref, int16_t x, int16_t y, const Jux_bounds &size, Jux_bounds *out) {
    int16_t w = size.right, h = size.bottom;
    *out = {(int16_t)(x - 3), (int16_t)(x + w + 3), (int16_t)(y - h - 2), (int16_t)(y + 1)};
    uint16_t tv = own_class(ref);
    if (!ref || tv == JUX_TV_LBOXCOL || tv == JUX_TV_LBOXOBJ) return 1;
    Jux_bounds fb = {};
    int16_t set = 0;
    if (!call(JuxGetBoundsFocus(ref, &fb, &set))) return 0;
    if (set) {
        *out = fb;
        return 1;
    }
    Jux_bounds offs = {};
    int16_t tw = 0, th = 0;
    if (!call(JuxGetBoundsTxtFocus(ref, &offs, &tw, &th, &set))) return 0;
    if (!set) return 1;
    out->left = (int16_t)(out->left + offs.left);
    out->right = (int16_t)(out->right + offs.right);
    out->top = (int16_t)(out->top + offs.top);
    out->bottom = (int16_t)(out->bottom + offs.bottom);
    if (tw) out->right = (int16_t)(out->left + tw);
    if (th) out->bottom = (int16_t)(out->top + th);
    return 1;
}

// True when the six probe pixels of the marking, on the top and bottom
// row of the rectangle, already show the colour now current.  They lie on
// dots that the dotted frame sets (every second pixel from left + 1).
bool marked_already(const Jux_Window *w, const Jux_bounds &r) {
    for (int16_t dx : {5, 9, 13})
        for (int16_t y : {r.top, r.bottom})
            if (JuxGetPixel((int16_t)(r.left + dx), y) != w->run.pen_colour) return false;
    return true;
}

// Marks or unmarks the focus of a Text: while the port Window shows its
// focus the dotted frame is drawn in the text colour; when it no longer
// does, the pixels under the frame are painted back.  The pixels are
// painted back into the drawing DC and, unless a print job runs, once
// more with the PixMap bypassed, so that the window itself shows them too.
int16_t mark_focus(Jux_Text *t, Jux_Window *w, Jux_bounds r) {
    Jux_Application *a = app();
    if (w->show_focus) {
        JuxSetFgColor(a->text_colour);
        t->focus_drawn = 1;
    } else if (t->focus_drawn) {
        JuxSetFgColor(w->background);
        t->focus_drawn = 0;
    } else {
        return 1;
    }
    r.bottom = (int16_t)(r.bottom - 1);
    if (marked_already(w, r)) return 1;
    if (!call(JuxDrawCPoints_(w->focus_dots))) return 0;
    if (!printing()) {
        int16_t was = a->print_active;
        a->print_active = 1;
        int16_t ok = JuxDrawCPoints_(w->focus_dots);
        a->print_active = was;
        if (!call(ok)) return 0;
    }
    // The pixels painted back are history: a later marking must not paint
    // them back again over what has been drawn there since.
    JUX_TRY(obj_freeall_(w->focus_dots));
    if (!t->focus_drawn) return 1;
    if (!call(JuxFrameRectDotSidesIncSave_(&r, w->focus_dots))) return 0;
    return 1;
}

// A Text is drawn at the port's pen position, y the bottom of the text,
// in its Font when it has one: its focus marking, its shadow one pixel
// down and right, then the text in its Color (black when it has none; the
// dark-gray preset while dimmed).  The port's Font is selected again at
// the end.
int16_t draw_text(Jux_Text *t, int16_t, Jux_bounds size, int16_t dimmed) {
    Jux_Window *w = port();
    Jux_Application *a = app();
    if (!w || !a) return 1;
    Dat_hdl me = self(t);
    int16_t x = 0, y = 0;
    JuxGetPenPos(&x, &y);
    Dat_hdl saved_font = 0;
    JuxGetSelectedFont(&saved_font);
    uint32_t ref = 0;
    void *chars = nullptr;
    if (!call(JuxGetRef(me, &ref)) || !call(JuxGetPtr(me, &chars))) return 0;
    const char *s = chars ? static_cast<const char *>(chars) : "";
    if (t->font) JuxSelectFont(t->font);
    Jux_bounds r = {};
    int16_t ok = focus_rect((Dat_hdl)ref, x, y, size, &r) && mark_focus(t, w, r);
    if (ok) {
        if (t->shadow_colour) {
            JuxSetFgColor(t->shadow_colour);
            JuxDrawStringXY((int16_t)(x + 1), (int16_t)(y + 1), s);
        }
        Dat_hdl colour = t->colour ? t->colour : a->preset[0];
        if (dimmed && colour == a->preset[0]) colour = a->preset[4];
        JuxSetFgColor(colour);
        JuxDrawStringXY(x, y, s);
    }
    JuxSelectFont(saved_font);
    return ok;
}

// The two line looks: 1 a black line; 2 a dark-gray one with a white one
// beside it (one pixel lower, or right for a vertical line); others none.
void line_look(int16_t look, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy) {
    if (look == 1) {
        JuxSetFgBlack();
        JuxDrawLine(x1, y1, x2, y2);
    } else if (look == 2) {
        JuxSetFgDGray();
        JuxDrawLine(x1, y1, x2, y2);
        JuxSetFgWhite();
        JuxDrawLine((int16_t)(x1 + dx), (int16_t)(y1 + dy), (int16_t)(x2 + dx), (int16_t)(y2 + dy));
    }
}

int16_t draw_line(Jux_Line *, int16_t look, Jux_bounds b, int16_t) {
    line_look(look, b.left, b.top, b.right, b.bottom, 0, 1);
    return 1;
}
int16_t draw_hline(Jux_HLine *l, int16_t look, Jux_bounds, int16_t) {
    line_look(look, l->x1, l->y, l->x2, l->y, 0, 1);
    return 1;
}
int16_t draw_vline(Jux_VLine *l, int16_t look, Jux_bounds, int16_t) {
    line_look(look, l->x, l->y1, l->x, l->y2, 1, 0);
    return 1;
}
int16_t draw_cline(Jux_CLine *l, int16_t, Jux_bounds b, int16_t) {
    JuxSetFgColor(l->colour);
    JuxDrawLine(b.left, b.top, b.right, b.bottom);
    return 1;
}

// A Rect: filled in its own Color (own-colour switch set) or else in the
// Application's, framed in its style with the look as the shape.
int16_t draw_rect(Jux_Rect *r, int16_t look, Jux_bounds b, int16_t) {
    if (r->filled) {
        Dat_hdl colour = r->colour;
        if (!r->own_colour && !call(JuxGetColor(jux_application.hdl, &colour))) return 0;
        JuxSetFgColor(colour);
    }
    jux_draw_3dframe_(r->style, (uint8_t)look, r->filled, b, 10);
    return 1;
}

// A CRect: a frame, up to two bevel rings (the dark edge of a ring only
// with its light edge; a ring without a light edge takes no pixel), then
// the fill of what is left.
int16_t draw_crect(Jux_CRect *c, int16_t, Jux_bounds b, int16_t) {
    auto shrink = [&b] {
        b = {(int16_t)(b.left + 1), (int16_t)(b.right - 1), (int16_t)(b.top + 1), (int16_t)(b.bottom - 1)};
    };
    if (c->border) {
        JuxSetFgColor(c->border);
        JuxFrameRect(&b);
        shrink();
    }
    for (auto [light, dark] : {std::pair{c->light1, c->dark1}, std::pair{c->light2, c->dark2}}) {
        if (!light) continue;
        JuxSetFgColor(light);
        JuxMoveTo(b.left, b.bottom);
        JuxLineTo(b.left, b.top);
        JuxLineTo(b.right, b.top);
        if (dark) {
            JuxSetFgColor(dark);
            JuxLineTo(b.right, b.bottom);
            JuxLineTo(b.left, b.bottom);
        }
        shrink();
    }
    if (c->fill) {
        JuxSetFgColor(c->fill);
        JuxPaintRect(&b);
    }
    return 1;
}

// A Picture: its second bitmap while its Widget state is 2, else its
// first (nothing without one), moved by its pitch.  A copy that the
// window's picture store keeps under the bitmap's resource id goes to the
// screen; otherwise the bitmap is drawn, and a device bitmap drawn wholly
// inside the port's clip rectangle is stored for the next time.
int16_t draw_picture(Jux_Picture *p, int16_t, Jux_bounds b, int16_t) {
    Dat_hdl me = self(p);
    Dat_hdl window = 0;
    uint8_t state = 0;
    if (!call(JuxGetWindow(me, &window)) || !call(JuxGetState(me, &state))) return 0;
    bool second = state == 2;
    uint16_t bitmap = second ? p->pict2 : p->pict1;
    auto id = (uint16_t)(second ? p->name2 : p->name1);
    if (!bitmap) return 1;
    int16_t dx = 0, dy = 0;
    if (!call(JuxGetPitch(me, &dx, &dy))) return 0;
    b = {(int16_t)(b.left + dx), (int16_t)(b.right + dx), (int16_t)(b.top + dy), (int16_t)(b.bottom + dy)};
    int16_t found = 0;
    if (!call(JuxCopyToScreen(window, id, b.left, b.right, b.top, b.bottom, &found))) return 0;
    if (found) return 1;
    if (p->bitmap_kind) {
        if (!call(jux_draw_bitmap_(jux_get_main_dc_(0), bitmap, b.left, b.top))) return 0;
    } else if (!call(jux_dib_draw_(window, me, bitmap, b.left, b.top))) {
        return 0;
    }
    const Jux_Window *w = port();
    if (w && w->clip.clipping && p->bitmap_kind && JuxRectInRect_(&b, &w->clip.rect) &&
        !call(JuxCopyFromScreen(window, id, b.left, b.right, b.top, b.bottom, &found)))
        return 0;
    return 1;
}

int16_t draw_progressbar(Jux_ProgressBar *p, int16_t look, Jux_bounds b, int16_t dimmed) {
    return call(JuxDraw3(self(p), look, b, dimmed));
}

int16_t draw_notebook(Jux_NoteBook *n, int16_t look, Jux_bounds b, int16_t dimmed) {
    return call(JuxDraw3(self(n), look, b, dimmed));
}

}  // namespace

namespace jux::op {
Operation<int16_t, Jux_bounds, int16_t> JuxDraw{"JuxDraw",
                                                {JUX_BODY(draw_ctrlgroup),
                                                 JUX_BODY(draw_text),
                                                 JUX_BODY(draw_rect),
                                                 JUX_BODY(draw_crect),
                                                 JUX_BODY(draw_line),
                                                 JUX_BODY(draw_cline),
                                                 JUX_BODY(draw_hline),
                                                 JUX_BODY(draw_vline),
                                                 JUX_BODY(draw_picture),
                                                 listed(JUX_TV_EDITFIELD, "EditField"),
                                                 listed(JUX_TV_LBOXOBJ, "LBoxObj"),
                                                 listed(JUX_TV_BUTTON, "Button"),
                                                 listed(JUX_TV_PICTUREBUTTON, "PictureButton"),
                                                 listed(JUX_TV_USERCTRL, "UserCtrl"),
                                                 listed(JUX_TV_LISTBOX, "ListBox"),
                                                 JUX_BODY(draw_progressbar),
                                                 JUX_BODY(draw_notebook),
                                                 listed(JUX_TV_RADIOBUTTON, "RadioButton"),
                                                 listed(JUX_TV_CHECKBOX, "CheckBox"),
                                                 listed(JUX_TV_TEXTFIELD, "TextField")}};
}  // namespace jux::op

// JuxDraw: nothing for an invisible object; otherwise the painter runs
// with the object's dimmed state as the port's dimmed-drawing flag, and
// the port's colour and dimmed flag are what they were afterwards, also
// when the painter fails.
extern "C" int16_t JuxDraw(Dat_hdl obj) {
    auto &op = jux::op::JuxDraw;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    Dat_hdl me = c.self();
    int16_t visible = 0;
    if (!call(JuxGetVisible(me, &visible))) return 0;
    if (!visible) return 1;
    int16_t dimmed = 0;
    uint8_t look = 0;
    Jux_bounds b = {};
    if (!call(JuxGetDimmed(me, &dimmed)) || !call(JuxGetLook(me, &look)) || !call(JuxGetBounds(me, &b))) return 0;
    Dat_hdl colour = 0;
    int16_t was_dimmed = 0;
    JuxGetFgColor(&colour);
    jux_get_dimmed_drawing_(&was_dimmed);
    jux_set_dimmed_drawing_(dimmed);
    int16_t r = op.dispatch(c, (int16_t)(int8_t)look, b, dimmed);
    jux_set_dimmed_drawing_(was_dimmed);
    JuxSetFgColor(colour);
    return r;
}

// Copies a whole device-dependent bitmap to (x, y) of a DC, its size in
// the DC's logical units.
extern "C" int16_t jux_draw_bitmap_(uint16_t dc, uint16_t bitmap, int16_t x, int16_t y) {
    JUX_NAMED("jux_draw_bitmap_");
    if (!dc || !bitmap) JUX_FAIL("no device context or no bitmap");
    uint16_t mem = win::CreateCompatibleDC(dc);
    if (!mem) JUX_FAIL("no memory device context");
    uint16_t old = win::SelectObject(mem, bitmap);
    win::SetMapMode(mem, win::GetMapMode(dc));
    win::BITMAP bm = {};
    win::GetObject(bitmap, sizeof bm, &bm);
    win::POINT pts[2] = {{bm.bmWidth, bm.bmHeight}, {0, 0}};
    win::DPtoLP(dc, pts, 2);
    win::BitBlt(dc, x, y, pts[0].x, pts[0].y, mem, pts[1].x, pts[1].y, win::SRCCOPY);
    if (old) win::SelectObject(mem, old);
    win::DeleteDC(mem);
    return 1;
}
