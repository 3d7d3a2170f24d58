// The window manager: classes, windows, z-order, visible regions,
// activation and focus, frames drawn by the layer, painting, and the
// message queue with Windows' retrieval order.
#include <cstring>
#include <strings.h>

#include "internal.h"

namespace win::detail {

namespace {

// Held through unique_ptr so that a WndClass keeps its address when the vector grows: each window
// stores a plain pointer to its class, and find_class hands out such pointers too. An entry may be
// erased only while no window uses it, which UnregisterClass checks first.
std::vector<std::unique_ptr<WndClass>> g_classes;
HWND g_desktop = 0;
// Handles, not pointers, since the window behind one can be destroyed inside almost any message.
// destroy_tree zeroes whichever of these names the window it frees. g_active is a top-level
// window, while g_focus may be a child below it.
HWND g_active = 0, g_focus = 0, g_capture = 0, g_main = 0, g_locked = 0;
std::deque<MSG> g_posted;   // posted messages
// fetch makes new entries only while this queue is empty. A message that the caller's filter
// rejects therefore stays at the head and holds back later input, which keeps input in the order
// it arrived.
std::deque<MSG> g_cooked;   // input messages made from raw input
// Input waits here unprocessed until a message is asked for, so that hit testing sees the windows
// as they stand at retrieval and not as they stood when the mouse moved.
std::deque<RawInput> g_raw;
// WM_QUIT is a flag and not an entry in g_posted: fetch looks at it only after matching posted
// messages and input have run out, so messages posted before or after PostQuitMessage are still
// delivered first.
bool g_quit = false;
int16_t g_quit_code = 0;
// What GetMessage returned last, or PeekMessage with PM_REMOVE. GetMessagePos and GetMessageTime
// answer from it.
MSG g_last{};
int32_t g_send_depth = 0;

// One running timer. due is a moment on now_ms()'s wrapping 32-bit clock, so it is compared by the
// sign of a difference and not with <. With due = 5 just past the wrap and the clock at
// 0xFFFFFFFE, the difference is -7: not due yet.
struct Timer {
    HWND hwnd;
    UINT id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};
std::vector<Timer> g_timers;
UINT g_next_timer_id = 1;

// Bit 7 is set while the key is down, bit 0 flips with each fresh press. cook_one updates the
// table as it takes raw input, so the state belongs to the input being retrieved and not to the
// latest input that arrived.
BYTE g_keys[256];
// The character a scan code gave at its last press. TranslateMessage finds only the scan code in a
// key message's lParam, so the character has to be kept here between cook_one and there.
char g_key_chars[256];
POINT g_mouse{0, 0};
HCURSOR g_cursor = 0;
// Goes down with ShowCursor(FALSE) and up with ShowCursor(TRUE). SetCursor passes the shape to the
// screen only while the count is 0 or more.
int16_t g_cursor_count = 0;

// The one caret of the program. It is drawn by inverting pixels, so on must tell exactly whether
// the inverted block is on the screen now: a second drawing removes it, and a wrong flag would
// leave a block behind.
struct Caret {
    HWND hwnd = 0;
    int16_t w = 0, h = 0;
    POINT pos{0, 0};
    // Counts nested hides; the caret shows at 0. It starts at 1, so a new caret needs one
    // ShowCaret before it appears.
    int32_t hide = 1;
    bool on = false;
    DWORD next = 0;
} g_caret;
UINT g_blink = 530;

// A move or size with the mouse in progress; hwnd is 0 when there is none. start and rect stay as
// they were at the press, and each mouse move is worked out from them, so clamping one step leaves
// no error in the next.
struct Tracking {
    HWND hwnd = 0;
    int16_t hit = 0;
    POINT start{0, 0};
    R rect;
    MINMAXINFO mmi{};
} g_track;

// The last left press in the client of a class with CS_DBLCLKS. cook_one compares the next press
// with it in window, time and place to decide on WM_LBUTTONDBLCLK.
struct LastClick {
    HWND hwnd = 0;
    DWORD time = 0;
    POINT pt{0, 0};
} g_click;

// WndProcToLong's table. A number handed out is the position plus 1, so entries are neither
// removed nor reordered: that would make numbers the program still holds name another procedure.
std::vector<WNDPROC> g_procs;
std::vector<std::string> g_registered_msgs;

bool g_logging = false;
std::vector<host::LoggedMsg> g_log;

HCURSOR g_stock_cursors[16];
HICON g_stock_icons[8];

bool iequal(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

}  // namespace

// posted tells the two ways to a window procedure apart: true from DispatchMessage, false from
// send and CallWindowProc. Messages that a timer procedure takes are not logged.
void log_msg(HWND h, UINT m, WPARAM wp, LPARAM lp, bool posted) {
    if (g_logging) g_log.push_back(host::LoggedMsg{h, m, wp, lp, posted});
}

// Null when the handle names no window. Code here looks a window up again after each call that can
// run a window procedure, because the procedure may have destroyed it.
Wnd *wnd(HWND h) { return get<Wnd>(h); }
Wnd *desktop() { return wnd(g_desktop); }
HWND desktop_handle() { return g_desktop; }

// Calls the window's procedure directly, past the queue. The message is logged before the call, so
// messages that the procedure sends in turn stand after it in the log. A window that is gone, or
// has no procedure, gives 0.
LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    if (!w || !w->proc) return 0;
    log_msg(h, msg, wp, lp, false);
    ++g_send_depth;
    // The procedure may destroy the window, so w is not touched after this call. Callers that need
    // the window afterwards must look it up by its handle again.
    LRESULT r = w->proc(h, msg, wp, lp);
    --g_send_depth;
    return r;
}

// ---------------------------------------------------------------- geometry
static bool is_top(Wnd *w) { return w && w->parent == g_desktop; }

// Climbs until the parent is the desktop and gives the window reached there; a top-level window
// gives itself. Owners play no part, only parent links. Null when w is null or a parent on the way
// is gone.
static Wnd *top_of(Wnd *w) {
    while (w && w->parent && w->parent != g_desktop) w = wnd(w->parent);
    return w;
}

// A window's rect is kept in its parent's client coordinates, so moving a parent needs no change
// in its children. This and client_screen call each other up to the top-level window, whose rect
// is already in screen coordinates. A child at 5, 5 in a window at 100, 100 whose client starts at
// 4, 23 lands at 109, 128.
R window_screen(Wnd *w) {
    if (!w->parent) return w->rect;
    Wnd *p = wnd(w->parent);
    if (!p || p->h == g_desktop) return w->rect;
    R pc = client_screen(p);
    return w->rect.offset(pc.l, pc.t);
}

// client is kept relative to the window's own upper left corner, frame included, hence the offset
// by the whole window's position.
R client_screen(Wnd *w) {
    R ws = window_screen(w);
    return w->client.offset(ws.l, ws.t);
}

// True when the window and each parent up to the desktop have WS_VISIBLE and are not minimized. A
// chain that ends before it reaches the desktop counts as not visible.
bool really_visible(Wnd *w) {
    for (Wnd *c = w; c; c = wnd(c->parent)) {
        if (c->h == g_desktop) return true;
        if (!(c->style & WS_VISIBLE) || c->iconic) return false;
    }
    return false;
}

// Looks at the window's own state and not at its parents. Walks from the desktop down use it,
// having tested the parents already; elsewhere really_visible is needed.
static bool shows(Wnd *w) { return w && (w->style & WS_VISIBLE) && !w->iconic; }

// Frame sizes of a style: left/top/right/bottom insets of the client.
static R frame_insets(DWORD style, DWORD ex) {
    // b is the frame's width on all four sides. WS_CAPTION is WS_BORDER and WS_DLGFRAME together,
    // so the test for WS_DLGFRAME without WS_BORDER keeps captioned windows from getting a dialog
    // frame.
    int32_t b = 0;
    if ((ex & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
        b = 4;
    else if (style & WS_THICKFRAME)
        b = 4;
    else if (style & WS_BORDER)
        b = 1;
    R in{b, b, b, b};
    // Both bits of WS_CAPTION must be set; one alone is just a border. A caption with
    // WS_THICKFRAME gives insets of 4 with 23 at the top, a caption alone gives 1 with 20 at the
    // top.
    if ((style & WS_CAPTION) == WS_CAPTION) in.t += 19;   // SM_CYCAPTION less the shared line
    return in;
}

// Works out client from rect and the styles, so it must run after a change to either. A 300 x 200
// window with a caption and sizing border gets the client 4, 23 to 296, 196.
static void compute_client(Wnd *w) {
    int32_t ww = w->rect.r - w->rect.l, wh = w->rect.b - w->rect.t;
    R in = frame_insets(w->style, w->exstyle);
    if (w->h == g_desktop) in = R{};
    R c{in.l, in.t, ww - in.r, wh - in.b};
    // A window smaller than its frame gets an empty client and not a negative one: at width 5 with
    // insets of 4 the right edge would be 1, and is moved to 4.
    if (c.r < c.l) c.r = c.l;
    if (c.b < c.t) c.b = c.t;
    w->client = c;
}

// The part of a window that can be seen, in screen coordinates. It starts with the window's (or
// its client's) rectangle and climbs to the desktop; at each level it is cut to the parent's
// client and loses the siblings in front. For the desktop it is the screen less the top-level
// windows that show.
static Rgn visible_area(Wnd *w, bool client) {
    if (w->h == g_desktop) {
        Rgn rg(w->rect);
        for (HWND c : w->children)
            if (Wnd *cw = wnd(c); shows(cw)) rg = rg.minus(window_screen(cw));
        return rg;
    }
    if (!really_visible(w)) return Rgn{};
    Rgn rg(client ? client_screen(w) : window_screen(w));
    for (Wnd *c = w; c->parent; c = wnd(c->parent)) {
        // A lock on the window or on a parent empties the area, so that nothing below the locked
        // window reaches the screen.
        if (c->locked) return Rgn{};
        Wnd *p = wnd(c->parent);
        if (!p) break;
        rg = rg.inter(p->h == g_desktop ? p->rect : client_screen(p));
        // The box only spares work: siblings that miss it cannot touch the region. It is taken
        // before the loop and stays good, as the region can only shrink meanwhile.
        R box = rg.box();
        for (HWND s : p->children) {
            // children runs from the front of the z-order to the back. The siblings before c cover
            // it; those from here on lie behind it and take nothing away.
            if (s == c->h) break;
            Wnd *sw = wnd(s);
            if (!shows(sw)) continue;
            R ws = window_screen(sw);
            if (!ws.inter(box).empty()) rg = rg.minus(ws);
        }
        if (rg.empty()) return rg;
    }
    // Without WS_CLIPCHILDREN a window may draw over its children, so their area stays in. The
    // whole-window region is not cut by children either way.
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

// ---------------------------------------------------------------- frames
static COLORREF syscolor(int16_t i);
static FontFace *caption_face() { return font_face(stock_system_font()); }

// Draws border, caption, boxes and title straight onto the screen, clipped to the visible window
// less its client. No paint message is involved, so whatever changes the frame's look (title,
// activation, place) has to call this or relayout.
void draw_frame(Wnd *w) {
    if (!w || w->h == g_desktop) return;
    R in = frame_insets(w->style, w->exstyle);
    if (in.l == 0 && in.t == 0) return;
    Rgn area = visible_window(w).minus(client_screen(w));
    if (area.empty()) return;
    Target t;
    t.surf = screen_surface();
    t.clip = &area;
    R ws = window_screen(w);
    // The look of the frame and not the real activation: WM_NCACTIVATE sets it, and FlashWindow
    // inverts it while g_active stays the same.
    bool active = w->active_frame;
    uint32_t black = to_px(syscolor(COLOR_WINDOWFRAME));
    // outer line
    fill_px(t, R{ws.l, ws.t, ws.r, ws.t + 1}, black);
    fill_px(t, R{ws.l, ws.b - 1, ws.r, ws.b}, black);
    fill_px(t, R{ws.l, ws.t, ws.l + 1, ws.b}, black);
    fill_px(t, R{ws.r - 1, ws.t, ws.r, ws.b}, black);
    int32_t b = in.l;
    if (b > 1) {
        // A sizing border has the border colours. The other wide frames, those of dialogs, take
        // the caption's colour while the window is active.
        uint32_t bc = to_px(syscolor((w->style & WS_THICKFRAME) && !(w->exstyle & WS_EX_DLGMODALFRAME)
                                         ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                         : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER)));
        R inner{ws.l + 1, ws.t + 1, ws.r - 1, ws.b - 1};
        // The band between the outer line and the client's inset. With b = 4 it is 3 pixels wide,
        // of which a sizing frame gives the innermost to a black line.
        Rgn ring = Rgn(inner).minus(R{ws.l + b, ws.t + b, ws.r - b, ws.b - b});
        Rgn ringc = ring.inter(area);
        for (const R &r : ringc.rects) fill_px(t, r, bc);
        if (w->style & WS_THICKFRAME)   // inner line of a sizing frame
            for (const R &r : Rgn(R{ws.l + b - 1, ws.t + b - 1, ws.r - b + 1, ws.b - b + 1})
                                  .minus(R{ws.l + b, ws.t + b, ws.r - b, ws.b - b})
                                  .rects)
                fill_px(t, r, black);
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        // The caption is 18 pixels high with a black line below it: together the 19 that
        // frame_insets adds at the top. These numbers must change together, and hit_test's box
        // widths with them.
        R cap{ws.l + b, ws.t + b, ws.r - b, ws.t + b + 18};
        fill_px(t, cap, to_px(syscolor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
        fill_px(t, R{cap.l, cap.b, cap.r, cap.b + 1}, black);
        // The stretch left for the title. The system menu box moves tl to the right and the boxes
        // at the other end move tr to the left.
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
        // From the right edge inwards: the maximize box comes first and so stands rightmost. Each
        // box takes 18 pixels and a dividing line of 1, so tr moves by 19. hit_test counts with
        // the same widths.
        for (DWORD bit : {DWORD(WS_MAXIMIZEBOX), DWORD(WS_MINIMIZEBOX)}) {
            if (!(w->style & bit) || (w->style & WS_CHILD)) continue;
            R box{tr - 18, cap.t, tr, cap.b};
            fill_px(t, box, face);
            fill_px(t, R{box.l - 1, box.t, box.l, box.b}, black);
            // an arrow: up for maximize, down for minimize
            for (int32_t i = 0; i < 4; ++i) {
                // Four rows, 1, 3, 5 and 7 pixels wide. For maximize they run down from the tip at
                // row 6, for minimize up from the tip at row 11.
                int32_t y = bit == WS_MAXIMIZEBOX ? box.t + 6 + i : box.t + 11 - i;
                fill_px(t, R{box.l + 9 - i, y, box.l + 10 + i, y + 1}, black);
            }
            tr = box.l - 1;
        }
        if (!w->title.empty()) {
            FontFace *ff = caption_face();
            int32_t n = int32_t(w->title.size());
            int32_t tw = text_width(ff, w->title.c_str(), n);
            // Centred between the boxes. A title too long for that would start left of tl, so it
            // begins 2 pixels after tl instead, and the clip cuts off its end.
            int32_t x = tl + ((tr - tl) - tw) / 2;
            if (x < tl + 2) x = tl + 2;
            int32_t y = cap.t + (18 - ff->height) / 2;
            Rgn capclip = area.inter(R{tl, cap.t, tr, cap.b});
            // A copy, so that the narrower clip holds for the title alone.
            Target tc = t;
            tc.clip = &capclip;
            text_px(tc, ff, x, y, w->title.c_str(), n,
                    to_px(syscolor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)));
        }
    }
}

// The desktop's background is filled at once, without WM_PAINT. The fill covers the region's whole
// box; the clip keeps it off the windows.
static void paint_desktop(const Rgn &r) {
    Target t;
    t.surf = screen_surface();
    t.clip = &r;
    fill_px(t, r.box(), to_px(syscolor(COLOR_BACKGROUND)));
}

// Invalidates what changed visibility: every window compares its visible
// area with the last one; newly shown parts become invalid (the whole
// client when the window moved or a redraw style asks for it).
static void invalidate_rgn(Wnd *w, const Rgn &clientRgn, bool erase);

// Compares the window's visible client and frame with what the last pass stored, invalidates or
// draws the difference, stores the new state and goes on to the children. It must run after each
// change of place, size, z-order or visibility, or the stored regions no longer match the screen.
static void relayout_rec(Wnd *w) {
    Rgn vis = visible_client(w);
    Rgn frame = visible_window(w).minus(client_screen(w));
    R cs = client_screen(w);
    int32_t cw = cs.r - cs.l, ch = cs.b - cs.t;
    // A window that moved is repainted whole: its old pixels are not copied to the new place, so
    // the part that was visible before is as wrong as the part newly shown.
    bool moved = cs.l != w->last_ox || cs.t != w->last_oy;
    bool hre = w->cls && (w->cls->wc.style & CS_HREDRAW) && cw != w->last_w;
    bool vre = w->cls && (w->cls->wc.style & CS_VREDRAW) && ch != w->last_h;
    // Growing from 100 to 150 pixels without CS_HREDRAW invalidates just the new 50; with
    // CS_HREDRAW the whole visible client becomes invalid. A window that lost visible area gets
    // nothing here.
    Rgn fresh = (moved || hre || vre) ? vis : vis.minus(w->last_vis);
    if (!fresh.empty()) {
        // vis is in screen coordinates, update regions are in client coordinates. On a region
        // offset changes it in place, while on a rectangle it returns a moved copy.
        fresh.offset(-cs.l, -cs.t);
        invalidate_rgn(w, fresh, true);
    }
    // A new size moves the right and bottom edges and the caption's boxes, so the frame is then
    // drawn whole and not just where it was uncovered.
    bool frame_moved = moved || cw != w->last_w || ch != w->last_h;
    Rgn fframe = frame_moved ? frame : frame.minus(w->last_frame);
    w->last_vis = vis;
    w->last_frame = frame;
    w->last_ox = cs.l;
    w->last_oy = cs.t;
    w->last_w = cw;
    w->last_h = ch;
    if (!fframe.empty()) draw_frame(w);
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        if (Wnd *cw2 = wnd(c)) relayout_rec(cw2);
}

// Goes up with each relayout, whether or not a region really changed. Whoever keeps a visible
// region can tell from a different number that it may be out of date.
uint32_t g_geom_gen = 1;

// A child's change shows only inside its parent: then the parent's subtree
// is enough.
void relayout_within(HWND parent) {
    // A top-level window can uncover other top-level windows and the desktop, so for the desktop
    // as parent, and also for a parent that is gone, everything is laid out again.
    Wnd *p = wnd(parent);
    if (!p || parent == g_desktop) { relayout(); return; }
    ++g_geom_gen;
    relayout_rec(p);
}

// Brings the screen in line with the window tree: paints the desktop where it was uncovered, then
// lets each top-level window find out what became visible of it and its children. It sends no
// messages; the windows get WM_PAINT later, through fetch.
void relayout() {
    ++g_geom_gen;
    Wnd *d = desktop();
    if (!d) return;
    Rgn dv = visible_area(d, true);
    Rgn fresh = dv.minus(d->last_vis);
    d->last_vis = dv;
    if (!fresh.empty()) paint_desktop(fresh);
    std::vector<HWND> kids = d->children;
    for (HWND c : kids)
        if (Wnd *w = wnd(c)) relayout_rec(w);
}

static void invalidate_rgn(Wnd *w, const Rgn &rg, bool erase) {
    // The region is cut to the client first, so an update region never reaches outside it,
    // whatever the caller passed.
    R cl{0, 0, w->client.r - w->client.l, w->client.b - w->client.t};
    Rgn add = rg.inter(cl);
    if (!add.empty()) {
        w->upd = w->upd.unite(add);
        w->upd.coarsen();
        // Only ever set here: a later invalidation without erase must not cancel an erase that is
        // still due. BeginPaint and the validating calls clear it.
        if (erase) w->erase = true;
    }
    // Without WS_CLIPCHILDREN the window's own painting runs over its children, so they have to
    // paint again after it. Hidden children collect the region too; find_paint passes over them
    // until they show.
    if (!(w->style & WS_CLIPCHILDREN))
        for (HWND c : w->children) {
            Wnd *cw = wnd(c);
            if (!cw) continue;
            Rgn sub = add;
            // From the parent's client coordinates to the child's. With the child at 5, 5 and a
            // client inset of 1, the point 20, 20 becomes 14, 14.
            sub.offset(-(cw->rect.l + cw->client.l), -(cw->rect.t + cw->client.t));
            if (!sub.empty()) invalidate_rgn(cw, sub, erase);
        }
}

// ---------------------------------------------------------------- system tables
static COLORREF syscolor(int16_t i) {
    // Indexed by the COLOR_ constants, so the order of the rows is fixed. An index outside the
    // range gives 0, which is black.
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
    if (i < 0 || i > COLOR_ENDCOLORS) return 0;
    return colors[i];
}

// ---------------------------------------------------------------- start and end
void wm_init() {
    // The desktop is an ordinary Wnd without a parent, which is where the climbs through parent
    // links end. Its rect equals its client and starts at 0, 0, so top-level positions are screen
    // positions.
    auto *d = new Wnd();
    d->style = WS_VISIBLE | WS_CLIPCHILDREN;
    Surface &s = screen_surface();
    d->rect = R{0, 0, s.w, s.h};
    d->client = R{0, 0, s.w, s.h};
    d->title = "";
    // Not in g_classes, so find_class does not see it and programs can neither create windows of
    // it nor unregister it. It is static because the desktop keeps a pointer to it.
    static WndClass desk{"#32769", WNDCLASS{}, "", true};
    d->cls = &desk;
    g_desktop = alloc_handle(d);
    memset(g_keys, 0, sizeof g_keys);
    memset(g_key_chars, 0, sizeof g_key_chars);
    g_mouse = POINT{int16_t(s.w / 2), int16_t(s.h / 2)};
    // The numbers by which LoadCursor and DefWindowProc ask for a shape. The first one is also the
    // cursor at the start and stock_cursor's answer for a shape it does not find.
    static const uint16_t shapes[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643, 32644, 32645};
    for (size_t i = 0; i < sizeof shapes / sizeof shapes[0]; ++i) {
        auto *c = new Cursor();
        c->shape = shapes[i];
        c->stock = true;
        g_stock_cursors[i] = alloc_handle(c);
    }
    for (int i = 0; i < 5; ++i) {
        auto *ic = new Icon();
        ic->shape = uint16_t(32512 + i);
        ic->stock = true;
        g_stock_icons[i] = alloc_handle(ic);
    }
    g_cursor = g_stock_cursors[0];
    // With nothing recorded as visible, the relayout that follows takes the whole screen as
    // uncovered and paints the background.
    d->last_vis = Rgn{};
    relayout();
}

// Windows go first, while classes, queues and handles still exist, because their procedures run
// once more for WM_DESTROY. The list is copied, as each DestroyWindow changes it; a window that
// went with its owner is then simply refused.
void wm_shutdown() {
    if (Wnd *d = desktop()) {
        std::vector<HWND> kids = d->children;
        for (HWND c : kids) DestroyWindow(c);
    }
    if (g_desktop) free_handle(g_desktop);
    for (HCURSOR &c : g_stock_cursors) if (c) { free_handle(c); c = 0; }
    for (HICON &c : g_stock_icons) if (c) { free_handle(c); c = 0; }
    g_desktop = g_active = g_focus = g_capture = g_main = g_locked = 0;
    // Safe from dangling class pointers only after the windows are destroyed, since each window
    // points into this table.
    g_classes.clear();
    g_posted.clear();
    g_cooked.clear();
    g_raw.clear();
    g_timers.clear();
    g_quit = false;
    g_caret = Caret{};
    g_track = Tracking{};
    g_log.clear();
    g_logging = false;
}

// ---------------------------------------------------------------- input
void set_key_char(BYTE scan, char ch) { g_key_chars[scan] = ch; }
// Just stores the input. Key state, mouse position and messages follow when fetch gets to it.
void queue_input(const RawInput &in) { g_raw.push_back(in); }

// The MK_ bits of a mouse message's wParam. cook_one has already entered the button in g_keys, so
// a press contains its own bit and a release does not.
static WPARAM key_flags() {
    WPARAM f = 0;
    if (g_keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (g_keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (g_keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (g_keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

// Stamps the message with the time and mouse position at retrieval. g_mouse must be up to date
// before this is called.
static void post_input(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    MSG msg{h, m, wp, lp, now_ms(), g_mouse};
    g_cooked.push_back(msg);
}

// Places the tracked window for the mouse at pt: the rectangle at the press, shifted by the whole
// way since the press. A caption drag moves all edges, a border drag the edges its hit code names,
// within the limits that WM_GETMINMAXINFO gave.
static void track_move(POINT pt) {
    Wnd *w = wnd(g_track.hwnd);
    // The window was destroyed during the drag, which ends the tracking.
    if (!w) { g_track = Tracking{}; return; }
    int32_t dx = pt.x - g_track.start.x, dy = pt.y - g_track.start.y;
    R r = g_track.rect;
    int16_t hit = g_track.hit;
    if (hit == HTCAPTION) {
        r = r.offset(dx, dy);
    } else {
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.l += dx;
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.r += dx;
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.t += dy;
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.b += dy;
        const MINMAXINFO &m = g_track.mmi;
        auto clampw = [&](bool leftEdge) {
            int32_t wdt = r.r - r.l;
            int32_t nw = std::clamp<int32_t>(wdt, m.ptMinTrackSize.x, m.ptMaxTrackSize.x);
            // The edge that is not being dragged stays where it is. If the left edge of a window
            // from 10 to 310 is dragged by 250, 50 pixels would remain; with a minimum of 100 the
            // left edge stops at 210.
            if (nw != wdt) { if (leftEdge) r.l = r.r - nw; else r.r = r.l + nw; }
        };
        auto clamph = [&](bool topEdge) {
            int32_t h = r.b - r.t;
            int32_t nh = std::clamp<int32_t>(h, m.ptMinTrackSize.y, m.ptMaxTrackSize.y);
            if (nh != h) { if (topEdge) r.t = r.b - nh; else r.b = r.t + nh; }
        };
        clampw(hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT);
        clamph(hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT);
    }
    SetWindowPos(w->h, 0, int16_t(r.l), int16_t(r.t), int16_t(r.r - r.l), int16_t(r.b - r.t),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The limits offered before the program is asked. A maximized window is larger than the screen by
// its borders and starts at minus their width, so that the borders lie outside: on 640 x 480 with
// a border of 4 that is 648 x 488 at -4, -4.
static MINMAXINFO minmax_defaults(Wnd *w) {
    MINMAXINFO m{};
    Surface &s = screen_surface();
    R in = frame_insets(w->style, w->exstyle);
    m.ptMaxSize = POINT{int16_t(s.w + in.l + in.r), int16_t(s.h + in.l + in.r)};
    m.ptMaxPosition = POINT{int16_t(-in.l), int16_t(-in.l)};
    m.ptMinTrackSize = POINT{int16_t(GetSystemMetrics(SM_CXMINTRACK)), int16_t(GetSystemMetrics(SM_CYMINTRACK))};
    m.ptMaxTrackSize = POINT{int16_t(s.w + 2 * in.l), int16_t(s.h + 2 * in.l)};
    return m;
}

// The procedure edits m through the pointer in lParam, which is good only during the call. It is
// the program's code that runs here, so the window may be gone afterwards.
static MINMAXINFO query_minmax(Wnd *w) {
    MINMAXINFO m = minmax_defaults(w);
    send(w->h, WM_GETMINMAXINFO, 0, PtrToLParam(&m));
    return m;
}

// Turns one raw input into input messages (hit testing at retrieval, as
// Windows does); returns false when there was none.
static bool cook_one() {
    // True means that a raw input was used up and not that a message came of it: input for a
    // disabled window, or during a move with the mouse, yields none. fetch therefore goes on until
    // this gives false or a message is there.
    if (g_raw.empty()) return false;
    RawInput in = g_raw.front();
    g_raw.pop_front();
    POINT pt{in.x, in.y};
    switch (in.type) {
    case RawInput::close:
        // Goes into the posted queue, which fetch has already searched by then; that is why it
        // searches it again after each call of this function.
        if (IsWindow(g_main)) PostMessage(g_main, WM_CLOSE, 0, 0);
        return true;
    case RawInput::key_down:
    case RawInput::key_up: {
        bool down = in.type == RawInput::key_down;
        BYTE vk = BYTE(in.vk);
        // The state before this input tells a fresh press from auto-repeat: only a fresh press
        // flips the toggle bit, and a repeat sets bit 30 of lParam.
        bool was = g_keys[vk] & 0x80;
        if (down) {
            if (!was) g_keys[vk] ^= 0x01;
            g_keys[vk] |= 0x80;
            g_key_chars[in.scan] = in.ch;
        } else {
            g_keys[vk] &= BYTE(~0x80);
        }
        // Keys go to the focus, or to the active window when no window has it. Without either the
        // key is dropped, though g_keys has already noted it.
        HWND target = IsWindow(g_focus) ? g_focus : g_active;
        if (!IsWindow(target)) return true;
        // Repeat count 1, scan code from bit 16, bit 30 for down before, bit 31 for a release.
        // Scan code 0x2D gives 0x002D0001 at the first press, 0x402D0001 when it repeats and
        // 0xC02D0001 at the release.
        LPARAM lp = LPARAM(1 | (DWORD(in.scan) << 16) | ((down ? was : true) ? (1u << 30) : 0) |
                           (down ? 0 : (1u << 31)));
        post_input(target, down ? WM_KEYDOWN : WM_KEYUP, in.vk, lp);
        return true;
    }
    default:
        break;
    }
    // mouse
    g_mouse = pt;
    bool button = in.type == RawInput::down || in.type == RawInput::rdown;
    bool release = in.type == RawInput::up || in.type == RawInput::rup;
    // Entered before anything is sent: key_flags reads the buttons for wParam, and SetActiveWindow
    // tells a click from other activation by the left one.
    if (in.type == RawInput::down) g_keys[VK_LBUTTON] |= 0x80;
    if (in.type == RawInput::up) g_keys[VK_LBUTTON] &= BYTE(~0x80);
    if (in.type == RawInput::rdown) g_keys[VK_RBUTTON] |= 0x80;
    if (in.type == RawInput::rup) g_keys[VK_RBUTTON] &= BYTE(~0x80);
    // While a window is being moved or sized, mouse input goes to the tracking alone and no window
    // gets a message. The release of either button takes the last position and ends it.
    if (g_track.hwnd) {
        if (in.type == RawInput::move) track_move(pt);
        if (release) { track_move(pt); g_track = Tracking{}; }
        return true;
    }
    bool left = in.type == RawInput::down || in.type == RawInput::up;
    // The up message follows the down message by 1 for both buttons, so base plus 1 is the
    // release.
    UINT base = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    // With the capture set there is no hit test, no activation and no WM_SETCURSOR, and the
    // message goes to the capture window wherever the mouse is. Left of or above the client the
    // coordinates are negative and wrap to 16 bits: 10 on the screen with the client at 50 gives
    // -40, sent as 0xFFD8.
    if (Wnd *cap = wnd(g_capture)) {
        R cs = client_screen(cap);
        UINT m = in.type == RawInput::move ? WM_MOUSEMOVE : base + (release ? 1 : 0);
        post_input(cap->h, m, key_flags(), MAKELPARAM(WORD(pt.x - cs.l), WORD(pt.y - cs.t)));
        return true;
    }
    HWND h = WindowFromPoint(pt);
    Wnd *w = wnd(h);
    if (!w) return true;
    Wnd *top = top_of(w);
    bool disabled = false;
    // A disabled parent disables the windows below it as well, so the whole chain is looked at. A
    // press then beeps; moves and releases vanish silently.
    for (Wnd *c = w; c && c->h != g_desktop; c = wnd(c->parent))
        if (c->style & WS_DISABLED) disabled = true;
    if (disabled) {
        if (button) MessageBeep(0);
        return true;
    }
    int16_t hit = int16_t(send(h, WM_NCHITTEST, 0, MAKELPARAM(WORD(pt.x), WORD(pt.y))));
    UINT mm = in.type == RawInput::move ? WM_MOUSEMOVE : base + (release ? 1 : 0);
    // A press into an inactive window asks WM_MOUSEACTIVATE and activates
    // first; the cursor is set for the press afterwards.
    if (button && top && top->h != g_active) {
        LRESULT ma = send(h, WM_MOUSEACTIVATE, top->h, MAKELPARAM(WORD(hit), WORD(mm)));
        if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT) {
            SetActiveWindow(top->h);   // WA_CLICKACTIVE: the button is down
        }
        // The window may have been destroyed by its own activation messages.
        if (!IsWindow(h)) return true;
        // The ...ANDEAT answers drop the press itself: the cursor is still set, but no button
        // message is queued.
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
            send(h, WM_SETCURSOR, h, MAKELPARAM(WORD(hit), WORD(mm)));
            return true;
        }
    }
    send(h, WM_SETCURSOR, h, MAKELPARAM(WORD(hit), WORD(mm)));
    if (!IsWindow(h)) return true;
    if (hit == HTCLIENT) {
        R cs = client_screen(w);
        LPARAM lp = MAKELPARAM(WORD(pt.x - cs.l), WORD(pt.y - cs.t));
        // Only left presses, and only for classes that ask for double clicks. With the time at 500
        // ms, a second press after 300 ms and 3 pixels away becomes WM_LBUTTONDBLCLK; after 600 ms
        // it is a first press again.
        if (in.type == RawInput::down && w->cls && (w->cls->wc.style & CS_DBLCLKS)) {
            DWORD t = now_ms();
            if (g_click.hwnd == h && t - g_click.time <= GetDoubleClickTime() &&
                std::abs(pt.x - g_click.pt.x) <= 4 && std::abs(pt.y - g_click.pt.y) <= 4) {
                mm = WM_LBUTTONDBLCLK;
                // Forgotten, so that a third quick press counts as a new first one and not as
                // another double click.
                g_click = LastClick{};
            } else {
                g_click = LastClick{h, t, pt};
            }
        }
        post_input(h, mm, key_flags(), lp);
    } else {
        // The messages outside the client have the same order as those inside, so a shift by the
        // distance of the two move messages is enough: WM_LBUTTONDOWN, 0x201, becomes 0xA1,
        // WM_NCLBUTTONDOWN. They carry the hit code in wParam and screen coordinates in lParam.
        UINT nm = mm - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        post_input(h, nm, WPARAM(hit), MAKELPARAM(WORD(pt.x), WORD(pt.y)));
    }
    return true;
}

// ---------------------------------------------------------------- retrieval
static bool matches(const MSG &m, HWND filt, UINT lo, UINT hi) {
    // lo and hi both 0 mean no limit on the message.
    if ((lo || hi) && (m.message < lo || m.message > hi)) return false;
    // A window filter also lets through the messages of the windows below that window. A message
    // without a window does not pass it.
    if (filt && m.hwnd != filt && !IsChild(filt, m.hwnd)) return false;
    return true;
}

// The first invalid window in z-order, front to back, a window before its own children. A hidden
// or minimized window is passed over with everything below it, and keeps its update region for
// when it shows. With skipRefused, windows that left a WM_PAINT unanswered are passed over too,
// but not their children.
static Wnd *find_paint(Wnd *w, HWND filt, bool skipRefused) {
    for (HWND c : w->children) {
        Wnd *cw = wnd(c);
        if (!cw || !shows(cw)) continue;
        if (!cw->upd.empty() && !(skipRefused && cw->paint_refused) &&
            (!filt || c == filt || IsChild(filt, c)))
            return cw;
        if (Wnd *f = find_paint(cw, filt, skipRefused)) return f;
    }
    return nullptr;
}

static void caret_draw() {
    Wnd *w = wnd(g_caret.hwnd);
    if (!w) return;
    Rgn vis = visible_client(w);
    R cs = client_screen(w);
    Target t;
    t.surf = screen_surface();
    t.clip = &vis;
    invert_px(t, R{cs.l + g_caret.pos.x, cs.t + g_caret.pos.y, cs.l + g_caret.pos.x + g_caret.w,
                   cs.t + g_caret.pos.y + g_caret.h});
}
static void caret_off() {
    if (g_caret.on) { caret_draw(); g_caret.on = false; }
}
static void caret_on() {
    // Shown only when it is not on yet, no hide is pending and its window still exists. Drawing it
    // a second time would erase it.
    if (!g_caret.on && g_caret.hide == 0 && IsWindow(g_caret.hwnd)) {
        caret_draw();
        g_caret.on = true;
        g_caret.next = now_ms() + g_blink;
    }
}
static void caret_tick() {
    // One blink step, if it is time. There is no thread or timer behind it: the caret blinks
    // because fetch calls this on each search for a message.
    if (!g_caret.hwnd || g_caret.hide != 0) return;
    DWORD t = now_ms();
    if (int32_t(t - g_caret.next) < 0) return;
    caret_draw();
    g_caret.on = !g_caret.on;
    g_caret.next = t + g_blink;
}

// One message in Windows' order: posted, input, quit, paint, timer.
bool fetch(MSG *out, HWND filt, UINT lo, UINT hi, bool remove, bool skipRefused) {
    // Also when remove is false, raw input is turned into messages on the way, so a mere look can
    // send WM_NCHITTEST, activate a window or set the cursor. What it found stays in its queue for
    // the next call.
    caret_tick();
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it)
        if (matches(*it, filt, lo, hi)) {
            *out = *it;
            if (remove) g_posted.erase(it);
            return true;
        }
    for (;;) {
        for (auto it = g_cooked.begin(); it != g_cooked.end(); ++it)
            if (matches(*it, filt, lo, hi)) {
                *out = *it;
                if (remove) g_cooked.erase(it);
                return true;
            }
        // Stops when a message is waiting that the filter does not want, or when the raw input is
        // used up. Going on past an unwanted message would bring later input ahead of it.
        if (!g_cooked.empty() || !cook_one()) break;
        // a cooked input may have posted messages (WM_CLOSE)
        for (auto it = g_posted.begin(); it != g_posted.end(); ++it)
            if (matches(*it, filt, lo, hi)) {
                *out = *it;
                if (remove) g_posted.erase(it);
                return true;
            }
    }
    // Not subject to the filter: WM_QUIT gets through whatever window or range was asked for.
    // Taking it clears the flag, so it comes once for each PostQuitMessage.
    if (g_quit) {
        *out = MSG{0, WM_QUIT, WPARAM(g_quit_code), 0, now_ms(), g_mouse};
        if (remove) g_quit = false;
        return true;
    }
    // WM_PAINT is made up from the update regions and never stored, so there is nothing to remove.
    // It comes again until BeginPaint or a validating call empties the region.
    if ((!lo && !hi) || (WM_PAINT >= lo && WM_PAINT <= hi))
        if (Wnd *d = desktop())
            if (Wnd *p = find_paint(d, filt, skipRefused)) {
                *out = MSG{p->h, WM_PAINT, 0, 0, now_ms(), g_mouse};
                return true;
            }
    if ((!lo && !hi) || (WM_TIMER >= lo && WM_TIMER <= hi)) {
        DWORD t = now_ms();
        Timer *best = nullptr;
        for (Timer &tm : g_timers) {
            if (int32_t(t - tm.due) < 0) continue;
            if (filt && tm.hwnd != filt && !IsChild(filt, tm.hwnd)) continue;
            // Of the timers that are due, the one that has waited longest goes first, so a fast
            // timer cannot starve a slow one.
            if (!best || int32_t(tm.due - best->due) < 0) best = &tm;
        }
        if (best) {
            *out = MSG{best->hwnd, WM_TIMER, WPARAM(best->id), 0, t, g_mouse};
            // Counted from now and not from the old due time, so ticks that were missed are
            // dropped. A 100 ms timer due at 1000 and fetched at 1350 gives one WM_TIMER and is
            // next due at 1450.
            if (remove) best->due = t + best->elapse;
            return true;
        }
    }
    return false;
}

// Milliseconds until the next timer or caret blink; -1 when none.
static int32_t next_wait() {
    // A timer already due counts as 0, meaning no wait at all; -1 is kept for no timer. GetMessage
    // works the caret's blink in by itself.
    DWORD t = now_ms();
    int32_t best = -1;
    for (const Timer &tm : g_timers) {
        int32_t d = std::max<int32_t>(0, int32_t(tm.due - t));
        if (best < 0 || d < best) best = d;
    }
    return best;
}

// Runs the program's messages from outside its own loop: until nothing is left, or just one when
// untilIdle is false. It gives the number dispatched.
int32_t pump(bool untilIdle) {
    int32_t n = 0;
    // clear refusal marks
    std::vector<HWND> stack{g_desktop};
    // Windows that refused to paint get a new chance with each call. Within the call the mark
    // keeps them from being offered the same WM_PAINT endlessly, which would never let the pump
    // become idle.
    while (!stack.empty()) {
        Wnd *w = wnd(stack.back());
        stack.pop_back();
        if (!w) continue;
        w->paint_refused = false;
        for (HWND c : w->children) stack.push_back(c);
    }
    MSG m;
    // Looks without removing first, so that a WM_QUIT stays for the program's own GetMessage loop.
    // The upper bound ends a pump whose messages keep posting new ones.
    while (n < 1000000 && fetch(&m, 0, 0, 0, false, true)) {
        if (m.message == WM_QUIT) break;
        fetch(&m, 0, 0, 0, true, true);
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++n;
        if (!untilIdle) break;
    }
    return n;
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- classes
static WndClass *find_class(LPCSTR name) {
    // Names compare without regard to case. A number in place of a name finds nothing. The pointer
    // is good until the class is unregistered.
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) return nullptr;
    for (auto &c : g_classes)
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

ATOM RegisterClass(const WNDCLASS *wc) {
    ensure_started();
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
        !*wc->lpszClassName)
        return 0;
    // A name already taken, in whatever case, is refused; the first registration stays as it is.
    if (find_class(wc->lpszClassName)) return 0;   // already registered
    auto c = std::make_unique<WndClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The caller's strings may be gone after this call. The class keeps copies, and the pointers
    // in the stored WNDCLASS are cleared so that none is followed later; GetClassInfo fills them
    // in again from the copies.
    c->wc.lpszClassName = nullptr;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menu_name = wc->lpszMenuName;
    c->wc.lpszMenuName = nullptr;
    g_classes.push_back(std::move(c));
    return ATOM(0xC000 + g_classes.size());
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
    ensure_started();
    WndClass *c = find_class(name);
    if (!c) return FALSE;
    // Searches the whole tree, since a child window can be the last one using the class. Each Wnd
    // points to its class, and erasing it now would leave that pointer dangling.
    std::vector<HWND> stack{g_desktop};
    while (!stack.empty()) {
        Wnd *w = wnd(stack.back());
        stack.pop_back();
        if (!w) continue;
        if (w->cls == c) return FALSE;   // windows of the class still exist
        for (HWND k : w->children) stack.push_back(k);
    }
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it)
        if (it->get() == c) { g_classes.erase(it); break; }
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS *out) {
    ensure_started();
    WndClass *c = find_class(name);
    if (!c || !out) return FALSE;
    *out = c->wc;
    // These point into the class's own strings, so they hold only as long as the class stays
    // registered.
    out->lpszClassName = c->name.c_str();
    out->lpszMenuName = c->menu_name.empty() ? nullptr : c->menu_name.c_str();
    return TRUE;
}

int16_t GetClassName(HWND h, LPSTR buf, int16_t size) {
    Wnd *w = wnd(h);
    if (!w || !buf || size <= 0) return 0;
    // Cuts the name to fit and leaves room for the terminator: a buffer of 4 gets "But" from
    // "Button", and the answer is 3.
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
    // The procedure is given as a number from WndProcToLong's table and not as an address;
    // WndProcFromLong turns it back.
    if (index == GCL_WNDPROC) return WndProcToLong(w->cls->wc.lpfnWndProc);
    return GetClassWord(h, index);
}
WORD SetClassWord(HWND h, int16_t index, WORD v) {
    Wnd *w = wnd(h);
    // The class belongs to all its windows, so a change here reaches each of them. System classes
    // refuse it.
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
HWND CreateWindow(LPCSTR cls, LPCSTR name, DWORD style, int16_t x, int16_t y, int16_t w, int16_t h,
                  HWND parent, HMENU menu, HINSTANCE inst, void *param) {
    return CreateWindowEx(0, cls, name, style, x, y, w, h, parent, menu, inst, param);
}

// Counts the default positions of top-level windows, which step by 24 pixels both ways: the first
// window stands at 24, 24, the ninth at 216, 216, the tenth at 0, 0, and then it begins again.
static int16_t g_stagger = 0;

// Builds the window hidden, links it into the tree and then sends the creation messages in order:
// WM_GETMINMAXINFO for a top-level window, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and
// WM_MOVE. Only then is it shown. The procedure may destroy the window in any of them, so after
// each the handle is checked before going on.
HWND CreateWindowEx(DWORD ex, LPCSTR clsName, LPCSTR name, DWORD style, int16_t x, int16_t y,
                    int16_t cx, int16_t cy, HWND parent, HMENU menu, HINSTANCE inst, void *param) {
    ensure_started();
    WndClass *cls = find_class(clsName);
    if (!cls) return 0;
    Wnd *pw = nullptr;
    HWND owner = 0;
    // A child needs a real window as its parent. For other windows the given parent becomes the
    // owner, raised to its top-level window, and the parent in the tree is the desktop.
    if (style & WS_CHILD) {
        pw = wnd(parent);
        if (!pw || parent == g_desktop) return 0;
    } else {
        if (parent) {
            Wnd *o = wnd(parent);
            if (!o) return 0;
            owner = top_of(o)->h;
        }
        pw = desktop();
        if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;   // overlapped
    }
    Surface &s = screen_surface();
    if (!(style & WS_CHILD)) {
        if (x == CW_USEDEFAULT) {
            g_stagger = int16_t((g_stagger + 1) % 10);
            x = y = int16_t(g_stagger * 24);
        }
        // Three quarters of the screen: 480 x 360 on 640 x 480. A default width decides for the
        // height too; cy is then not looked at.
        if (cx == CW_USEDEFAULT) { cx = int16_t(s.w * 3 / 4); cy = int16_t(s.h * 3 / 4); }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) cx = cy = 0;
    }
    auto *w = new Wnd();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // WS_VISIBLE is held back until ShowWindow at the end. The window thus stays off the screen
    // during its creation messages, and gets WM_SHOWWINDOW and its activation like one shown
    // later.
    w->style = style & ~DWORD(WS_VISIBLE);
    w->exstyle = ex;
    w->parent = pw->h;
    w->owner = owner;
    w->rect = R{x, y, x + std::max<int16_t>(cx, 0), y + std::max<int16_t>(cy, 0)};
    w->title = name ? name : "";
    w->menu = menu;
    w->inst = inst;
    w->extra.assign(size_t(std::max<int16_t>(cls->wc.cbWndExtra, 0)), 0);
    compute_client(w);
    HWND hw = alloc_handle(w);
    if (!hw) return 0;
    // The front of the list is the top of the z-order.
    pw->children.insert(pw->children.begin(), hw);
    if (cls->wc.style & CS_OWNDC) {
        w->owndc = GetDC(hw);
    }
    // Holds what was asked for, WS_VISIBLE included, with the default position and size already
    // worked out. It lives on the stack, so the pointer the procedure gets is good only during the
    // message.
    CREATESTRUCT cs{param, inst, menu, parent, cy, cx, y, x, LONG(style), name, clsName, ex};
    if (!(style & WS_CHILD)) {
        query_minmax(w);   // the first message of a top-level window
        if (!IsWindow(hw)) return 0;
    }
    // A procedure that does not pass WM_NCCREATE on to DefWindowProc must itself answer other than
    // 0, or the creation ends here.
    if (!send(hw, WM_NCCREATE, 0, PtrToLParam(&cs))) {
        if (IsWindow(hw)) DestroyWindow(hw);
        return 0;
    }
    if (!IsWindow(hw)) return 0;
    NCCALCSIZE_PARAMS nc{};
    nc.rgrc[0] = to_rect(w->rect);
    send(hw, WM_NCCALCSIZE, 0, PtrToLParam(&nc));
    if (!IsWindow(hw)) return 0;
    // -1 from WM_CREATE calls the creation off. The window is destroyed the usual way, so its
    // procedure still gets WM_DESTROY and WM_NCDESTROY.
    if (send(hw, WM_CREATE, 0, PtrToLParam(&cs)) == -1) {
        if (IsWindow(hw)) DestroyWindow(hw);
        return 0;
    }
    if (!(w = wnd(hw))) return 0;
    send(hw, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(WORD(w->client.r - w->client.l), WORD(w->client.b - w->client.t)));
    if (!(w = wnd(hw))) return 0;
    send(hw, WM_MOVE, 0, MAKELPARAM(WORD(w->rect.l + w->client.l), WORD(w->rect.t + w->client.t)));
    if (!(w = wnd(hw))) return 0;
    // The first window that is not a child becomes the main one, which gets WM_CLOSE when the
    // screen is closed. Once that one is destroyed, the next created takes its place.
    if (!(style & WS_CHILD) && !g_main) g_main = hw;
    if (style & WS_VISIBLE) ShowWindow(hw, SW_SHOW);
    return IsWindow(hw) ? hw : 0;
}

// Takes a window and all below it apart. WM_DESTROY goes to a parent before its children,
// WM_NCDESTROY after them, when the children are already gone. The handle is freed last.
static void destroy_tree(HWND h) {
    Wnd *w = wnd(h);
    if (!w) return;
    send(h, WM_DESTROY, 0, 0);
    if (!(w = wnd(h))) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        // The list is a copy and the procedures may have destroyed some of these children already.
        // The mark also makes a DestroyWindow for the same child, called from its own messages, do
        // nothing.
        if (Wnd *cw = wnd(c); cw && !cw->destroying) {
            cw->destroying = true;
            destroy_tree(c);
        }
    }
    if (!(w = wnd(h))) return;
    send(h, WM_NCDESTROY, 0, 0);
    if (!(w = wnd(h))) return;
    // From here on no messages are sent. Each place that may still hold the handle is cleared
    // before it is freed, so that none is left naming a window that no longer exists.
    for (size_t i = 0; i < g_timers.size();)
        if (g_timers[i].hwnd == h) g_timers.erase(g_timers.begin() + long(i)); else ++i;
    if (g_caret.hwnd == h) g_caret = Caret{};
    if (g_focus == h) g_focus = 0;
    if (g_capture == h) g_capture = 0;
    if (g_active == h) g_active = 0;
    if (g_main == h) g_main = 0;
    if (g_locked == h) g_locked = 0;
    if (g_track.hwnd == h) g_track = Tracking{};
    if (w->owndc) {
        if (DC *dc = get<DC>(w->owndc)) { dc->own = false; DeleteDC(w->owndc); }
        w->owndc = 0;
    }
    if (Wnd *p = wnd(w->parent)) {
        auto &v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    free_handle(h);
}

// Follows parent links and counts anc itself. IsChild differs in both: it stops at the first
// window without WS_CHILD and does not take a window for its own child.
static bool contains(Wnd *anc, HWND h) {
    for (Wnd *c = wnd(h); c; c = wnd(c->parent))
        if (c == anc) return true;
    return false;
}

// Activates the frontmost top-level window, other than except, that shows, is enabled and is not
// being destroyed.
static void activate_next(HWND except) {
    Wnd *d = desktop();
    for (HWND c : d->children) {
        Wnd *w = wnd(c);
        if (c != except && shows(w) && !(w->style & WS_DISABLED) && !w->destroying) {
            // SetActiveWindow reorders the very list this loop runs over, so the loop must be left
            // right after it.
            SetActiveWindow(c);
            return;
        }
    }
    // No candidate was found. g_active is cleared before the messages, so the procedure already
    // sees no active window while it handles them.
    if (g_active == except) {
        // nothing else to activate: the window is still deactivated
        g_active = 0;
        if (IsWindow(except)) send(except, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(except)) send(except, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

// Takes owned windows first, then hides the window, hands the activation on and finally destroys
// the tree. FALSE for the desktop and for a window whose destruction is already under way, which
// keeps a DestroyWindow inside WM_DESTROY from starting over.
BOOL DestroyWindow(HWND h) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_desktop || w->destroying) return FALSE;
    w->destroying = true;
    // owned windows go first
    if (is_top(w)) {
        // Collected first and destroyed afterwards, since each destruction changes the desktop's
        // list. An owned window takes the windows it owns along in the same way.
        std::vector<HWND> owned;
        for (HWND c : desktop()->children)
            if (Wnd *o = wnd(c); o && o->owner == h) owned.push_back(c);
        for (HWND o : owned) DestroyWindow(o);
    }
    if (!(w = wnd(h))) return TRUE;
    // Hidden while it is still whole: this uncovers what lies behind, and moves activation and
    // focus away with the usual messages.
    if (w->style & WS_VISIBLE)
        SetWindowPos(h, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = wnd(h))) return TRUE;
    if (g_focus && contains(w, g_focus)) g_focus = 0;
    if (g_capture && contains(w, g_capture)) g_capture = 0;
    // For a window that was active without being visible; for a visible one the hiding above has
    // normally seen to it.
    if (g_active == h) activate_next(h);
    // Read now, because w is freed by destroy_tree and the parent is needed for the layout after
    // it.
    HWND parent = w->parent;
    destroy_tree(h);
    relayout_within(parent);
    return TRUE;
}

BOOL IsWindow(HWND h) { return wnd(h) != nullptr; }

// ---------------------------------------------------------------- position
BOOL SetWindowPos(HWND h, HWND after, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_desktop) return FALSE;
    WINDOWPOS pos{h, after, x, y, cx, cy, flags};
    // The real values are filled in for the parts that are not to change, so that
    // WM_WINDOWPOSCHANGING shows the procedure the full position.
    if (flags & SWP_NOMOVE) { pos.x = int16_t(w->rect.l); pos.y = int16_t(w->rect.t); }
    if (flags & SWP_NOSIZE) { pos.cx = int16_t(w->rect.r - w->rect.l); pos.cy = int16_t(w->rect.b - w->rect.t); }
    send(h, WM_WINDOWPOSCHANGING, 0, PtrToLParam(&pos));
    if (!(w = wnd(h))) return FALSE;
    // The procedure may have edited pos, flags included. From here on pos counts and the arguments
    // no longer do.
    flags = pos.flags;
    if (pos.cx < 0) pos.cx = 0;
    if (pos.cy < 0) pos.cy = 0;
    R nr{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // What really happened, for WM_WINDOWPOSCHANGED: a move to the same place counts as no move,
    // and the same size as no change of size. DefWindowProc reads these flags to decide on WM_MOVE
    // and WM_SIZE, so a window set to where it already is gets neither.
    UINT done = flags & ~UINT(SWP_NOMOVE | SWP_NOSIZE);
    if (nr.l == w->rect.l && nr.t == w->rect.t) done |= SWP_NOMOVE;
    if (nr.r - nr.l == w->rect.r - w->rect.l && nr.b - nr.t == w->rect.b - w->rect.t) done |= SWP_NOSIZE;
    if (!(done & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        // The client area is recalculated only when the size changes (or the
        // frame is said to have changed); a plain move sends no WM_NCCALCSIZE.
        NCCALCSIZE_PARAMS nc{};
        // New window, old window and old client rectangle, in parent coordinates. The client area
        // itself is then worked out by compute_client from the new rectangle and the styles.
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
        // The window has been taken out of the list above, so it cannot be found as its own
        // neighbour. Bottom is the end of the list; top and the topmost values are its front; any
        // other handle puts the window directly behind that one, or in front when that handle is
        // no sibling.
        if (pos.hwndInsertAfter == HWND_BOTTOM) v.push_back(h);
        else if (pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter >= HWND_NOTOPMOST) v.insert(v.begin(), h);
        else {
            auto it = std::find(v.begin(), v.end(), pos.hwndInsertAfter);
            v.insert(it == v.end() ? v.begin() : it + 1, h);
        }
    }
    bool hid = false;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) w->style |= WS_VISIBLE;
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) { w->style &= ~DWORD(WS_VISIBLE); hid = true; }
    // Place, z-order and visibility are settled by now, so one layout covers them all. It comes
    // before the activation below, whose frame drawing relies on the new visible regions.
    relayout_within(w->parent);
    if (hid) {
        // Hiding the active window activates the next one, which takes the
        // focus from it (WM_KILLFOCUS names the new focus); a focus that is
        // still inside the hidden window is removed.
        if (g_active == h) activate_next(h);
        if (!(w = wnd(h))) return TRUE;
        if (g_focus && contains(w, g_focus)) SetFocus(0);
    } else if (!(flags & SWP_NOACTIVATE) && is_top(w) && shows(w) && g_active != h) {
        SetActiveWindow(h);
    }
    if (!(w = wnd(h))) return TRUE;
    pos.flags = done;
    send(h, WM_WINDOWPOSCHANGED, 0, PtrToLParam(&pos));
    return TRUE;
}

BOOL MoveWindow(HWND h, int16_t x, int16_t y, int16_t cx, int16_t cy, BOOL repaint) {
    return SetWindowPos(h, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, so a visible top-level window is activated as well as raised.
void BringWindowToTop(HWND h) {
    if (!IsWindow(h)) return;
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}


// Gives whether the window was visible before, not whether the call worked. Each path sends
// WM_SHOWWINDOW only when the visibility changes, then leaves place, layout and size messages to
// SetWindowPos, apart from minimizing.
BOOL ShowWindow(HWND h, int16_t cmd) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_desktop) return FALSE;
    BOOL prev = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (cmd == SW_HIDE) {
        if (!prev) return FALSE;
        send(h, WM_SHOWWINDOW, FALSE, 0);
        if (IsWindow(h))
            SetWindowPos(h, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return prev;
    }
    // Child windows are not activated by showing them. Neither are windows shown with one of the
    // commands that say so, nor one that is being minimized.
    bool activate = is_top(w) && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                    cmd != SW_MINIMIZE;
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        // Icons are not drawn: a minimized window leaves the screen until restored.
        if (!prev) send(h, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = wnd(h))) return prev;
        w->style |= WS_VISIBLE;
        // WS_VISIBLE stays set on a minimized window; this flag alone takes it and its children
        // out of the layout.
        w->iconic = true;
        relayout();
        // After the layout, so that the window is no longer a candidate and the others have their
        // new visible areas when one of them is activated.
        if (g_active == h) activate_next(h);
        send(h, WM_SIZE, SIZE_MINIMIZED, 0);
        return prev;
    }
    if (!prev) send(h, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = wnd(h))) return prev;
    UINT act = activate ? 0 : SWP_NOACTIVATE;
    bool was_iconic = w->iconic;
    w->iconic = false;
    if (cmd == SW_SHOWMAXIMIZED && !w->zoomed && is_top(w)) {
        // Set before SetWindowPos, because the WM_SIZE that results takes SIZE_MAXIMIZED from this
        // flag. The place to come back to is saved now too, while rect still holds it.
        w->zoomed = true;
        w->restore = w->rect;
        MINMAXINFO m = query_minmax(w);
        if (!(w = wnd(h))) return prev;
        SetWindowPos(h, 0, m.ptMaxPosition.x, m.ptMaxPosition.y, m.ptMaxSize.x, m.ptMaxSize.y,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    } else if (w->zoomed && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)) {
        // Cleared first for the same reason: the WM_SIZE that follows must say SIZE_RESTORED.
        w->zoomed = false;
        R r = w->restore;
        SetWindowPos(h, 0, int16_t(r.l), int16_t(r.t), int16_t(r.r - r.l), int16_t(r.b - r.t),
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    } else {
        SetWindowPos(h, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | act);
        // The rectangle did not change while the window was minimized, so SetWindowPos reports no
        // new size. The program was told SIZE_MINIMIZED, though, and has to hear that this is
        // over.
        if (was_iconic && IsWindow(h)) {
            Wnd *ww = wnd(h);
            send(h, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(WORD(ww->client.r - ww->client.l), WORD(ww->client.b - ww->client.t)));
        }
    }
    // The maximize and restore paths pass SWP_NOACTIVATE and are activated here, after their new
    // place and size are known. The test keeps a window that became active on the way from being
    // activated twice.
    if (activate && IsWindow(h) && g_active != h) SetActiveWindow(h);
    return prev;
}

BOOL IsWindowVisible(HWND h) {
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    // Looks at WS_VISIBLE alone, so a minimized window and its children count as visible here,
    // unlike in really_visible.
    for (Wnd *c = w; c && c->h != g_desktop; c = wnd(c->parent))
        if (!(c->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}
BOOL IsIconic(HWND h) { Wnd *w = wnd(h); return w && w->iconic; }
BOOL IsZoomed(HWND h) { Wnd *w = wnd(h); return w && w->zoomed; }

// Gives whether the window was disabled before. WM_ENABLE is sent only when the state changes, and
// a disabled window loses the focus, also when a child had it, before it gets the message.
BOOL EnableWindow(HWND h, BOOL enable) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && was_disabled) {
        w->style &= ~DWORD(WS_DISABLED);
        send(h, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        w->style |= WS_DISABLED;
        if (g_focus && contains(w, g_focus)) SetFocus(0);
        send(h, WM_ENABLE, FALSE, 0);
    }
    return was_disabled;
}
BOOL IsWindowEnabled(HWND h) { Wnd *w = wnd(h); return w && !(w->style & WS_DISABLED); }

// In screen coordinates, frame included. A window that is gone gives an empty rectangle, so the
// caller never reads values left over.
void GetWindowRect(HWND h, RECT *r) {
    Wnd *w = wnd(h);
    if (!r) return;
    if (!w) { *r = RECT{0, 0, 0, 0}; return; }
    *r = to_rect(window_screen(w));
}
void GetClientRect(HWND h, RECT *r) {
    Wnd *w = wnd(h);
    if (!r) return;
    if (!w) { *r = RECT{0, 0, 0, 0}; return; }
    *r = RECT{0, 0, int16_t(w->client.r - w->client.l), int16_t(w->client.b - w->client.t)};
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
// The reverse of compute_client, with the same insets: a client of 292 x 173 with a caption and
// sizing border becomes -4, -23 to 296, 177, a window of 300 x 200. A menu adds its height at the
// top.
void AdjustWindowRectEx(RECT *r, DWORD style, BOOL menu, DWORD ex) {
    if (!r) return;
    R in = frame_insets(style, ex);
    r->left = int16_t(r->left - in.l);
    r->top = int16_t(r->top - in.t - (menu ? GetSystemMetrics(SM_CYMENU) : 0));
    r->right = int16_t(r->right + in.r);
    r->bottom = int16_t(r->bottom + in.b);
}
void AdjustWindowRect(RECT *r, DWORD style, BOOL menu) { AdjustWindowRectEx(r, style, menu, 0); }

HWND GetParent(HWND h) {
    Wnd *w = wnd(h);
    if (!w || h == g_desktop) return 0;
    // A child gives its parent, other windows their owner or 0. The desktop, though the parent of
    // top-level windows in the tree, is not given for them.
    if (w->style & WS_CHILD) return w->parent;
    return w->owner;
}
HWND SetParent(HWND h, HWND np) {
    Wnd *w = wnd(h);
    if (!w || h == g_desktop) return 0;
    Wnd *n = np ? wnd(np) : desktop();
    // A window cannot move below itself or one of its own children: the loop of parent links would
    // never end in the climbs to the desktop.
    if (!n || contains(w, n->h)) return 0;
    HWND old = w->parent;
    if (Wnd *p = wnd(old)) {
        auto &v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    // rect is left alone and is from now on read in the new parent's client coordinates, so the
    // window's place on the screen shifts with the parent's.
    w->parent = n->h;
    n->children.insert(n->children.begin(), h);
    relayout();
    return old;
}
BOOL IsChild(HWND parent, HWND h) {
    Wnd *w = wnd(h);
    if (!w || !wnd(parent)) return FALSE;
    // Stops at the first window without WS_CHILD, so a window is not a child of its owner, nor a
    // top-level window one of the desktop.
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
    // Next is further back in the z-order, previous further to the front; at either end the answer
    // is 0.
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
HWND GetDesktopWindow() { ensure_started(); return g_desktop; }

// The first window in the list that contains the point is the frontmost one there. pt is in screen
// coordinates.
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
        // On the frame the search ends: children lie inside the client, so none can be at this
        // point.
        if (!client_screen(w).contains(pt.x, pt.y)) return h;
        HWND c = child_at(w, pt, true);
        if (!c) return h;
        h = c;
    }
}
// Looks one level deep and includes hidden and disabled children, unlike WindowFromPoint. Inside
// the parent but on no child the answer is the parent, outside it 0.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Wnd *p = wnd(parent);
    if (!p) return 0;
    R cs = client_screen(p);
    POINT s{int16_t(pt.x + cs.l), int16_t(pt.y + cs.t)};
    if (!window_screen(p).contains(s.x, s.y)) return 0;
    HWND c = child_at(p, s, false);
    return c ? c : parent;
}

// Front to back through the top-level windows. The class compares without regard to case, the
// title exactly; a null for either matches anything.
HWND FindWindow(LPCSTR cls, LPCSTR name) {
    ensure_started();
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
    // Text goes through messages and not straight to title, so that a window class which keeps its
    // text in its own way can answer. The same holds for reading it.
    send(h, WM_SETTEXT, 0, PtrToLParam(text ? text : ""));
}
int16_t GetWindowText(HWND h, LPSTR buf, int16_t size) {
    if (!IsWindow(h) || !buf || size <= 0) return 0;
    // Emptied first, so the caller has a valid string even when the procedure does not answer
    // WM_GETTEXT.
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
        // Both bytes must lie within the extra bytes of the class: with 4 of them, 0 to 2 are good
        // indices. The low byte comes first.
        if (size_t(index) + 2 > w->extra.size()) return 0;
        return WORD(w->extra[size_t(index)] | (w->extra[size_t(index) + 1] << 8));
    }
    switch (index) {
    // For a child window the menu argument is its id, so both live in the same field. GetDlgItem
    // searches by it.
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

// Gives a procedure a number that fits a LONG: 0x7F000001 for the first, and the same number each
// time for the same procedure. The top byte marks it, so that WndProcFromLong can turn down a
// value that did not come from here.
LONG WndProcToLong(WNDPROC p) {
    if (!p) return 0;
    for (size_t i = 0; i < g_procs.size(); ++i)
        if (g_procs[i] == p) return LONG(0x7F000000 | (i + 1));
    g_procs.push_back(p);
    return LONG(0x7F000000 | g_procs.size());
}
WNDPROC WndProcFromLong(LONG v) {
    uint32_t u = uint32_t(v);
    if ((u & 0xFF000000u) != 0x7F000000u) return nullptr;
    size_t i = u & 0xFFFFFF;
    if (i == 0 || i > g_procs.size()) return nullptr;
    return g_procs[i - 1];
}

LONG GetWindowLong(HWND h, int16_t index) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    if (index >= 0) {
        if (size_t(index) + 4 > w->extra.size()) return 0;
        // Two words, the low one first, matching SetWindowLong and the word functions, so a long
        // can also be read as two words. The check above covers all 4 bytes, so neither word fails
        // alone.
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
    if (!w || h == g_desktop) return 0;
    LONG old = GetWindowLong(h, index);
    if (index >= 0) {
        if (size_t(index) + 4 > w->extra.size()) return 0;
        SetWindowWord(h, index, WORD(v));
        SetWindowWord(h, int16_t(index + 2), WORD(DWORD(v) >> 16));
        return old;
    }
    switch (index) {
    case GWL_STYLE:
        // The frame's width and the clipping depend on the style, so the client is worked out
        // again and the screen laid out. No size or position messages are sent for it.
        w->style = DWORD(v);
        compute_client(w);
        relayout();
        break;
    case GWL_EXSTYLE: w->exstyle = DWORD(v); compute_client(w); relayout(); break;
    case GWL_WNDPROC: {
        WNDPROC p = WndProcFromLong(v);
        if (!p) return 0;
        // The old procedure goes back to the caller as its table number, to be turned back with
        // WndProcFromLong and called through CallWindowProc.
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
    for (HWND c : p->children)
        if (Wnd *cw = wnd(c); cw && cw->menu == WORD(id)) return c;
    return 0;
}

// One window at a time can be locked. The lock empties the visible areas of the window and those
// below it. After the unlock the layout finds them visible again with nothing recorded, and so
// invalidates all that shows.
BOOL LockWindowUpdate(HWND h) {
    ensure_started();
    if (!h) {
        if (Wnd *w = wnd(g_locked)) w->locked = false;
        g_locked = 0;
        relayout();
        return TRUE;
    }
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    if (g_locked && g_locked != h) return FALSE;
    w->locked = true;
    g_locked = h;
    relayout();
    return TRUE;
}

// ---------------------------------------------------------------- activation and focus
HWND GetActiveWindow() { return g_active; }

// Makes the top-level window of h active: the old one gets its messages, the new one goes to the
// front, the screen is laid out and the new one gets its messages. Gives the window active before,
// or 0 when that is gone. If it is active already, nothing is sent and the z-order stays.
HWND SetActiveWindow(HWND h) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || h == g_desktop) return 0;
    w = top_of(w);
    h = w->h;
    HWND old = g_active;
    if (old == h) return old;
    if (IsWindow(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(h, 0));
    }
    if (!(w = wnd(h))) return old;
    // Set only after the old window was told, so during its messages GetActiveWindow still gives
    // the old window.
    g_active = h;
    // to the top of the z-order, owned windows above their owner
    auto &v = desktop()->children;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    v.insert(v.begin(), h);
    // Before WM_NCACTIVATE, so that the caption is drawn with the visible area the window has at
    // the front.
    relayout();
    send(h, WM_NCACTIVATE, TRUE, 0);
    bool click = (g_keys[VK_LBUTTON] & 0x80) != 0;
    // DefWindowProc answers this by taking the focus to the window, unless it is inside already. A
    // window that handles it alone has to set its focus itself.
    send(h, WM_ACTIVATE, click ? WA_CLICKACTIVE : WA_ACTIVE, MAKELPARAM(IsWindow(old) ? old : 0, 0));
    return IsWindow(old) ? old : 0;
}

HWND GetFocus() { return g_focus; }

// Moves the focus and activates the top-level window first if need be. Gives the window that had
// the focus, or 0. An h of 0 takes the focus away from all windows.
HWND SetFocus(HWND h) {
    ensure_started();
    HWND old = g_focus;
    if (h == 0) {
        g_focus = 0;
        if (IsWindow(old)) send(old, WM_KILLFOCUS, 0, 0);
        return IsWindow(old) ? old : 0;
    }
    Wnd *w = wnd(h);
    if (!w || h == g_desktop) return 0;
    if (old == h) return old;
    Wnd *top = top_of(w);
    if (top->h != g_active) SetActiveWindow(top->h);
    if (!IsWindow(h)) return 0;
    if (g_focus != old) old = g_focus;   // activation moved the focus already
    if (g_focus == h) return old;
    // Set before WM_KILLFOCUS, so GetFocus already gives the new window inside that message.
    g_focus = h;
    if (IsWindow(old)) send(old, WM_KILLFOCUS, h, 0);
    // The window losing the focus may have moved it elsewhere, or destroyed h. Then h must not be
    // told that it has the focus.
    if (IsWindow(h) && g_focus == h) send(h, WM_SETFOCUS, IsWindow(old) ? old : 0, 0);
    return IsWindow(old) ? old : 0;
}

HWND GetCapture() { return g_capture; }
HWND SetCapture(HWND h) {
    HWND old = g_capture;
    if (!IsWindow(h)) return 0;
    g_capture = h;
    return old;
}
void ReleaseCapture() { g_capture = 0; }

// Changes the look of the frame and nothing else: activation, focus and z-order stay. With invert
// FALSE the frame goes back to what the real activation calls for.
BOOL FlashWindow(HWND h, BOOL invert) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    ++g_stats.flashes;
    BOOL was = w->active_frame;
    w->active_frame = invert ? !w->active_frame : (g_active == top_of(w)->h);
    draw_frame(w);
    return was;
}

// ---------------------------------------------------------------- messages
BOOL GetMessage(MSG *msg, HWND h, UINT lo, UINT hi) {
    ensure_started();
    MSG dummy;
    if (!msg) msg = &dummy;
    // Input reaches Windows' queue while the program runs; here the screen's
    // events are read when the queue is empty, and also now and then while
    // it never empties (a window that keeps refusing its WM_PAINT, a stream
    // of posted messages), so input still arrives and the drawing shows.
    static uint32_t s_calls = 0;
    // On each 32nd call, and after each WM_PAINT or WM_TIMER.
    if ((++s_calls & 31) == 0 || g_last.message == WM_PAINT || g_last.message == WM_TIMER) {
        backend_if()->wait(0);
        backend_if()->present();
    }
    for (;;) {
        if (fetch(msg, h, lo, hi, true, false)) {
            g_last = *msg;
            return msg->message != WM_QUIT;
        }
        // Nothing to do: what was drawn so far must be on the screen before the program goes to
        // sleep.
        backend_if()->present();
        int32_t wait = next_wait();
        // the caret blinks on a real screen; it is no reason to wait headless
        if (g_caret.hwnd && g_caret.hide == 0 && host::backend() == host::Backend::x11) {
            int32_t cw = std::max<int32_t>(0, int32_t(g_caret.next - now_ms()));
            if (wait < 0 || cw < wait) wait = cw;
        }
        if (!backend_if()->wait(wait)) {
            // Nothing can arrive any more (headless, no input and no timer):
            // end the loop instead of waiting forever.
            dbg("GetMessage: no input and no timer left; quitting");
            // Just sets the flag; the next turn of the loop finds it in fetch, returns WM_QUIT and
            // so ends the program's loop the normal way.
            g_quit = true;
            g_quit_code = 0;
        }
    }
}

BOOL PeekMessage(MSG *msg, HWND h, UINT lo, UINT hi, UINT remove) {
    ensure_started();
    MSG dummy;
    if (!msg) msg = &dummy;
    // Reads the input that is there without waiting. Since a program may call this in a loop of
    // its own without GetMessage, the drawing is shown here too when there is no message.
    backend_if()->wait(0);
    if (!fetch(msg, h, lo, hi, (remove & PM_REMOVE) != 0, false)) {
        backend_if()->present();
        return FALSE;
    }
    if (remove & PM_REMOVE) g_last = *msg;
    return TRUE;
}

void WaitMessage() {
    ensure_started();
    MSG m;
    // A message that is already there ends the wait at once; it is looked at and not removed.
    if (fetch(&m, 0, 0, 0, false, false)) return;
    backend_if()->present();
    backend_if()->wait(next_wait());
}

BOOL TranslateMessage(const MSG *m) {
    // Key presses only. The character comes from the scan code's last press, and a key without
    // one, such as an arrow, posts nothing.
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
    BYTE scan = BYTE((DWORD(m->lParam) >> 16) & 0xFF);
    char ch = g_key_chars[scan];
    if (!ch) return FALSE;
    // Posted messages go ahead of input in fetch, so the WM_CHAR is delivered before the next key
    // is looked at.
    PostMessage(m->hwnd, m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(BYTE(ch)), m->lParam);
    return TRUE;
}

LONG DispatchMessage(const MSG *m) {
    if (!m) return 0;
    Wnd *w = wnd(m->hwnd);
    if (m->message == WM_TIMER) {
        for (const Timer &t : g_timers)
            if (t.hwnd == m->hwnd && t.id == m->wParam && t.proc) {
                // A timer with a procedure bypasses the window. The procedure may set or kill
                // timers, which can move the vector under this loop, so nothing of it is touched
                // after the call.
                t.proc(m->hwnd, WM_TIMER, t.id, now_ms());
                return 0;
            }
    }
    if (!w || !w->proc) return 0;
    log_msg(m->hwnd, m->message, m->wParam, m->lParam, true);
    LONG r = w->proc(m->hwnd, m->message, m->wParam, m->lParam);
    if (m->message == WM_PAINT)
        if ((w = wnd(m->hwnd)) && !w->upd.empty()) w->paint_refused = true;
    return r;
}

BOOL PostMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ensure_started();
    if (h == HWND_BROADCAST) {
        // One message for each top-level window, so each passes through filters and dispatch on
        // its own.
        for (HWND c : desktop()->children) g_posted.push_back(MSG{c, msg, wp, lp, now_ms(), g_mouse});
        return TRUE;
    }
    // A window that is gone is refused now. A window destroyed later leaves its message in the
    // queue, and DispatchMessage then drops it. h = 0 is allowed and posts a message without a
    // window.
    if (h && !IsWindow(h)) return FALSE;
    g_posted.push_back(MSG{h, msg, wp, lp, now_ms(), g_mouse});
    return TRUE;
}

LRESULT SendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ensure_started();
    if (h == HWND_BROADCAST) {
        // A copy, as the procedures may create, destroy or reorder windows meanwhile. send ignores
        // those that are gone by their turn.
        std::vector<HWND> tops = desktop()->children;
        for (HWND c : tops) send(c, msg, wp, lp);
        return 0;
    }
    return send(h, msg, wp, lp);
}

void PostQuitMessage(int16_t code) {
    ensure_started();
    g_quit = true;
    g_quit_code = code;
}

LRESULT CallWindowProc(WNDPROC p, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!p) return 0;
    // Logged once more: a replaced procedure that passes a message on shows it twice in the log,
    // from send or dispatch and from here.
    log_msg(h, msg, wp, lp, false);
    return p(h, msg, wp, lp);
}

DWORD GetMessagePos() { return DWORD(MAKELONG(WORD(g_last.pt.x), WORD(g_last.pt.y))); }
LONG GetMessageTime() { return LONG(g_last.time); }
BOOL InSendMessage() { return FALSE; }

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    // The same name, in whatever case, gives the same number. Numbers start at 0xC000, and the
    // limit of 0x3FFF names keeps the last one at 0xFFFE.
    for (size_t i = 0; i < g_registered_msgs.size(); ++i)
        if (iequal(g_registered_msgs[i].c_str(), name)) return UINT(0xC000 + i);
    if (g_registered_msgs.size() >= 0x3FFF) return 0;
    g_registered_msgs.push_back(name);
    return UINT(0xC000 + g_registered_msgs.size() - 1);
}

// ---------------------------------------------------------------- default procedure
static int16_t hit_test(Wnd *w, POINT pt) {
    // From the outside in: off the window, client, sizing border, then caption. pt is in screen
    // coordinates. The order matters, as the corners of a sizing border reach along the edges
    // beside the caption.
    R ws = window_screen(w);
    if (!ws.contains(pt.x, pt.y)) return HTNOWHERE;
    R cs = client_screen(w);
    if (cs.contains(pt.x, pt.y)) return HTCLIENT;
    R in = frame_insets(w->style, w->exstyle);
    if ((w->style & WS_THICKFRAME) && !w->zoomed) {
        // A corner reaches 18 pixels along both edges, though the border is just 4 wide, to make
        // it easier to catch: 10 pixels from the left and 2 from the top is still the upper left
        // corner.
        int32_t b = in.l, corner = 18;
        bool l = pt.x < ws.l + b, r = pt.x >= ws.r - b, t = pt.y < ws.t + b, bt = pt.y >= ws.b - b;
        bool lc = pt.x < ws.l + corner, rc = pt.x >= ws.r - corner;
        bool tc = pt.y < ws.t + corner, bc = pt.y >= ws.b - corner;
        if (t) return lc ? HTTOPLEFT : rc ? HTTOPRIGHT : HTTOP;
        if (bt) return lc ? HTBOTTOMLEFT : rc ? HTBOTTOMRIGHT : HTBOTTOM;
        if (l) return tc ? HTTOPLEFT : bc ? HTBOTTOMLEFT : HTLEFT;
        if (r) return tc ? HTTOPRIGHT : bc ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y >= ws.t + in.l && pt.y < cs.t) {
        int32_t x0 = ws.l + in.l, x1 = ws.r - in.r;
        if ((w->style & WS_SYSMENU) && pt.x < x0 + 18) return HTSYSMENU;
        if (!(w->style & WS_CHILD)) {
            if ((w->style & WS_MAXIMIZEBOX) && pt.x >= x1 - 18) return HTMAXBUTTON;
            // The minimize box ends where the maximize box's dividing line stands, as draw_frame
            // draws it. With the inner right edge at 300 the maximize box begins at 282, the line
            // is at 281 and the minimize box covers 263 to 280.
            int32_t mx = (w->style & WS_MAXIMIZEBOX) ? x1 - 19 : x1;
            if ((w->style & WS_MINIMIZEBOX) && pt.x >= mx - 18 && pt.x < mx) return HTMINBUTTON;
        }
        return HTCAPTION;
    }
    return HTBORDER;
}

static HCURSOR stock_cursor(uint16_t shape) {
    for (HCURSOR c : g_stock_cursors)
        if (Cursor *cu = get<Cursor>(c); cu && cu->shape == shape) return c;
    return g_stock_cursors[0];
}

static HBRUSH class_brush(Wnd *w) {
    HBRUSH b = w->cls->wc.hbrBackground;
    // A class may name a system colour plus 1 in place of a brush; the small numbers up to this
    // limit mean that.
    if (b && b <= COLOR_ENDCOLORS + 1) {
        // COLOR_x + 1: the system colour's brush
        static HBRUSH sysbrush[COLOR_ENDCOLORS + 1] = {};
        int i = b - 1;
        // Made at first use and kept for all windows. A handle that no longer names a brush is
        // made anew.
        if (!get<Brush>(sysbrush[i])) {
            sysbrush[i] = CreateSolidBrush(syscolor(int16_t(i)));
            // Marked as stock and taken out of the count of live brushes, because it is the
            // layer's own and not one the program created.
            if (Brush *br = get<Brush>(sysbrush[i])) { br->stock = true; count_live(Kind::brush, -1); }
        }
        return sysbrush[i];
    }
    return b;
}

// What a window does when its procedure does not handle a message. Much of the window manager runs
// through here: WM_MOVE and WM_SIZE, focus on activation, dragging and the caption's boxes all
// depend on the procedure passing the messages on.
LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return 0;
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_PAINT: {
        // Painting nothing still takes the update region away. Without this the window would stay
        // invalid and get WM_PAINT over and over.
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
        HBRUSH b = class_brush(w);
        // 0 tells BeginPaint that nothing was erased, which it passes on to the program in fErase.
        if (!b) return 0;
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(HDC(wp), &rc, b);
        return 1;
    }
    case WM_NCHITTEST: return hit_test(w, POINT{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))});
    case WM_SETCURSOR: {
        // The parents are asked first, from the outermost down, and a TRUE from one of them
        // settles the cursor for the child.
        if ((w->style & WS_CHILD) && send(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
        int16_t hit = int16_t(LOWORD(DWORD(lp)));
        uint16_t shape = 32512;
        switch (hit) {
        case HTCLIENT:
            if (w->cls->wc.hCursor) { SetCursor(w->cls->wc.hCursor); return TRUE; }
            return FALSE;
        case HTLEFT: case HTRIGHT: shape = 32644; break;
        case HTTOP: case HTBOTTOM: shape = 32645; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: shape = 32642; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: shape = 32643; break;
        default: break;
        }
        SetCursor(stock_cursor(shape));
        return TRUE;
    }
    case WM_MOUSEACTIVATE: {
        if ((w->style & WS_CHILD)) {
            // The parent decides about activation first; only when it has no answer does the press
            // activate.
            LRESULT r = send(w->parent, WM_MOUSEACTIVATE, wp, lp);
            if (r) return r;
        }
        return MA_ACTIVATE;
    }
    case WM_NCLBUTTONDOWN: {
        int16_t hit = int16_t(wp);
        POINT pt{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
        if (hit == HTSYSMENU) {
            // The system menu's Close (the menu itself arrives with menus).
            send(h, WM_SYSCOMMAND, SC_CLOSE, lp);
        } else if (hit == HTMINBUTTON) {
            send(h, WM_SYSCOMMAND, SC_MINIMIZE, lp);
        } else if (hit == HTMAXBUTTON) {
            send(h, WM_SYSCOMMAND, w->zoomed ? SC_RESTORE : SC_MAXIMIZE, lp);
        } else if (hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) {
            // A maximized window cannot be dragged by its caption.
            if (hit == HTCAPTION && w->zoomed) return 0;
            // Begins a drag and returns at once: the later mouse input finds g_track set in
            // cook_one and moves the window from there. rect is in parent coordinates and pt on
            // the screen, which does no harm, as only the way moved since the press is added.
            g_track.hwnd = h;
            g_track.hit = hit;
            g_track.start = pt;
            g_track.rect = w->rect;
            // The limits are asked once, at the press, and hold for the whole drag.
            g_track.mmi = query_minmax(w);
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of it and must be masked off before
        // comparing.
        switch (wp & 0xFFF0) {
        case SC_CLOSE: send(h, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(h, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_ACTIVATE:
        // A focus already inside the window, on a child for example, stays there; otherwise the
        // window itself takes it.
        if (wp != WA_INACTIVE && is_top(w) && !(g_focus && contains(w, g_focus))) SetFocus(h);
        return 0;
    case WM_NCACTIVATE:
        // The procedure must let this message through for its caption to change, as the flag and
        // the drawing are handled here.
        w->active_frame = wp != 0;
        draw_frame(w);
        return TRUE;
    case WM_WINDOWPOSCHANGED: {
        WINDOWPOS *p = LParamTo<WINDOWPOS>(lp);
        if (!p) return 0;
        // WM_MOVE and WM_SIZE are made here from what SetWindowPos reports as changed. A procedure
        // that keeps WM_WINDOWPOSCHANGED to itself does not get them. p belongs to SetWindowPos,
        // so it is still good after WM_MOVE, while the window has to be looked up again.
        if (!(p->flags & SWP_NOMOVE))
            send(h, WM_MOVE, 0, MAKELPARAM(WORD(w->rect.l + w->client.l), WORD(w->rect.t + w->client.t)));
        if (!(w = wnd(h))) return 0;
        if (!(p->flags & SWP_NOSIZE))
            send(h, WM_SIZE, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(WORD(w->client.r - w->client.l), WORD(w->client.b - w->client.t)));
        return 0;
    }
    case WM_SETTEXT: {
        const char *t = static_cast<const char *>(LParamToPtr(lp));
        w->title = t ? t : "";
        draw_frame(w);
        return TRUE;
    }
    case WM_GETTEXT: {
        char *buf = static_cast<char *>(LParamToPtr(lp));
        if (!buf || wp == 0) return 0;
        // wp is the buffer's size with the terminator: a size of 5 gives at most 4 characters. The
        // answer does not count the terminator.
        size_t n = std::min<size_t>(w->title.size(), size_t(wp) - 1);
        memcpy(buf, w->title.data(), n);
        buf[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->title.size());
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_SYSKEYDOWN:
        if (wp == 0x73 /* F4 */ && (g_keys[VK_MENU] & 0x80)) send(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------- painting
BOOL InvalidateRect(HWND h, const RECT *r, BOOL erase) {
    ensure_started();
    // Without a window, all top-level windows are invalidated whole and the rectangle is not used.
    if (!h) {
        for (HWND c : desktop()->children) InvalidateRect(c, nullptr, erase);
        return TRUE;
    }
    Wnd *w = wnd(h);
    if (!w) return FALSE;
    R cl{0, 0, w->client.r - w->client.l, w->client.b - w->client.t};
    // The rectangle is in client coordinates and is cut to the client. Nothing is drawn now: the
    // window gets WM_PAINT once its messages and input are done.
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
    if (!r) { w->upd = Rgn{}; w->erase = false; }
    else w->upd = w->upd.minus(from_rect(*r));
    // With nothing left to paint, no erase is due either.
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
    if (!w) { if (r) SetRectEmpty(r); return FALSE; }
    // The box around the update region, in client coordinates. The region may be smaller than the
    // box, and it stays in place: asking does not validate.
    if (r) *r = to_rect(w->upd.box());
    if (erase && w->erase && !w->upd.empty()) {
        // erase now, as Windows does when asked
        HDC dc = GetDC(h);
        if (DC *d = get<DC>(dc)) {
            // The DC is limited to the update region, moved to screen coordinates, so the erase
            // touches only what is invalid. dc_changed must follow each change to paint.
            Rgn pr = w->upd;
            R cs = client_screen(w);
            pr.offset(cs.l, cs.t);
            d->paint = pr;
            dc_changed(d);
            if (send(h, WM_ERASEBKGND, dc, 0)) w->erase = false;
            // Looked up again, because the program's procedure ran in between and the DC may be
            // gone.
            if ((d = get<DC>(dc))) { d->paint.reset(); dc_changed(d); }
        }
        ReleaseDC(h, dc);
    }
    return w->upd.empty() ? FALSE : TRUE;
}

// Paints the window when it is invalid, then its children the same way.
void UpdateWindow(HWND h) {
    ensure_started();
    Wnd *w = wnd(h);
    // Sends WM_PAINT directly, ahead of whatever is queued. Without an update region the window
    // gets no message, but its children are still gone through.
    if (!w || !really_visible(w)) return;
    if (!w->upd.empty()) send(h, WM_PAINT, 0, 0);
    if ((w = wnd(h)))
        for (HWND c : std::vector<HWND>(w->children)) UpdateWindow(c);
}

HDC BeginPaint(HWND h, PAINTSTRUCT *ps) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || !ps) return 0;
    // The caret is taken off before painting and comes back in EndPaint: drawing over the inverted
    // block would make the next inversion leave a wrong one.
    if (g_caret.hwnd == h) HideCaret(h);
    HDC dc = w->owndc ? w->owndc : GetDC(h);
    DC *d = get<DC>(dc);
    if (!d) return 0;
    R cs = client_screen(w);
    // The update region is taken over into the DC and emptied on the window before WM_ERASEBKGND
    // is sent. What is invalidated from here on belongs to the next WM_PAINT and is not lost.
    Rgn pr = w->upd;
    pr.offset(cs.l, cs.t);
    bool erase = w->erase;
    R box = w->upd.box();
    w->upd = Rgn{};
    w->erase = false;
    w->paint_refused = false;
    d->paint = pr;
    dc_changed(d);
    memset(ps, 0, sizeof *ps);
    ps->hdc = dc;
    ps->rcPaint = to_rect(box);
    ps->fErase = FALSE;
    // TRUE means that the program still has to erase, because WM_ERASEBKGND was answered with 0.
    if (erase) ps->fErase = send(h, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND h, const PAINTSTRUCT *ps) {
    Wnd *w = wnd(h);
    if (!ps) return;
    if (DC *d = get<DC>(ps->hdc)) {
        // The DC may outlive the painting, as a window's own one does, so its limit to the update
        // region must be lifted here.
        d->paint.reset();
        dc_changed(d);
        if (!d->own) ReleaseDC(h, ps->hdc);
    }
    if (w && g_caret.hwnd == h) ShowCaret(h);
}

// ---------------------------------------------------------------- timers
UINT SetTimer(HWND h, UINT id, UINT elapse, TIMERPROC proc) {
    ensure_started();
    if (h && !IsWindow(h)) return 0;
    if (!h) {
        // A timer without a window cannot bring its own id: it gets the next free number, which
        // the caller needs for KillTimer. 0 is skipped when the count wraps.
        id = g_next_timer_id++;
        if (!g_next_timer_id) g_next_timer_id = 1;
    }
    // A timer of 0 ms would be due again as soon as it was fetched, so 1 is the least.
    if (elapse == 0) elapse = 1;
    // The same window and id restart the existing timer with the new time and procedure and do not
    // add a second one.
    for (Timer &t : g_timers)
        if (t.hwnd == h && t.id == id) {
            t.elapse = elapse;
            t.due = now_ms() + elapse;
            t.proc = proc;
            return id ? id : 1;
        }
    if (g_timers.size() >= 32) return 0;   // the system's timers are few
    g_timers.push_back(Timer{h, id, elapse, now_ms() + elapse, proc});
    // 0 means failure to the caller, so a timer whose id is 0 is answered with 1.
    return id ? id : 1;
}

BOOL KillTimer(HWND h, UINT id) {
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it)
        if (it->hwnd == h && it->id == id) { g_timers.erase(it); return TRUE; }
    return FALSE;
}

// ---------------------------------------------------------------- caret
void CreateCaret(HWND h, HBITMAP, int16_t w, int16_t hgt) {
    if (!IsWindow(h)) return;
    // There is one caret, so the old one goes first, whichever window it belongs to. The new one
    // starts hidden and needs ShowCaret.
    DestroyCaret();
    g_caret.hwnd = h;
    g_caret.w = w > 0 ? w : int16_t(GetSystemMetrics(SM_CXBORDER));
    g_caret.h = hgt > 0 ? hgt : int16_t(GetSystemMetrics(SM_CYBORDER));
    g_caret.hide = 1;
    g_caret.on = false;
}
void DestroyCaret() {
    // Erased while its place and size are still known; after the reset its block could no longer
    // be removed from the screen.
    caret_off();
    g_caret = Caret{};
}
void HideCaret(HWND h) {
    // h = 0 means the caret whatever its window; another window's handle does nothing. Each hide
    // needs its own ShowCaret.
    if (!g_caret.hwnd || (h && h != g_caret.hwnd)) return;
    caret_off();
    ++g_caret.hide;
}
void ShowCaret(HWND h) {
    // At 0 the caret shows already, so extra calls do not count ahead for later hides.
    if (!g_caret.hwnd || (h && h != g_caret.hwnd) || g_caret.hide == 0) return;
    if (--g_caret.hide == 0) caret_on();
}
void SetCaretPos(int16_t x, int16_t y) {
    if (!g_caret.hwnd) return;
    bool was = g_caret.on;
    // Removed at the old place before the position changes and drawn again at the new one.
    // Inverting at the new place alone would leave the old block standing.
    caret_off();
    g_caret.pos = POINT{x, y};
    if (was) caret_on();
}
void GetCaretPos(POINT *pt) { if (pt) *pt = g_caret.pos; }
UINT GetCaretBlinkTime() { return g_blink; }
void SetCaretBlinkTime(UINT ms) { if (ms) g_blink = ms; }

// ---------------------------------------------------------------- cursors and icons
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
    ensure_started();
    if (inst || !IS_INTRESOURCE(name)) return 0;   // cursor resources: none yet
    uint16_t id = uint16_t(uintptr_t(name));
    for (HCURSOR c : g_stock_cursors)
        if (Cursor *cu = get<Cursor>(c); cu && cu->shape == id) return c;
    return 0;
}
HCURSOR SetCursor(HCURSOR c) {
    ensure_started();
    HCURSOR old = g_cursor;
    // A handle that is no cursor changes nothing. 0 is allowed and takes the cursor off the
    // screen.
    if (c && !get<Cursor>(c)) return old;
    g_cursor = c;
    Cursor *cu = get<Cursor>(c);
    // The shape goes to the screen only while ShowCursor's count allows it; g_cursor is remembered
    // in either case.
    backend_if()->set_cursor(cu && g_cursor_count >= 0 ? cu->shape : 0);
    return old;
}
HCURSOR GetCursor() { return g_cursor; }
int16_t ShowCursor(BOOL show) {
    g_cursor_count = int16_t(g_cursor_count + (show ? 1 : -1));
    return g_cursor_count;
}
void GetCursorPos(POINT *pt) { if (pt) *pt = g_mouse; }
void SetCursorPos(int16_t x, int16_t y) { g_mouse = POINT{x, y}; }

HICON LoadIcon(HINSTANCE inst, LPCSTR name) {
    ensure_started();
    if (inst || !IS_INTRESOURCE(name)) return 0;   // icon resources: none yet
    uint16_t id = uint16_t(uintptr_t(name));
    for (HICON c : g_stock_icons)
        if (Icon *ic = get<Icon>(c); ic && ic->shape == id) return c;
    return 0;
}

BOOL DrawIcon(HDC hdc, int16_t x, int16_t y, HICON icon) {
    Icon *ic = get<Icon>(icon);
    if (!ic || !get<DC>(hdc)) return FALSE;
    HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH)), black = HBRUSH(GetStockObject(BLACK_BRUSH));
    RECT r{x, y, int16_t(x + 32), int16_t(y + 32)};
    // The same picture whatever the icon: a white 32 x 32 square with a black frame and a navy bar
    // along its top.
    FillRect(hdc, &r, white);
    FrameRect(hdc, &r, black);
    RECT bar{int16_t(x + 1), int16_t(y + 1), int16_t(x + 31), int16_t(y + 8)};
    HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(hdc, &bar, navy);
    // The brush was made for this call and no DC holds on to it after the fill, so it is given
    // back here.
    DeleteObject(navy);
    return TRUE;
}

// ---------------------------------------------------------------- keyboard
int16_t GetKeyState(int16_t vk) {
    if (vk < 0 || vk > 255) return 0;
    BYTE s = g_keys[vk];
    // A key that is down makes the result negative, which is how programs test for it; bit 0 is
    // the toggle. Down and toggled gives 0xFF81.
    return int16_t(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}
int16_t GetAsyncKeyState(int16_t vk) {
    if (vk < 0 || vk > 255) return 0;
    // Reads the same table as GetKeyState and gives just the down bit, without the toggle.
    return (g_keys[vk] & 0x80) ? int16_t(0x8000) : 0;
}

// ---------------------------------------------------------------- system
int16_t GetSystemMetrics(int16_t i) {
    ensure_started();
    // The sizes answered here are also drawn and hit-tested as plain numbers elsewhere: the
    // caption's 20 is frame_insets' 19 and the shared line, the frame's 4 its border. A change in
    // one place needs the other.
    Surface &s = screen_surface();
    switch (i) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return int16_t(s.w);
    case SM_CYSCREEN: return int16_t(s.h);
    case SM_CYFULLSCREEN: return int16_t(s.h - 20);
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 28;
    // The smallest size a window can be dragged to, unless it answers WM_GETMINMAXINFO otherwise;
    // minmax_defaults offers these two.
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 28;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 64;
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

// Replaces the window that CreateWindowEx chose as the main one, and with it the receiver of
// WM_CLOSE when the screen is closed.
void set_main_window(HWND h) { g_main = h; }
HWND main_window() { return g_main; }

void log_messages(bool on) { g_logging = on; }
// The log itself and not a copy: sending or dispatching messages while walking through it can add
// entries and move it.
const std::vector<LoggedMsg> &message_log() { return g_log; }
void clear_message_log() { g_log.clear(); }

int32_t pump_until_idle() {
    ensure_started();
    // Takes in the input that is waiting, runs messages until none is left and then shows the
    // result. It does not wait for timers that are not yet due.
    backend_if()->wait(0);
    int32_t n = pump(true);
    backend_if()->present();
    return n;
}

uint16_t cursor_shape() {
    // The shape last set, whatever ShowCursor's count says; 0 when there is no cursor.
    Cursor *c = get<Cursor>(g_cursor);
    return c ? c->shape : 0;
}

}  // namespace win::host
