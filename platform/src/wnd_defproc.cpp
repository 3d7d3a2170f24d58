// The default window procedure and the system tables it draws on:
// hit testing, system colours and metrics, stock cursors.
#include <cstring>

#include "wm.h"

namespace win::detail {

// ---------------------------------------------------------------- system tables
COLORREF syscolor(int16_t i) {
    // The position in the table is the COLOR_ index, so the order of the entries must not change.
    // There must be COLOR_ENDCOLORS + 1 of them, since the check below lets COLOR_ENDCOLORS itself
    // through.
    static const COLORREF colors[] = {
        RGB(192, 192, 192),  // scroll bar
        RGB(192, 192, 192),  // background (desktop)
        RGB(0, 0, 128),      // active caption
        RGB(255, 255, 255),  // inactive caption
        RGB(255, 255, 255),  // menu
        RGB(255, 255, 255),  // window
        RGB(0, 0, 0),        // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(255, 255, 255),  // caption text
        RGB(192, 192, 192),  // active border
        RGB(192, 192, 192),  // inactive border
        RGB(255, 255, 255),  // app workspace
        RGB(0, 0, 128),      // highlight
        RGB(255, 255, 255),  // highlight text
        RGB(192, 192, 192),  // button face
        RGB(128, 128, 128),  // button shadow
        RGB(128, 128, 128),  // gray text
        RGB(0, 0, 0),        // button text
        RGB(0, 0, 0),        // inactive caption text
        RGB(255, 255, 255),  // button highlight
    };
    // An index out of range gives 0, which is also plain black, so a caller cannot tell the two
    // apart.
    if (i < 0 || i > COLOR_ENDCOLORS) return 0;
    return colors[i];
}

// The brush of a system colour, made once and kept as the layer's own.
HBRUSH sys_brush(int16_t i) {
    if (i < 0 || i > COLOR_ENDCOLORS) return 0;
    // Made on the first request, and made again if the kept handle no longer names a brush.
    if (!get<Brush>(g_wm.sys_brushes[i])) {
        g_wm.sys_brushes[i] = CreateSolidBrush(syscolor(i));
        // The live count is taken down by one for each brush made here, so this must stay inside
        // the creation branch and not run on later requests.
        if (Brush *br = get<Brush>(g_wm.sys_brushes[i])) {
            br->stock = true;
            count_live(Kind::brush, -1);
        }
    }
    return g_wm.sys_brushes[i];
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- default procedure
static int16_t hit_test(Wnd *w, POINT pt) {
    R ws = window_screen(w);
    if (!ws.contains(pt.x, pt.y)) return HTNOWHERE;
    if (w->iconic && is_top(w)) return HTCAPTION;  // an icon moves as a whole
    // The order of the tests matters: client area and menu bar are ruled out first, so the frame
    // tests only deal with what is left.
    R cs = client_screen(w);
    if (cs.contains(pt.x, pt.y)) return HTCLIENT;
    if (menu_bar_screen(w).contains(pt.x, pt.y)) return HTMENU;
    R in = frame_insets(w->style, w->exstyle);
    // A maximized window offers no sizing edges; its points go on to the caption and border tests.
    if ((w->style & WS_THICKFRAME) && !w->zoomed) {
        // A corner reaches 18 pixels along both edges, though the edge itself is only b thick.
        // With ws.l = 100, ws.t = 50 and b = 4, the point (110, 52) is on the top edge and left of
        // 118, and (101, 60) is on the left edge and above 68: both give HTTOPLEFT.
        int32_t b = in.l, corner = 18;
        bool l = pt.x < ws.l + b, r = pt.x >= ws.r - b, t = pt.y < ws.t + b, bt = pt.y >= ws.b - b;
        bool lc = pt.x < ws.l + corner, rc = pt.x >= ws.r - corner;
        bool tc = pt.y < ws.t + corner, bc = pt.y >= ws.b - corner;
        if (t) return lc ? HTTOPLEFT : rc ? HTTOPRIGHT : HTTOP;
        if (bt) return lc ? HTBOTTOMLEFT : rc ? HTBOTTOMRIGHT : HTBOTTOM;
        if (l) return tc ? HTTOPLEFT : bc ? HTBOTTOMLEFT : HTLEFT;
        if (r) return tc ? HTTOPRIGHT : bc ? HTBOTTOMRIGHT : HTRIGHT;
    }
    // WS_CAPTION is made of more than one style bit, so all of them must be set, not just one. The
    // left inset stands for the border thickness at the top too, because the top inset also has to
    // hold the caption.
    if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y >= ws.t + in.l && pt.y < cs.t) {
        int32_t x0 = ws.l + in.l, x1 = ws.r - in.r;
        if ((w->style & WS_SYSMENU) && pt.x < x0 + 18) return HTSYSMENU;
        if (!(w->style & WS_CHILD)) {
            if ((w->style & WS_MAXIMIZEBOX) && pt.x >= x1 - 18) return HTMAXBUTTON;
            // The boxes must match those draw_frame paints: 18 wide with a one-pixel line between.
            // With x1 = 396 the maximize box covers 378 to 395, the line is at 377, and the
            // minimize box covers 359 to 376. A hit on the line counts as caption.
            int32_t mx = (w->style & WS_MAXIMIZEBOX) ? x1 - 19 : x1;
            if ((w->style & WS_MINIMIZEBOX) && pt.x >= mx - 18 && pt.x < mx) return HTMINBUTTON;
        }
        return HTCAPTION;
    }
    return HTBORDER;
}

static HCURSOR stock_cursor(uint16_t shape) {
    for (HCURSOR c : g_wm.stock_cursors)
        if (Cursor *cu = get<Cursor>(c); cu && cu->shape == shape) return c;
    // An unknown shape falls back to the first stock cursor, where LoadCursor would answer 0.
    return g_wm.stock_cursors[0];
}

// Copies as much of the text as fits and returns the length without the terminator. The size
// counts the terminator: "Hello" with size 4 writes "Hel" and a zero, and returns 3.
LRESULT detail::get_text(const std::string &text, WPARAM size, LPARAM lp) {
    char *buf = static_cast<char *>(LParamToPtr(lp));
    if (!buf || size == 0) return 0;
    // The subtraction cannot wrap, because a size of 0 has already returned.
    size_t n = std::min<size_t>(text.size(), size_t(size) - 1);
    memcpy(buf, text.data(), n);
    buf[n] = 0;
    return LRESULT(n);
}

// The class background is either a brush handle or a small number naming a system colour.
// COLOR_WINDOW is 5, so a stored 6 gives sys_brush(5). Zero means no background and is passed on
// as such.
static HBRUSH class_brush(Wnd *w) {
    HBRUSH b = w->cls->wc.hbrBackground;
    // COLOR_x + 1: the system colour's brush
    if (b && b <= COLOR_ENDCOLORS + 1) return sys_brush(int16_t(b - 1));
    return b;
}

// An unknown window and a message without a case both give 0. Many cases answer by sending a
// further message or command, so that the window's own procedure can step in before anything
// happens.
LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return 0;
    case WM_CLOSE: DestroyWindow(h); return 0;
    // Even with nothing to draw, the pair is needed: BeginPaint empties the update region and has
    // the background erased. Without it the window would stay invalid.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ICONERASEBKGND: {
        // an icon stands on the desktop
        RECT rc;
        GetClientRect(h, &rc);
        // This brush belongs to the call and is deleted below, unlike those of sys_brush, which
        // are kept.
        HBRUSH b = CreateSolidBrush(syscolor(COLOR_BACKGROUND));
        FillRect(HDC(wp), &rc, b);
        DeleteObject(b);
        return 1;
    }
    case WM_PAINTICON: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // A class without an icon draws nothing, but the paint is still completed.
        if (HICON ic = w->cls->wc.hIcon) DrawIcon(dc, 0, 0, ic);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        // a double click on an icon restores it; on a caption it maximizes or restores
        if (wp == HTCAPTION) {
            // hit_test reports a top-level icon as caption all over, so a double click anywhere on
            // it gets here.
            if (w->iconic)
                send(h, WM_SYSCOMMAND, SC_RESTORE, lp);
            else if (w->style & WS_MAXIMIZEBOX)
                send(h, WM_SYSCOMMAND, w->zoomed ? SC_RESTORE : SC_MAXIMIZE, lp);
        }
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH b = class_brush(w);
        // The 0 tells BeginPaint that nothing was erased, and it then sets fErase for the painter.
        if (!b) return 0;
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(HDC(wp), &rc, b);
        return 1;
    }
    // The halves of lp are signed: 0xFFF6 is x = -10, a point left of the screen's origin. Without
    // the casts to int16_t it would be read as 65526.
    case WM_NCHITTEST: return hit_test(w, POINT{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))});
    case WM_SETCURSOR: {
        if ((w->style & WS_CHILD) && send(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
        int16_t hit = int16_t(LOWORD(DWORD(lp)));
        // Kept for the hits without a case of their own, such as caption and menu bar.
        uint16_t shape = 32512;
        switch (hit) {
        case HTCLIENT:
            if (w->cls->wc.hCursor) {
                SetCursor(w->cls->wc.hCursor);
                return TRUE;
            }
            return FALSE;
        // Opposite edges share a shape, and so do diagonally opposite corners.
        case HTLEFT:
        case HTRIGHT: shape = 32644; break;
        case HTTOP:
        case HTBOTTOM: shape = 32645; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: shape = 32642; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: shape = 32643; break;
        default: break;
        }
        SetCursor(stock_cursor(shape));
        return TRUE;
    }
    case WM_MOUSEACTIVATE: {
        if ((w->style & WS_CHILD)) {
            // A nonzero answer from the parent decides; only a 0 leaves the choice to the child's
            // default.
            LRESULT r = send(w->parent, WM_MOUSEACTIVATE, wp, lp);
            if (r) return r;
        }
        return MA_ACTIVATE;
    }
    case WM_NCLBUTTONDOWN: {
        int16_t hit = int16_t(wp);
        POINT pt{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
        if (hit == HTMENU) {
            // lp is handed on because the menu loop needs the point of the click.
            send(h, WM_SYSCOMMAND, SC_MOUSEMENU, lp);
        } else if (hit == HTSYSMENU) {
            // A click on the system-menu box closes the window; no menu opens.
            send(h, WM_SYSCOMMAND, SC_CLOSE, lp);
        } else if (hit == HTMINBUTTON) {
            send(h, WM_SYSCOMMAND, SC_MINIMIZE, lp);
        } else if (hit == HTMAXBUTTON) {
            send(h, WM_SYSCOMMAND, w->zoomed ? SC_RESTORE : SC_MAXIMIZE, lp);
        } else if (hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) {
            // A maximized window cannot be dragged by its caption.
            if (hit == HTCAPTION && w->zoomed) return 0;
            // Nothing is moved here. The press only records the window, the part hit, the starting
            // point, the starting rectangle and the size limits.
            g_wm.track.hwnd = h;
            g_wm.track.hit = hit;
            g_wm.track.start = pt;
            g_wm.track.rect = w->rect;
            g_wm.track.mmi = query_minmax(w);
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is handled as SC_CLOSE, 0xF060.
        switch (wp & 0xFFF0) {
        // Sent as a message and not destroyed directly, so the window's procedure can refuse to
        // close.
        case SC_CLOSE: send(h, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(h, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
        case SC_MOUSEMENU:
            menu_loop(h, true, POINT{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))}, 0);
            break;
        case SC_KEYMENU:
            // The menu is looked for on the top-level window, even when a child got the command.
            // The low part of lp is the letter, or 0 when Alt or F10 was pressed alone.
            if (Wnd *t = top_of(w)) menu_loop(t->h, false, POINT{0, 0}, char(LOWORD(DWORD(lp))));
            break;
        default: break;
        }
        return 0;
    case WM_ACTIVATE:
        // The focus stays where it is if it already lies inside this window; otherwise activation
        // would take it away from a child.
        if (wp != WA_INACTIVE && is_top(w) && !(g_wm.focus && contains(w, g_wm.focus))) SetFocus(h);
        return 0;
    case WM_NCACTIVATE:
        // draw_frame picks its colours by this flag, so it has to be set first.
        w->active_frame = wp != 0;
        draw_frame(w);
        return TRUE;
    case WM_WINDOWPOSCHANGED: {
        WINDOWPOS *p = LParamTo<WINDOWPOS>(lp);
        if (!p) return 0;
        if (!(p->flags & SWP_NOMOVE)) send(h, WM_MOVE, 0, move_lparam(w));
        // The handler of WM_MOVE may have destroyed the window, so it is looked up again before
        // its size is read.
        if (!(w = wnd(h))) return 0;
        if (!(p->flags & SWP_NOSIZE)) send(h, WM_SIZE, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, size_lparam(w));
        return 0;
    }
    case WM_SETTEXT: {
        const char *t = static_cast<const char *>(LParamToPtr(lp));
        // A null pointer clears the title.
        w->title = t ? t : "";
        draw_frame(w);
        return TRUE;
    }
    case WM_GETTEXT: return get_text(w->title, wp, lp);
    case WM_GETTEXTLENGTH: return LRESULT(w->title.size());
    case WM_CTLCOLOR: {
        // the system colours: window text on the window colour, a scroll
        // bar on its own colour
        HDC dc = HDC(wp);
        WORD kind = HIWORD(DWORD(lp));
        SetTextColor(dc, syscolor(COLOR_WINDOWTEXT));
        SetBkColor(dc, syscolor(COLOR_WINDOW));
        // The brush is the answer, and it stays the layer's own. The text and background colours
        // set above are the same for every kind of control.
        return sys_brush(kind == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    // An ordinary key press cancels a pending Alt or F10.
    case WM_KEYDOWN: g_wm.menu_key = 0; return 0;
    case WM_SYSKEYUP:
        // Alt or F10 pressed and released alone: the menu bar by keyboard
        if ((wp == VK_MENU || wp == VK_F10) && g_wm.menu_key == wp) {
            g_wm.menu_key = 0;
            if (Wnd *t = top_of(w)) send(t->h, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt+letter: the bar's menu of that mnemonic (Alt+Space would be
        // the system menu, which windows of the layer do not have)
        g_wm.menu_key = 0;
        // Bit 29 tells that Alt is down. With no window in focus, plain letters also arrive as
        // WM_SYSCHAR, and they must not open a menu.
        if ((DWORD(lp) & (1u << 29)) && wp != ' ')
            if (Wnd *t = top_of(w)) send(t->h, WM_SYSCOMMAND, SC_KEYMENU, MAKELPARAM(WORD(wp & 0xFF), 0));
        return 0;
    case WM_SYSKEYDOWN:
        if (wp == VK_MENU || wp == VK_F10) {
            // Bit 30 is set when the key was already down, so auto-repeat does not arm the key
            // again.
            if (!(DWORD(lp) & (1u << 30))) g_wm.menu_key = wp;
        } else {
            g_wm.menu_key = 0;
        }
        // Alt+F4 closes the top-level window
        if (wp == VK_F4 && (DWORD(lp) & (1u << 29)))
            if (Wnd *t = top_of(w)) send(t->h, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------- cursors
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
    ensure_started();
    if (inst || !IS_INTRESOURCE(name)) return 0;  // cursor resources: none yet
    uint16_t id = uint16_t(uintptr_t(name));
    for (HCURSOR c : g_wm.stock_cursors)
        if (Cursor *cu = get<Cursor>(c); cu && cu->shape == id) return c;
    // No fallback here: an unknown number gives 0.
    return 0;
}
HCURSOR SetCursor(HCURSOR c) {
    ensure_started();
    HCURSOR old = g_wm.cursor;
    // A handle that is not a cursor changes nothing. Zero is let through and clears the cursor.
    if (c && !get<Cursor>(c)) return old;
    g_wm.cursor = c;
    Cursor *cu = get<Cursor>(c);
    // While the show count is below zero the backend gets shape 0, but the cursor is still
    // remembered.
    backend_if()->set_cursor(cu && g_wm.cursor_count >= 0 ? cu->shape : 0);
    return old;
}
HCURSOR GetCursor() { return g_wm.cursor; }
int16_t ShowCursor(BOOL show) {
    // A count, not a switch: two hides need two shows to undo them.
    g_wm.cursor_count = int16_t(g_wm.cursor_count + (show ? 1 : -1));
    return g_wm.cursor_count;
}
void GetCursorPos(POINT *pt) {
    if (pt) *pt = g_wm.mouse;
}
void SetCursorPos(int16_t x, int16_t y) { g_wm.mouse = POINT{x, y}; }

// ---------------------------------------------------------------- system
int16_t GetSystemMetrics(int16_t i) {
    ensure_started();
    Surface &s = screen_surface();
    // An override of 0 means none, so a metric cannot be overridden with 0. The range check must
    // come first, as it guards the array.
    if (i >= 0 && i < SM_CMETRICS && g_wm.metric_override[i]) return g_wm.metric_override[i];
    switch (i) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return int16_t(s.w);
    case SM_CYSCREEN: return int16_t(s.h);
    // The screen less one caption of 20: a height of 480 gives 460.
    case SM_CYFULLSCREEN: return int16_t(s.h - 20);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 28;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 28;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 64;
    default: return 0;
    }
}

COLORREF GetSysColor(int16_t i) { return syscolor(i); }
UINT GetDoubleClickTime() { return 500; }

void MessageBeep(UINT) {
    ensure_started();
    ++g_stats.beeps;
    backend_if()->beep();
}

}  // namespace win

// ---------------------------------------------------------------- host side
namespace win::host {
using namespace win::detail;

// Setting 0 brings the built-in value back; an index out of range is ignored.
void set_system_metric(int16_t index, int16_t value) {
    ensure_started();
    if (index >= 0 && index < SM_CMETRICS) g_wm.metric_override[index] = value;
}

// Tells the shape of the current cursor whatever the show count is, and 0 when there is none.
uint16_t cursor_shape() {
    Cursor *c = get<Cursor>(g_wm.cursor);
    return c ? c->shape : 0;
}

}  // namespace win::host
