// The clip stack (one for the whole program), the rectangle containment
// test and validation of window areas.
#include "jux_draw_internal.h"

#include "win/windows.h"

#include <algorithm>

namespace {

// Keeps nested clip rectangles on a stack, each stored already cut to the one around it, and
// selects the matching region into the main device context. JuxBegClipRect_ pushes and
// JuxEndClipRect_ pops, so successful calls must pair up. After either one the state is copied to
// the port window, where painters such as draw_picture read it. The functions for valid and
// invalid areas do not touch the stack: they pass a rectangle or a whole window on to Windows.
constexpr int16_t kClipDepth = 20;

// The entries below depth are in use. The state describes the innermost one and owns its region
// handle.
struct ClipStack {
    int16_t depth = 0;
    Jux_bounds entries[kClipDepth] = {};
    Jux_clipstate state = {};
};
ClipStack g_clip;

// A region for an inclusive rectangle; an empty intersection (left beyond
// right or top beyond bottom) gives an empty region, never the rectangle
// with its edges swapped.
uint16_t region_for(const Jux_bounds &r) {
    // Clipping 30..40 inside 10..20 gives left 30 and right 20, which must clip everything away.
    if (r.left > r.right || r.top > r.bottom) return win::CreateRectRgn(0, 0, 0, 0);
    // Windows leaves the right and bottom edges out of a region, so 0..9 is passed as 0..10. The
    // sum is an int, so 32767 + 1 does not wrap before clamp16 sees it.
    return win::CreateRectRgn(r.left, r.top, jux::clamp16(r.right + 1), jux::clamp16(r.bottom + 1));
}

void copy_state_to_port() {
    if (Jux_Window *w = jux::port()) w->clip = g_clip.state;
}

}  // namespace

extern "C" int16_t JuxRectInRect_(const Jux_bounds *a, const Jux_bounds *b) {
    return a->left >= b->left && a->right <= b->right && a->top >= b->top && a->bottom <= b->bottom;
}

extern "C" int16_t JuxBegClipRect_(Jux_bounds r) {
    // A refused call changes nothing, so it must not be matched by a JuxEndClipRect_.
    if (g_clip.depth >= kClipDepth) {
        dbg__long("depth", g_clip.depth);
        DBG_SETERR("JuxBegClipRect_", "too many nested clip rectangles: the limit is 20");
        return 0;
    }
    g_clip.state.clipping = 1;
    // Scaling comes before the intersection because the stored entries were scaled when they were
    // pushed.
    if (jux::printing())
        r = {jux::scaled_x(r.left), jux::scaled_x(r.right), jux::scaled_y(r.top), jux::scaled_y(r.bottom)};
    if (g_clip.depth > 0) {
        const Jux_bounds &o = g_clip.entries[g_clip.depth - 1];
        r.left = std::max(r.left, o.left);
        r.top = std::max(r.top, o.top);
        r.right = std::min(r.right, o.right);
        r.bottom = std::min(r.bottom, o.bottom);
    }
    g_clip.entries[g_clip.depth] = r;
    g_clip.state.rect = r;
    uint16_t old = g_clip.state.region;
    uint16_t rgn = region_for(r);
    g_clip.state.region = rgn;
    // SelectClipRgn works with a copy of the region, so the handle stays ours and the previous one
    // can be deleted afterwards.
    win::SelectClipRgn(jux_get_main_dc_(0), rgn);
    if (g_clip.depth > 0 && old) win::DeleteObject(old);
    ++g_clip.depth;
    copy_state_to_port();
    return 1;
}

extern "C" int16_t JuxEndClipRect_(void) {
    if (g_clip.depth == 0) {
        DBG_SETERR("JuxEndClipRect_", "missing call to JuxBegClipRect_-function!");
        return 0;
    }
    // With depth lowered first, entries[depth - 1] is the enclosing rectangle: going from 2 to 1
    // restores entry 0.
    --g_clip.depth;
    uint16_t old = g_clip.state.region;
    uint16_t dc = jux_get_main_dc_(0);
    if (g_clip.depth > 0) {
        g_clip.state.rect = g_clip.entries[g_clip.depth - 1];
        uint16_t rgn = region_for(g_clip.state.rect);
        g_clip.state.region = rgn;
        win::SelectClipRgn(dc, rgn);
    } else {
        // A null region removes clipping from the device context altogether.
        win::SelectClipRgn(dc, 0);
        g_clip.state.region = 0;
        // The rectangle keeps its last value here, so readers must test clipping before they use
        // it.
        g_clip.state.clipping = 0;
    }
    if (old) win::DeleteObject(old);
    copy_state_to_port();
    return 1;
}

// The native window of the Application's current window, through the
// window property (0 when there is none).
static int16_t current_hwnd(const char *caller, uint16_t *out) {
    *out = 0;
    Jux_Application *a = jux::app();
    // Having no current window counts as success with a zero handle, and rect_op then does
    // nothing.
    if (!a || !a->current_window) return 1;
    Jux_Window *w = jux::window_rec(a->current_window, caller);
    if (!w) {
        DBG_CALLERR(caller);
        return 0;
    }
    *out = w->hwnd;
    return 1;
}

static int16_t rect_op(Jux_bounds r, bool valid, const char *caller) {
    if (jux::printing()) return 1;
    uint16_t hwnd = 0;
    if (!current_hwnd(caller, &hwnd)) return 0;
    if (!hwnd) return 1;
    win::RECT rc = {r.left, r.top, r.right, r.bottom};
    if (valid)
        win::ValidateRect(hwnd, &rc);
    else
        win::InvalidateRect(hwnd, &rc, win::FALSE);
    return 1;
}

extern "C" int16_t JuxValidRect_(Jux_bounds r) { return rect_op(r, true, "JuxValidRect_"); }
extern "C" int16_t JuxInvalidRect_(Jux_bounds r) { return rect_op(r, false, "JuxInvalidRect_"); }

static int16_t window_op(Dat_hdl window, bool valid, const char *caller) {
    if (jux::printing() || !window) return 1;
    Jux_Window *w = jux::window_rec(window, caller);
    if (!w) {
        DBG_CALLERR(caller);
        return 0;
    }
    // A null rectangle stands for the whole client area.
    if (valid)
        win::ValidateRect(w->hwnd, nullptr);
    else
        win::InvalidateRect(w->hwnd, nullptr, win::FALSE);
    return 1;
}

extern "C" int16_t JuxValidWindow_(Dat_hdl window) { return window_op(window, true, "JuxValidWindow_"); }
extern "C" int16_t JuxInvalidWindow_(Dat_hdl window) { return window_op(window, false, "JuxInvalidWindow_"); }
