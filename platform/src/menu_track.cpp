// The menu loop: a modal loop that owns the mouse (captured by the menu's
// window) and the keys while a menu bar is tracked.  Pop-ups are windows of
// the layer's class "#32768" that never take the activation.  Everything
// that is not the mouse or a key is dispatched as usual; when nothing is
// waiting the owner gets WM_ENTERIDLE, and headless, where nothing more can
// come, the menu closes.  The owner, its bar and every open menu are checked
// again after each message, so a menu destroyed meanwhile ends the loop.
#include <cctype>

#include "ctl.h"
#include "gdi.h"

namespace win::detail {

namespace {

struct Level {
    HMENU menu = 0;
    HWND popup = 0;  // 0 for the bar
};

struct Track {
    bool active = false;
    HWND owner = 0;
    HMENU bar = 0;
    std::vector<Level> levels;  // [0] the bar, then the open pop-ups
    bool done = false;
    bool chose = false;
    UINT command = 0;
    bool button = false;  // the left button is held
    bool alt = false;     // Alt went down inside the loop
};
Track g_t;

Menu *level_menu(size_t i) { return i < g_t.levels.size() ? menu_of(g_t.levels[i].menu) : nullptr; }

LRESULT popup_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Target t;
        for (const Level &l : g_t.levels)
            if (l.popup == h)
                if (Menu *mm = menu_of(l.menu); mm && dc_of(dc, t)) {
                    RECT rc;
                    GetClientRect(h, &rc);
                    draw_popup(mm, t, rc.right);
                }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

void ensure_class() {
    for (auto &c : g_wm.classes)
        if (c->name == "#32768") return;
    add_builtin_class("#32768", Builtin::none, popup_proc, CS_SAVEBITS, LoadCursor(0, IDC_ARROW));
}

void menu_select(Menu *m, int16_t i) {
    if (!m || i < 0 || size_t(i) >= m->items.size()) {
        send(g_t.owner, WM_MENUSELECT, 0, MAKELONG(0, m ? m->h : 0));
        return;
    }
    const MenuItem &it = m->items[size_t(i)];
    WORD flags = WORD(it.flags | MF_HILITE | (g_t.button ? MF_MOUSESELECT : 0));
    send(g_t.owner, WM_MENUSELECT, WPARAM(it.id), MAKELONG(flags, m->h));
}

void repaint(size_t level) {
    if (level >= g_t.levels.size()) return;
    if (level == 0) {
        DrawMenuBar(g_t.owner);
        return;
    }
    HWND p = g_t.levels[level].popup;
    InvalidateRect(p, nullptr, FALSE);
    UpdateWindow(p);
}

void select(size_t level, int16_t i) {
    Menu *m = level_menu(level);
    if (!m || m->hilite == i) return;
    m->hilite = i;
    repaint(level);
    if (g_t.active) menu_select(m, i);
}

void close_from(size_t level) {
    while (g_t.levels.size() > std::max<size_t>(level, 1)) {
        Level l = g_t.levels.back();
        g_t.levels.pop_back();
        if (Menu *m = menu_of(l.menu)) m->hilite = -1;
        if (IsWindow(l.popup)) DestroyWindow(l.popup);
    }
}

bool selectable(const MenuItem &it) { return !(it.flags & MF_SEPARATOR); }

int16_t step(Menu *m, int16_t from, int dir) {
    int16_t n = int16_t(m->items.size());
    if (n == 0) return -1;
    int16_t i = from;
    for (int16_t k = 0; k < n; ++k) {
        i = int16_t(i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n);
        if (selectable(m->items[size_t(i)])) return i;
    }
    return -1;
}

// Opens the pop-up of item i of the deepest level; first selects its first item.
void open_popup(int16_t i, bool first) {
    size_t parent = g_t.levels.size() - 1;
    Menu *pm = level_menu(parent);
    if (!pm || i < 0 || size_t(i) >= pm->items.size()) return;
    const MenuItem &it = pm->items[size_t(i)];
    if (!(it.flags & MF_POPUP) || (it.flags & (MF_GRAYED | MF_DISABLED))) return;
    HMENU sub = HMENU(it.id);
    if (!menu_of(sub)) return;
    send(g_t.owner, WM_INITMENUPOPUP, WPARAM(sub), MAKELONG(WORD(i), 0));
    // the handler may have changed or destroyed anything
    Menu *sm = menu_of(sub);
    Wnd *ow = wnd(g_t.owner);
    pm = level_menu(parent);
    if (!sm || !ow || !pm || g_t.done || size_t(i) >= pm->items.size()) return;
    SIZE sz = popup_layout(sm);
    int32_t w = sz.cx + 2, h = sz.cy + 2;
    int32_t x, y;
    if (parent == 0) {
        R bar = menu_bar_screen(ow);
        x = bar.l + pm->items[size_t(i)].pos;
        y = bar.b;
    } else {
        RECT pr;
        GetWindowRect(g_t.levels[parent].popup, &pr);
        x = pr.right - 3;
        y = pr.top + pm->items[size_t(i)].pos;
    }
    Surface &s = screen_surface();
    if (x + w > s.w) x = std::max<int32_t>(0, s.w - w);
    if (y + h > s.h) y = std::max<int32_t>(0, s.h - h);
    ensure_class();
    HWND p = CreateWindowEx(0, "#32768", "", WS_POPUP | WS_BORDER, int16_t(x), int16_t(y), int16_t(w), int16_t(h),
                            g_t.owner, 0, 0, nullptr);
    if (!p) return;
    sm->hilite = first ? step(sm, -1, 1) : -1;
    g_t.levels.push_back(Level{sub, p});
    ShowWindow(p, SW_SHOWNA);
    UpdateWindow(p);
    if (first) menu_select(sm, sm->hilite);
}

void choose(UINT id) {
    g_t.chose = true;
    g_t.command = id;
    g_t.done = true;
}

// Where a point is: the deepest open level that holds it and the item
// under it (-1: none); false outside every menu.
bool locate(POINT pt, size_t &level, int16_t &item) {
    for (size_t l = g_t.levels.size(); l-- > 1;) {
        Wnd *pw = wnd(g_t.levels[l].popup);
        if (!pw || !window_screen(pw).contains(pt.x, pt.y)) continue;
        level = l;
        item = popup_item_at(menu_of(g_t.levels[l].menu), pt.y - client_screen(pw).t);
        return true;
    }
    Wnd *ow = wnd(g_t.owner);
    if (ow && menu_bar_screen(ow).contains(pt.x, pt.y)) {
        level = 0;
        item = menu_bar_item_at(ow, pt);
        return true;
    }
    return false;
}

void hover(POINT pt) {
    size_t l;
    int16_t i;
    if (!locate(pt, l, i) || i < 0) return;
    Menu *m = level_menu(l);
    if (!m || m->hilite == i) return;
    bool reopen = l == 0 && (g_t.levels.size() > 1 || g_t.button);
    close_from(l + 1);
    select(l, i);
    if (reopen || l > 0) open_popup(i, false);
}

void press(POINT pt) {
    g_t.button = true;
    size_t l;
    int16_t i;
    if (!locate(pt, l, i)) {
        g_t.done = true;
        return;
    }  // outside: the menu closes
    if (l == 0 && i >= 0) {
        Menu *bar = level_menu(0);
        if (bar->hilite == i && g_t.levels.size() > 1) {
            g_t.done = true;
            return;
        }  // the open title again
        close_from(1);
        select(0, i);
        open_popup(i, false);
    }
}

void release(POINT pt) {
    g_t.button = false;
    size_t l;
    int16_t i;
    if (!locate(pt, l, i) || i < 0) return;
    Menu *m = level_menu(l);
    const MenuItem &it = m->items[size_t(i)];
    if (it.flags & (MF_SEPARATOR | MF_POPUP)) return;
    if (it.flags & (MF_GRAYED | MF_DISABLED)) return;  // cannot be chosen; the menu stays
    choose(it.id);
}

// The item of the deepest level chosen by Enter or its mnemonic.
void take(size_t l, int16_t i) {
    Menu *m = level_menu(l);
    if (!m || i < 0) return;
    const MenuItem &it = m->items[size_t(i)];
    if (it.flags & MF_POPUP) {
        close_from(l + 1);
        select(l, i);
        open_popup(i, true);
    } else if (!(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) {
        choose(it.id);
    } else {
        select(l, i);
    }
}

void move_bar(int dir) {
    Menu *bar = level_menu(0);
    bool open = g_t.levels.size() > 1;
    int16_t i = step(bar, bar->hilite, dir);
    close_from(1);
    select(0, i);
    if (open) open_popup(i, true);
}

void key(WPARAM vk) {
    size_t deep = g_t.levels.size() - 1;
    Menu *m = level_menu(deep);
    switch (vk) {
    case VK_ESCAPE:
        if (deep > 0)
            close_from(deep);
        else
            g_t.done = true;
        break;
    case VK_F10: g_t.done = true; break;
    case VK_MENU: g_t.alt = true; break;
    case VK_LEFT:
        if (deep > 1)
            close_from(deep);
        else
            move_bar(-1);
        break;
    case VK_RIGHT:
        if (deep > 0 && m->hilite >= 0 && (m->items[size_t(m->hilite)].flags & MF_POPUP))
            open_popup(m->hilite, true);
        else
            move_bar(1);
        break;
    case VK_UP:
    case VK_DOWN:
        if (deep == 0)
            open_popup(m->hilite, true);
        else
            select(deep, step(m, m->hilite, vk == VK_DOWN ? 1 : -1));
        break;
    case VK_RETURN: take(deep, m->hilite); break;
    default: break;
    }
}

void letter(char c) {
    size_t deep = g_t.levels.size() - 1;
    Menu *m = level_menu(deep);
    char up = char(toupper(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < m->items.size(); ++i)
        if (mnemonic(m->items[i]) == up) {
            if (deep == 0) close_from(1);
            take(deep, int16_t(i));
            return;
        }
    MessageBeep(0);
}

// Every level still there?  Pop-ups whose menu went are closed; false when
// the owner or its bar went.
bool still_valid() {
    Wnd *ow = wnd(g_t.owner);
    if (!ow || ow->menu != g_t.bar || !menu_of(g_t.bar)) return false;
    for (size_t l = 1; l < g_t.levels.size(); ++l)
        if (!menu_of(g_t.levels[l].menu) || !IsWindow(g_t.levels[l].popup)) {
            close_from(l);
            break;
        }
    return true;
}

POINT screen_point(LPARAM lp) {
    POINT p{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
    ClientToScreen(g_t.owner, &p);
    return p;
}

}  // namespace

bool menu_tracking() { return g_t.active; }

void menu_loop(HWND owner, bool mouse, POINT pt, char ch) {
    Wnd *w = wnd(owner);
    if (g_t.active || !w || !menu_bar_height(w)) {
        if (ch) MessageBeep(0);
        return;
    }
    Menu *bar = menu_of(w->menu);
    int16_t first = -1;
    if (ch) {
        char up = char(toupper(static_cast<unsigned char>(ch)));
        for (size_t i = 0; i < bar->items.size() && first < 0; ++i)
            if (mnemonic(bar->items[i]) == up) first = int16_t(i);
        if (first < 0) {
            MessageBeep(0);
            return;
        }
    }
    g_t = Track{};
    g_t.active = true;
    g_t.owner = owner;
    g_t.bar = w->menu;
    g_t.levels.push_back(Level{w->menu, 0});
    send(owner, WM_INITMENU, WPARAM(g_t.bar), 0);
    HWND oldCapture = GetCapture();
    if (still_valid()) {
        SetCapture(owner);
        if (mouse) {
            g_t.button = true;
            int16_t i = menu_bar_item_at(wnd(owner), pt);
            if (i < 0)
                g_t.done = true;
            else {
                select(0, i);
                open_popup(i, false);
            }
        } else if (ch) {
            select(0, first);
            take(0, first);
        } else {
            select(0, step(level_menu(0), -1, 1));
        }
    } else {
        g_t.done = true;
    }
    // clears the marks of windows that refused to paint, so each gets its turn
    std::vector<HWND> stack{desktop_handle()};
    while (!stack.empty()) {
        Wnd *x = wnd(stack.back());
        stack.pop_back();
        if (!x) continue;
        x->paint_refused = false;
        for (HWND c : x->children) stack.push_back(c);
    }
    bool quit = false;
    int16_t quitCode = 0;
    while (!g_t.done && still_valid()) {
        backend_if()->wait(0);
        MSG m;
        if (!fetch(&m, 0, 0, 0, true, true)) {
            HWND deepest = g_t.levels.back().popup;
            send(owner, WM_ENTERIDLE, MSGF_MENU, MAKELONG(deepest, 0));
            if (g_t.done || !still_valid()) break;
            if (fetch(&m, 0, 0, 0, false, true)) continue;
            backend_if()->present();
            if (host::backend() != host::Backend::x11) {
                dbg("menu loop: nothing more can come; the menu closes");
                break;
            }
            backend_if()->wait(next_wait());
            continue;
        }
        if (m.message == WM_QUIT) {
            quit = true;
            quitCode = int16_t(m.wParam);
            break;
        }
        switch (m.message) {
        case WM_MOUSEMOVE: hover(screen_point(m.lParam)); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: press(screen_point(m.lParam)); break;
        case WM_LBUTTONUP: release(screen_point(m.lParam)); break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (m.wParam != VK_MENU) g_t.alt = false;
            key(m.wParam);
            // the characters of the keys the loop takes are its own: none once it ended
            if (!g_t.done) TranslateMessage(&m);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (m.wParam == VK_MENU && g_t.alt) g_t.done = true;  // Alt pressed and released again
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (m.wParam >= 0x20) letter(char(m.wParam));
            break;
        default: DispatchMessage(&m); break;
        }
    }
    // the loop ends: pop-ups go, the bar shows unselected, the command follows
    close_from(1);
    if (Menu *b = menu_of(g_t.bar)) b->hilite = -1;
    if (IsWindow(owner)) {
        DrawMenuBar(owner);
        send(owner, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
    }
    if (GetCapture() == owner) {
        ReleaseCapture();
        if (IsWindow(oldCapture) && oldCapture != owner) SetCapture(oldCapture);
    }
    bool chose = g_t.chose;
    UINT cmd = g_t.command;
    g_t = Track{};
    if (chose && IsWindow(owner)) PostMessage(owner, WM_COMMAND, WPARAM(cmd), 0);
    if (quit) PostQuitMessage(quitCode);
}


}  // namespace win::detail
