// The bevelled frames of the library's 3-D look: raised and sunken frames
// of one or two pixels, an etched groove, a button frame with rounded
// corners, and the frames of the alternative look (the System's
// frame-look switch).  Drawn only with the primitives and the preset
// colours; the port is left at the last colour set (black in most
// styles), except that the alternative-look variants of styles 5, 9, 10
// and 11 make the colour current again that the frame was started with.
#include "jux_upper.h"

namespace {

// The frame-look switch (the System's third look switch).
bool frame_look() { return jux_system.data && jux_system.data->look[2]; }

void paint(int16_t l, int16_t r, int16_t t, int16_t b) {
    Jux_bounds x = {l, r, t, b};
    JuxPaintRect(&x);
}
void frame(int16_t l, int16_t r, int16_t t, int16_t b) {
    Jux_bounds x = {l, r, t, b};
    JuxFrameRect(&x);
}
void frame_round(int16_t l, int16_t r, int16_t t, int16_t b, int16_t radius) {
    Jux_bounds x = {l, r, t, b};
    JuxFrameRoundRect(&x, radius, radius);
}
void paint_round(int16_t l, int16_t r, int16_t t, int16_t b, int16_t radius) {
    Jux_bounds x = {l, r, t, b};
    JuxPaintRoundRect(&x, radius, radius);
}
void move(int32_t x, int32_t y) { JuxMoveTo((int16_t)x, (int16_t)y); }
void line(int32_t x, int32_t y) { JuxLineTo((int16_t)x, (int16_t)y); }
void pixel(int32_t x, int32_t y) { JuxSetPixel((int16_t)x, (int16_t)y); }
void segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    JuxDrawLine((int16_t)x1, (int16_t)y1, (int16_t)x2, (int16_t)y2);
}

struct Frame {
    int32_t L, R, T, B;
    bool fill;
    int16_t radius;
    Dat_hdl saved;  // the colour current when the frame began (its fill colour)

    void fill_rect(int32_t l, int32_t r, int32_t t, int32_t b) const {
        if (fill) paint((int16_t)l, (int16_t)r, (int16_t)t, (int16_t)b);
    }
    // The closing black frame of the button styles: square at radius 0,
    // else rounded with radius - 2.
    void black_frame() const {
        JuxSetFgBlack();
        if (radius == 0)
            frame((int16_t)L, (int16_t)R, (int16_t)T, (int16_t)B);
        else
            frame_round((int16_t)L, (int16_t)R, (int16_t)T, (int16_t)B, (int16_t)(radius - 2));
    }

    // Etched groove: the right column R and the bottom row B stay as they are.
    void groove() const {
        fill_rect(L + 2, R - 2, T + 2, B - 2);
        JuxSetFgDGray();
        segment(L, B - 2, L, T);
        segment(L, T, R - 1, T);
        JuxSetFgWhite();
        segment(L + 1, B - 1, L + 1, T + 1);
        segment(L + 1, T + 1, R - 1, T + 1);
        JuxSetFgDGray();
        segment(R - 2, T + 2, R - 2, B - 2);
        segment(R - 2, B - 2, L, B - 2);
        JuxSetFgWhite();
        segment(R - 1, T + 1, R - 1, B - 1);
        segment(R - 1, B - 1, L, B - 1);
    }

    // One-pixel bevel: the top-left edge in the first colour, the
    // bottom-right one in the second.
    void bevel(void (*top_left)(), void (*bottom_right)()) const {
        fill_rect(L + 1, R - 1, T + 1, B - 1);
        top_left();
        move(L, B);
        line(L, T);
        line(R, T);
        bottom_right();
        line(R, B);
        line(L, B);
    }

    void button() const {
        fill_rect(L + 3, R - 3, T + 3, B - 3);
        JuxSetFgWhite();
        move(L + 1, B - 2);
        line(L + 1, T + 2);
        line(R - 1, T + 2);
        move(L + 2, B - 1);
        line(L + 2, T + 1);
        line(R - 2, T + 1);
        if (radius < 10) pixel(L + 1, B - 1);
        if (radius <= 6) pixel(L + 1, T + 1);
        JuxSetFgDGray();
        move(R - 1, T + 2);
        line(R - 1, B - 2);
        line(L + 1, B - 2);
        move(R - 2, T + 1);
        line(R - 2, B - 1);
        line(L + 2, B - 1);
        if (radius <= 6) {
            pixel(R - 1, B - 1);
            pixel(R - 1, T + 1);
        }
        // The dark lines ended on two pixels of the light edge: they are
        // light again.
        JuxSetFgWhite();
        pixel(L + 1, B - 2);
        pixel(R - 2, T + 1);
        black_frame();
    }

    void pressed() const {
        if (frame_look()) {
            JuxSetFgBlack();
            frame((int16_t)L, (int16_t)R, (int16_t)T, (int16_t)B);
            JuxSetFgGray();
            frame((int16_t)(L + 1), (int16_t)(R - 1), (int16_t)(T + 1), (int16_t)(B - 1));
            JuxSetFgColor(saved);
            fill_rect(L + 2, R - 2, T + 2, B - 2);
            return;
        }
        fill_rect(L + 2, R - 2, T + 2, B - 1);
        JuxSetFgVDGray();
        segment(L + 1, B - 1, L + 1, T + 1);
        segment(L + 2, T + 1, R - 1, T + 1);
        pixel(L + 1, T + 1);
        pixel(L + 1, T + 2);
        pixel(L + 1, B - 1);
        JuxSetFgWhite();
        segment(R - 1, T + 2, R - 1, B - 2);
        segment(R - 1, B - 1, L + 2, B - 1);
        black_frame();
    }

    // Sunken field of two pixels; a negative radius moves the lines (not
    // the fill) in from the right and bottom.
    void field(int32_t r_edge) const {
        int32_t R2 = r_edge, B2 = B;
        fill_rect(L + 2, R2 - 1, T + 2, B2 - 1);
        if (radius < 0) {
            R2 += radius;
            B2 += radius;
        }
        JuxSetFgDGray();
        move(L, B2);
        line(L, T);
        line(R2, T);
        JuxSetFgWhite();
        line(R2, B2);
        line(L, B2);
        JuxSetFgBlack();
        move(L + 1, B2 - 1);
        line(L + 1, T + 1);
        line(R2 - 1, T + 1);
        JuxSetFgLGray();
        line(R2 - 1, B2 - 1);
        line(L + 1, B2 - 1);
    }

    // Raised button of styles 9 to 11 (r is the radius they use; style 11
    // closes with a bevel in place of the black frame).
    void raised(int16_t r, bool bevel_close) const {
        if (frame_look()) {
            JuxSetFgLGray();
            move(L, B - 1);
            line(L, T);
            line(R - 1, T);
            JuxSetFgBlack();
            move(L, B);
            line(R, B);
            line(R, T);
            int32_t l = L + 1, rr = R - 1, t = T + 1, b = B - 1;
            JuxSetFgWhite();
            move(l, b - 1);
            line(l, t);
            line(rr - 1, t);
            JuxSetFgDGray();
            move(l, b);
            line(rr, b);
            line(rr, t);
            JuxSetFgColor(saved);
            fill_rect(L + 2, R - 2, T + 2, B - 2);
            return;
        }
        fill_rect(L + 2, R - 2, T + 2, B - 2);
        JuxSetFgWhite();
        if (r == 0) {
            move(L + 1, B - 2);
            line(L + 1, T + 1);
            line(R - 2, T + 1);
        } else {
            segment(L + 1, B - 2, L + 1, T);
            segment(L + 2, T + 1, R - 1, T + 1);
        }
        JuxSetFgDGray();
        if (r == 0) {
            move(R - 1, T + 1);
            line(R - 1, B - 1);
            line(L + 1, B - 1);
        } else {
            move(R - 1, T + 2);
            line(R - 1, B - 2);
            line(L + 1, B - 2);
            move(R - 2, T + 1);
            line(R - 2, B - 1);
            line(L + 2, B - 1);
            if (r <= 6) {
                pixel(R - 1, T + 1);
                pixel(L + 1, B - 1);
                pixel(R - 1, B - 1);
            }
            JuxSetFgWhite();
            pixel(L + 1, B - 2);
            pixel(R - 2, T + 1);
            if (r <= 6) pixel(L + 1, T + 1);
        }
        if (bevel_close) {
            JuxSetFgBlack();
            move(R, T);
            line(R, B);
            line(L, B);
            JuxSetFgWhite();
            line(L, T);
            line(R, T);
            return;
        }
        JuxSetFgBlack();
        if (r != 0)
            frame_round((int16_t)L, (int16_t)R, (int16_t)T, (int16_t)B, (int16_t)(r - 2));
        else
            frame((int16_t)L, (int16_t)R, (int16_t)T, (int16_t)B);
    }
};

}  // namespace

extern "C" void jux_draw_3dframe_(uint8_t style, uint8_t shape, int16_t fill, Jux_bounds b, int16_t radius) {
    Frame f = {b.left, b.right, b.top, b.bottom, fill != 0, radius, 0};
    if (f.fill) JuxGetFgColor(&f.saved);
    if (frame_look())
        f.radius = 0;
    else if (f.radius == 1)
        f.radius = 2;

    if (style == 0) {
        f.fill_rect(f.L, f.R, f.T, f.B);
        return;
    }
    if (shape == 1 && (style == 4 || style == 5 || style == 9)) {
        if (f.fill) {
            paint_round((int16_t)(f.L + 1), (int16_t)(f.R - 1), (int16_t)(f.T + 1), (int16_t)(f.B - 1), f.radius);
            frame_round((int16_t)(f.L + 1), (int16_t)(f.R - 1), (int16_t)f.T, (int16_t)f.B, f.radius);
        }
        JuxSetFgBlack();
        frame_round(b.left, b.right, b.top, b.bottom, f.radius);
        return;
    }
    if (shape == 1 && style >= 1 && style <= 12) {
        f.fill_rect(f.L + 1, f.R - 1, f.T + 1, f.B - 1);
        JuxSetFgBlack();
        frame(b.left, b.right, b.top, b.bottom);
        return;
    }
    switch (style) {
    case 1: f.groove(); break;
    case 2: f.bevel(JuxSetFgDGray, JuxSetFgWhite); break;
    case 3: f.bevel(JuxSetFgWhite, JuxSetFgDGray); break;
    case 4: f.button(); break;
    case 5: f.pressed(); break;
    case 6: f.field(f.R); break;
    case 9: f.raised(f.radius, false); break;
    case 10: f.raised(0, false); break;
    case 11: f.raised(0, true); break;
    case 12: f.field(f.R + 1); break;
    default: break;  // 7, 8 and above 12: nothing
    }
}
