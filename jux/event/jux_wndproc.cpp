// WNDPROC, the window procedure of the library's window class, and its
// message handlers.
#include "jux_event_internal.h"
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

Jux_msgcopy jux_current_msg = {0, 0, 0};
Jux_point jux_last_mouse = {-20000, -20000};
Jux_mousemove jux_last_mousemove = {0, 0, 0, 0};

// The paint record shared by every paint.
static win::PAINTSTRUCT g_paint;

#define H_STEP(name, expr) JUX_STEP(name, expr)

static int16_t jux_on_create_(uint16_t hwnd) {
    Dat_hdl w = window_of_hwnd(hwnd);
    if (!w) return 1;
    if (Jux_Window *r = window_rec(w, "jux_on_create_")) r->hwnd = hwnd;
    H_STEP("jux_on_create_", jux_new_window_postinit_(w));
    return 1;
}

static int16_t jux_on_destroy_(uint16_t) {
    Jux_Application *a = app();
    if (a && !a->no_quit) win::PostQuitMessage(0);
    return 1;
}

static int16_t jux_on_move_(uint16_t hwnd) {
    (void)window_of_hwnd(hwnd);
    return 1;
}

// Moves the native edit windows of a group's edit fields, nested groups
// included.
static int16_t jux_on_size_ctrlgroup_(Dat_hdl group) {
    Dat_hdl list = 0;
    H_STEP("jux_on_size_ctrlgroup_", JuxGetList(group, &list));
    return walk(list, "jux_on_size_ctrlgroup_", [](Dat_hdl e) {
        uint16_t c = own_class(e);
        if (c == JUX_TV_CTRLGROUP) return jux_on_size_ctrlgroup_(e) ? Walk::Next : Walk::Fail;
        if (c == JUX_TV_EDITFIELD) {
            auto *f = static_cast<Jux_EditField *>(dat__tmp(e));
            Jux_bounds b = {};
            if (!JuxGetBounds(e, &b)) return Walk::Fail;
            win::MoveWindow(f->hwnd, (int16_t)(b.left + 1), (int16_t)(b.top + 1), (int16_t)(b.right - b.left - 2),
                            (int16_t)(b.bottom - b.top - 2), win::TRUE);
        }
        return Walk::Next;
    });
}

static int16_t jux_on_size_(uint16_t hwnd, uint16_t, int16_t width, int16_t height) {
    const char *fn = "jux_on_size_";
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) return 1;
    Jux_Window *w = window_rec(window, fn);
    if (!w) return 0;
    H_STEP(fn, jux_free_(w->pixmap));
    w->pixmap = 0;
    Dat_hdl pm = make_obj<Jux_PixMap>(fn, [&](Dat_hdl h) { return _N_PixMap(h, window, width, height); });
    H_STEP(fn, pm);
    w->pixmap = pm;
    w->run.client_height = height;
    H_STEP(fn, jux_on_size_ctrlgroup_(w->ctrl_group));
    if (height > 30) {
        H_STEP(fn, jux_redraw_systemctrls_(window));
        H_STEP(fn, JuxMsgResize(window));
    }
    return 1;
}

static int16_t jux_on_activate_(uint16_t hwnd, uint16_t state) {
    H_STEP("jux_on_activate_", jux_ev_activate_(hwnd, state ? 1 : 0));
    return 1;
}

// Paints the window through JuxMsgUpdate into its PixMap and the screen.
// After BeginPaint the paint is always ended and the port restored, also
// when a step fails.
static int16_t jux_on_paint_(uint16_t hwnd) {
    const char *fn = "jux_on_paint_";
    Jux_Application *a = app();
    if (!a || a->open_popup) return 1;
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) return 1;
    Dat_hdl app_h = jux_application.hdl;
    uint16_t remembered = 0;
    H_STEP(fn, JuxGetHwnd(app_h, &remembered));
    H_STEP(fn, JuxSetHwnd(app_h, hwnd));
    win::BeginPaint(hwnd, &g_paint);
    int16_t ok = JuxMsgUpdate(window);
    if (ok && a->open_popup) ok = JuxUpdate(a->open_popup);
    win::EndPaint(hwnd, &g_paint);
    if (ok) ok = JuxValidWindow_(window);
    int16_t back = JuxSetHwnd(app_h, remembered);
    if (!ok || !back) {
        DBG_CALLERR(fn);
        return 0;
    }
    return 1;
}

static int16_t jux_on_close_(uint16_t hwnd) {
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) {
        JuxFileClose_();
        return 1;
    }
    if (!JuxKillTimer(window, "_LBox")) DBG_CALLERR("unknown function");
    int16_t is_main = 0;
    if (!JuxGetIsMain(window, &is_main)) DBG_CALLERR("unknown function");
    if (is_main)
        JuxFileQuit_();
    else
        JuxFileClose_();
    return 1;
}

static int16_t jux_on_setcursor_(uint16_t hwnd, int16_t hittest) {
    if (hittest != win::HTCLIENT)
        win::DefWindowProc(hwnd, jux_current_msg.message, jux_current_msg.wparam, jux_current_msg.lparam);
    return 1;
}

static int16_t jux_on_getminmaxinfo_(uint16_t hwnd, win::MINMAXINFO *mm) {
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window || !mm) return 1;
    Jux_Window *w = window_rec(window, "jux_on_getminmaxinfo_");
    if (!w) return 0;
    if (w->min_width) mm->ptMinTrackSize.x = w->min_width;
    if (w->min_height) mm->ptMinTrackSize.y = w->min_height;
    if (w->max_width) mm->ptMaxTrackSize.x = w->max_width;
    if (w->max_height) mm->ptMaxTrackSize.y = w->max_height;
    return 1;
}

static int16_t jux_on_timer_(uint16_t hwnd, uint16_t id) {
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) return 1;
    H_STEP("jux_on_timer_", JuxMsgTimer(window, (int32_t)(int16_t)id));
    H_STEP("jux_on_timer_", jux_execute_piped_op_(window));
    return 1;
}

// A scroll message goes to the scroll bar among the window's controls
// whose native window sent it.
static int16_t jux_on_sbar_(uint16_t hwnd, uint16_t sbar_hwnd, uint16_t code, int16_t pos) {
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) return 1;
    Jux_Window *w = window_rec(window, "jux_on_sbar_");
    if (!w) return 0;
    H_STEP("jux_on_sbar_", jux_on_sbar_ctrlgroup_(w->ctrl_group, sbar_hwnd, code, pos));
    return 1;
}

// ---------------------------------------------------------------------
// Keys.

// The library's code of a pressed key, 0 for a key without one.  Tab has a
// code but is never delivered from a key-down: it arrives as the character
// 9 of WM_CHAR.
static int16_t key_code(uint16_t vk) {
    switch (vk) {
    case win::VK_LEFT: return JUX_KEY_LEFT;
    case win::VK_RIGHT: return JUX_KEY_RIGHT;
    case win::VK_UP: return JUX_KEY_UP;
    case win::VK_DOWN: return JUX_KEY_DOWN;
    case win::VK_NEXT: return JUX_KEY_PAGEDOWN;
    case win::VK_PRIOR: return JUX_KEY_PAGEUP;
    case win::VK_TAB: return JUX_KEY_TAB;
    case win::VK_SPACE: return 0x20;
    case win::VK_DELETE: return 0x2E;
    default: return 0;
    }
}

// Whether the window's focused edit field is shown: the native edit
// control then has the keys.  No window means no edit field.
static int16_t edit_field_shown(Dat_hdl window, int16_t *shown, const char *caller) {
    *shown = 0;
    if (!window) return 1;
    Jux_Window *w = window_rec(window, caller);
    if (!w) return 0;
    if (w->run.edit_field) JUX_STEP(caller, JuxGetVisible(w->run.edit_field, shown));
    return 1;
}

// A key-down or key-up: Shift and Pause act at once; a press of a key
// with a code delivers it repeat times (character 0); every key ends with
// the Application's trash can emptied.
extern "C" int16_t jux_on_key(uint16_t hwnd, uint16_t vk, uint16_t, int16_t down, uint16_t repeat) {
    const char *fn = "jux_on_key";
    Jux_Application *a = app();
    if (!a) return 1;
    Dat_hdl window = window_of_hwnd(hwnd);
    if (vk == win::VK_SHIFT) {
        a->shift = down ? 1 : 0;
        return 1;
    }
    if (vk == win::VK_PAUSE) {
        H_STEP(fn, JuxUserBreak_());
        return 1;
    }
    if (down) {
        int16_t code = key_code(vk);
        if (!code) repeat = 0;
        for (int32_t i = 0; i < repeat; ++i) {
            int16_t shown = 0;
            H_STEP(fn, edit_field_shown(window, &shown, fn));
            if (shown || code == JUX_KEY_TAB) continue;
            H_STEP(fn, JuxMsgKey(jux_application.hdl, code, 0));
            a = app();
            if (!a) return 1;
        }
    }
    H_STEP(fn, JuxEmpty(a->trash));
    return 1;
}

// A character: delivered repeat times with itself as code and character.
extern "C" int16_t jux_on_char(uint16_t, uint8_t character, uint16_t repeat) {
    for (int32_t i = 0; i < repeat && app(); ++i)
        H_STEP("jux_on_char", JuxMsgKey(jux_application.hdl, character, character));
    return 1;
}

// ---------------------------------------------------------------------
// The mouse.

// A mouse move.  A move to the position of the last one is dropped unless
// it is the list box's replay.  A move over a window other than the
// current one only records its position: the walks work on the current
// window's controls, in whose coordinates it is not.
static int16_t mouse_move(uint16_t hwnd, int16_t x, int16_t y, uint16_t keys, bool replay) {
    const char *fn = "jux_on_mousemove_";
    Jux_Application *a = app();
    if (!a || !a->current_window) return 1;
    if (!replay && jux_last_mouse.x == x && jux_last_mouse.y == y) return 1;
    jux_last_mouse = {x, y};
    jux_last_mousemove = {hwnd, x, y, keys};
    Dat_hdl window = window_of_hwnd(hwnd);
    if (window && window == jux_freed_window) return 1;
    Dat_hdl current = a->current_window;
    if (window != current) return 1;
    Dat_hdl app_h = jux_application.hdl;
    Dat_hdl focused = 0;
    H_STEP(fn, JuxGetFocus(app_h, &focused));
    if (focused) {
        Dat_hdl in = 0;
        H_STEP(fn, JuxGetWindow(focused, &in));
        if (in != current) {
            H_STEP(fn, JuxSetFocus(app_h, 0));
            focused = 0;
        }
    }
    if (a->button_down && focused) {
        Dat_hdl widget = 0;
        H_STEP(fn, JuxGetWidget(focused, &widget));
        int16_t in_list = 0;
        H_STEP(fn, obj_objs_find_(a->drag_list, focused, &in_list));
        if (!in_list && widget) H_STEP(fn, obj_objs_find_(a->drag_list, widget, &in_list));
        if (in_list) H_STEP(fn, JuxMouseDrag(focused, x, y));
    }
    a = app();
    if (!a || a->current_window != current) return 1;
    Jux_Window *w = window_rec(current, fn);
    if (!w) return 0;
    H_STEP(fn, jux_ev_mouse_move_cgrp_(w->ctrl_group, x, y, 0));
    return 1;
}

static int16_t jux_on_mousemove_(uint16_t hwnd, int16_t x, int16_t y, uint16_t keys) {
    return mouse_move(hwnd, x, y, keys, false);
}

extern "C" int16_t jux_replay_mousemove_(void) {
    const Jux_mousemove m = jux_last_mousemove;
    return mouse_move(m.hwnd, m.x, m.y, m.keys, true);
}

static int16_t jux_on_lbuttondown_(uint16_t hwnd, int16_t x, int16_t y) {
    const char *fn = "jux_on_lbuttondown_";
    Jux_Application *a = app();
    if (!a || !a->current_window) return 1;
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) return 1;
    H_STEP(fn, JuxKillTimer(window, "_LBox"));
    a->button_down = 1;
    H_STEP(fn, jux_ev_content2_(window, x, y));
    return 1;
}

// After a release: when the Windows focus is on a native window that a
// control of the current window wraps and that control is in the Tab
// order, it becomes the library's focused control too.
extern "C" int16_t jux_handle_focus_(void) {
    const char *fn = "jux_handle_focus_";
    Jux_Application *a = app();
    if (!a || !a->current_window) return 1;
    uint16_t native = win::GetFocus();
    if (!native) return 1;
    Jux_Window *w = window_rec(a->current_window, fn);
    if (!w) return 0;
    Dat_hdl control = 0;
    H_STEP(fn, JuxFindHdl(w->ctrl_group, native, 1, &control));
    if (!control) return 1;
    auto *top = JUX_PTR(Jux_CtrlGroup, w->ctrl_group, fn, JUX_TV_CTRLGROUP);
    if (!top) return 0;
    int32_t pos = -1;
    H_STEP(fn, JuxFindObj(top->focus_list, control, &pos));
    if (pos >= 0) H_STEP(fn, JuxSetFocus(a->current_window, control));
    return 1;
}

// A release: the list box's timer stops, the walk delivers the release,
// and the drag list is emptied whatever happened before.
static int16_t jux_on_lbuttonup_(uint16_t hwnd, int16_t x, int16_t y) {
    const char *fn = "jux_on_lbuttonup_";
    Jux_Application *a = app();
    if (!a) return 1;
    int16_t ok = 1;
    if (a->current_window) {
        if (Dat_hdl window = window_of_hwnd(hwnd)) ok = JuxKillTimer(window, "_LBox");
        a->button_down = 0;
        if (ok) ok = jux_ev_mouse_up_(hwnd, x, y);
        if (ok) ok = jux_handle_focus_();
    }
    a = app();
    if (a && !obj_objsclr_(a->drag_list)) ok = 0;
    if (!ok) DBG_CALLERR(fn);
    return ok;
}

// WM_COMMAND: a menu command goes to the item of the window's bar that
// has its id (an id no item has is ignored); a native edit control that
// got the focus gives the library's focus to the control that wraps it.
static int16_t jux_on_command_(uint16_t hwnd, uint16_t id, uint16_t control, uint16_t code) {
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) return 1;
    Jux_Window *w = window_rec(window, "jux_on_command_");
    if (!w) return 0;
    if (code == 0) {
        Dat_hdl bar = w->menu_bar, item = 0;
        int16_t menu_id = 0;
        H_STEP("jux_on_command_", jux_menuinfo_(id, bar, &item, &menu_id));
        if (item) H_STEP("jux_on_command_", JuxMsgMenu(bar, menu_id, (int16_t)id));
    } else if (code == win::EN_SETFOCUS) {
        Dat_hdl found = 0;
        H_STEP("jux_on_command_", JuxFindHdl(w->ctrl_group, native_handle(control), 1, &found));
        if (found) H_STEP("jux_on_command_", JuxSetFocus(window, found));
    }
    return 1;
}

// WM_INITMENU and WM_INITMENUPOPUP: the application brings the window's
// menus up to date before they show.
static int16_t jux_on_initmenu_(uint16_t hwnd) {
    Dat_hdl window = window_of_hwnd(hwnd);
    if (!window) return 0;
    Jux_Window *w = window_rec(window, "WNDPROC");
    if (!w) return 0;
    H_STEP("WNDPROC", JuxUpdate(w->menu_bar));
    return 1;
}

static void icon_paint(uint16_t hwnd) {
    uint16_t icon = win::LoadIcon(app() ? app()->instance : jux_instance, win::MAKEINTRESOURCE(1));
    uint16_t dc = win::BeginPaint(hwnd, &g_paint);
    int16_t old = win::SetMapMode(dc, win::MM_TEXT);
    win::DrawIcon(dc, 0, 0, icon);
    win::SetMapMode(dc, old);
    win::EndPaint(hwnd, &g_paint);
}

static Jux_Window *palette_window(uint16_t hwnd) {
    Dat_hdl window = window_of_hwnd(hwnd);
    return window ? window_rec(window, "WNDPROC") : nullptr;
}

extern "C" int32_t WNDPROC(uint16_t hwnd, uint16_t message, uint16_t wparam, int32_t lparam) {
    if (jux_new_window) {
        if (Jux_Window *w = window_rec(jux_new_window, "WNDPROC")) w->hwnd = hwnd;
        jux_new_window = 0;
    }
    if (Jux_Application *a = app(); a && !a->current_window) {
        if (!JuxSetHwnd(jux_application.hdl, hwnd)) {
            DBG_CALLERR("unknown function");
            return 0;
        }
    }
    jux_current_msg = {message, wparam, lparam};
    switch (message) {
    case win::WM_CREATE: jux_on_create_(hwnd); return 0;
    case win::WM_DESTROY: jux_on_destroy_(hwnd); return 0;
    case win::WM_MOVE: jux_on_move_(hwnd); return 0;
    case win::WM_SIZE:
        jux_on_size_(hwnd, wparam, (int16_t)win::LOWORD((uint32_t)lparam), (int16_t)win::HIWORD((uint32_t)lparam));
        return 0;
    case win::WM_ACTIVATE: jux_on_activate_(hwnd, wparam); return 0;
    case win::WM_PAINT: jux_on_paint_(hwnd); return 0;
    case win::WM_CLOSE: jux_on_close_(hwnd); return 0;
    case win::WM_ERASEBKGND: return 1;
    case win::WM_SETCURSOR: jux_on_setcursor_(hwnd, (int16_t)win::LOWORD((uint32_t)lparam)); return 0;
    case win::WM_GETMINMAXINFO: jux_on_getminmaxinfo_(hwnd, win::LParamTo<win::MINMAXINFO>(lparam)); return 0;
    case win::WM_ICONERASEBKGND: icon_paint(hwnd); return 0;
    case win::WM_WINDOWPOSCHANGING:
        if (Jux_Application *a = app(); a && a->open_popup) JuxSetActive(a->open_popup, 0);
        return 0;
    case win::WM_COMMAND:
        jux_on_command_(hwnd, wparam, win::LOWORD((uint32_t)lparam), win::HIWORD((uint32_t)lparam));
        return 0;
    case win::WM_INITMENU:
    case win::WM_INITMENUPOPUP: jux_on_initmenu_(hwnd); return 0;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
        jux_on_key(hwnd, wparam, 0, message == win::WM_KEYDOWN, win::LOWORD((uint32_t)lparam));
        return 0;
    case win::WM_CHAR:
        jux_on_char(hwnd, (uint8_t)(wparam & 0xFF), win::LOWORD((uint32_t)lparam));
        return 0;
    case win::WM_MOUSEMOVE:
        jux_on_mousemove_(hwnd, (int16_t)win::LOWORD((uint32_t)lparam), (int16_t)win::HIWORD((uint32_t)lparam),
                          wparam);
        return 0;
    case win::WM_LBUTTONDOWN:
        jux_on_lbuttondown_(hwnd, (int16_t)win::LOWORD((uint32_t)lparam), (int16_t)win::HIWORD((uint32_t)lparam));
        return 0;
    case win::WM_LBUTTONUP:
        jux_on_lbuttonup_(hwnd, (int16_t)win::LOWORD((uint32_t)lparam), (int16_t)win::HIWORD((uint32_t)lparam));
        return 0;
    case win::WM_TIMER: jux_on_timer_(hwnd, wparam); return 0;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
        jux_on_sbar_(hwnd, win::HIWORD((uint32_t)lparam), wparam, (int16_t)win::LOWORD((uint32_t)lparam));
        return 0;
    case win::WM_QUERYNEWPALETTE: {
        Jux_Window *w = palette_window(hwnd);
        if (w && w->style.palette_selected) {
            jux_realize_palette_(self(w));
            return 1;
        }
        return 0;
    }
    case win::WM_PALETTECHANGED: {
        if (wparam == hwnd) return 0;
        Jux_Window *w = palette_window(hwnd);
        if (w && w->style.palette_selected) {
            jux_realize_palette_(self(w));
            win::UpdateColors(w->own_dc);
            win::InvalidateRect(hwnd, nullptr, win::TRUE);
            win::UpdateWindow(hwnd);
        }
        return 0;
    }
    default: return win::DefWindowProc(hwnd, message, wparam, lparam);
    }
}
