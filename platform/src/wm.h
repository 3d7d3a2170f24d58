// The window manager's state and the helpers its files share: the window
// tree (wnd_tree.cpp), the default procedure (wnd_defproc.cpp), the
// message queue (wnd_queue.cpp) and painting (wnd_paint.cpp).
#pragma once

#include <strings.h>

#include "internal.h"

namespace win::detail {

struct Timer {
    HWND hwnd;
    UINT id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};

struct Caret {
    HWND hwnd = 0;
    int16_t w = 0, h = 0;
    POINT pos{0, 0};
    int32_t hide = 1;
    bool on = false;
    DWORD next = 0;
};

// A move or size of a window with the mouse (caption or sizing border).
struct Tracking {
    HWND hwnd = 0;
    int16_t hit = 0;
    POINT start{0, 0};
    R rect;
    MINMAXINFO mmi{};
};

struct LastClick {
    HWND hwnd = 0;
    DWORD time = 0;
    POINT pt{0, 0};
};

// Everything the window manager keeps between calls.
struct WmState {
    std::vector<std::unique_ptr<WndClass>> classes;
    HWND desktop = 0;
    HWND active = 0, focus = 0, capture = 0, main = 0, locked = 0;
    WPARAM menu_key = 0;     // Alt or F10 went down with nothing after it yet
    std::deque<MSG> posted;  // posted messages
    std::deque<MSG> cooked;  // input messages made from raw input
    std::deque<RawInput> raw;
    bool quit = false;
    int16_t quit_code = 0;
    MSG last{};  // the message GetMessage or PeekMessage took last
    int32_t send_depth = 0;
    uint32_t get_calls = 0;  // GetMessage calls, to read the screen's events now and then
    std::vector<Timer> timers;
    UINT next_timer_id = 1;
    BYTE keys[256] = {};
    // The keys as the input arrives, before the queue cooks it: bit 7 down,
    // bit 0 pressed since GetAsyncKeyState last asked.
    BYTE async_keys[256] = {};
    char key_chars[256] = {};  // the character each scan code gave last
    POINT mouse{0, 0};
    HCURSOR cursor = 0;
    int16_t cursor_count = 0;
    Caret caret;
    UINT blink = 530;
    Tracking track;
    LastClick click;
    LastClick nc_click;                        // the last press outside a client, for WM_NCLBUTTONDBLCLK
    std::vector<WNDPROC> procs;                // WndProcToLong's table
    std::vector<std::string> registered_msgs;  // RegisterWindowMessage's names
    bool logging = false;
    std::vector<host::LoggedMsg> log;
    HCURSOR stock_cursors[16] = {};
    HICON stock_icons[8] = {};
    HBRUSH sys_brushes[COLOR_ENDCOLORS + 1] = {};  // class backgrounds COLOR_x + 1
    int16_t stagger = 0;                           // CW_USEDEFAULT positions of top-level windows
    std::deque<int16_t> box_answers;               // scripted answers of message boxes
    host::BoxResponder box_responder;
    std::vector<host::BoxRecord> box_log;
    uint32_t geom_gen = 1;  // bumps when any window's visible region may change
    // the display's keyboard focus went to another program: the window that
    // was active and the focus it had, for when it comes back
    bool app_inactive = false;
    HWND saved_active = 0, saved_focus = 0;
    int16_t metric_override[SM_CMETRICS] = {};  // host::set_system_metric; 0 = the layer's own value
};
extern WmState g_wm;

inline bool iequal(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

// ---- tree and positions (wnd_tree.cpp)
// The client area in its own coordinates; WM_SIZE's lParam (the client's
// size) and WM_MOVE's (the client's corner in the parent's client).
inline R client_area(const Wnd *w) { return R{0, 0, w->client.r - w->client.l, w->client.b - w->client.t}; }
inline LPARAM size_lparam(const Wnd *w) {
    R a = client_area(w);
    return MAKELPARAM(WORD(a.r), WORD(a.b));
}
inline LPARAM move_lparam(const Wnd *w) {
    return MAKELPARAM(WORD(w->rect.l + w->client.l), WORD(w->rect.t + w->client.t));
}
bool is_top(Wnd *w);
Wnd *top_of(Wnd *w);  // the top-level window of w
bool shows(Wnd *w);   // visible and not iconic itself
R frame_insets(DWORD style, DWORD ex);
void compute_client(Wnd *w);
Rgn visible_area(Wnd *w, bool client);
MINMAXINFO minmax_defaults(Wnd *w);
MINMAXINFO query_minmax(Wnd *w);
bool contains(Wnd *anc, HWND h);  // h is anc or below it
// Calls f(w) for the desktop and every window below it, a parent before its
// children, until f gives false; false when f stopped the walk.
template <class F>
bool each_window(F f) {
    std::vector<HWND> stack{g_wm.desktop};
    while (!stack.empty()) {
        Wnd *w = wnd(stack.back());
        stack.pop_back();
        if (!w) continue;
        if (!f(w)) return false;
        for (HWND c : w->children) stack.push_back(c);
    }
    return true;
}
void activate_next(HWND except);

// ---- default procedure and system tables (wnd_defproc.cpp)
COLORREF syscolor(int16_t i);
HBRUSH sys_brush(int16_t i);  // the layer's brush of a system colour (not to delete)
// WM_GETTEXT's answer from a window's text: at most size - 1 characters and
// the terminator into the buffer lp names; the characters copied.
LRESULT get_text(const std::string &text, WPARAM size, LPARAM lp);

// ---- message queue (wnd_queue.cpp)
Wnd *find_paint(Wnd *w, HWND filt, bool skipRefused);
// Every window may be asked to paint again (a WM_PAINT it left unanswered
// is no longer passed over).
void clear_paint_refusals();
int32_t next_wait();

// ---- menus (menu.cpp, menu_track.cpp)
struct MenuItem {
    UINT flags = 0;             // MF_ bits as given
    UINT id = 0;                // the command id, or the pop-up's handle
    std::string text;           // with its "&"
    int32_t pos = 0, size = 0;  // laid out: x and width in a bar, y and height in a pop-up
};
struct Menu : Obj {
    static constexpr Kind kKind = Kind::menu;
    Menu() : Obj(kKind) {}
    bool popup = false;
    std::vector<MenuItem> items;
    HWND wnd = 0;         // the window whose bar it is
    int16_t hilite = -1;  // the item shown selected while the menu is tracked
};
Menu *menu_of(HMENU h);
int32_t menu_bar_height(const Wnd *w);             // SM_CYMENU for a top-level window with a bar, else 0
R menu_bar_screen(Wnd *w);                         // the bar, its bottom line included; empty without one
int16_t menu_bar_item_at(Wnd *w, POINT screenPt);  // -1 when none
void draw_menu_bar(Wnd *w, const Target &t, const Rgn &area);
FontFace *menu_face();
// The pop-up's items laid out (y and height), and its client size.
SIZE popup_layout(Menu *m);
int16_t popup_item_at(Menu *m, int32_t y);
// Paints a pop-up's client (client coordinates at the target's origin).
void draw_popup(Menu *m, const Target &t, int32_t width);
// The letter after the item's "&" (upper case), 0 when it has none.
char mnemonic(const MenuItem &it);
void menu_window_gone(Wnd *w);  // a window with a bar is destroyed
// The menu loop of a top-level window: from a press on its bar (mouse),
// or from the keyboard with the letter of Alt+letter (0: Alt or F10 alone).
void menu_loop(HWND owner, bool mouse, POINT pt, char letter);
bool menu_tracking();

// ---- minimized windows (icon.cpp)
// A minimized top-level window stands along the bottom of the screen in a
// slot of its own: its icon (the client, 32 x 32) with its title below.
R icon_slot(Wnd *w);
void icon_client(Wnd *w);
void draw_icon_title(Wnd *w, const Target &t, const Rgn &area);
// WM_PAINTICON for a minimized window whose class has an icon, else WM_PAINT.
UINT paint_message(Wnd *w);

// ---- painting (wnd_paint.cpp)
// WM_PAINT of a window that paints all it shows itself: paint(dc) between
// BeginPaint and EndPaint (not called without a DC); 0.
template <class F>
LRESULT answer_paint(HWND h, F paint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (dc) paint(dc);
    EndPaint(h, &ps);
    return 0;
}
void invalidate_rgn(Wnd *w, const Rgn &clientRgn, bool erase);
void caret_draw();
void caret_off();
void caret_on();
void caret_tick();

}  // namespace win::detail
