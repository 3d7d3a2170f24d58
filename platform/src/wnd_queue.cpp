// The message queue: raw input made into input messages, Windows'
// retrieval order (posted, input, quit, paint, timer), sending and
// dispatching, timers, the key state and the message log.
#include <cstring>

#include "wm.h"

namespace win::detail {

void log_msg(HWND h, UINT m, WPARAM wp, LPARAM lp, bool posted) {
    if (g_wm.logging) g_wm.log.push_back(host::LoggedMsg{h, m, wp, lp, posted});
}

LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    if (!w || !w->proc) return 0;
    log_msg(h, msg, wp, lp, false);
    ++g_wm.send_depth;
    LRESULT r = w->proc(h, msg, wp, lp);
    --g_wm.send_depth;
    return r;
}

// ---------------------------------------------------------------- input
void set_key_char(BYTE scan, char ch) { g_wm.key_chars[scan] = ch; }
void queue_input(const RawInput &in) {
    // The asynchronous state follows the input as it arrives, so a program
    // busy outside its message loop still sees a key pressed meanwhile.
    auto press = [](BYTE vk, bool down) {
        if (down)
            g_wm.async_keys[vk] |= 0x81;
        else
            g_wm.async_keys[vk] &= BYTE(~0x80);
    };
    switch (in.type) {
    case RawInput::key_down: press(BYTE(in.vk), true); break;
    case RawInput::key_up: press(BYTE(in.vk), false); break;
    case RawInput::down: press(VK_LBUTTON, true); break;
    case RawInput::up: press(VK_LBUTTON, false); break;
    case RawInput::rdown: press(VK_RBUTTON, true); break;
    case RawInput::rup: press(VK_RBUTTON, false); break;
    default: break;
    }
    g_wm.raw.push_back(in);
}

static WPARAM key_flags() {
    WPARAM f = 0;
    if (g_wm.keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (g_wm.keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (g_wm.keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (g_wm.keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

static void post_input(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    MSG msg{h, m, wp, lp, now_ms(), g_wm.mouse};
    g_wm.cooked.push_back(msg);
}

static void track_move(POINT pt) {
    Wnd *w = wnd(g_wm.track.hwnd);
    if (!w) {
        g_wm.track = Tracking{};
        return;
    }
    int32_t dx = pt.x - g_wm.track.start.x, dy = pt.y - g_wm.track.start.y;
    R r = g_wm.track.rect;
    int16_t hit = g_wm.track.hit;
    if (hit == HTCAPTION) {
        r = r.offset(dx, dy);
    } else {
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.l += dx;
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.r += dx;
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.t += dy;
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.b += dy;
        const MINMAXINFO &m = g_wm.track.mmi;
        auto clampw = [&](bool leftEdge) {
            int32_t wdt = r.r - r.l;
            int32_t nw = std::clamp<int32_t>(wdt, m.ptMinTrackSize.x, m.ptMaxTrackSize.x);
            if (nw != wdt) {
                if (leftEdge)
                    r.l = r.r - nw;
                else
                    r.r = r.l + nw;
            }
        };
        auto clamph = [&](bool topEdge) {
            int32_t h = r.b - r.t;
            int32_t nh = std::clamp<int32_t>(h, m.ptMinTrackSize.y, m.ptMaxTrackSize.y);
            if (nh != h) {
                if (topEdge)
                    r.t = r.b - nh;
                else
                    r.b = r.t + nh;
            }
        };
        clampw(hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT);
        clamph(hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT);
    }
    SetWindowPos(w->h, 0, int16_t(r.l), int16_t(r.t), int16_t(r.r - r.l), int16_t(r.b - r.t),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The program's window got or lost the display's keyboard focus: its
// active window is deactivated and remembered, and activated again (with
// the focus it had) when the focus comes back.
static void display_focus(bool in) {
    if (!in) {
        if (!g_wm.active || g_wm.app_inactive) return;
        HWND act = g_wm.active, foc = g_wm.focus;
        g_wm.app_inactive = true;
        g_wm.saved_active = act;
        g_wm.saved_focus = foc;
        send(act, WM_NCACTIVATE, FALSE, 0);
        send(act, WM_ACTIVATE, WA_INACTIVE, 0);
        std::vector<HWND> tops = desktop()->children;
        for (HWND t : tops) send(t, WM_ACTIVATEAPP, FALSE, 0);
        g_wm.active = 0;
        if (IsWindow(g_wm.focus)) {
            HWND f = g_wm.focus;
            g_wm.focus = 0;
            send(f, WM_KILLFOCUS, 0, 0);
        }
        g_wm.focus = 0;
        return;
    }
    if (!g_wm.app_inactive) return;
    g_wm.app_inactive = false;
    HWND act = g_wm.saved_active, foc = g_wm.saved_focus;
    g_wm.saved_active = g_wm.saved_focus = 0;
    std::vector<HWND> tops = desktop()->children;
    for (HWND t : tops) send(t, WM_ACTIVATEAPP, TRUE, 0);
    if (g_wm.active) return;  // activated meanwhile
    Wnd *a = wnd(act);
    if (!a || !shows(a) || (a->style & WS_DISABLED)) {
        activate_next(0);
        return;
    }
    SetActiveWindow(act);
    if (IsWindow(foc) && contains(a, foc) && g_wm.active == act) SetFocus(foc);
}

// Turns one raw input into input messages (hit testing at retrieval, as
// Windows does); returns false when there was none.
static bool cook_one() {
    if (g_wm.raw.empty()) return false;
    RawInput in = g_wm.raw.front();
    g_wm.raw.pop_front();
    POINT pt{in.x, in.y};
    switch (in.type) {
    case RawInput::close:
        if (IsWindow(g_wm.main)) PostMessage(g_wm.main, WM_CLOSE, 0, 0);
        return true;
    case RawInput::resize: resize_screen(in.x, in.y); return true;
    case RawInput::focus_out: display_focus(false); return true;
    case RawInput::focus_in: display_focus(true); return true;
    case RawInput::key_down:
    case RawInput::key_up: {
        if (g_wm.app_inactive) display_focus(true);
        bool down = in.type == RawInput::key_down;
        BYTE vk = BYTE(in.vk);
        bool was = g_wm.keys[vk] & 0x80;
        if (down) {
            if (!was) g_wm.keys[vk] ^= 0x01;
            g_wm.keys[vk] |= 0x80;
            g_wm.key_chars[in.scan] = in.ch;
        } else {
            g_wm.keys[vk] &= BYTE(~0x80);
        }
        bool focus = IsWindow(g_wm.focus);
        HWND target = focus ? g_wm.focus : g_wm.active;
        if (!IsWindow(target)) return true;
        // A key with Alt held (and not Ctrl) is a system key, and so is F10;
        // with no focus every key goes to the active window as one.  The
        // context bit (29) tells that Alt is down; Alt's own release still
        // counts as a system key.
        bool alt = (g_wm.keys[VK_MENU] & 0x80) != 0;
        bool ctrl = (g_wm.keys[VK_CONTROL] & 0x80) != 0;
        bool altKey = vk == VK_MENU && !down ? was : alt;
        bool sys = (altKey && !ctrl) || vk == VK_F10 || !focus;
        bool context = alt && !(vk == VK_MENU && !down);
        LPARAM lp = LPARAM(1 | (DWORD(in.scan) << 16) | (context ? (1u << 29) : 0) |
                           ((down ? was : true) ? (1u << 30) : 0) | (down ? 0 : (1u << 31)));
        UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        post_input(target, msg, in.vk, lp);
        return true;
    }
    default: break;
    }
    // mouse
    g_wm.mouse = pt;
    bool button = in.type == RawInput::down || in.type == RawInput::rdown;
    if (button && g_wm.app_inactive) display_focus(true);
    bool release = in.type == RawInput::up || in.type == RawInput::rup;
    if (in.type == RawInput::down) g_wm.keys[VK_LBUTTON] |= 0x80;
    if (in.type == RawInput::up) g_wm.keys[VK_LBUTTON] &= BYTE(~0x80);
    if (in.type == RawInput::rdown) g_wm.keys[VK_RBUTTON] |= 0x80;
    if (in.type == RawInput::rup) g_wm.keys[VK_RBUTTON] &= BYTE(~0x80);
    if (g_wm.track.hwnd) {
        if (in.type == RawInput::move) track_move(pt);
        if (release) {
            track_move(pt);
            g_wm.track = Tracking{};
        }
        return true;
    }
    bool left = in.type == RawInput::down || in.type == RawInput::up;
    UINT base = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    if (Wnd *cap = wnd(g_wm.capture)) {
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
    for (Wnd *c = w; c && c->h != g_wm.desktop; c = wnd(c->parent))
        if (c->style & WS_DISABLED) disabled = true;
    if (disabled) {
        if (button) MessageBeep(0);
        return true;
    }
    int16_t hit = int16_t(send(h, WM_NCHITTEST, 0, MAKELPARAM(WORD(pt.x), WORD(pt.y))));
    UINT mm = in.type == RawInput::move ? WM_MOUSEMOVE : base + (release ? 1 : 0);
    // A press into an inactive window asks WM_MOUSEACTIVATE and activates
    // first; the cursor is set for the press afterwards.
    if (button && top && top->h != g_wm.active) {
        LRESULT ma = send(h, WM_MOUSEACTIVATE, top->h, MAKELPARAM(WORD(hit), WORD(mm)));
        if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT) {
            SetActiveWindow(top->h);  // WA_CLICKACTIVE: the button is down
        }
        if (!IsWindow(h)) return true;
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
        if (in.type == RawInput::down && w->cls && (w->cls->wc.style & CS_DBLCLKS)) {
            DWORD t = now_ms();
            if (g_wm.click.hwnd == h && t - g_wm.click.time <= GetDoubleClickTime() &&
                std::abs(pt.x - g_wm.click.pt.x) <= 4 && std::abs(pt.y - g_wm.click.pt.y) <= 4) {
                mm = WM_LBUTTONDBLCLK;
                g_wm.click = LastClick{};
            } else {
                g_wm.click = LastClick{h, t, pt};
            }
        }
        post_input(h, mm, key_flags(), lp);
    } else {
        UINT nm = mm - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        if (in.type == RawInput::down) {
            // outside the client a second press soon and near is a double click, for every class
            DWORD t = now_ms();
            if (g_wm.nc_click.hwnd == h && t - g_wm.nc_click.time <= GetDoubleClickTime() &&
                std::abs(pt.x - g_wm.nc_click.pt.x) <= 4 && std::abs(pt.y - g_wm.nc_click.pt.y) <= 4) {
                nm = WM_NCLBUTTONDBLCLK;
                g_wm.nc_click = LastClick{};
            } else {
                g_wm.nc_click = LastClick{h, t, pt};
            }
        }
        post_input(h, nm, WPARAM(hit), MAKELPARAM(WORD(pt.x), WORD(pt.y)));
    }
    return true;
}

// ---------------------------------------------------------------- retrieval
// The window filter lets a message of h through: no filter, the window
// itself or one below it.
static bool passes(HWND filt, HWND h) { return !filt || h == filt || IsChild(filt, h); }
// The message range lets m through: no range (0, 0), or lo <= m <= hi.
static bool in_range(UINT m, UINT lo, UINT hi) { return (!lo && !hi) || (m >= lo && m <= hi); }
static bool matches(const MSG &m, HWND filt, UINT lo, UINT hi) {
    return in_range(m.message, lo, hi) && passes(filt, m.hwnd);
}

Wnd *find_paint(Wnd *w, HWND filt, bool skipRefused) {
    for (HWND c : w->children) {
        Wnd *cw = wnd(c);
        if (!cw || !shows(cw)) continue;
        if (!cw->upd.empty() && !(skipRefused && cw->paint_refused) && passes(filt, c)) return cw;
        if (Wnd *f = find_paint(cw, filt, skipRefused)) return f;
    }
    return nullptr;
}

// One message in Windows' order: posted, input, quit, paint, timer.
bool fetch(MSG *out, HWND filt, UINT lo, UINT hi, bool remove, bool skipRefused) {
    // the first message of a queue that the filter lets through
    auto take = [&](std::deque<MSG> &q) {
        for (auto it = q.begin(); it != q.end(); ++it)
            if (matches(*it, filt, lo, hi)) {
                *out = *it;
                if (remove) q.erase(it);
                return true;
            }
        return false;
    };
    caret_tick();
    if (take(g_wm.posted)) return true;
    for (;;) {
        if (take(g_wm.cooked)) return true;
        if (!g_wm.cooked.empty() || !cook_one()) break;
        // a cooked input may have posted messages (WM_CLOSE)
        if (take(g_wm.posted)) return true;
    }
    if (g_wm.quit) {
        *out = MSG{0, WM_QUIT, WPARAM(g_wm.quit_code), 0, now_ms(), g_wm.mouse};
        if (remove) g_wm.quit = false;
        return true;
    }
    if (in_range(WM_PAINT, lo, hi))
        if (Wnd *d = desktop())
            if (Wnd *p = find_paint(d, filt, skipRefused)) {
                *out = MSG{p->h, paint_message(p), 0, 0, now_ms(), g_wm.mouse};
                return true;
            }
    if (in_range(WM_TIMER, lo, hi)) {
        DWORD t = now_ms();
        Timer *best = nullptr;
        for (Timer &tm : g_wm.timers) {
            if (int32_t(t - tm.due) < 0) continue;
            if (!passes(filt, tm.hwnd)) continue;
            if (!best || int32_t(tm.due - best->due) < 0) best = &tm;
        }
        if (best) {
            *out = MSG{best->hwnd, WM_TIMER, WPARAM(best->id), 0, t, g_wm.mouse};
            if (remove) best->due = t + best->elapse;
            return true;
        }
    }
    return false;
}

// Milliseconds until the next timer or caret blink; -1 when none.
int32_t next_wait() {
    DWORD t = now_ms();
    int32_t best = -1;
    for (const Timer &tm : g_wm.timers) {
        int32_t d = std::max<int32_t>(0, int32_t(tm.due - t));
        if (best < 0 || d < best) best = d;
    }
    return best;
}

void clear_paint_refusals() {
    each_window([](Wnd *w) {
        w->paint_refused = false;
        return true;
    });
}

int32_t pump(bool untilIdle) {
    int32_t n = 0;
    clear_paint_refusals();
    MSG m;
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

// ---------------------------------------------------------------- messages
BOOL GetMessage(MSG *msg, HWND h, UINT lo, UINT hi) {
    ensure_started();
    MSG dummy;
    if (!msg) msg = &dummy;
    // Input reaches Windows' queue while the program runs; here the screen's
    // events are read when the queue is empty, and also now and then while
    // it never empties (a window that keeps refusing its WM_PAINT, a stream
    // of posted messages), so input still arrives and the drawing shows.
    if ((++g_wm.get_calls & 31) == 0 || g_wm.last.message == WM_PAINT || g_wm.last.message == WM_TIMER) {
        backend_if()->wait(0);
        backend_if()->present();
    }
    for (;;) {
        if (fetch(msg, h, lo, hi, true, false)) {
            g_wm.last = *msg;
            return msg->message != WM_QUIT;
        }
        backend_if()->present();
        int32_t wait = next_wait();
        // the caret blinks on a real screen; it is no reason to wait headless
        if (g_wm.caret.hwnd && g_wm.caret.hide == 0 && host::backend() == host::Backend::x11) {
            int32_t cw = std::max<int32_t>(0, int32_t(g_wm.caret.next - now_ms()));
            if (wait < 0 || cw < wait) wait = cw;
        }
        if (!backend_if()->wait(wait)) {
            // Nothing can arrive any more (headless, no input and no timer):
            // end the loop instead of waiting forever.
            dbg("GetMessage: no input and no timer left; quitting");
            g_wm.quit = true;
            g_wm.quit_code = 0;
        }
    }
}

BOOL PeekMessage(MSG *msg, HWND h, UINT lo, UINT hi, UINT remove) {
    ensure_started();
    MSG dummy;
    if (!msg) msg = &dummy;
    backend_if()->wait(0);
    if (!fetch(msg, h, lo, hi, (remove & PM_REMOVE) != 0, false)) {
        backend_if()->present();
        return FALSE;
    }
    if (remove & PM_REMOVE) g_wm.last = *msg;
    return TRUE;
}

void WaitMessage() {
    ensure_started();
    MSG m;
    if (fetch(&m, 0, 0, 0, false, false)) return;
    backend_if()->present();
    backend_if()->wait(next_wait());
}

BOOL TranslateMessage(const MSG *m) {
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
    BYTE scan = BYTE((DWORD(m->lParam) >> 16) & 0xFF);
    char ch = g_wm.key_chars[scan];
    if (!ch) return FALSE;
    PostMessage(m->hwnd, m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(BYTE(ch)), m->lParam);
    return TRUE;
}

LONG DispatchMessage(const MSG *m) {
    if (!m) return 0;
    Wnd *w = wnd(m->hwnd);
    if (m->message == WM_TIMER) {
        for (const Timer &t : g_wm.timers)
            if (t.hwnd == m->hwnd && t.id == m->wParam && t.proc) {
                t.proc(m->hwnd, WM_TIMER, t.id, now_ms());
                return 0;
            }
    }
    if (!w || !w->proc) return 0;
    log_msg(m->hwnd, m->message, m->wParam, m->lParam, true);
    LONG r = w->proc(m->hwnd, m->message, m->wParam, m->lParam);
    if (m->message == WM_PAINT || m->message == WM_PAINTICON)
        if ((w = wnd(m->hwnd)) && !w->upd.empty()) w->paint_refused = true;
    return r;
}

BOOL PostMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ensure_started();
    if (h == HWND_BROADCAST) {
        for (HWND c : desktop()->children) g_wm.posted.push_back(MSG{c, msg, wp, lp, now_ms(), g_wm.mouse});
        return TRUE;
    }
    if (h && !IsWindow(h)) return FALSE;
    g_wm.posted.push_back(MSG{h, msg, wp, lp, now_ms(), g_wm.mouse});
    return TRUE;
}

LRESULT SendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ensure_started();
    if (h == HWND_BROADCAST) {
        std::vector<HWND> tops = desktop()->children;
        for (HWND c : tops) send(c, msg, wp, lp);
        return 0;
    }
    return send(h, msg, wp, lp);
}

void PostQuitMessage(int16_t code) {
    ensure_started();
    g_wm.quit = true;
    g_wm.quit_code = code;
}

LRESULT CallWindowProc(WNDPROC p, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!p) return 0;
    log_msg(h, msg, wp, lp, false);
    return p(h, msg, wp, lp);
}

DWORD GetMessagePos() { return DWORD(MAKELONG(WORD(g_wm.last.pt.x), WORD(g_wm.last.pt.y))); }
LONG GetMessageTime() { return LONG(g_wm.last.time); }
BOOL InSendMessage() { return FALSE; }

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    for (size_t i = 0; i < g_wm.registered_msgs.size(); ++i)
        if (iequal(g_wm.registered_msgs[i].c_str(), name)) return UINT(0xC000 + i);
    if (g_wm.registered_msgs.size() >= 0x3FFF) return 0;
    g_wm.registered_msgs.push_back(name);
    return UINT(0xC000 + g_wm.registered_msgs.size() - 1);
}

// ---------------------------------------------------------------- timers
UINT SetTimer(HWND h, UINT id, UINT elapse, TIMERPROC proc) {
    ensure_started();
    if (h && !IsWindow(h)) return 0;
    if (!h) {
        id = g_wm.next_timer_id++;
        if (!g_wm.next_timer_id) g_wm.next_timer_id = 1;
    }
    if (elapse == 0) elapse = 1;
    for (Timer &t : g_wm.timers)
        if (t.hwnd == h && t.id == id) {
            t.elapse = elapse;
            t.due = now_ms() + elapse;
            t.proc = proc;
            return id ? id : 1;
        }
    if (g_wm.timers.size() >= 32) return 0;  // the system's timers are few
    g_wm.timers.push_back(Timer{h, id, elapse, now_ms() + elapse, proc});
    return id ? id : 1;
}

BOOL KillTimer(HWND h, UINT id) {
    for (auto it = g_wm.timers.begin(); it != g_wm.timers.end(); ++it)
        if (it->hwnd == h && it->id == id) {
            g_wm.timers.erase(it);
            return TRUE;
        }
    return FALSE;
}

// ---------------------------------------------------------------- keyboard
int16_t GetKeyState(int16_t vk) {
    if (vk < 0 || vk > 255) return 0;
    BYTE s = g_wm.keys[vk];
    return int16_t(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}
// The key as the input arrived (not as the queue has cooked it): bit 15
// while it is down, bit 0 when it was pressed since the last call.
int16_t GetAsyncKeyState(int16_t vk) {
    if (vk < 0 || vk > 255) return 0;
    BYTE &s = g_wm.async_keys[vk];
    int16_t r = int16_t(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
    s &= BYTE(~0x01);
    return r;
}

}  // namespace win

// ---------------------------------------------------------------- host side
namespace win::host {
using namespace win::detail;

void log_messages(bool on) { g_wm.logging = on; }
const std::vector<LoggedMsg> &message_log() { return g_wm.log; }
void clear_message_log() { g_wm.log.clear(); }

int32_t pump_until_idle() {
    ensure_started();
    backend_if()->wait(0);
    int32_t n = pump(true);
    backend_if()->present();
    return n;
}

}  // namespace win::host
