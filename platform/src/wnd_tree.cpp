// The window tree: the state record, classes, creation and destruction,
// positions and visibility, parents and children, window words,
// activation and focus.
#include <cstring>
#include <strings.h>

#include "ctl.h"

namespace win::detail {

// Keeps windows as records found by handle, in a tree under one desktop window; a children list
// runs from the front window to the back one, and that order is the z-order. Creating, moving and
// destroying a window sends messages into its procedure, which may destroy the window, so a
// pointer is looked up again from its handle after a send before it is used further. A changed
// rectangle or style goes through compute_client first and relayout after it, because the visible
// areas are worked out from both. Active window, focus, capture and main window are handles in
// this shared state, and destruction clears them before the handle is freed.
WmState g_wm;

// A null result is how the rest of the code learns that a window has gone, so call this again
// after a message instead of keeping the old pointer.
Wnd *wnd(HWND h) { return get<Wnd>(h); }
Wnd *desktop() { return wnd(g_wm.desktop); }
HWND desktop_handle() { return g_wm.desktop; }

// ---------------------------------------------------------------- geometry
bool is_top(Wnd *w) { return w && w->parent == g_wm.desktop; }

// Climbs by tree parent, not by owner, and stops just below the desktop. Given the desktop itself
// it returns the desktop; a parent handle that no longer resolves gives null.
Wnd *top_of(Wnd *w) {
    while (w && w->parent && w->parent != g_wm.desktop) w = wnd(w->parent);
    return w;
}

// A stored rect is relative to the parent's client area, so the position is found by recursion
// with client_screen. A child at 10,10 whose parent's client area starts at 104,73 on the screen
// is at 114,83.
R window_screen(Wnd *w) {
    if (!w->parent) return w->rect;
    Wnd *p = wnd(w->parent);
    // The desktop starts at 0,0, so the rect of a top-level window already is in screen
    // coordinates and the recursion can end here.
    if (!p || p->h == g_wm.desktop) return w->rect;
    R pc = client_screen(p);
    return w->rect.offset(pc.l, pc.t);
}

// The client rect is relative to the window's own top left corner, not to the parent. A window at
// 100,50 with a client rect starting at 4,23 has its client area at 104,73.
R client_screen(Wnd *w) {
    R ws = window_screen(w);
    return w->client.offset(ws.l, ws.t);
}

// Succeeds only when the climb reaches the desktop, so a window whose chain of parents is broken
// counts as not visible.
bool really_visible(Wnd *w) {
    for (Wnd *c = w; c; c = wnd(c->parent)) {
        if (c->h == g_wm.desktop) return true;
        if (!(c->style & WS_VISIBLE)) return false;
        // a minimized top-level window shows as its icon; what is inside it does not show
        if (c->iconic && (c != w || !is_top(c))) return false;
    }
    return false;
}

// Looks at the window's own state only. It is meant for children and siblings below a parent that
// is itself being examined; really_visible also checks the ancestors.
bool shows(Wnd *w) { return w && (w->style & WS_VISIBLE) && (!w->iconic || is_top(w)); }

// Frame sizes of a style: left/top/right/bottom insets of the client.
R frame_insets(DWORD style, DWORD ex) {
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a captioned window does not take the
    // dialog branch through its style. WS_CAPTION alone gives insets of 1 with 20 at the top; with
    // WS_THICKFRAME added they are 4 and 23.
    int32_t b = 0;
    if ((ex & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
        b = 4;
    else if (style & WS_THICKFRAME)
        b = 4;
    else if (style & WS_BORDER)
        b = 1;
    R in{b, b, b, b};
    // Both bits have to be compared: a plain test for nonzero would give a caption to a window
    // that has only a border.
    if ((style & WS_CAPTION) == WS_CAPTION) in.t += 19;  // SM_CYCAPTION less the shared line
    return in;
}

void compute_client(Wnd *w) {
    if (w->iconic && is_top(w)) {
        icon_client(w);
        return;
    }
    int32_t ww = w->rect.r - w->rect.l, wh = w->rect.b - w->rect.t;
    R in = frame_insets(w->style, w->exstyle);
    // The desktop has no frame, whatever its style bits would give.
    if (w->h == g_wm.desktop) in = R{};
    in.t += menu_bar_height(w);
    R c{in.l, in.t, ww - in.r, wh - in.b};
    // A window smaller than its frame gets an empty client area, not an inverted one. With a 4
    // pixel frame and a width of 6, left is 4 and right would be 2; right becomes 4.
    if (c.r < c.l) c.r = c.l;
    if (c.b < c.t) c.b = c.t;
    w->client = c;
}

// Starts from the whole rectangle and only ever takes away: what lies outside an ancestor, what
// siblings in front cover, and for a client area with WS_CLIPCHILDREN also what the children
// cover. The result is in screen coordinates.
Rgn visible_area(Wnd *w, bool client) {
    if (w->h == g_wm.desktop) {
        // For the desktop the showing top-level windows are taken out in either mode; the client
        // argument makes no difference here.
        Rgn rg(w->rect);
        for (HWND c : w->children)
            if (Wnd *cw = wnd(c); shows(cw)) rg = rg.minus(window_screen(cw));
        return rg;
    }
    if (!really_visible(w)) return Rgn{};
    Rgn rg(client ? client_screen(w) : window_screen(w));
    // Each round handles one level of the tree, so a window is also covered by whatever lies in
    // front of its parent or grandparent.
    for (Wnd *c = w; c->parent; c = wnd(c->parent)) {
        // A lock on the window or on an ancestor leaves nothing visible, which is how
        // LockWindowUpdate holds back a whole subtree.
        if (c->locked) return Rgn{};
        Wnd *p = wnd(c->parent);
        if (!p) break;
        rg = rg.inter(p->h == g_wm.desktop ? p->rect : client_screen(p));
        // The bounding box is a cheap first test that spares region arithmetic for siblings that
        // are far away. It may stay as it is during the loop, since the region only shrinks inside
        // it.
        R box = rg.box();
        for (HWND s : p->children) {
            // The list runs front to back, so the siblings before this window can cover it and
            // those after it cannot.
            if (s == c->h) break;
            Wnd *sw = wnd(s);
            if (!shows(sw)) continue;
            R ws = window_screen(sw);
            if (!ws.inter(box).empty()) rg = rg.minus(ws);
        }
        if (rg.empty()) return rg;
    }
    if (client && (w->style & WS_CLIPCHILDREN)) {
        R box = rg.box();
        for (HWND c : w->children)
            if (Wnd *cw = wnd(c); shows(cw)) {
                R ws = window_screen(cw);
                if (!ws.inter(box).empty()) rg = rg.minus(ws);
            }
    }
    return rg;
}

Rgn visible_client(Wnd *w) { return visible_area(w, true); }
Rgn visible_window(Wnd *w) { return visible_area(w, false); }

// ---------------------------------------------------------------- start and end
void wm_init() {
    auto *d = new Wnd();
    d->style = WS_VISIBLE | WS_CLIPCHILDREN;
    Surface &s = screen_surface();
    d->rect = R{0, 0, s.w, s.h};
    d->client = R{0, 0, s.w, s.h};
    d->title = "";
    // This class is not put in g_wm.classes, so find_class does not return it and no second window
    // can be created from it. Being static, it also outlives the clearing of that list.
    static WndClass desk{"#32769", WNDCLASS{}, "", true};
    d->cls = &desk;
    g_wm.desktop = alloc_handle(d);
    memset(g_wm.keys, 0, sizeof g_wm.keys);
    memset(g_wm.async_keys, 0, sizeof g_wm.async_keys);
    memset(g_wm.key_chars, 0, sizeof g_wm.key_chars);
    g_wm.mouse = POINT{int16_t(s.w / 2), int16_t(s.h / 2)};
    static const uint16_t shapes[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643, 32644, 32645};
    for (size_t i = 0; i < sizeof shapes / sizeof shapes[0]; ++i) {
        auto *c = new Cursor();
        c->shape = shapes[i];
        c->stock = true;
        g_wm.stock_cursors[i] = alloc_handle(c);
    }
    for (int i = 0; i < 5; ++i) {
        auto *ic = new Icon();
        ic->shape = uint16_t(32512 + i);
        ic->stock = true;
        g_wm.stock_icons[i] = alloc_handle(ic);
    }
    // The first entry of the shapes table, 32512, is the cursor in force at the start.
    g_wm.cursor = g_wm.stock_cursors[0];
    scrollbar_register();
    edit_register();
    msgbox_register();
    clipboard_register();
    d->last_vis = Rgn{};
    relayout();
}

void wm_shutdown() {
    // Windows go before anything else: they hold plain pointers to their classes and still get
    // their destroy messages, so the class list must be intact until they are gone.
    if (Wnd *d = desktop()) {
        // A copy is walked because DestroyWindow takes each window out of the desktop's own list.
        std::vector<HWND> kids = d->children;
        for (HWND c : kids) DestroyWindow(c);
    }
    if (g_wm.desktop) free_handle(g_wm.desktop);
    for (HCURSOR &c : g_wm.stock_cursors)
        if (c) {
            free_handle(c);
            c = 0;
        }
    for (HICON &c : g_wm.stock_icons)
        if (c) {
            free_handle(c);
            c = 0;
        }
    // From here on the shared state goes back to its starting values, so that no handle from this
    // run is found by a later wm_init.
    g_wm.desktop = g_wm.active = g_wm.focus = g_wm.capture = g_wm.main = g_wm.locked = 0;
    g_wm.classes.clear();
    g_wm.posted.clear();
    g_wm.cooked.clear();
    g_wm.raw.clear();
    g_wm.timers.clear();
    g_wm.quit = false;
    g_wm.app_inactive = false;
    g_wm.saved_active = g_wm.saved_focus = 0;
    g_wm.caret = Caret{};
    g_wm.track = Tracking{};
    g_wm.log.clear();
    g_wm.logging = false;
    for (HBRUSH &b : g_wm.sys_brushes) b = 0;  // freed with the other brushes
    g_wm.box_answers.clear();
    g_wm.box_responder = nullptr;
    g_wm.box_log.clear();
    for (int16_t &m : g_wm.metric_override) m = 0;
}

void wm_screen_resized() {
    Wnd *d = desktop();
    if (!d) return;
    Surface &s = screen_surface();
    d->rect = R{0, 0, s.w, s.h};
    d->client = R{0, 0, s.w, s.h};
    // everything is drawn again: the desktop and every window as if shown anew
    d->last_vis = Rgn{};
    // Walks the whole tree with a stack of its own in place of recursion. Handles are stacked, not
    // pointers, and one that no longer resolves is skipped.
    std::vector<HWND> stack(d->children.begin(), d->children.end());
    while (!stack.empty()) {
        Wnd *w = wnd(stack.back());
        stack.pop_back();
        if (!w) continue;
        w->last_vis = Rgn{};
        w->last_frame = Rgn{};
        // A value that no position built from 16-bit coordinates comes near.
        w->last_ox = INT32_MIN;
        for (HWND c : w->children) stack.push_back(c);
    }
    relayout();
    // maximized windows fill the new screen
    std::vector<HWND> tops = d->children;
    // The copy matters: query_minmax and SetWindowPos send messages, and a handler may create,
    // destroy or reorder top-level windows during the loop.
    for (HWND h : tops) {
        Wnd *w = wnd(h);
        // A minimized window is left alone even when it is also marked zoomed, because its rect is
        // then that of its icon.
        if (!w || !w->zoomed || w->iconic) continue;
        MINMAXINFO m = query_minmax(w);
        if (!IsWindow(h)) continue;
        SetWindowPos(h, 0, m.ptMaxPosition.x, m.ptMaxPosition.y, m.ptMaxSize.x, m.ptMaxSize.y,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Falls back to a fixed name while there is no main window or its title is empty.
std::string screen_title() {
    Wnd *w = wnd(g_wm.main);
    return w && !w->title.empty() ? w->title : std::string("Kalmic");
}

MINMAXINFO minmax_defaults(Wnd *w) {
    MINMAXINFO m{};
    Surface &s = screen_surface();
    R in = frame_insets(w->style, w->exstyle);
    // A maximized window is larger than the screen by its frame, so that the frame lies outside.
    // On a 640 by 480 screen a 4 pixel frame gives position -4,-4 and size 648 by 488. The left
    // inset serves for the vertical too, since the top inset includes the caption, which has to
    // stay on the screen.
    m.ptMaxSize = POINT{int16_t(s.w + in.l + in.r), int16_t(s.h + in.l + in.r)};
    m.ptMaxPosition = POINT{int16_t(-in.l), int16_t(-in.l)};
    m.ptMinTrackSize = POINT{int16_t(GetSystemMetrics(SM_CXMINTRACK)), int16_t(GetSystemMetrics(SM_CYMINTRACK))};
    m.ptMaxTrackSize = POINT{int16_t(s.w + 2 * in.l), int16_t(s.h + 2 * in.l)};
    return m;
}

// The window may change the defaults through the pointer, and may also be destroyed by its
// handler. The returned values are still valid then, but the caller must look the window up again
// before using it.
MINMAXINFO query_minmax(Wnd *w) {
    MINMAXINFO m = minmax_defaults(w);
    send(w->h, WM_GETMINMAXINFO, 0, PtrToLParam(&m));
    return m;
}

// ---------------------------------------------------------------- relations
bool contains(Wnd *anc, HWND h) {
    // The climb starts at h itself, so a window contains itself. DestroyWindow, EnableWindow and
    // SetParent rely on that.
    for (Wnd *c = wnd(h); c; c = wnd(c->parent))
        if (c == anc) return true;
    return false;
}

// Picks the frontmost window that shows, is enabled, is not minimized and is not being destroyed,
// and activates it. The window passed in is left out even if it would qualify.
void activate_next(HWND except) {
    Wnd *d = desktop();
    for (HWND c : d->children) {
        Wnd *w = wnd(c);
        if (c != except && shows(w) && !w->iconic && !(w->style & WS_DISABLED) && !w->destroying) {
            // Return at once: SetActiveWindow reorders the very list this loop is walking.
            SetActiveWindow(c);
            return;
        }
    }
    if (g_wm.active == except) {
        // nothing else to activate: the window is still deactivated
        g_wm.active = 0;
        // Checked before each send, since the first message may already destroy the window.
        if (IsWindow(except)) send(except, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(except)) send(except, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- classes
static WndClass *find_class(LPCSTR name) {
    if (!name) return nullptr;
    // A class given as an integer is never found; only names are, without regard to case.
    if (IS_INTRESOURCE(name)) return nullptr;
    for (auto &c : g_wm.classes)
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

ATOM RegisterClass(const WNDCLASS *wc) {
    ensure_started();
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName)
        return 0;
    // Names are compared as find_class does, so "Button" and "BUTTON" count as the same class.
    if (find_class(wc->lpszClassName)) return 0;  // already registered
    auto c = std::make_unique<WndClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The caller's strings need not outlive the call, so the record keeps copies and drops the
    // pointers. GetClassInfo fills them in again from the copies.
    c->wc.lpszClassName = nullptr;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menu_name = wc->lpszMenuName;
    c->wc.lpszMenuName = nullptr;
    g_wm.classes.push_back(std::move(c));
    // Made from the length of the list after the insertion: the third entry gives 0xC003. It is
    // never zero in the ordinary range, and zero is what means failure.
    return ATOM(0xC000 + g_wm.classes.size());
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
    ensure_started();
    WndClass *c = find_class(name);
    if (!c || c->system) return FALSE;
    // The walk breaks off at the first window of this class. Erasing the class while such a window
    // lives would leave its cls pointer dangling.
    if (!each_window([c](Wnd *w) { return w->cls != c; })) return FALSE;  // windows of the class still exist
    for (auto it = g_wm.classes.begin(); it != g_wm.classes.end(); ++it)
        if (it->get() == c) {
            g_wm.classes.erase(it);
            break;
        }
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS *out) {
    ensure_started();
    WndClass *c = find_class(name);
    if (!c || !out) return FALSE;
    *out = c->wc;
    // Both strings point into the class record, so the caller may use them only until the class is
    // unregistered.
    out->lpszClassName = c->name.c_str();
    out->lpszMenuName = c->menu_name.empty() ? nullptr : c->menu_name.c_str();
    return TRUE;
}

int16_t GetClassName(HWND h, LPSTR buf, int16_t size) {
    Wnd *w = wnd(h);
    if (!w || !buf || size <= 0) return 0;
    // One byte is kept for the terminator. With room for 3, the name "EDIT" comes back as "ED" and
    // the result is 2.
    size_t n = std::min<size_t>(w->cls->name.size(), size_t(size - 1));
    memcpy(buf, w->cls->name.data(), n);
    buf[n] = 0;
    return int16_t(n);
}

WORD GetClassWord(HWND h, int16_t index) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    switch (index) {
    case GCW_HBRBACKGROUND: return w->cls->wc.hbrBackground;
    case GCW_HCURSOR: return w->cls->wc.hCursor;
    case GCW_HICON: return w->cls->wc.hIcon;
    case GCW_STYLE: return w->cls->wc.style;
    default: return 0;
    }
}
LONG GetClassLong(HWND h, int16_t index) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    // The procedure is handed out as a number from WndProcToLong, not as an address; other indexes
    // fall through to the word values.
    if (index == GCL_WNDPROC) return WndProcToLong(w->cls->wc.lpfnWndProc);
    return GetClassWord(h, index);
}
WORD SetClassWord(HWND h, int16_t index, WORD v) {
    Wnd *w = wnd(h);
    // System classes are shared by windows of the whole program and cannot be altered here.
    if (!w || w->cls->system) return 0;
    WORD old = GetClassWord(h, index);
    switch (index) {
    case GCW_HBRBACKGROUND: w->cls->wc.hbrBackground = v; break;
    case GCW_HCURSOR: w->cls->wc.hCursor = v; break;
    case GCW_HICON: w->cls->wc.hIcon = v; break;
    case GCW_STYLE: w->cls->wc.style = v; break;
    default: return 0;
    }
    return old;
}

// ---------------------------------------------------------------- creation
HWND CreateWindow(LPCSTR cls, LPCSTR name, DWORD style, int16_t x, int16_t y, int16_t w, int16_t h, HWND parent,
                  HMENU menu, HINSTANCE inst, void *param) {
    return CreateWindowEx(0, cls, name, style, x, y, w, h, parent, menu, inst, param);
}


// Works in a fixed order: check the arguments, settle default sizes, build and link the record,
// then send WM_GETMINMAXINFO (top-level only), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and
// WM_MOVE, and show the window last. A handler can destroy the window at any of these points, and
// the call then returns 0.
HWND CreateWindowEx(DWORD ex, LPCSTR clsName, LPCSTR name, DWORD style, int16_t x, int16_t y, int16_t cx,
                    int16_t cy, HWND parent, HMENU menu, HINSTANCE inst, void *param) {
    ensure_started();
    WndClass *cls = find_class(clsName);
    if (!cls) return 0;
    Wnd *pw = nullptr;
    HWND owner = 0;
    if (style & WS_CHILD) {
        pw = wnd(parent);
        if (!pw || parent == g_wm.desktop) return 0;
    } else {
        if (parent) {
            Wnd *o = wnd(parent);
            if (!o) return 0;
            // An owner is always a top-level window: passing a button of a dialog makes the dialog
            // the owner.
            owner = top_of(o)->h;
        }
        pw = desktop();
        if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped
    }
    // A scroll bar's default thickness is the system's.
    if (cls->builtin == Builtin::scrollbar) {
        // Has to come before the general defaults below, which would set both sizes of a child to
        // 0. A vertical bar with default width and height 200 keeps its 200.
        if (style & SBS_VERT) {
            if (cx == CW_USEDEFAULT) cx = GetSystemMetrics(SM_CXVSCROLL);
        } else if (cy == CW_USEDEFAULT) {
            cy = GetSystemMetrics(SM_CYHSCROLL);
        }
    }
    // a top-level window's menu is its bar: a menu or nothing
    if (!(style & WS_CHILD) && menu && !menu_of(menu)) return 0;
    Surface &s = screen_surface();
    if (!(style & WS_CHILD)) {
        if (x == CW_USEDEFAULT) {
            // Successive default positions step by 24 pixels: 24, 48 and so on up to 216, then 0
            // again. A default x overrides the y that was passed.
            g_wm.stagger = int16_t((g_wm.stagger + 1) % 10);
            x = y = int16_t(g_wm.stagger * 24);
        }
        if (cx == CW_USEDEFAULT) {
            // Three quarters of the screen: 480 by 360 on a 640 by 480 screen. A default width
            // replaces the height as well.
            cx = int16_t(s.w * 3 / 4);
            cy = int16_t(s.h * 3 / 4);
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) cx = cy = 0;
    }
    auto *w = new Wnd();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // The window stays hidden during its creation messages. ShowWindow at the end sets the bit,
    // and can tell from its absence that the window is being shown for the first time.
    w->style = style & ~DWORD(WS_VISIBLE);
    w->exstyle = ex;
    w->parent = pw->h;
    w->owner = owner;
    w->rect = R{x, y, x + std::max<int16_t>(cx, 0), y + std::max<int16_t>(cy, 0)};
    w->title = name ? name : "";
    // For a child this field is its control id, which GetDlgCtrlID and GetDlgItem read; for a
    // top-level window it is the menu.
    w->menu = menu;
    w->inst = inst;
    w->extra.assign(size_t(std::max<int16_t>(cls->wc.cbWndExtra, 0)), 0);
    compute_client(w);
    HWND hw = alloc_handle(w);
    if (!hw) return 0;
    // A new window goes to the front of its siblings. It must be linked before the first message,
    // so that a handler finds it in the tree.
    pw->children.insert(pw->children.begin(), hw);
    if (cls->wc.style & CS_OWNDC) {
        w->owndc = GetDC(hw);
    }
    // The position and size given here are the settled ones, after defaults. The structure lives
    // on this stack frame, so a handler may use the pointer only during the message.
    CREATESTRUCT cs{param, inst, menu, parent, cy, cx, y, x, LONG(style), name, clsName, ex};
    if (!(style & WS_CHILD)) {
        query_minmax(w);  // the first message of a top-level window
        if (!IsWindow(hw)) return 0;
    }
    // Zero from WM_NCCREATE refuses the window. It may have destroyed itself already, hence the
    // check before DestroyWindow.
    if (!send(hw, WM_NCCREATE, 0, PtrToLParam(&cs))) {
        if (IsWindow(hw)) DestroyWindow(hw);
        return 0;
    }
    if (!IsWindow(hw)) return 0;
    NCCALCSIZE_PARAMS nc{};
    nc.rgrc[0] = to_rect(w->rect);
    // The answer is not read back; the client area stays as compute_client made it.
    send(hw, WM_NCCALCSIZE, 0, PtrToLParam(&nc));
    if (!IsWindow(hw)) return 0;
    if (send(hw, WM_CREATE, 0, PtrToLParam(&cs)) == -1) {
        if (IsWindow(hw)) DestroyWindow(hw);
        return 0;
    }
    if (!(w = wnd(hw))) return 0;
    send(hw, WM_SIZE, SIZE_RESTORED, size_lparam(w));
    if (!(w = wnd(hw))) return 0;
    send(hw, WM_MOVE, 0, move_lparam(w));
    if (!(w = wnd(hw))) return 0;
    // The first top-level window to get through its creation messages becomes the main window,
    // whose title screen_title reports.
    if (!(style & WS_CHILD) && !g_wm.main) g_wm.main = hw;
    if (style & WS_VISIBLE) ShowWindow(hw, SW_SHOW);
    // Showing the window sends more messages, so it is checked one last time before the handle is
    // returned.
    return IsWindow(hw) ? hw : 0;
}

// A parent gets WM_DESTROY before its children and WM_NCDESTROY after them. For a dialog with one
// button the order is dialog WM_DESTROY, button WM_DESTROY, button WM_NCDESTROY, dialog
// WM_NCDESTROY. The handle stays valid until the last line, so handlers can still use it.
static void destroy_tree(HWND h) {
    Wnd *w = wnd(h);
    if (!w) return;
    clipboard_window_gone(h);
    if (!wnd(h)) return;
    send(h, WM_DESTROY, 0, 0);
    if (!(w = wnd(h))) return;
    // Walk a copy, because each child removes itself from the parent's list.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        if (Wnd *cw = wnd(c); cw && !cw->destroying) {
            // The mark makes a DestroyWindow call on this child from inside a handler return
            // FALSE, so it is not torn down twice.
            cw->destroying = true;
            destroy_tree(c);
        }
    }
    if (!(w = wnd(h))) return;
    send(h, WM_NCDESTROY, 0, 0);
    if (!(w = wnd(h))) return;
    menu_window_gone(w);
    // The index moves on only when nothing was erased, since erasing shifts the next timer into
    // the same place.
    for (size_t i = 0; i < g_wm.timers.size();)
        if (g_wm.timers[i].hwnd == h)
            g_wm.timers.erase(g_wm.timers.begin() + long(i));
        else
            ++i;
    // Every shared handle to this window is dropped before it is freed, so that none is left
    // pointing at a dead or reused handle.
    if (g_wm.caret.hwnd == h) g_wm.caret = Caret{};
    if (g_wm.focus == h) g_wm.focus = 0;
    if (g_wm.capture == h) g_wm.capture = 0;
    if (g_wm.active == h) g_wm.active = 0;
    if (g_wm.main == h) g_wm.main = 0;
    if (g_wm.locked == h) g_wm.locked = 0;
    if (g_wm.track.hwnd == h) g_wm.track = Tracking{};
    if (w->owndc) {
        if (DC *dc = get<DC>(w->owndc)) {
            dc->own = false;
            DeleteDC(w->owndc);
        }
        w->owndc = 0;
    }
    if (Wnd *p = wnd(w->parent)) {
        auto &v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    free_handle(h);
}

// Destroys owned windows first, hides the window, hands activation on, and only then takes the
// subtree apart with destroy_tree. It returns TRUE as well when a handler finished the job along
// the way.
BOOL DestroyWindow(HWND h) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop || w->destroying) return FALSE;
    // Set before any message goes out: a nested call for the same window fails on the check above,
    // and activate_next passes the window over.
    w->destroying = true;
    // owned windows go first
    if (is_top(w)) {
        // Collected first and destroyed afterwards, because destroying changes the desktop's list.
        std::vector<HWND> owned;
        for (HWND c : desktop()->children)
            if (Wnd *o = wnd(c); o && o->owner == h) owned.push_back(c);
        for (HWND o : owned) DestroyWindow(o);
    }
    if (!(w = wnd(h))) return TRUE;
    if (w->style & WS_VISIBLE)
        SetWindowPos(h, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = wnd(h))) return TRUE;
    // Covers focus or capture still inside the window, for instance when it was hidden all along.
    // No WM_KILLFOCUS is sent on this path.
    if (g_wm.focus && contains(w, g_wm.focus)) g_wm.focus = 0;
    if (g_wm.capture && contains(w, g_wm.capture)) g_wm.capture = 0;
    // Hiding a visible active window has already passed activation on; this catches an active
    // window that was not visible.
    if (g_wm.active == h) activate_next(h);
    // Saved now, because the record is gone after destroy_tree.
    HWND parent = w->parent;
    destroy_tree(h);
    relayout_within(parent);
    return TRUE;
}

BOOL IsWindow(HWND h) { return wnd(h) != nullptr; }

// ---------------------------------------------------------------- position
BOOL SetWindowPos(HWND h, HWND after, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags) {
    // The order is: let the window adjust the request, compare it with the present state, ask
    // about the client area, apply rect, z-order and visibility, relayout, settle activation, then
    // report with WM_WINDOWPOSCHANGED.
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop) return FALSE;
    WINDOWPOS pos{h, after, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        // With the move or size suppressed, the present values are filled in so that the handler
        // sees real numbers and the comparison below finds no change.
        pos.x = int16_t(w->rect.l);
        pos.y = int16_t(w->rect.t);
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = int16_t(w->rect.r - w->rect.l);
        pos.cy = int16_t(w->rect.b - w->rect.t);
    }
    send(h, WM_WINDOWPOSCHANGING, 0, PtrToLParam(&pos));
    if (!(w = wnd(h))) return FALSE;
    // The handler's version of the request counts from here on, flags included. The position and
    // size in pos are applied even where SWP_NOMOVE or SWP_NOSIZE is set.
    flags = pos.flags;
    if (pos.cx < 0) pos.cx = 0;
    if (pos.cy < 0) pos.cy = 0;
    R nr{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // Collects what really happened, for the final message. Both bits are cleared and set again by
    // comparison, so a move to the place where the window already is gets reported as SWP_NOMOVE.
    UINT done = flags & ~UINT(SWP_NOMOVE | SWP_NOSIZE);
    if (nr.l == w->rect.l && nr.t == w->rect.t) done |= SWP_NOMOVE;
    if (nr.r - nr.l == w->rect.r - w->rect.l && nr.b - nr.t == w->rect.b - w->rect.t) done |= SWP_NOSIZE;
    if (!(done & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        // The client area is recalculated only when the size changes (or the
        // frame is said to have changed); a plain move sends no WM_NCCALCSIZE.
        NCCALCSIZE_PARAMS nc{};
        // The three rectangles are the new window, the old window and the old client area, all in
        // the parent's coordinates. The answer is not read back.
        nc.rgrc[0] = to_rect(nr);
        nc.rgrc[1] = to_rect(w->rect);
        nc.rgrc[2] = to_rect(w->client.offset(w->rect.l, w->rect.t));
        nc.lppos = &pos;
        send(h, WM_NCCALCSIZE, TRUE, PtrToLParam(&nc));
        if (!(w = wnd(h))) return FALSE;
    }
    w->rect = nr;
    compute_client(w);
    if (!(flags & SWP_NOZORDER)) {
        Wnd *p = wnd(w->parent);
        auto &v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
        if (pos.hwndInsertAfter == HWND_BOTTOM)
            v.push_back(h);
        else if (pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter >= HWND_NOTOPMOST)
            v.insert(v.begin(), h);
        else {
            // The window goes directly behind the given one: in A, B, C, placing C after A gives
            // A, C, B. A handle that is not a sibling puts it at the front.
            auto it = std::find(v.begin(), v.end(), pos.hwndInsertAfter);
            v.insert(it == v.end() ? v.begin() : it + 1, h);
        }
    }
    bool hid = false, showed = false;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        // Visibility changes before the relayout, which has to see the new state. The two booleans
        // record a real change only, so showing a visible window counts as none.
        w->style |= WS_VISIBLE;
        showed = true;
    }
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~DWORD(WS_VISIBLE);
        hid = true;
    }
    // A window that keeps its place, size, stacking and visibility changes
    // nobody's visible area: the layout stays as it is (controls that are
    // placed again on every redraw cost no layout of all their siblings).
    bool same = (done & SWP_NOMOVE) && (done & SWP_NOSIZE) && (flags & SWP_NOZORDER) &&
                !(flags & SWP_FRAMECHANGED) && !showed && !hid;
    if (!same) relayout_within(w->parent);
    if (hid) {
        // Hiding the active window activates the next one, which takes the
        // focus from it (WM_KILLFOCUS names the new focus); a focus that is
        // still inside the hidden window is removed.
        if (g_wm.active == h) activate_next(h);
        if (!(w = wnd(h))) return TRUE;
        // What remains is a focus that activation did not move, such as one in a hidden child
        // window.
        if (g_wm.focus && contains(w, g_wm.focus)) SetFocus(0);
    } else if (!(flags & SWP_NOACTIVATE) && is_top(w) && shows(w) && g_wm.active != h) {
        SetActiveWindow(h);
    }
    if (!(w = wnd(h))) return TRUE;
    // The window learns which changes took effect, not which were asked for.
    pos.flags = done;
    send(h, WM_WINDOWPOSCHANGED, 0, PtrToLParam(&pos));
    // The layer's own controls are on the screen when the call returns:
    // callers copy the screen right after moving or showing them.
    if ((w = wnd(h)) && w->cls->builtin != Builtin::none && !(flags & SWP_NOREDRAW)) paint_now(h);
    return TRUE;
}

BOOL MoveWindow(HWND h, int16_t x, int16_t y, int16_t cx, int16_t cy, BOOL repaint) {
    return SetWindowPos(h, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void BringWindowToTop(HWND h) {
    if (!IsWindow(h)) return;
    // Activation is not suppressed, so a visible top-level window also becomes the active one.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before the call, not whether the call succeeded. Hiding,
// minimizing and showing are three separate paths; the first two return early.
BOOL ShowWindow(HWND h, int16_t cmd) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop) return FALSE;
    BOOL prev = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (cmd == SW_HIDE) {
        if (!prev) return FALSE;
        send(h, WM_SHOWWINDOW, FALSE, 0);
        if (IsWindow(h))
            SetWindowPos(h, 0, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return prev;
    }
    // Only top-level windows are activated, and not for the commands that ask to leave activation
    // alone or that minimize.
    bool activate = is_top(w) && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                    cmd != SW_MINIMIZE;
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        // A top-level window becomes its icon in a slot along the bottom of
        // the screen; a child leaves the screen until it is restored.
        if (!prev) send(h, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = wnd(h))) return prev;
        // Already an icon: a second pass would save the icon's rect as the place to return to.
        if (w->iconic) return prev;
        w->style |= WS_VISIBLE;
        if (is_top(w)) {
            // Kept apart from restore, which holds the size before maximizing. A window that is
            // maximized and then minimized needs both.
            w->icon_from = w->rect;
            w->rect = icon_slot(w);
        }
        // Must be set before compute_client, which chooses the icon's client area by it.
        w->iconic = true;
        compute_client(w);
        relayout();
        if (g_wm.active == h) activate_next(h);
        send(h, WM_SIZE, SIZE_MINIMIZED, 0);
        return prev;
    }
    if (!prev) send(h, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = wnd(h))) return prev;
    UINT act = activate ? 0 : SWP_NOACTIVATE;
    bool was_iconic = w->iconic;
    // Plain showing does not undo minimizing; other show commands go on and clear the flag.
    if (was_iconic && (cmd == SW_SHOW || cmd == SW_SHOWNA)) {
        // shown as it is: still minimized
        SetWindowPos(h, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | act);
        return prev;
    }
    w->iconic = false;
    if (was_iconic && is_top(w)) {
        // back to where it was (maximized when it was)
        w->rect = w->icon_from;
        compute_client(w);
        relayout();
        if (!(w = wnd(h))) return prev;
    }
    if (cmd == SW_SHOWMAXIMIZED && !w->zoomed && is_top(w)) {
        w->zoomed = true;
        // Saved before the new size is applied; SW_RESTORE and SW_SHOWNORMAL take the window back
        // to it.
        w->restore = w->rect;
        MINMAXINFO m = query_minmax(w);
        if (!(w = wnd(h))) return prev;
        SetWindowPos(h, 0, m.ptMaxPosition.x, m.ptMaxPosition.y, m.ptMaxSize.x, m.ptMaxSize.y,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    } else if (w->zoomed && !was_iconic && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)) {
        w->zoomed = false;
        R r = w->restore;
        SetWindowPos(h, 0, int16_t(r.l), int16_t(r.t), int16_t(r.r - r.l), int16_t(r.b - r.t),
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    } else {
        SetWindowPos(h, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | act);
        if (was_iconic && IsWindow(h)) {
            Wnd *ww = wnd(h);
            // The rect was put back before SetWindowPos ran, which therefore saw no change of
            // size, so the window is told here.
            send(h, WM_SIZE, ww->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(WORD(ww->client.r - ww->client.l), WORD(ww->client.b - ww->client.t)));
        }
    }
    // Some paths above pass SWP_NOACTIVATE, so activation is made up for here once the window has
    // its final place.
    if (activate && IsWindow(h) && g_wm.active != h) SetActiveWindow(h);
    return prev;
}

BOOL IsWindowVisible(HWND h) {
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    // Only the visible bits of the window and its ancestors count. A child of a minimized window
    // passes here, though really_visible says no.
    for (Wnd *c = w; c && c->h != g_wm.desktop; c = wnd(c->parent))
        if (!(c->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}
BOOL IsIconic(HWND h) {
    Wnd *w = wnd(h);
    return w && w->iconic;
}
BOOL IsZoomed(HWND h) {
    Wnd *w = wnd(h);
    return w && w->zoomed;
}

BOOL EnableWindow(HWND h, BOOL enable) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // WM_ENABLE is sent only on a real change; repeating the present state does nothing. The
    // result says whether the window was disabled before.
    if (enable && was_disabled) {
        w->style &= ~DWORD(WS_DISABLED);
        send(h, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        w->style |= WS_DISABLED;
        // A disabled window must not keep the keyboard, even when the focus is in one of its
        // descendants.
        if (g_wm.focus && contains(w, g_wm.focus)) SetFocus(0);
        send(h, WM_ENABLE, FALSE, 0);
    }
    return was_disabled;
}
BOOL IsWindowEnabled(HWND h) {
    Wnd *w = wnd(h);
    return w && !(w->style & WS_DISABLED);
}

void GetWindowRect(HWND h, RECT *r) {
    Wnd *w = wnd(h);
    if (!r) return;
    // An unknown window gives an empty rectangle, so the caller never reads uninitialized values.
    if (!w) {
        *r = RECT{0, 0, 0, 0};
        return;
    }
    *r = to_rect(window_screen(w));
}
void GetClientRect(HWND h, RECT *r) {
    Wnd *w = wnd(h);
    if (!r) return;
    if (!w) {
        *r = RECT{0, 0, 0, 0};
        return;
    }
    *r = to_rect(client_area(w));
}
void ClientToScreen(HWND h, POINT *pt) {
    Wnd *w = wnd(h);
    if (!w || !pt) return;
    R cs = client_screen(w);
    pt->x = int16_t(pt->x + cs.l);
    pt->y = int16_t(pt->y + cs.t);
}
void ScreenToClient(HWND h, POINT *pt) {
    Wnd *w = wnd(h);
    if (!w || !pt) return;
    R cs = client_screen(w);
    pt->x = int16_t(pt->x - cs.l);
    pt->y = int16_t(pt->y - cs.t);
}
void AdjustWindowRectEx(RECT *r, DWORD style, BOOL menu, DWORD ex) {
    if (!r) return;
    // The reverse of compute_client: it grows a wanted client area by the same insets. With
    // WS_CAPTION and no menu, 0,0,100,100 becomes -1,-20,101,101. A menu counts as one bar height.
    R in = frame_insets(style, ex);
    r->left = int16_t(r->left - in.l);
    r->top = int16_t(r->top - in.t - (menu ? GetSystemMetrics(SM_CYMENU) : 0));
    r->right = int16_t(r->right + in.r);
    r->bottom = int16_t(r->bottom + in.b);
}
void AdjustWindowRect(RECT *r, DWORD style, BOOL menu) { AdjustWindowRectEx(r, style, menu, 0); }

HWND GetParent(HWND h) {
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop) return 0;
    // A window that is not a child reports its owner, which may be 0, and not the desktop that is
    // its parent in the tree.
    if (w->style & WS_CHILD) return w->parent;
    return w->owner;
}
HWND SetParent(HWND h, HWND np) {
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop) return 0;
    Wnd *n = np ? wnd(np) : desktop();
    // Refuses the window itself and its own descendants, since either would make a loop that the
    // climbs to the desktop never leave.
    if (!n || contains(w, n->h)) return 0;
    HWND old = w->parent;
    if (Wnd *p = wnd(old)) {
        auto &v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    // The rect is not converted: the same numbers now count from the new parent's client area, so
    // the window usually moves on the screen. The style stays as it was too.
    w->parent = n->h;
    n->children.insert(n->children.begin(), h);
    relayout();
    return old;
}
BOOL IsChild(HWND parent, HWND h) {
    Wnd *w = wnd(h);
    if (!w || !wnd(parent)) return FALSE;
    // The climb ends at the first window without WS_CHILD, so owned windows and popups are not
    // children of anything here.
    for (Wnd *c = w; c && (c->style & WS_CHILD); c = wnd(c->parent))
        if (c->parent == parent) return TRUE;
    return FALSE;
}
HWND GetWindow(HWND h, UINT rel) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (rel == GW_OWNER) return w->owner;
    Wnd *p = wnd(w->parent);
    if (!p) return 0;
    auto &v = p->children;
    auto it = std::find(v.begin(), v.end(), h);
    switch (rel) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    // Next means further back in the z-order and previous further to the front; at either end the
    // result is 0.
    case GW_HWNDNEXT: return (it == v.end() || it + 1 == v.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == v.begin() || it == v.end()) ? 0 : *(it - 1);
    default: return 0;
    }
}
HWND GetTopWindow(HWND h) {
    ensure_started();
    Wnd *w = h ? wnd(h) : desktop();
    if (!w || w->children.empty()) return 0;
    return w->children.front();
}
HWND GetDesktopWindow() {
    ensure_started();
    return g_wm.desktop;
}

// The point is in screen coordinates. The first hit is the frontmost one, because the list runs
// front to back.
static HWND child_at(Wnd *w, POINT pt, bool skipHidden) {
    for (HWND c : w->children) {
        Wnd *cw = wnd(c);
        if (!cw || (skipHidden && !shows(cw))) continue;
        if (window_screen(cw).contains(pt.x, pt.y)) return c;
    }
    return 0;
}
HWND WindowFromPoint(POINT pt) {
    ensure_started();
    Wnd *d = desktop();
    HWND h = child_at(d, pt, true);
    if (!h) return 0;
    for (;;) {
        Wnd *w = wnd(h);
        // On the frame, caption or menu bar the window itself is the answer; the search goes down
        // to children only inside the client area.
        if (!client_screen(w).contains(pt.x, pt.y)) return h;
        HWND c = child_at(w, pt, true);
        if (!c) return h;
        h = c;
    }
}
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Wnd *p = wnd(parent);
    if (!p) return 0;
    R cs = client_screen(p);
    // The point comes in relative to the parent's client area and is moved to screen coordinates
    // for child_at. With the client area at 104,73 the point 5,5 becomes 109,78.
    POINT s{int16_t(pt.x + cs.l), int16_t(pt.y + cs.t)};
    if (!window_screen(p).contains(s.x, s.y)) return 0;
    // Looks at direct children only and counts hidden ones, unlike WindowFromPoint. A point in the
    // parent but on no child gives the parent.
    HWND c = child_at(p, s, false);
    return c ? c : parent;
}

HWND FindWindow(LPCSTR cls, LPCSTR name) {
    ensure_started();
    // Only top-level windows are searched, from the front. A null class or title matches anything;
    // the title has to be equal to the letter.
    for (HWND c : desktop()->children) {
        Wnd *w = wnd(c);
        if (!w) continue;
        if (cls && !IS_INTRESOURCE(cls) && !iequal(cls, w->cls->name.c_str())) continue;
        if (name && w->title != name) continue;
        return c;
    }
    return 0;
}

void SetWindowText(HWND h, LPCSTR text) {
    if (!IsWindow(h)) return;
    // Text goes through messages, so a window procedure can keep or produce its own.
    send(h, WM_SETTEXT, 0, PtrToLParam(text ? text : ""));
}
int16_t GetWindowText(HWND h, LPSTR buf, int16_t size) {
    if (!IsWindow(h) || !buf || size <= 0) return 0;
    // A handler that writes nothing then leaves an empty string in the buffer.
    buf[0] = 0;
    return int16_t(send(h, WM_GETTEXT, WPARAM(size), PtrToLParam(buf)));
}
int16_t GetWindowTextLength(HWND h) {
    if (!IsWindow(h)) return 0;
    return int16_t(send(h, WM_GETTEXTLENGTH, 0, 0));
}

WORD GetWindowWord(HWND h, int16_t index) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    if (index >= 0) {
        // Both bytes have to fit. With 4 extra bytes, index 2 is the last one accepted and 3 gives
        // 0.
        if (size_t(index) + 2 > w->extra.size()) return 0;
        return WORD(w->extra[size_t(index)] | (w->extra[size_t(index) + 1] << 8));
    }
    switch (index) {
    case GWW_ID: return w->menu;
    case GWW_HINSTANCE: return w->inst;
    case GWW_HWNDPARENT: return GetParent(h);
    default: return 0;
    }
}
WORD SetWindowWord(HWND h, int16_t index, WORD v) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    WORD old = GetWindowWord(h, index);
    if (index >= 0) {
        if (size_t(index) + 2 > w->extra.size()) return 0;
        // Low byte first, matching the read in GetWindowWord.
        w->extra[size_t(index)] = uint8_t(v);
        w->extra[size_t(index) + 1] = uint8_t(v >> 8);
        return old;
    }
    switch (index) {
    case GWW_ID: w->menu = v; break;
    case GWW_HINSTANCE: w->inst = v; break;
    default: return 0;
    }
    return old;
}

LONG WndProcToLong(WNDPROC p) {
    if (!p) return 0;
    // A procedure is represented by its place in the list, counted from 1, under the mark 0x7F:
    // the third one is 0x7F000003. Asking again for the same procedure gives the same number, so
    // it can be stored and set back later.
    for (size_t i = 0; i < g_wm.procs.size(); ++i)
        if (g_wm.procs[i] == p) return LONG(0x7F000000 | (i + 1));
    g_wm.procs.push_back(p);
    return LONG(0x7F000000 | g_wm.procs.size());
}
WNDPROC WndProcFromLong(LONG v) {
    uint32_t u = uint32_t(v);
    // Only numbers made by WndProcToLong are accepted. The top byte must match and the index must
    // be in the list, otherwise the result is null.
    if ((u & 0xFF000000u) != 0x7F000000u) return nullptr;
    size_t i = u & 0xFFFFFF;
    if (i == 0 || i > g_wm.procs.size()) return nullptr;
    return g_wm.procs[i - 1];
}

LONG GetWindowLong(HWND h, int16_t index) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    if (index >= 0) {
        if (size_t(index) + 4 > w->extra.size()) return 0;
        // Two words, the lower one first, so a long and a pair of words at the same index see the
        // same bytes.
        return LONG(DWORD(GetWindowWord(h, index)) | (DWORD(GetWindowWord(h, int16_t(index + 2))) << 16));
    }
    switch (index) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exstyle);
    case GWL_WNDPROC: return WndProcToLong(w->proc);
    default: return 0;
    }
}
LONG SetWindowLong(HWND h, int16_t index, LONG v) {
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop) return 0;
    LONG old = GetWindowLong(h, index);
    if (index >= 0) {
        if (size_t(index) + 4 > w->extra.size()) return 0;
        SetWindowWord(h, index, WORD(v));
        SetWindowWord(h, int16_t(index + 2), WORD(DWORD(v) >> 16));
        return old;
    }
    switch (index) {
    case GWL_STYLE:
        w->style = DWORD(v);
        // The frame depends on the style, so the client area is worked out again before the
        // layout. No size message is sent from here.
        compute_client(w);
        relayout();
        break;
    case GWL_EXSTYLE:
        w->exstyle = DWORD(v);
        compute_client(w);
        relayout();
        break;
    case GWL_WNDPROC: {
        // A number that does not stand for a known procedure changes nothing, and 0 is returned.
        WNDPROC p = WndProcFromLong(v);
        if (!p) return 0;
        w->proc = p;
        break;
    }
    default: return 0;
    }
    return old;
}

int16_t GetDlgCtrlID(HWND h) {
    Wnd *w = wnd(h);
    return (w && (w->style & WS_CHILD)) ? int16_t(w->menu) : 0;
}
HWND GetDlgItem(HWND parent, int16_t id) {
    Wnd *p = wnd(parent);
    if (!p) return 0;
    // Direct children only, and with duplicate ids the frontmost wins.
    for (HWND c : p->children)
        if (Wnd *cw = wnd(c); cw && cw->menu == WORD(id)) return c;
    return 0;
}

BOOL LockWindowUpdate(HWND h) {
    ensure_started();
    // A zero handle releases the lock, and the relayout makes the held back areas visible again.
    if (!h) {
        if (Wnd *w = wnd(g_wm.locked)) w->locked = false;
        g_wm.locked = 0;
        relayout();
        return TRUE;
    }
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    // One window at a time: a second one is refused until the first is released, while locking the
    // same one again succeeds.
    if (g_wm.locked && g_wm.locked != h) return FALSE;
    w->locked = true;
    g_wm.locked = h;
    relayout();
    return TRUE;
}

// ---------------------------------------------------------------- activation and focus
HWND GetActiveWindow() { return g_wm.active; }

HWND SetActiveWindow(HWND h) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop) return 0;
    // Activation belongs to top-level windows, so a child stands for the one it is in.
    w = top_of(w);
    h = w->h;
    HWND old = g_wm.active;
    if (old == h) return old;
    if (IsWindow(old)) {
        // The old window is told while g_wm.active still names it. The handle of the new one
        // travels in the low word of the WM_ACTIVATE parameter.
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(h, 0));
    }
    // The messages to the old window may have destroyed the new one, in which case activation is
    // not moved to it.
    if (!(w = wnd(h))) return old;
    g_wm.active = h;
    // to the top of the z-order, owned windows above their owner
    auto &v = desktop()->children;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    v.insert(v.begin(), h);
    relayout();
    send(h, WM_NCACTIVATE, TRUE, 0);
    // The high bit of the key state means that the button is down, which is how activation by a
    // click is told from other causes.
    bool click = (g_wm.keys[VK_LBUTTON] & 0x80) != 0;
    send(h, WM_ACTIVATE, click ? WA_CLICKACTIVE : WA_ACTIVE, MAKELPARAM(IsWindow(old) ? old : 0, 0));
    return IsWindow(old) ? old : 0;
}

HWND GetFocus() { return g_wm.focus; }

HWND SetFocus(HWND h) {
    ensure_started();
    HWND old = g_wm.focus;
    if (h == 0) {
        // Cleared before WM_KILLFOCUS, so a handler that calls GetFocus already sees the new
        // state.
        g_wm.focus = 0;
        if (IsWindow(old)) send(old, WM_KILLFOCUS, 0, 0);
        return IsWindow(old) ? old : 0;
    }
    Wnd *w = wnd(h);
    if (!w || h == g_wm.desktop) return 0;
    if (old == h) return old;
    Wnd *top = top_of(w);
    // The window's top-level window is activated first. Its handlers may set a focus of their own,
    // so the state is read again afterwards.
    if (top->h != g_wm.active) SetActiveWindow(top->h);
    if (!IsWindow(h)) return 0;
    if (g_wm.focus != old) old = g_wm.focus;  // activation moved the focus already
    if (g_wm.focus == h) return old;
    g_wm.focus = h;
    if (IsWindow(old)) send(old, WM_KILLFOCUS, h, 0);
    // If the WM_KILLFOCUS handler moved the focus elsewhere, that choice stands and no WM_SETFOCUS
    // goes to this window.
    if (IsWindow(h) && g_wm.focus == h) send(h, WM_SETFOCUS, IsWindow(old) ? old : 0, 0);
    return IsWindow(old) ? old : 0;
}

HWND GetCapture() { return g_wm.capture; }
HWND SetCapture(HWND h) {
    HWND old = g_wm.capture;
    if (!IsWindow(h)) return 0;
    // An invalid handle leaves the present capture as it is; only ReleaseCapture clears it on
    // request. Neither call sends a message.
    g_wm.capture = h;
    return old;
}
void ReleaseCapture() { g_wm.capture = 0; }

BOOL FlashWindow(HWND h, BOOL invert) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    ++g_stats.flashes;
    BOOL was = w->active_frame;
    // Inverting toggles the drawn state only and does not activate anything. Without it the frame
    // goes back to what the real active window says.
    w->active_frame = invert ? !w->active_frame : (g_wm.active == top_of(w)->h);
    draw_frame(w);
    return was;
}

}  // namespace win

// ---------------------------------------------------------------- host side
namespace win::host {
using namespace win::detail;

// The host may replace the main window that CreateWindowEx picked. While the value is nonzero,
// later windows do not take its place.
void set_main_window(HWND h) { g_wm.main = h; }
HWND main_window() { return g_wm.main; }

}  // namespace win::host
