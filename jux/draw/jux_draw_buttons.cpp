// The painters of the clickable controls: JuxDraw1 (push buttons, picture
// buttons and the user controls, which the application paints), JuxDraw4
// (radio buttons), JuxDrawCB (check boxes) and the caption of a
// button-like control in its state colours.
#include "jux_button_painters.h"
#include "jux_upper.h"

#include "jux_controls.h"
#include "jux_event.h"
#include "jux_props.h"

#include "win/windows.h"

using namespace jux;

namespace {

Jux_Widget *widget_rec(Dat_hdl widget) { return JUX_PTR_OF(Jux_Widget, widget); }

// The preset colours by slot: 0 black, 1 white, 3 light gray, 4 dark gray.
Dat_hdl preset(int slot) { return app() ? app()->preset[slot] : 0; }

// The caption's colour and shadow, put back whatever happens while the
// caption is drawn in its state colours.
struct KeepCaption {
    Dat_hdl caption;
    Dat_hdl colour = 0, shadow = 0;
    KeepCaption(Dat_hdl h, const Jux_Text *t) : caption(h), colour(t->colour), shadow(t->shadow_colour) {}
    ~KeepCaption() {
        if (auto *t = static_cast<Jux_Text *>(dat__peek(caption)); t && head(t)->typeval == JUX_TV_TEXT) {
            t->colour = colour;
            t->shadow_colour = shadow;
        }
    }
};

// The port window's show-focus flag is clear when the caption is done,
// also when a step failed, so that no later text is marked as focused.
struct ClearShowFocus {
    Dat_hdl window;
    ~ClearShowFocus() {
        if (auto *w = window ? static_cast<Jux_Window *>(dat__peek(window)) : nullptr;
            w && head(w)->typeval == JUX_TV_WINDOW)
            w->show_focus = 0;
    }
};

}  // namespace

extern "C" int16_t jux_draw_control_text_(Dat_hdl control, Dat_hdl caption, int16_t x, int16_t y, int16_t look,
                                          int16_t pressed, int16_t dimmed, int16_t press_offset,
                                          Dat_hdl normal_shadow, Dat_hdl pressed_shadow, Dat_hdl dimmed_shadow,
                                          Dat_hdl pressed_colour, Dat_hdl look1_colour,
                                          Dat_hdl look1_pressed_colour, int16_t use_normal, int16_t use_pressed,
                                          int16_t use_dimmed) {
    JUX_NAMED("jux_draw_control_text_");
    Jux_Window *w = port();
    if (!w || !caption) return 1;
    auto *t = JUX_PTR_OF(Jux_Text, caption);
    if (!t) JUX_FAIL("no caption");
    ClearShowFocus clear{self(w)};
    if (control && w->focused == control) w->show_focus = 1;
    if (pressed) {
        x = (int16_t)(x + press_offset);
        y = (int16_t)(y + press_offset);
    }
    JuxMoveTo(x, y);
    KeepCaption keep(caption, t);
    Dat_hdl colour = keep.colour ? keep.colour : preset(0);
    Dat_hdl shadow = keep.shadow;
    if (look == 1) {
        colour = pressed ? look1_pressed_colour : look1_colour;
    } else {
        if (normal_shadow && !dimmed && !pressed && use_normal)
            shadow = normal_shadow;
        else if (pressed_shadow && !dimmed && pressed && use_pressed)
            shadow = pressed_shadow;
        else if (dimmed_shadow && dimmed && use_dimmed)
            shadow = dimmed_shadow;
        else
            shadow = 0;
        if (pressed && pressed_colour) colour = pressed_colour;
    }
    if (!call(JuxSetColor(caption, colour))) return 0;
    t->shadow_colour = shadow;
    if (!call(JuxDraw(caption))) return 0;
    return 1;
}

namespace {

// The focus marking of a picture button or a user control: the dotted
// frame of its focus bounds in the text colour while it has the focus.
int16_t mark_focus(Dat_hdl control, Jux_Window *w) {
    if (!w || w->focused != control) return 1;
    Jux_bounds fb = {};
    int16_t set = 0;
    if (!call(JuxGetBoundsFocus(control, &fb, &set))) return 0;
    JuxSetFgColor(app()->text_colour);
    if (set) JuxFrameRectDotSides(&fb);
    return 1;
}

Jux_Window *window_of_widget(Jux_Widget *g) {
    return g->window ? static_cast<Jux_Window *>(dat__peek(g->window)) : nullptr;
}

// A push button: its face (sunken while pressed), the caption centred,
// and the frame of the window's default button.
int16_t paint_button(Jux_Button *b, int16_t look, Jux_bounds r, int16_t dimmed) {
    Jux_Widget *g = widget_rec(b->widget);
    if (!g) return 0;
    Jux_Window *w = window_of_widget(g);
    const Jux_System *sys = jux_system.data;
    int16_t pressed = g->state != 0;
    bool is_default = w && w->default_obj == self(b);
    bool inset = sys && sys->look[11];
    Jux_bounds face = r;
    if (inset && is_default && !pressed)
        face = {(int16_t)(r.left + 1), (int16_t)(r.right - 1), (int16_t)(r.top + 1), (int16_t)(r.bottom - 1)};
    if (look == 1)
        pressed ? JuxSetFgBlack() : JuxSetFgWhite();
    else if (look == 2)
        JuxSetFgLGray();
    uint8_t style = pressed ? 5 : (b->flat ? 4 : 9);
    jux_draw_3dframe_(style, (uint8_t)look, 1, face, b->corner);

    Jux_bounds size = {};
    if (!call(JuxGetBounds(b->caption, &size))) return 0;
    int16_t cw = size.right, ch = size.bottom;
    int16_t x = (int16_t)(r.left + (r.right - r.left) / 2 - cw / 2);
    int16_t y = (int16_t)(r.top + (r.bottom - r.top - ch) / 2 + ch + 2);
    if (ch >= 18) --y;
    Dat_hdl white = preset(1);
    if (!call(jux_draw_control_text_(self(b), b->caption, x, y, look, pressed, dimmed, 1, white, white, white, 0,
                                     preset(0), white, 0, 0, 1)))
        return 0;

    if (!is_default) return 1;
    JuxSetFgBlack();
    if (sys && sys->look[2]) {
        if (!pressed) JuxFrameRect(&r);
        return 1;
    }
    Jux_bounds d = r;
    if (inset) d = {(int16_t)(r.left + 1), (int16_t)(r.right - 1), (int16_t)(r.top + 1), (int16_t)(r.bottom - 1)};
    Jux_bounds wide = {(int16_t)(d.left - 1), (int16_t)(d.right + 1), d.top, d.bottom};
    Jux_bounds tall = {d.left, d.right, (int16_t)(d.top - 1), (int16_t)(d.bottom + 1)};
    JuxFrameRect(&wide);
    JuxFrameRect(&tall);
    return 1;
}

// The bitmap a picture shows: its first, its second while its own state
// byte is 2; 0 when it has none or is not a live Picture.
uint16_t picture_bitmap(Dat_hdl picture, int16_t *bitmap_kind) {
    auto *p = picture ? static_cast<Jux_Picture *>(dat__peek(picture)) : nullptr;
    if (!p || head(p)->typeval != JUX_TV_PICTURE) return 0;
    *bitmap_kind = p->bitmap_kind;
    auto *g = p->widget ? static_cast<Jux_Widget *>(dat__peek(p->widget)) : nullptr;
    return g && g->state == 2 ? p->pict2 : p->pict1;
}

// A picture button: the picture of its state (pressed while its state
// byte is set, the dimmed one while dimmed) blitted at its top left, then
// its focus marking (a picture of the DIB kind is drawn as a DIB).  A
// missing picture or bitmap draws nothing.
int16_t paint_pictbutton(Jux_PictureButton *b, int16_t, Jux_bounds r, int16_t dimmed) {
    Jux_Widget *g = widget_rec(b->widget);
    if (!g) return 0;
    Jux_Window *w = window_of_widget(g);
    Dat_hdl picture = dimmed ? b->dimmed : (g->state ? b->pressed : b->normal);
    int16_t kind = 0;
    uint16_t bitmap = picture_bitmap(picture, &kind);
    if (bitmap && w && kind) {
        uint16_t dc = window_dc(w, 0);
        if (dc && !call(jux_draw_bitmap_(dc, bitmap, r.left, r.top))) return 0;
    } else if (bitmap && w && !call(jux_dib_draw_(g->window, picture, bitmap, r.left, r.top))) {
        return 0;
    }
    return mark_focus(self(b), w);
}

// A user control: painted by its user through JuxMsgDraw with its user
// state, then its focus marking.
int16_t paint_userctrl(Jux_UserCtrl *u, int16_t, Jux_bounds r, int16_t) {
    Jux_Widget *g = widget_rec(u->widget);
    if (!g) return 0;
    if (!call(JuxMsgDraw(g->window, self(u), r, u->state))) return 0;
    return mark_focus(self(u), window_of_widget(g));
}

// The height of a caption's Font, 0 when it has none.
int16_t caption_height(Dat_hdl caption) {
    auto *t = caption ? static_cast<Jux_Text *>(dat__peek(caption)) : nullptr;
    if (!t || !t->font) return 0;
    auto *f = static_cast<Jux_Font *>(dat__peek(t->font));
    return f && head(f)->typeval == JUX_TV_FONT ? f->height : 0;
}

// The caption of a radio button or a check box: black, a light-gray
// shadow while normal, a white one while dimmed; black also in look 1.
int16_t draw_box_caption(Dat_hdl control, Dat_hdl caption, int16_t x, int16_t y, int16_t look, int16_t pressed,
                         int16_t dimmed) {
    return call(jux_draw_control_text_(control, caption, x, y, look, pressed, dimmed, 0, preset(3), preset(1),
                                       preset(1), 0, preset(0), preset(0), 1, 0, 1));
}

// The radio button's circles, as pixel offsets from the circle's corner.
struct PixelSet {
    int16_t n;
    int16_t x[32], y[32];
};
constexpr PixelSet kF2 = {32,
                          {2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 8, 9, 9, 10, 10, 10, 10, 10, 9, 9, 8, 8, 7, 6, 5, 4, 4, 3, 3},
                          {8, 7, 6, 5, 4, 4, 3, 3, 2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 8, 9, 9, 10, 10, 10, 10, 10, 9, 9, 8}};
constexpr PixelSet kW2 = {14, {12, 12, 12, 12, 12, 11, 11, 10, 9, 8, 7, 6, 5, 4}, {4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 12, 12, 12, 12}};
constexpr PixelSet kK2 = {21,
                          {1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 7, 6, 5, 2},
                          {8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 2, 5, 6, 7, 11, 11, 11, 9}};
constexpr PixelSet kD2 = {24,
                          {0, 0, 0, 0, 1, 2, 4, 5, 6, 7, 9, 10, 10, 11, 11, 10, 9, 8, 4, 3, 2, 1, 2, 3},
                          {7, 6, 5, 4, 2, 1, 0, 0, 0, 0, 1, 2, 3, 4, 8, 9, 10, 11, 11, 10, 10, 9, 3, 2}};
constexpr PixelSet kO2 = {12, {5, 6, 7, 9, 9, 9, 7, 6, 5, 3, 3, 3}, {3, 3, 3, 5, 6, 7, 9, 9, 9, 7, 6, 5}};
constexpr PixelSet kA1 = {28,
                          {1, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 12, 11, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 2},
                          {7, 6, 5, 4, 3, 2, 2, 1, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 12, 11, 11, 10, 9, 8}};
constexpr PixelSet kB1 = {16,
                          {2, 2, 3, 4, 6, 7, 9, 10, 11, 11, 10, 9, 7, 6, 4, 3},
                          {7, 6, 4, 3, 2, 2, 3, 4, 6, 7, 9, 10, 11, 11, 10, 9}};
constexpr PixelSet kC1 = {12, {6, 7, 6, 7, 1, 1, 12, 12, 3, 10, 3, 10}, {1, 1, 12, 12, 6, 7, 6, 7, 3, 3, 10, 10}};
// The check mark of a look-2 check box, from (left + 2, top + 4).
constexpr PixelSet kCheck = {21,
                             {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7},
                             {3, 4, 5, 4, 5, 6, 5, 6, 7, 4, 5, 6, 3, 4, 5, 2, 3, 4, 1, 2, 3}};

void pixels(const PixelSet &p, int16_t x, int16_t y) { JuxSetPixels(p.n, x, y, p.x, p.y); }
Jux_bounds rect(int16_t l, int16_t r, int16_t t, int16_t b) { return {l, r, t, b}; }
void paint(Jux_bounds b) { JuxPaintRect(&b); }
void frame(Jux_bounds b) { JuxFrameRect(&b); }

// A radio button: its picture object, the caption right of the circle,
// then the circle in its look (2 sunken, 1 flat), its face pressed in
// states 2 and 3 and its dot in states 1 and 3.
int16_t paint_radio(Jux_RadioButton *rb, int16_t look, Jux_bounds r, int16_t dimmed) {
    Jux_Widget *g = widget_rec(rb->widget);
    if (!g) return 0;
    uint8_t state = g->state;
    int16_t x0 = r.left, y0 = (int16_t)(r.top + 2);
    if (rb->picture && !call(JuxDraw(rb->picture))) return 0;
    int16_t h = caption_height(rb->caption);
    int16_t y = (int16_t)(r.top + 13);
    if (h) {
        y = (int16_t)(y0 + h - 1);
        if (h >= 14) y = (int16_t)(y - (h - 14) / 2);
    }
    bool pressed = state == 2 || state == 3;
    bool on = state == 1 || state == 3;
    if (!draw_box_caption(self(rb), rb->caption, (int16_t)(r.left + 20), y, look, pressed, dimmed)) return 0;
    if (look == 2) {
        JuxSetFgWhite();
        pixels(kW2, x0, y0);
        JuxSetFgDGray();
        pixels(kD2, x0, y0);
        JuxSetFgBlack();
        pixels(kK2, x0, y0);
        pressed ? JuxSetFgLGray() : JuxSetFgWhite();
        pixels(kF2, x0, y0);
        if (on) {
            JuxSetFgBlack();
            paint(rect((int16_t)(x0 + 4), (int16_t)(x0 + 8), (int16_t)(y0 + 4), (int16_t)(y0 + 8)));
            JuxSetFgDGray();
            pixels(kO2, x0, y0);
        } else {
            pressed ? JuxSetFgLGray() : JuxSetFgWhite();
            paint(rect((int16_t)(x0 + 3), (int16_t)(x0 + 9), (int16_t)(y0 + 3), (int16_t)(y0 + 9)));
        }
    } else if (look == 1) {
        JuxSetFgWhite();
        paint(rect((int16_t)(x0 + 4), (int16_t)(x0 + 9), (int16_t)(y0 + 2), (int16_t)(y0 + 11)));
        paint(rect((int16_t)(x0 + 2), (int16_t)(x0 + 11), (int16_t)(y0 + 4), (int16_t)(y0 + 9)));
        pixels(kC1, x0, y0);
        JuxSetFgBlack();
        pixels(kA1, x0, y0);
        if (pressed) pixels(kB1, x0, y0);
        if (on) {
            frame(rect((int16_t)(x0 + 6), (int16_t)(x0 + 7), (int16_t)(y0 + 4), (int16_t)(y0 + 9)));
            frame(rect((int16_t)(x0 + 4), (int16_t)(x0 + 9), (int16_t)(y0 + 6), (int16_t)(y0 + 7)));
            frame(rect((int16_t)(x0 + 5), (int16_t)(x0 + 8), (int16_t)(y0 + 5), (int16_t)(y0 + 8)));
        }
    }
    return 1;
}

// A check box: its picture object, the caption right of the box, then the
// box: look 1 white and framed, crossed in state 1, framed twice in state
// 2, both in state 3; look 2 sunken, light gray while pressed (states 2
// and 3), a check mark in states 1 and 3.
int16_t paint_checkbox(Jux_CheckBox *cb, int16_t look, Jux_bounds r, int16_t dimmed) {
    Jux_Widget *g = widget_rec(cb->widget);
    if (!g) return 0;
    uint8_t state = g->state;
    if (cb->picture && !call(JuxDraw(cb->picture))) return 0;
    int16_t h = caption_height(cb->caption);
    int16_t y = (int16_t)(r.top + 14);
    if (h) {
        y = (int16_t)(r.top + 2 + h);
        if (h >= 14) y = (int16_t)(y - (h - 14) / 2);
    }
    bool pressed = state == 2 || state == 3;
    if (!draw_box_caption(self(cb), cb->caption, (int16_t)(r.left + 20), y, look, pressed, dimmed)) return 0;
    Jux_bounds box = rect(r.left, (int16_t)(r.left + (look == 1 ? 13 : 12)), (int16_t)(r.top + 2), (int16_t)(r.top + 15));
    if (look == 1) {
        JuxSetFgWhite();
        paint(box);
        JuxSetFgBlack();
        frame(box);
        Jux_bounds in = rect((int16_t)(box.left + 1), (int16_t)(box.right - 1), (int16_t)(box.top + 1),
                             (int16_t)(box.bottom - 1));
        if (state == 1 || state == 3) {
            JuxDrawLine(in.left, in.top, in.right, in.bottom);
            JuxDrawLine(in.left, in.bottom, in.right, in.top);
        }
        if (state == 2 || state == 3) frame(in);
    } else if (look == 2) {
        pressed ? JuxSetFgLGray() : JuxSetFgWhite();
        jux_draw_3dframe_(6, 0, 1, box, -1);
        if (state == 1 || state == 3) {
            JuxSetFgBlack();
            pixels(kCheck, (int16_t)(r.left + 2), (int16_t)(r.top + 4));
        }
    }
    return 1;
}

}  // namespace

namespace jux::op {
Operation<int16_t, Jux_bounds, int16_t> JuxDraw1{
    "JuxDraw1", {JUX_BODY(paint_button), JUX_BODY(paint_pictbutton), JUX_BODY(paint_userctrl)}};
Operation<int16_t, Jux_bounds, int16_t> JuxDraw4{"JuxDraw4", {JUX_BODY(paint_radio)}};
Operation<int16_t, Jux_bounds, int16_t> JuxDrawCB{"JuxDrawCB", {JUX_BODY(paint_checkbox)}};
extern Operation<int16_t, Jux_bounds, int16_t> JuxDraw;
}  // namespace jux::op

extern "C" int16_t JuxDraw1(Dat_hdl obj, int16_t look, Jux_bounds b, int16_t dimmed) {
    return op::JuxDraw1(obj, look, b, dimmed);
}
extern "C" int16_t JuxDraw4(Dat_hdl obj, int16_t look, Jux_bounds b, int16_t dimmed) {
    return op::JuxDraw4(obj, look, b, dimmed);
}
extern "C" int16_t JuxDrawCB(Dat_hdl obj, int16_t look, Jux_bounds b, int16_t dimmed) {
    return op::JuxDrawCB(obj, look, b, dimmed);
}

// JuxDraw's bodies of these classes hand the object to their painter.
namespace {
template <class R, int16_t (*Painter)(Dat_hdl, int16_t, Jux_bounds, int16_t)>
int16_t draw_through(R *r, int16_t look, Jux_bounds b, int16_t dimmed) {
    return call(Painter(self(r), look, b, dimmed));
}
}  // namespace

namespace jux {
void button_painters_init() {
    op::JuxDraw.add<draw_through<Jux_Button, JuxDraw1>>();
    op::JuxDraw.add<draw_through<Jux_PictureButton, JuxDraw1>>();
    op::JuxDraw.add<draw_through<Jux_UserCtrl, JuxDraw1>>();
    op::JuxDraw.add<draw_through<Jux_RadioButton, JuxDraw4>>();
    op::JuxDraw.add<draw_through<Jux_CheckBox, JuxDrawCB>>();
}
}  // namespace jux
