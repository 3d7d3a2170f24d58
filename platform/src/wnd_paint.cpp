// Painting: frames drawn by the layer, what a change of the visible
// regions exposes, update regions, BeginPaint/EndPaint, and the caret.
#include <cstring>

#include "wm.h"

namespace win::detail {

// ---------------------------------------------------------------- frames
static FontFace *caption_face() { return font_face(stock_system_font()); }

void draw_frame(Wnd *w) {
    if (!w || w->h == g_wm.desktop) return;
    // A top-level icon has no border or caption, only its title.
    if (w->iconic && is_top(w)) {
        Rgn area = visible_window(w).minus(client_screen(w));
        Target t;
        t.surf = screen_surface();
        t.clip = &area;
        draw_icon_title(w, t, area);
        return;
    }
    R in = frame_insets(w->style, w->exstyle);
    if (in.l == 0 && in.t == 0) return;
    // The clip for all that follows: the visible part of the window without its client area. The
    // drawing below can therefore use whole rectangles without touching the client or the windows
    // on top.
    Rgn area = visible_window(w).minus(client_screen(w));
    if (area.empty()) return;
    Target t{screen_surface(), 0, 0, &area};
    R ws = window_screen(w);
    bool active = w->active_frame;
    uint32_t black = to_px(syscolor(COLOR_WINDOWFRAME));
    // outer line
    fill_px(t, R{ws.l, ws.t, ws.r, ws.t + 1}, black);
    fill_px(t, R{ws.l, ws.b - 1, ws.r, ws.b}, black);
    fill_px(t, R{ws.l, ws.t, ws.l + 1, ws.b}, black);
    fill_px(t, R{ws.r - 1, ws.t, ws.r, ws.b}, black);
    // The left inset is taken as the border thickness on all four sides, as in hit_test.
    int32_t b = in.l;
    if (b > 1) {
        // A sizing frame has border colours of its own; the other thick frames take the caption
        // colour while active.
        uint32_t bc = to_px(syscolor((w->style & WS_THICKFRAME) && !(w->exstyle & WS_EX_DLGMODALFRAME)
                                         ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                         : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER)));
        R inner{ws.l + 1, ws.t + 1, ws.r - 1, ws.b - 1};
        // With b = 4 the outer line is pixel 0 and this ring is pixels 1 to 3. On a sizing frame
        // the inner line then blackens pixel 3, which leaves 1 and 2 coloured.
        Rgn ring = Rgn(inner).minus(R{ws.l + b, ws.t + b, ws.r - b, ws.b - b});
        Rgn ringc = ring.inter(area);
        for (const R &r : ringc.rects) fill_px(t, r, bc);
        if (w->style & WS_THICKFRAME)  // inner line of a sizing frame
            for (const R &r : Rgn(R{ws.l + b - 1, ws.t + b - 1, ws.r - b + 1, ws.b - b + 1})
                                  .minus(R{ws.l + b, ws.t + b, ws.r - b, ws.b - b})
                                  .rects)
                fill_px(t, r, black);
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        // The caption is 18 high with a black line under it: with ws.t = 50 and b = 4 it covers 54
        // to 71, and the line is at 72.
        R cap{ws.l + b, ws.t + b, ws.r - b, ws.t + b + 18};
        fill_px(t, cap, to_px(syscolor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
        fill_px(t, R{cap.l, cap.b, cap.r, cap.b + 1}, black);
        // The room left for the title; each box drawn below takes its share from one end.
        int32_t tl = cap.l, tr = cap.r;
        uint32_t face = to_px(syscolor(COLOR_BTNFACE));
        if (w->style & WS_SYSMENU) {
            R box{cap.l, cap.t, cap.l + 18, cap.b};
            fill_px(t, box, face);
            fill_px(t, R{box.r, box.t, box.r + 1, box.b}, black);
            fill_px(t, R{box.l + 3, box.t + 8, box.r - 3, box.t + 11}, to_px(0xFFFFFF));
            fill_px(t, R{box.l + 3, box.t + 10, box.r - 3, box.t + 11}, black);
            tl = box.r + 1;
        }
        // Maximize comes first because the boxes are placed from the right edge inwards. hit_test
        // expects the same order and widths, and also gives a child neither box.
        for (DWORD bit : {DWORD(WS_MAXIMIZEBOX), DWORD(WS_MINIMIZEBOX)}) {
            if (!(w->style & bit) || (w->style & WS_CHILD)) continue;
            R box{tr - 18, cap.t, tr, cap.b};
            fill_px(t, box, face);
            fill_px(t, R{box.l - 1, box.t, box.l, box.b}, black);
            // an arrow: up for maximize, down for minimize
            for (int32_t i = 0; i < 4; ++i) {
                // Row i is 2 * i + 1 pixels wide: 1, 3, 5, 7. For maximize the rows run downwards
                // from the tip, for minimize upwards.
                int32_t y = bit == WS_MAXIMIZEBOX ? box.t + 6 + i : box.t + 11 - i;
                fill_px(t, R{box.l + 9 - i, y, box.l + 10 + i, y + 1}, black);
            }
            tr = box.l - 1;
        }
        if (!w->title.empty()) {
            FontFace *ff = caption_face();
            int32_t n = int32_t(w->title.size());
            int32_t tw = text_width(ff, w->title.c_str(), n);
            int32_t x = tl + ((tr - tl) - tw) / 2;
            // A title too wide for its room starts at the left and loses its end. With tl = 123
            // and tr = 359, a width of 100 is centred at 191; a width of 300 would start at 91 and
            // is moved to 125.
            if (x < tl + 2) x = tl + 2;
            int32_t y = cap.t + (18 - ff->height) / 2;
            Rgn capclip = area.inter(R{tl, cap.t, tr, cap.b});
            // A copy, so that the narrower clip does not reach the menu bar drawn with t
            // afterwards.
            Target tc = t;
            tc.clip = &capclip;
            text_px(tc, ff, x, y, w->title.c_str(), n,
                    to_px(syscolor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)));
        }
    }
    draw_menu_bar(w, t, area);
}

static void paint_desktop(const Rgn &r) {
    Target t{screen_surface(), 0, 0, &r};
    // Fills the bounding box; the clip keeps the paint inside the region itself.
    fill_px(t, r.box(), to_px(syscolor(COLOR_BACKGROUND)));
}

// Invalidates what changed visibility: every window compares its visible
// area with the last one; newly shown parts become invalid (the whole
// client when the window moved or a redraw style asks for it).
static void relayout_rec(Wnd *w) {
    Rgn vis = visible_client(w);
    Rgn frame = visible_window(w).minus(client_screen(w));
    R cs = client_screen(w);
    int32_t cw = cs.r - cs.l, ch = cs.b - cs.t;
    bool moved = cs.l != w->last_ox || cs.t != w->last_oy;
    // A change of width counts only for classes that ask for it, and likewise the height below.
    bool hre = w->cls && (w->cls->wc.style & CS_HREDRAW) && cw != w->last_w;
    bool vre = w->cls && (w->cls->wc.style & CS_VREDRAW) && ch != w->last_h;
    Rgn fresh = (moved || hre || vre) ? vis : vis.minus(w->last_vis);
    if (!fresh.empty()) {
        // The regions are in screen coordinates, but invalidate_rgn takes client ones: with the
        // client at x = 120, screen x 150 becomes 30.
        fresh.offset(-cs.l, -cs.t);
        invalidate_rgn(w, fresh, true);
    }
    // Frame parts are placed by the window's edges, so a move or a new size makes the whole frame
    // stale, not only the newly visible part.
    bool frame_moved = moved || cw != w->last_w || ch != w->last_h;
    Rgn fframe = frame_moved ? frame : frame.minus(w->last_frame);
    // Stored on every pass, even when nothing was exposed, because the next pass compares with
    // these values.
    w->last_vis = vis;
    w->last_frame = frame;
    w->last_ox = cs.l;
    w->last_oy = cs.t;
    w->last_w = cw;
    w->last_h = ch;
    if (!fframe.empty()) draw_frame(w);
    // The walk uses a copy of the list and looks each handle up again, so it does not rely on the
    // list staying as it is.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        if (Wnd *cw2 = wnd(c)) relayout_rec(cw2);
}


// A child's change shows only inside its parent: then the parent's subtree
// is enough.
void relayout_within(HWND parent) {
    Wnd *p = wnd(parent);
    // The desktop has its own exposed area to paint, which only the full pass does.
    if (!p || parent == g_wm.desktop) {
        relayout();
        return;
    }
    ++g_wm.geom_gen;
    relayout_rec(p);
}

void relayout() {
    ++g_wm.geom_gen;
    Wnd *d = desktop();
    if (!d) return;
    Rgn dv = visible_area(d, true);
    // The desktop gets no paint message: what was uncovered is filled at once, before the windows
    // are visited.
    Rgn fresh = dv.minus(d->last_vis);
    d->last_vis = dv;
    if (!fresh.empty()) paint_desktop(fresh);
    std::vector<HWND> kids = d->children;
    for (HWND c : kids)
        if (Wnd *w = wnd(c)) relayout_rec(w);
}

// Adds a region in client coordinates to what the window has yet to paint. Parts outside the
// client area are dropped.
void invalidate_rgn(Wnd *w, const Rgn &rg, bool erase) {
    R cl = client_area(w);
    Rgn add = rg.inter(cl);
    if (!add.empty()) {
        w->upd = w->upd.unite(add);
        w->upd.coarsen();
        // The flag is only ever set here: a later call without erase does not take back an earlier
        // request.
        if (erase) w->erase = true;
    }
    // Without WS_CLIPCHILDREN the parent's painting goes over its children, so they must be
    // painted again as well.
    if (!(w->style & WS_CLIPCHILDREN))
        for (HWND c : w->children) {
            Wnd *cw = wnd(c);
            if (!cw) continue;
            Rgn sub = add;
            // From the parent's client coordinates to the child's: with rect.l = 10 and client.l =
            // 1, x = 50 becomes 39.
            sub.offset(-(cw->rect.l + cw->client.l), -(cw->rect.t + cw->client.t));
            if (!sub.empty()) invalidate_rgn(cw, sub, erase);
        }
}

// Inverts the caret's pixels, so a second call at the same place removes it. The flag on must
// change with each call, or a mark stays on the screen.
void caret_draw() {
    Wnd *w = wnd(g_wm.caret.hwnd);
    if (!w) return;
    Rgn vis = visible_client(w);
    R cs = client_screen(w);
    Target t{screen_surface(), 0, 0, &vis};
    invert_px(t, R{cs.l + g_wm.caret.pos.x, cs.t + g_wm.caret.pos.y, cs.l + g_wm.caret.pos.x + g_wm.caret.w,
                   cs.t + g_wm.caret.pos.y + g_wm.caret.h});
}
void caret_off() {
    if (g_wm.caret.on) {
        caret_draw();
        g_wm.caret.on = false;
    }
}
void caret_on() {
    // Nothing is drawn while a hide is outstanding or the window is gone.
    if (!g_wm.caret.on && g_wm.caret.hide == 0 && IsWindow(g_wm.caret.hwnd)) {
        caret_draw();
        g_wm.caret.on = true;
        g_wm.caret.next = now_ms() + g_wm.blink;
    }
}
void caret_tick() {
    if (!g_wm.caret.hwnd || g_wm.caret.hide != 0) return;
    DWORD t = now_ms();
    // The signed difference keeps working when the clock wraps: next = 0x10 and t = 0xFFFFFFF0
    // give -32, so it is not yet time.
    if (int32_t(t - g_wm.caret.next) < 0) return;
    caret_draw();
    g_wm.caret.on = !g_wm.caret.on;
    // Counted from now, so a late tick causes one blink and not a burst of them.
    g_wm.caret.next = t + g_wm.blink;
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- painting
BOOL InvalidateRect(HWND h, const RECT *r, BOOL erase) {
    ensure_started();
    // No window means every child of the desktop, each as a whole.
    if (!h) {
        for (HWND c : desktop()->children) InvalidateRect(c, nullptr, erase);
        return TRUE;
    }
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    R cl = client_area(w);
    invalidate_rgn(w, Rgn(r ? from_rect(*r).inter(cl) : cl), erase != 0);
    return TRUE;
}
BOOL InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    if (!rgn) return InvalidateRect(h, nullptr, erase);
    RegionObj *ro = get<RegionObj>(rgn);
    if (!ro) return FALSE;
    invalidate_rgn(w, ro->rgn, erase != 0);
    return TRUE;
}
BOOL ValidateRect(HWND h, const RECT *r) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    if (!r) {
        w->upd = Rgn{};
        w->erase = false;
    } else
        w->upd = w->upd.minus(from_rect(*r));
    // With nothing left to paint, a pending erase has no purpose either.
    if (w->upd.empty()) w->erase = false;
    return TRUE;
}
BOOL ValidateRgn(HWND h, HRGN rgn) {
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    if (!rgn) return ValidateRect(h, nullptr);
    RegionObj *ro = get<RegionObj>(rgn);
    if (!ro) return FALSE;
    w->upd = w->upd.minus(ro->rgn);
    return TRUE;
}
BOOL GetUpdateRect(HWND h, RECT *r, BOOL erase) {
    Wnd *w = wnd(h);
    if (!w) {
        if (r) SetRectEmpty(r);
        return FALSE;
    }
    if (r) *r = to_rect(w->upd.box());
    // Erases without validating: the update region stays, and the DC is clipped to it only for the
    // time of the message.
    if (erase && w->erase && !w->upd.empty()) {
        // erase now, as Windows does when asked
        HDC dc = GetDC(h);
        if (DC *d = get<DC>(dc)) {
            Rgn pr = w->upd;
            R cs = client_screen(w);
            pr.offset(cs.l, cs.t);
            d->paint = pr;
            dc_changed(d);
            if (send(h, WM_ERASEBKGND, dc, 0)) w->erase = false;
            // The handler may have released the DC, so it is looked up again before its clip is
            // removed.
            if ((d = get<DC>(dc))) {
                d->paint.reset();
                dc_changed(d);
            }
        }
        ReleaseDC(h, dc);
    }
    return w->upd.empty() ? FALSE : TRUE;
}

// Paints the window when it is invalid, then its children the same way.
void UpdateWindow(HWND h) {
    ensure_started();
    Wnd *w = wnd(h);
    // A window that cannot be seen keeps its update region for later.
    if (!w || !really_visible(w)) return;
    if (!w->upd.empty()) send(h, paint_message(w), 0, 0);
    // The paint handler may have destroyed the window or changed its children, hence the new
    // lookup and the copied list.
    if ((w = wnd(h)))
        for (HWND c : std::vector<HWND>(w->children)) UpdateWindow(c);
}

HDC BeginPaint(HWND h, PAINTSTRUCT *ps) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || !ps) return 0;
    // The caret must be off the screen before painting, because inverting it again over new pixels
    // would leave a mark. EndPaint shows it again.
    if (g_wm.caret.hwnd == h) HideCaret(h);
    // a parent without WS_CLIPCHILDREN may have painted over a child's frame
    if (w->style & WS_CHILD) draw_frame(w);
    // A window's own DC is used as it is; EndPaint releases only the others.
    HDC dc = w->owndc ? w->owndc : GetDC(h);
    DC *d = get<DC>(dc);
    if (!d) return 0;
    R cs = client_screen(w);
    Rgn pr = w->upd;
    pr.offset(cs.l, cs.t);
    bool erase = w->erase;
    R box = w->upd.box();
    // Emptied before the erase message goes out, so that whatever becomes invalid from here on is
    // kept for the next paint.
    w->upd = Rgn{};
    w->erase = false;
    w->paint_refused = false;
    d->paint = pr;
    dc_changed(d);
    memset(ps, 0, sizeof *ps);
    ps->hdc = dc;
    // In client coordinates, while the clip set above is in screen coordinates.
    ps->rcPaint = to_rect(box);
    ps->fErase = FALSE;
    // fErase ends up TRUE only if an erase was due and the handler answered 0.
    if (erase)
        ps->fErase = send(h, paint_message(w) == WM_PAINTICON ? WM_ICONERASEBKGND : WM_ERASEBKGND, dc, 0) ? FALSE
                                                                                                          : TRUE;
    return dc;
}

// Takes the paint clip off the DC and undoes the hiding done by BeginPaint. The two calls must be
// paired, or the caret's hide count no longer balances.
void EndPaint(HWND h, const PAINTSTRUCT *ps) {
    Wnd *w = wnd(h);
    if (!ps) return;
    if (DC *d = get<DC>(ps->hdc)) {
        d->paint.reset();
        dc_changed(d);
        if (!d->own) ReleaseDC(h, ps->hdc);
    }
    if (w && g_wm.caret.hwnd == h) ShowCaret(h);
}

// ---------------------------------------------------------------- caret
void CreateCaret(HWND h, HBITMAP, int16_t w, int16_t hgt) {
    if (!IsWindow(h)) return;
    // The old caret has to be removed from the screen while its position and size are still known.
    DestroyCaret();
    g_wm.caret.hwnd = h;
    // A size of zero or less becomes the thickness of a window border.
    g_wm.caret.w = w > 0 ? w : int16_t(GetSystemMetrics(SM_CXBORDER));
    g_wm.caret.h = hgt > 0 ? hgt : int16_t(GetSystemMetrics(SM_CYBORDER));
    // A new caret starts hidden and needs one ShowCaret to appear.
    g_wm.caret.hide = 1;
    g_wm.caret.on = false;
}
void DestroyCaret() {
    caret_off();
    g_wm.caret = Caret{};
}
void HideCaret(HWND h) {
    // A zero handle means whichever window has the caret; another window's handle does nothing.
    if (!g_wm.caret.hwnd || (h && h != g_wm.caret.hwnd)) return;
    caret_off();
    // Hides add up: after two of them the first ShowCaret only counts down, and the second one
    // draws.
    ++g_wm.caret.hide;
}
void ShowCaret(HWND h) {
    if (!g_wm.caret.hwnd || (h && h != g_wm.caret.hwnd) || g_wm.caret.hide == 0) return;
    if (--g_wm.caret.hide == 0) caret_on();
}
void SetCaretPos(int16_t x, int16_t y) {
    if (!g_wm.caret.hwnd) return;
    // Removed at the old place and drawn at the new one, but only if it was showing. In the dark
    // half of a blink it stays dark until the next tick.
    bool was = g_wm.caret.on;
    caret_off();
    g_wm.caret.pos = POINT{x, y};
    if (was) caret_on();
}
void GetCaretPos(POINT *pt) {
    if (pt) *pt = g_wm.caret.pos;
}
UINT GetCaretBlinkTime() { return g_wm.blink; }
void SetCaretBlinkTime(UINT ms) {
    // Zero is ignored, as the caret would otherwise flip at every tick.
    if (ms) g_wm.blink = ms;
}

}  // namespace win
