// Pixmap records: a memory bitmap with its own DC, and the copies between
// such a buffer, another one and the screen.
#include "jux_draw_internal.h"

#include "win/windows.h"

#include <algorithm>

// Makes, frees and copies pixmap records, each pairing a bitmap with the memory DC it is selected
// into. A record must be made before it is used, and freeing it zeroes both handles. The screen
// copies take their screen DC from the record's window or else from the current port. Rectangles
// come in as left, right, top, bottom with both ends included, so 0 to 9 is 10 pixels.
extern "C" int16_t jux_new_pixmap_(Jux_pixmap *rec, Dat_hdl window, int16_t width, int16_t height) {
    if (width < 0 || height < 0) {
        dbg__long("width", width);
        dbg__long("height", height);
        DBG_SETERR("jux_new_pixmap_", "a pixmap cannot have a negative size");
        return 0;
    }
    // Zero asks for the default on that axis alone: 0 by 0 gives 640 by 780 and bounds ending at
    // 639 and 779.
    if (width == 0) width = 640;
    if (height == 0) height = 780;
    uint16_t own = jux_get_window_dc_(window, 2);
    win::HBITMAP bitmap = win::CreateCompatibleBitmap(own, width, height);
    win::HDC dc = bitmap ? win::CreateCompatibleDC(own) : 0;
    if (!bitmap || !dc) {
        if (bitmap) win::DeleteObject(bitmap);
        dbg__long("width", width);
        dbg__long("height", height);
        DBG_SETERR("jux_new_pixmap_", "the bitmap or its DC could not be made");
        return 0;
    }
    // A new memory DC starts with a one-pixel bitmap, so drawing has nowhere to go until this one
    // is selected. The record is filled in only after this, so a failed call leaves it as it was.
    win::SelectObject(dc, bitmap);
    if (own) win::SetMapMode(dc, win::GetMapMode(own));
    rec->bitmap = bitmap;
    rec->dc = dc;
    rec->bounds = {0, (int16_t)(width - 1), 0, (int16_t)(height - 1)};
    rec->window = window;
    rec->width = width;
    rec->height = height;
    return 1;
}

extern "C" int16_t jux_free_pixmap_(Jux_pixmap *rec) {
    // The DC goes first because GDI does not delete a bitmap that is still selected into a DC.
    if (rec->dc) win::DeleteDC(rec->dc);
    if (rec->bitmap) win::DeleteObject(rec->bitmap);
    rec->dc = 0;
    rec->bitmap = 0;
    return 1;
}

// The own DC of the window a record copies from and to: the record's
// window, else the port's.
static uint16_t screen_dc(const Jux_pixmap *rec) {
    if (rec->window) return jux_get_window_dc_(rec->window, 2);
    Jux_Window *w = jux::port();
    return w ? w->own_dc : 0;
}

extern "C" int16_t jux_screen_to_buffer_(Jux_pixmap *rec, int16_t left, int16_t right, int16_t top, int16_t bottom,
                                         int16_t keep_place) {
    // A zeroed record has width 0 and counts as nothing to copy, not as an error.
    if (rec->width <= 0) return 1;
    JuxSetFgBlack();
    // Clips to the buffer's size, in 32 bits so that the sum cannot overflow: width 20 with left 0
    // and right 99 gives right 19.
    right = (int16_t)std::min<int32_t>(right, left + rec->width - 1);
    bottom = (int16_t)std::min<int32_t>(bottom, top + rec->height - 1);
    int16_t x = keep_place ? left : 0, y = keep_place ? top : 0;
    win::BitBlt(rec->dc, x, y, (int16_t)(right - left + 1), (int16_t)(bottom - top + 1), screen_dc(rec), left, top,
                win::SRCCOPY);
    return 1;
}

extern "C" int16_t jux_buffer_to_screen_(Jux_pixmap *rec, int16_t left, int16_t right, int16_t top, int16_t bottom,
                                         int16_t keep_place) {
    if (rec->width <= 0) return 1;
    JuxSetFgBlack();
    // Too wide is refused here instead of clipped: with width 20 and left 0, right 19 passes and
    // right 20 fails.
    if ((int32_t)right - left >= rec->width) {
        dbg__long("max_hs", rec->width);
        dbg__long("hs", (int32_t)right - left + 1);
        DBG_SETERR("jux_buffer_to_screen_", "the buffered rect is limited to max_hs");
        return 0;
    }
    int16_t sx = keep_place ? left : 0, sy = keep_place ? top : 0;
    win::BitBlt(screen_dc(rec), left, top, (int16_t)(right - left + 1), (int16_t)(bottom - top + 1), rec->dc, sx,
                sy, win::SRCCOPY);
    return 1;
}

extern "C" int16_t jux_buffer_to_buffer_(Jux_pixmap *src, Jux_pixmap *dst, int16_t left, int16_t right,
                                         int16_t top, int16_t bottom, int16_t x, int16_t y) {
    JuxSetFgBlack();
    win::BitBlt(dst->dc, x, y, (int16_t)(right - left + 1), (int16_t)(bottom - top + 1), src->dc, left, top,
                win::SRCCOPY);
    return 1;
}
