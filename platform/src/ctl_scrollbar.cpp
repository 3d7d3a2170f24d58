// The "SCROLLBAR" class: a horizontal (SBS_HORZ) or vertical (SBS_VERT)
// bar with two arrow buttons, the track in COLOR_SCROLLBAR and a thumb of
// the system's thumb size.  The mouse on an arrow or a page area sends its
// code to the parent and repeats it while the button is held; the thumb
// sends SB_THUMBTRACK while dragged and SB_THUMBPOSITION when let go; every
// press ends with SB_ENDSCROLL.  With the focus, the cursor keys scroll.
#include "ctl.h"

namespace win::detail {

namespace {

constexpr UINT kRepeatTimer = 0xFFF1;  // the bar's own timer id
constexpr UINT kFirstRepeat = 400;     // ms from the press to the first repeat
constexpr UINT kRepeatEvery = 50;      // ms between repeats

enum class Part : uint8_t { none, line_up, page_up, thumb, page_down, line_down };

struct ScrollBar {
    int16_t min = 0, max = 0, pos = 0;  // a new bar's range is empty, as in Windows
    Part held = Part::none;             // what the left button pressed
    bool over = false;                  // the mouse is still over it
    bool repeating = false;             // the timer runs at the repeat rate
    int16_t track = 0;                  // the position of a dragged thumb
    int32_t grab = 0;                   // where in the thumb the mouse took it
    POINT mouse{0, 0};                  // the last mouse position, client coordinates
};

// Where the parts lie along the bar (pixels from its start).  The thumb
// shares its outline with the arrows' at both ends of its way.
struct Geom {
    bool vert = false;
    int32_t len = 0, thick = 0, arrow = 0;
    int32_t s0 = 0, s1 = 0;  // the thumb's way: [s0, s1)
    int32_t thumb = 0;       // thumb length; 0 when there is none
    int32_t th0 = 0;         // the thumb's start
    int32_t lo = 0, hi = 0;  // the range, lower end first
};

int32_t slide(const Geom &g) { return g.s1 - g.thumb - g.s0; }

Geom geom(Wnd *w, const ScrollBar &s, int16_t shown) {
    Geom g;
    g.vert = (w->style & SBS_VERT) != 0;
    int32_t cw = w->client.r - w->client.l, ch = w->client.b - w->client.t;
    g.len = g.vert ? ch : cw;
    g.thick = g.vert ? cw : ch;
    g.arrow = std::min(g.thick, g.len / 2);
    g.s0 = std::max<int32_t>(g.arrow - 1, 0);
    g.s1 = std::max<int32_t>(g.s0, g.len - g.arrow + 1);
    if (g.s1 > g.len) g.s1 = g.len;
    g.lo = std::min(s.min, s.max);
    g.hi = std::max(s.min, s.max);
    int32_t t = GetSystemMetrics(g.vert ? SM_CYVTHUMB : SM_CXHTHUMB);
    bool enabled = !(w->style & WS_DISABLED);
    if (enabled && g.hi > g.lo && g.s1 - g.s0 >= t) {
        g.thumb = t;
        int32_t p = std::clamp<int32_t>(shown, g.lo, g.hi);
        g.th0 = g.s0 + int32_t(int64_t(p - g.lo) * slide(g) / (g.hi - g.lo));
    }
    return g;
}

int32_t along(const Geom &g, POINT pt) { return g.vert ? pt.y : pt.x; }

Part hit(const Geom &g, POINT pt) {
    int32_t a = along(g, pt), c = g.vert ? pt.x : pt.y;
    if (a < 0 || a >= g.len || c < 0 || c >= g.thick) return Part::none;
    if (a < g.arrow) return Part::line_up;
    if (a >= g.len - g.arrow) return Part::line_down;
    if (!g.thumb) return Part::none;
    if (a < g.th0) return Part::page_up;
    if (a < g.th0 + g.thumb) return Part::thumb;
    return Part::page_down;
}

// The position of a thumb whose start is at px.
int16_t pos_at(const Geom &g, int32_t px) {
    int32_t sl = slide(g);
    if (sl <= 0) return int16_t(g.lo);
    int32_t off = std::clamp<int32_t>(px - g.s0, 0, sl);
    return int16_t(g.lo + int32_t((int64_t(off) * (g.hi - g.lo) + sl / 2) / sl));
}

WPARAM code_of(Part p) {
    switch (p) {
    case Part::line_up: return SB_LINEUP;
    case Part::page_up: return SB_PAGEUP;
    case Part::page_down: return SB_PAGEDOWN;
    case Part::line_down: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

RECT seg(const Geom &g, int32_t a, int32_t b) {
    if (g.vert) return RECT{0, int16_t(a), int16_t(g.thick), int16_t(b)};
    return RECT{int16_t(a), 0, int16_t(b), int16_t(g.thick)};
}

RECT inset(RECT r, int16_t d) {
    return RECT{int16_t(r.left + d), int16_t(r.top + d), int16_t(r.right - d), int16_t(r.bottom - d)};
}

// An arrow button: outline, face and the black (gray when disabled)
// triangle pointing to the start (up, left) or to the end of the bar.
void draw_arrow(HDC dc, const Geom &g, RECT box, bool toStart, bool pressed, bool enabled) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    draw_outline(dc, box);
    RECT in = inset(box, 1);
    draw_face(dc, in, pressed);
    int32_t cx = (in.left + in.right) / 2 + (pressed ? 1 : 0);
    int32_t cy = (in.top + in.bottom) / 2 + (pressed ? 1 : 0);
    int32_t rows =
        std::min<int32_t>(4, std::max<int32_t>(1, (std::min(in.right - in.left, in.bottom - in.top) + 1) / 4));
    HBRUSH b = sys_brush(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    for (int32_t k = 0; k < rows; ++k) {
        // row k is 2k+1 pixels wide; the narrowest row is the tip
        int32_t line = toStart ? k : rows - 1 - k;
        int32_t at = (g.vert ? cy : cx) - rows / 2 + line;
        int32_t mid = g.vert ? cx : cy;
        RECT r = g.vert ? RECT{int16_t(mid - k), int16_t(at), int16_t(mid + k + 1), int16_t(at + 1)}
                        : RECT{int16_t(at), int16_t(mid - k), int16_t(at + 1), int16_t(mid + k + 1)};
        FillRect(dc, &r, b);
    }
}

void paint(HWND h, HDC dc, const ScrollBar &s) {
    Wnd *w = wnd(h);
    if (!w) return;
    bool dragging = s.held == Part::thumb;
    Geom g = geom(w, s, dragging ? s.track : s.pos);
    bool enabled = !(w->style & WS_DISABLED);
    RECT all = seg(g, 0, g.len);
    fill_sys(dc, all, COLOR_SCROLLBAR);
    draw_outline(dc, all);
    draw_arrow(dc, g, seg(g, 0, g.arrow), true, s.held == Part::line_up && s.over, enabled);
    draw_arrow(dc, g, seg(g, g.len - g.arrow, g.len), false, s.held == Part::line_down && s.over, enabled);
    if (!g.thumb) return;
    // a held page area shows inverted while the mouse is in it
    if (s.over && (s.held == Part::page_up || s.held == Part::page_down)) {
        RECT p = s.held == Part::page_up ? seg(g, g.arrow, g.th0) : seg(g, g.th0 + g.thumb, g.len - g.arrow);
        if (g.vert) {
            p.left = int16_t(p.left + 1);
            p.right = int16_t(p.right - 1);
        } else {
            p.top = int16_t(p.top + 1);
            p.bottom = int16_t(p.bottom - 1);
        }
        InvertRect(dc, &p);
    }
    RECT t = seg(g, g.th0, g.th0 + g.thumb);
    draw_outline(dc, t);
    draw_face(dc, inset(t, 1), false);
}

LRESULT send_scroll(HWND h, WPARAM code, int16_t pos) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    HWND to = GetParent(h);
    if (!to) return 0;
    UINT msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    return send(to, msg, code, MAKELONG(WORD(pos), h));
}

void end_press(HWND h, ScrollBar &s) {
    KillTimer(h, kRepeatTimer);
    if (GetCapture() == h) ReleaseCapture();
    s.held = Part::none;
    s.over = false;
    s.repeating = false;
}

// The part under the mouse still is the one pressed (for a page area the
// thumb may have come under the mouse since).
bool still_over(Wnd *w, const ScrollBar &s) { return hit(geom(w, s, s.pos), s.mouse) == s.held; }

// The scroll code of a key the scroll bar answers (its release ends the
// scroll); none for any other key.
std::optional<WPARAM> key_code(WPARAM vk) {
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return std::nullopt;
    }
}

LRESULT scrollbar_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    if (m == WM_NCCREATE) {
        w->ctl = std::make_shared<ScrollBar>();
        return TRUE;
    }
    std::shared_ptr<ScrollBar> sp = std::static_pointer_cast<ScrollBar>(w->ctl);
    if (!sp) return DefWindowProc(h, m, wp, lp);
    ScrollBar &s = *sp;
    POINT pt{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
    switch (m) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return answer_paint(h, [&](HDC dc) { paint(h, dc, s); });
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (w->style & WS_DISABLED) return 0;
        if ((w->style & WS_TABSTOP) && GetFocus() != h) {
            SetFocus(h);
            if (!IsWindow(h)) return 0;
        }
        Geom g = geom(w, s, s.pos);
        Part p = hit(g, pt);
        if (p == Part::none) return 0;
        SetCapture(h);
        s.held = p;
        s.over = true;
        s.mouse = pt;
        if (p == Part::thumb) {
            s.grab = along(g, pt) - g.th0;
            s.track = s.pos;
            repaint_now(h);
            return 0;
        }
        repaint_now(h);
        SetTimer(h, kRepeatTimer, kFirstRepeat, nullptr);
        send_scroll(h, code_of(p), 0);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (s.held == Part::none) return 0;
        s.mouse = pt;
        if (s.held == Part::thumb) {
            Geom g = geom(w, s, s.pos);
            int16_t np = pos_at(g, along(g, pt) - s.grab);
            if (np != s.track) {
                s.track = np;
                repaint_now(h);
                if (IsWindow(h)) send_scroll(h, SB_THUMBTRACK, np);
            }
            return 0;
        }
        bool over = still_over(w, s);
        if (over != s.over) {
            s.over = over;
            repaint_now(h);
        }
        return 0;
    }
    case WM_TIMER:
        if (wp != kRepeatTimer) return 0;
        if (s.held == Part::none || s.held == Part::thumb) {
            KillTimer(h, kRepeatTimer);
            return 0;
        }
        if (!s.repeating) {
            s.repeating = true;
            SetTimer(h, kRepeatTimer, kRepeatEvery, nullptr);
        }
        s.over = still_over(w, s);
        if (s.over) send_scroll(h, code_of(s.held), 0);
        if (IsWindow(h)) repaint_now(h);
        return 0;
    case WM_LBUTTONUP: {
        if (s.held == Part::none) return 0;
        Part was = s.held;
        int16_t track = s.track;
        end_press(h, s);
        repaint_now(h);
        if (was == Part::thumb) {
            send_scroll(h, SB_THUMBPOSITION, track);
            if (!IsWindow(h)) return 0;
        }
        send_scroll(h, SB_ENDSCROLL, 0);
        return 0;
    }
    case WM_CANCELMODE:
        if (s.held != Part::none) {
            end_press(h, s);
            repaint_now(h);
        }
        return 0;
    case WM_ENABLE:
        if (!wp && s.held != Part::none) end_press(h, s);
        repaint_now(h);
        return 0;
    case WM_KEYDOWN:
        if (std::optional<WPARAM> code = key_code(wp)) send_scroll(h, *code, 0);
        return 0;
    case WM_KEYUP:
        if (key_code(wp)) send_scroll(h, SB_ENDSCROLL, 0);
        return 0;
    case WM_NCDESTROY: KillTimer(h, kRepeatTimer); return DefWindowProc(h, m, wp, lp);
    default: return DefWindowProc(h, m, wp, lp);
    }
}

std::shared_ptr<ScrollBar> bar_of(HWND h, int16_t bar) {
    if (bar != SB_CTL) return nullptr;
    return ctl_state<ScrollBar>(h, Builtin::scrollbar);
}

}  // namespace

void scrollbar_register() {
    add_builtin_class("SCROLLBAR", Builtin::scrollbar, scrollbar_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                      LoadCursor(0, IDC_ARROW));
}

}  // namespace win::detail

namespace win {
using namespace detail;

int16_t SetScrollPos(HWND h, int16_t bar, int16_t pos, BOOL redraw) {
    ensure_started();
    auto s = bar_of(h, bar);
    if (!s) return 0;
    int16_t old = s->pos;
    s->pos = int16_t(std::clamp<int32_t>(pos, std::min(s->min, s->max), std::max(s->min, s->max)));
    if (redraw) repaint_now(h);
    return old;
}

int16_t GetScrollPos(HWND h, int16_t bar) {
    auto s = bar_of(h, bar);
    return s ? s->pos : 0;
}

void SetScrollRange(HWND h, int16_t bar, int16_t minPos, int16_t maxPos, BOOL redraw) {
    ensure_started();
    auto s = bar_of(h, bar);
    if (!s) return;
    s->min = minPos;
    s->max = maxPos;
    s->pos = int16_t(std::clamp<int32_t>(s->pos, std::min(minPos, maxPos), std::max(minPos, maxPos)));
    if (redraw) repaint_now(h);
}

void GetScrollRange(HWND h, int16_t bar, int16_t *minPos, int16_t *maxPos) {
    auto s = bar_of(h, bar);
    if (minPos) *minPos = s ? s->min : 0;
    if (maxPos) *maxPos = s ? s->max : 0;
}

void ShowScrollBar(HWND h, int16_t bar, BOOL show) {
    ensure_started();
    if (!bar_of(h, bar)) return;
    ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
}

}  // namespace win
