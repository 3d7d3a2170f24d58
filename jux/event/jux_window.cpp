// The Window (one native window with everything the library keeps for
// it), the WindowGroup (the windows of one document) and the screen
// buffer that the main window makes.
#include "jux_event_internal.h"

#include "jux_controls.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

// Handle of the Window whose native window is just being made. _N_Window sets it before
// CreateWindowEx and clears it afterwards, because messages arrive during that call, before the
// caller has an hwnd to find the object by.
Dat_hdl jux_new_window = 0;
// 1 until jux_new_window_postinit_ completes a window while there is an Application; that window
// becomes the main window.
int16_t jux_first_window = 1;

// The list carries no length: JUX_NOCLASS closes it and has to stay last.
static const Obj_typeval kWindowParents[] = {JUX_TV_SYMBOL,           JUX_TV_TRASH, JUX_TV_OWNER,
                                             JUX_TV_GLOBALS,          JUX_TV_PIPE,  JUX_TV_SCROLLGROUP,
                                             (Obj_typeval)JUX_NOCLASS};
static const ClassDef &window_def() {
    static const ClassDef def = {
        JUX_TV_WINDOW, "_N_Window", _F_Window, _C_Window, kWindowParents, (uint16_t)sizeof(Jux_Window), 0};
    return def;
}

// The style of a window of a kind (high word shown in the comments); the
// extended style is 1 for kind 5 only.
static uint32_t window_style(uint8_t kind, int16_t sysmenu, bool child, uint32_t *ex) {
    // The child flag acts only through this base. Kinds 1, 2 and 5 build their style from WS_POPUP
    // instead, so they stay popups even with a parent.
    uint32_t base = child ? (win::WS_CHILD | win::WS_VISIBLE) : win::WS_VISIBLE;
    uint32_t style = base;
    *ex = 0;
    switch (kind) {
    case 0: style = base | win::WS_CAPTION | win::WS_THICKFRAME; break;         // 0x00C4
    case 1: style = win::WS_POPUP | win::WS_VISIBLE | win::WS_DLGFRAME; break;  // 0x9040
    case 2: style = win::WS_POPUP | win::WS_VISIBLE | win::WS_BORDER; break;    // 0x9080
    case 4: style = base | win::WS_CAPTION; break;                              // 0x00C0
    case 5:
        style = win::WS_POPUP | win::WS_VISIBLE | win::WS_CAPTION;  // 0x90C0
        *ex = win::WS_EX_DLGMODALFRAME;
        break;
    case 8: style = base | win::WS_CAPTION | win::WS_THICKFRAME | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX; break;
    case 12: style = base | win::WS_CAPTION | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX; break;
    default: break;  // 3, 6, 7, 9, 10, 11 and above 12: the base alone
    }
    style |= win::WS_VISIBLE;
    // The flag brings a caption along, since the system menu sits in the title bar. Kind 8 at the
    // top level has the high word 0x12C7: 0x1000 visible, 0x0200 clip children, 0x00C0 caption,
    // 0x0004 thick frame, 0x0003 the two boxes. With the flag 0x0008 is added, which gives 0x12CF.
    if (sysmenu) style |= win::WS_CAPTION | win::WS_SYSMENU;
    style |= win::WS_CLIPCHILDREN;
    return style;
}

#define WIN_STEP(expr) JUX_STEP("_N_Window", expr)

// A modal window disables every window that is enabled when it opens (the
// ones that an earlier modal window disabled stay out of its list).
static int16_t disable_for_modal(Jux_Application *a) {
    Dat_hdl lst = make_obj<Jux_Lst>("_N_Window", _N_Lst);
    WIN_STEP(lst);
    auto *l = JUX_PTR(Jux_Lst, lst, "_N_Window", JUX_TV_LST);
    if (!l) return 0;
    Dat_hdl copy = a->windows;
    // The clone replaces the handle in copy, so the deletions below leave the application's own
    // window list as it is.
    WIN_STEP(obj_objsclone_(&copy));
    l->list = copy;
    // With two windows open, a first modal window lists both. A second modal window starts from
    // all three, strikes the two that the first list holds and keeps only the first modal window.
    // Freeing the second enables the first again and leaves the other two disabled.
    WIN_STEP(walk(a->disabled_lists, "_N_Window", [&](Dat_hdl other) {
        auto *o = JUX_PTR(Jux_Lst, other, "_N_Window", JUX_TV_LST);
        if (!o) return Walk::Fail;
        return walk(o->list, "_N_Window",
                    [&](Dat_hdl w) {
                        int16_t in = 0;
                        if (!obj_objs_find_(copy, w, &in)) return Walk::Fail;
                        if (in && !obj_objsdel_(copy, w)) return Walk::Fail;
                        return Walk::Next;
                    })
                   ? Walk::Next
                   : Walk::Fail;
    }));
    WIN_STEP(walk(copy, "_N_Window", [](Dat_hdl w) {
        if (Jux_Window *r = window_rec(w, "_N_Window")) win::EnableWindow(r->hwnd, win::FALSE);
        return Walk::Next;
    }));
    // The list goes to the end because _F_Window takes the last one as that of the modal window it
    // frees. Nested modal windows therefore have to be freed in the reverse of the order they were
    // made.
    WIN_STEP(obj_objsapp_(a->disabled_lists, lst));
    return 1;
}

// Builds the record and its helper objects first and the native window last, since CreateWindowEx
// already sends messages for this object. The bounds come as left, right, top, bottom: 10, 110,
// 10, 90 gives a window 100 wide and 80 high. Returns hdl, or 0 without an Application or when the
// native window can't be made.
extern "C" Dat_hdl _N_Window(Dat_hdl hdl, Dat_hdl owner, Dat_hdl group, const char *ident, int16_t,
                             const char *title, int16_t load_offscreen_width, int16_t modal, int16_t, uint8_t kind,
                             uint8_t look, int16_t sysmenu, Dat_hdl background, uint16_t parent, int16_t left,
                             int16_t right, int16_t top, int16_t bottom) {
    Jux_Application *a = app();
    if (!a) {
        DBG_SETERR("_N_Window", "there is no Application");
        return 0;
    }
    auto *w = construct<Jux_Window>(window_def(), hdl);
    if (!w) return 0;
    // jux_hwnd_to_window_ finds no window whose handle stands here, so the value left by the last
    // freed window is cleared before the new one gets messages.
    jux_freed_window = 0;
    a->button_down = 0;
    WIN_STEP(obj_objsclr_(a->drag_list));
    // This has to run before the new window joins a->windows further down, or it would be listed
    // among the windows it disables.
    if (modal) WIN_STEP(disable_for_modal(a));
    w->info_height = 15;
    w->info_distance = 0;
    w->pos = {0, 0, 0, 0};
    w->focused = 0;
    w->toolbar_list = 0;
    w->menu_bar = 0;
    w->current_colour = a->preset[0];
    w->style = {1, 0, 0, 0, 0};
    w->pixmap = 0;
    w->own_dc = 0;
    w->min_width = w->min_height = 100;
    w->max_width = w->max_height = 0;
    w->default_obj = 0;
    w->visible = 1;
    w->draw_background = 1;
    w->run.edit_field = 0;
    w->run.edit_hwnd = 0;
    w->picture_pixmap = 0;
    w->update_nesting = 0;
    w->colour = a->colour;
    w->look = look;
    w->kind = kind;
    w->modal = modal;
    w->background = background;
    w->load_offscreen_width = load_offscreen_width;
    WIN_STEP(w->ctrl_group = make_obj<Jux_CtrlGroup>("_N_Window", [&](Dat_hdl h) {
                 return _N_CtrlGroup(h, "", 0, 0, hdl, 0, left, right, top, bottom, 1);
             }));
    WIN_STEP(
        w->toolbar_list = make_obj<Jux_ToolBarLst>("_N_Window", [&](Dat_hdl h) { return _N_ToolBarLst(h, hdl); }));
    copy_text(w->ident, ident, JUX_IDENT_SIZE - 1);
    WIN_STEP(new_list(&w->ids, "_N_Window"));
    WIN_STEP(new_list(&w->objects, "_N_Window"));
    WIN_STEP(new_list(&w->nofocus, "_N_Window"));
    WIN_STEP(new_list(&w->focus_dots, "_N_Window"));
    WIN_STEP(obj_objsapp_(a->windows, hdl));
    WIN_STEP(JuxApp(group, hdl));
    w->window_group = group;
    WIN_STEP(w->trash = make_obj<Jux_Trash>("_N_Window", [](Dat_hdl h) { return _N_Trash(h, 0, 0); }));
    WIN_STEP(w->owner = make_obj<Jux_Owner>("_N_Window", [&](Dat_hdl h) { return _N_Owner(h, owner); }));
    WIN_STEP(w->globals = make_obj<Jux_Globals>("_N_Window", _N_Globals));
    WIN_STEP(w->pipe = make_obj<Jux_Pipe>("_N_Window", [](Dat_hdl h) { return _N_Pipe(h, 1); }));
    // Both are set before CreateWindowEx, so that code run by the creation messages finds the new
    // window as the current one.
    a->window = hdl;
    a->current_window = hdl;
    w->scrollgroup = 0;
    w->info_panel = 0;
    WIN_STEP(JuxCreateSymbol(jux_application.hdl, w->ident, title, hdl, &w->symbol));
    w->run.pen = 0;
    uint32_t ex = 0;
    uint32_t style = window_style(kind, sysmenu, parent != 0, &ex);
    jux_new_window = hdl;
    // The window class is registered under jux_class_name (the name cut to
    // its first 49 characters): the windows are made with that name.
    uint16_t hwnd = win::CreateWindowEx(ex, jux_class_name, title ? title : "", style, left, top,
                                        (int16_t)(right - left), (int16_t)(bottom - top), parent, 0, a->instance,
                                        nullptr);
    // A window that could not be made leaves nothing for the next
    // window's first message to bind to.
    jux_new_window = 0;
    w->hwnd = hwnd;
    if (!hwnd) {
        DBG_SETERR("_N_Window", "Can't create window - more memory needed or incompatible op. system?");
        return 0;
    }
    win::ShowWindow(hwnd, jux_show_command);
    win::UpdateWindow(hwnd);
    return hdl;
}

#define POST_STEP(expr) JUX_STEP("jux_new_window_postinit_", expr)

static Dat_hdl make_font(Dat_hdl trash, uint16_t face, uint16_t style, int16_t size) {
    return make_obj<Jux_Font>("jux_new_window_postinit_",
                              [&](Dat_hdl h) { return _N_Font(h, trash, face, style, size, 0, nullptr); });
}

// Second half of the construction, for what needs a native window. w->hwnd has to be set already,
// as the window's DC is fetched from it. It runs at WM_CREATE, inside the CreateWindowEx call of
// _N_Window and so before that function stores the returned hwnd.
extern "C" int16_t jux_new_window_postinit_(Dat_hdl window) {
    Jux_Window *w = window_rec(window, "jux_new_window_postinit_");
    if (!w) {
        DBG_CALLERR("jux_new_window_postinit_");
        return 0;
    }
    Jux_bounds b = {};
    POST_STEP(JuxGetBounds(window, &b));
    int16_t width = (int16_t)(b.right - b.left), height = (int16_t)(b.bottom - b.top);
    w->own_dc = win::GetDC(w->hwnd);
    if (w->load_offscreen_width) {
        int16_t lw = w->load_offscreen_width;
        POST_STEP(w->picture_pixmap = make_obj<Jux_PixMap>("jux_new_window_postinit_", [&](Dat_hdl h) {
                      return _N_PixMap(h, window, lw, 0);
                  }));
    }
    // A PixMap that is already there is kept; making another would lose the handle of the first.
    if (!w->pixmap)
        POST_STEP(w->pixmap = make_obj<Jux_PixMap>("jux_new_window_postinit_", [&](Dat_hdl h) {
                      return _N_PixMap(h, window, width, height);
                  }));
    // When look[1] is set, fonts 3, 4 and 5 get face 21 and size 8, otherwise 0 and 0. Fonts 0, 1
    // and 2 don't depend on it.
    bool small = jux_system.data && jux_system.data->look[1];
    uint16_t sface = small ? 21 : 0;
    int16_t ssize = small ? 8 : 0;
    Dat_hdl trash = w->trash;
    Dat_hdl f0 = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0;
    POST_STEP(f0 = make_font(trash, 0, 0, 0));
    POST_STEP(f2 = make_font(trash, 3, 1, 10));
    POST_STEP(f3 = make_font(trash, sface, 0, ssize));
    POST_STEP(f1 = make_font(trash, 3, 0, 12));
    POST_STEP(f4 = make_font(trash, sface, 0, ssize));
    POST_STEP(f5 = make_font(trash, sface, 0, ssize));
    // The fonts are made in the order 0, 2, 3, 1, 4, 5 but stored by index. The copy takes the
    // whole local array, so w->fonts must have room for six handles.
    Dat_hdl fonts[6] = {f0, f1, f2, f3, f4, f5};
    std::memcpy(w->fonts, fonts, sizeof fonts);
    w->window_font = f0;
    w->selected_font = f0;
    // Read before the flag is cleared below: the first window gets 1, later ones get 0.
    w->is_main = jux_first_window;
    if (jux_first_window) {
        Jux_Application *a = app();
        if (a) {
            a->main_window = window;
            jux_first_window = 0;
            POST_STEP(jux_init_screenbuffer_(&a->screen_buffer, window, a->screenbuf_width, 0));
        }
    }
    // The window is made current before the font is selected, because JuxSelectFont takes no
    // window argument.
    POST_STEP(JuxSetHwnd(jux_application.hdl, w->hwnd));
    JuxSelectFont(f0);
    return 1;
}

#define FREEW_STEP(expr) JUX_STEP("_F_Window", expr)

// Undoes first what refers to the window from outside (popup, disabled windows, menu bar, timers),
// then frees its panels, its drawing objects and lists, and ends with the native window. A second
// call on the same record returns 1 and does nothing.
extern "C" int16_t _F_Window(void *data) {
    if (!free_once(data)) return 1;
    auto *w = static_cast<Jux_Window *>(data);
    Dat_hdl me = self(w);
    Jux_Application *a = app();
    if (a && a->open_popup) FREEW_STEP(JuxSetActive(a->open_popup, 0));
    // From here on jux_hwnd_to_window_ no longer finds this window, so a lookup by hwnd can't lead
    // to a half freed record.
    jux_freed_window = me;
    if (w->modal && a) {
        uint32_t n = 0;
        FREEW_STEP(obj_objs_num_(a->disabled_lists, &n));
        if (n) {
            Dat_hdl last = 0;
            // Elements count from 0: with two lists, n is 2 and element 1 is taken, the one
            // disable_for_modal appended last.
            FREEW_STEP(obj_elem_(a->disabled_lists, (int32_t)n - 1, &last));
            auto *l = JUX_PTR(Jux_Lst, last, "_F_Window", JUX_TV_LST);
            if (!l) return 0;
            FREEW_STEP(walk(l->list, "_F_Window", [](Dat_hdl o) {
                if (Jux_Window *r = window_rec(o, "_F_Window")) win::EnableWindow(r->hwnd, win::TRUE);
                return Walk::Next;
            }));
            FREEW_STEP(jux_free_(last));
        }
    }
    if (w->menu_bar) {
        // The menu bar is detached, not freed, and its window is set to 0 before the update so
        // that it no longer refers to this one.
        if (auto *m = JUX_PTR(Jux_MenuBar, w->menu_bar, "_F_Window", JUX_TV_MENUBAR)) m->window = 0;
        FREEW_STEP(JuxUpdate(w->menu_bar));
    }
    if (jux_root.data && jux_root.data->timers) {
        // Each Timer of this window is freed; the free takes it out of the
        // list, so the walk starts over after every one.
        for (bool again = true; again;) {
            again = false;
            Dat_hdl found = 0;
            FREEW_STEP(walk(jux_root.data->timers, "_F_Window", [&](Dat_hdl t) {
                auto *tr = JUX_PTR(Jux_Timer, t, "_F_Window", JUX_TV_TIMER);
                if (tr && tr->window == me) {
                    found = t;
                    return Walk::Stop;
                }
                return Walk::Next;
            }));
            if (found) {
                FREEW_STEP(jux_free_(found));
                again = true;
            }
        }
    }
    if (a) a->focused = 0;
    FREEW_STEP(jux_free_(w->scrollgroup));
    FREEW_STEP(jux_free_(w->toolbar_list));
    FREEW_STEP(jux_free_(w->info_panel));
    FREEW_STEP(jux_free_(w->ctrl_group));
    FREEW_STEP(jux_free_(w->pipe));
    w->scrollgroup = w->toolbar_list = w->info_panel = w->ctrl_group = w->pipe = 0;
    // fonts[0] leaves the trash so that JuxEmpty below doesn't free it; it gets a free of its own
    // near the end.
    FREEW_STEP(JuxOut(w->trash, w->fonts[0]));
    uint16_t palette = 0;
    if (w->style.palette_selected) FREEW_STEP(JuxSelectPalette_(me, 0, 0, &palette));
    FREEW_STEP(JuxDeletePalette_(me, palette));
    // The port's pen, brush and font leave the window's DCs, so that the
    // fonts, colours and the pen can be deleted.
    release_port_objects(w);
    FREEW_STEP(JuxEmpty(w->trash));
    FREEW_STEP(jux_free_(w->trash));
    FREEW_STEP(jux_free_(w->symbol));
    FREEW_STEP(jux_free_(w->globals));
    w->trash = w->symbol = w->globals = 0;
    for (Dat_hdl list : {w->ids, w->objects, w->focus_dots}) {
        if (!list) continue;
        FREEW_STEP(obj_freeall_(list));
        FREEW_STEP(obj_objsfree_(list));
    }
    // nofocus gives up only the list itself, without the obj_freeall_ that the other three lists
    // get first.
    if (w->nofocus) FREEW_STEP(obj_objsfree_(w->nofocus));
    w->ids = w->objects = w->focus_dots = w->nofocus = 0;
    FREEW_STEP(jux_free_(w->owner));
    w->owner = 0;
    FREEW_STEP(jux_free_(w->fonts[0]));
    FREEW_STEP(jux_free_(w->picture_pixmap));
    FREEW_STEP(jux_free_(w->pixmap));
    w->picture_pixmap = w->pixmap = 0;
    // Only the current window takes its native window along. A caller that wants the native window
    // gone makes the window current with JuxSetHwnd before freeing it, as the tests do. The
    // current hwnd is cleared before DestroyWindow, so the messages of the destruction don't find
    // this window as the current one.
    if (a && a->current_window == me) {
        a->button_down = 0;
        FREEW_STEP(obj_objsclr_(a->drag_list));
        FREEW_STEP(JuxSetHwnd(jux_application.hdl, 0));
        win::DestroyWindow(w->hwnd);
    }
    return 1;
}

extern "C" int16_t _C_Window(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_Window", "cloning not implemented!");
    return 0;
}

// ---------------------------------------------------------------------
// WindowGroup.

static const Obj_typeval kGroupParents[] = {JUX_TV_LST, JUX_TV_DOCUMENT, (Obj_typeval)JUX_NOCLASS};
static const ClassDef &group_def() {
    static const ClassDef def = {JUX_TV_WINDOWGROUP,
                                 "_N_WindowGroup",
                                 _F_WindowGroup,
                                 _C_WindowGroup,
                                 kGroupParents,
                                 (uint16_t)sizeof(Jux_WindowGroup),
                                 0};
    return def;
}

// A group can be made without an Application; it is then not entered in window_groups. document
// and file_spec are stored as handles, and _F_WindowGroup frees neither of them.
extern "C" Dat_hdl _N_WindowGroup(Dat_hdl hdl, Dat_hdl document, Dat_hdl file_spec, const char *name,
                                  int16_t value1, int16_t value2) {
    auto *g = construct<Jux_WindowGroup>(group_def(), hdl);
    if (!g) return 0;
    copy_text(g->name, name, JUX_IDENT_SIZE - 1);
    g->value1 = value1;
    g->value2 = value2;
    JUX_STEP("_N_WindowGroup", g->lst = make_obj<Jux_Lst>("_N_WindowGroup", _N_Lst));
    g->document = document;
    g->file_spec = file_spec;
    if (Jux_Application *a = app()) JUX_STEP("_N_WindowGroup", obj_objsapp_fast_(a->window_groups, hdl));
    return hdl;
}

extern "C" int16_t _F_WindowGroup(void *data) {
    if (!free_once(data)) return 1;
    auto *g = static_cast<Jux_WindowGroup *>(data);
    JUX_STEP("_F_WindowGroup", jux_free_(g->lst));
    g->lst = 0;
    return 1;
}

extern "C" int16_t _C_WindowGroup(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_WindowGroup", "not supported!");
    return 0;
}

// ---------------------------------------------------------------------
// The screen buffer.

extern "C" int16_t jux_init_screenbuffer_(Jux_pixmap *rec, Dat_hdl window, int16_t width, int16_t height) {
    JUX_STEP("jux_init_screenbuffer_", jux_new_pixmap_(rec, window, width, height));
    return 1;
}

// Changes only the window the buffer is tied to; its size stays as jux_init_screenbuffer_ set it.
extern "C" int16_t jux_set_screenbuffer_(Jux_pixmap *rec, Dat_hdl window) {
    rec->window = window;
    return 1;
}

extern "C" int16_t jux_uninit_screenbuffer_(Jux_pixmap *rec) {
    JUX_STEP("jux_uninit_screenbuffer_", jux_free_pixmap_(rec));
    return 1;
}
