// What the built-in controls share: class registration, notifications,
// painting at once and the raised and pressed faces of Windows 3.x.
#include "ctl.h"

namespace win::detail {

// Serves the built-in controls with class registration, parent notifications, immediate painting
// and face drawing. A registered class is marked as system and given to the list in g_wm, which
// owns it; the returned pointer is borrowed. Notifying and painting both run window procedures at
// once, which may destroy the control, so window pointers have to be looked up again afterwards.
// The faces are built from filled strips, later ones covering earlier ones.
WndClass *add_builtin_class(const char *name, Builtin kind, WNDPROC proc, UINT style, HCURSOR cursor) {
    auto c = std::make_unique<WndClass>();
    c->name = name;
    c->wc.style = style;
    c->wc.lpfnWndProc = proc;
    c->wc.hCursor = cursor;
    c->system = true;
    c->builtin = kind;
    WndClass *p = c.get();
    g_wm.classes.push_back(std::move(c));
    return p;
}

void notify_parent(HWND ctl, WORD code) {
    Wnd *w = wnd(ctl);
    if (!w) return;
    HWND parent = GetParent(ctl);
    if (!parent) return;
    send(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(ctl)), MAKELONG(ctl, code));
}

void paint_now(HWND h) {
    Wnd *w = wnd(h);
    if (!w || !really_visible(w)) return;
    UpdateWindow(h);
    if (!(w = wnd(h))) return;
    // A parent that has still to paint, and paints over its children, would
    // wipe the control out: the control then paints once more after it.
    R ws = window_screen(w);
    for (Wnd *p = wnd(w->parent); p && p->h != desktop_handle(); p = wnd(p->parent)) {
        if (p->style & WS_CLIPCHILDREN) break;
        if (p->upd.empty()) continue;
        // The update region is in the parent's client coordinates; a copy is shifted to the
        // screen's to compare with the control's window rectangle.
        Rgn u = p->upd;
        R cs = client_screen(p);
        u.offset(cs.l, cs.t);
        if (u.intersects(ws)) {
            InvalidateRect(h, nullptr, TRUE);
            break;
        }
    }
}

void repaint_now(HWND h) {
    if (!IsWindow(h)) return;
    InvalidateRect(h, nullptr, TRUE);
    paint_now(h);
}

void fill_sys(HDC dc, const RECT &r, int16_t color) { FillRect(dc, &r, sys_brush(color)); }

void draw_outline(HDC dc, const RECT &r) { FrameRect(dc, &r, sys_brush(COLOR_WINDOWFRAME)); }

void draw_face(HDC dc, const RECT &r, bool pressed, int16_t shadow) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    fill_sys(dc, r, COLOR_BTNFACE);
    if (pressed) {
        fill_sys(dc, RECT{r.left, r.top, r.right, int16_t(r.top + 1)}, COLOR_BTNSHADOW);
        fill_sys(dc, RECT{r.left, r.top, int16_t(r.left + 1), r.bottom}, COLOR_BTNSHADOW);
        return;
    }
    fill_sys(dc, RECT{r.left, r.top, int16_t(r.right - 1), int16_t(r.top + 1)}, COLOR_BTNHIGHLIGHT);
    fill_sys(dc, RECT{r.left, r.top, int16_t(r.left + 1), int16_t(r.bottom - 1)}, COLOR_BTNHIGHLIGHT);
    // Each further shadow line starts one pixel further in, which gives the corners a slant. With
    // r {0, 0, 20, 10} and shadow 2, the bottom rows are y 9 from x 0 and y 8 from x 1.
    for (int16_t i = 0; i < shadow; ++i) {
        fill_sys(dc, RECT{int16_t(r.left + i), int16_t(r.bottom - 1 - i), r.right, int16_t(r.bottom - i)},
                 COLOR_BTNSHADOW);
        fill_sys(dc, RECT{int16_t(r.right - 1 - i), int16_t(r.top + i), int16_t(r.right - i), r.bottom},
                 COLOR_BTNSHADOW);
    }
}

}  // namespace win::detail
