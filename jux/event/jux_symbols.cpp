// Focus and symbols: the focused control of a window and of the
// Application, and the symbols by which controls and windows are found.
#include "jux_event_internal.h"

#include "jux_controls.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

// ---------------------------------------------------------------------
// Symbols.

static int16_t create_symbol(Jux_Application *, const char *name, const char *info, Dat_hdl named, Dat_hdl *out) {
    Dat_hdl s = make_obj<Jux_Symbol>("JuxCreateSymbol",
                                     [&](Dat_hdl h) { return _N_Symbol(h, name, info, named); });
    JUX_STEP("JuxCreateSymbol", s);
    // The new symbol counts as created only once it is in the root's list. With no root, or when
    // the append fails, nothing else would hold the handle, so it is freed here before the failure
    // is returned.
    if (!jux_root.data || !obj_objsapp_fast_(jux_root.data->symbols, s)) {
        DBG_CALLERR("JuxCreateSymbol");
        jux_free_(s);
        return 0;
    }
    *out = s;
    return 1;
}

namespace jux::op {
Operation<const char *, const char *, Dat_hdl, Dat_hdl *> JuxCreateSymbol(
    "JuxCreateSymbol", {
                           JUX_TYPED(JUX_TV_APPLICATION, "Application", create_symbol),
                       });
}  // namespace jux::op

extern "C" int16_t JuxCreateSymbol(Dat_hdl application, const char *name, const char *info, Dat_hdl named,
                                   Dat_hdl *out) {
    auto &op = jux::op::JuxCreateSymbol;
    return op(application, name, info, named, out);
}

// The name and named object of a Symbol.
static const char *symbol_name(const Jux_Symbol *s, Dat_hdl *named) {
    void *p = dat__tmp(s->name);
    if (!p) return nullptr;
    const char *text = string_text(p);
    if (named) {
        uint32_t ref = 0;
        JuxGetRef(s->name, &ref);
        *named = (Dat_hdl)ref;
    }
    return text;
}

// Walks the root's symbol list; f(name, named object) returns Walk.
template <class F>
static int16_t each_symbol(const char *caller, F &&f) {
    // Without a root there are no symbols, so the walk succeeds without calling f. Creating a
    // symbol in that state fails instead.
    if (!jux_root.data) return 1;
    return walk(jux_root.data->symbols, caller, [&](Dat_hdl h) {
        auto *s = JUX_PTR(Jux_Symbol, h, caller, JUX_TV_SYMBOL);
        if (!s) return Walk::Fail;
        Dat_hdl named = 0;
        const char *name = symbol_name(s, &named);
        // A symbol whose name can't be read is passed over and the walk goes on, while an entry
        // that is no Symbol record fails the whole walk.
        return name ? f(name, named) : Walk::Next;
    });
}

// The first exact match in list order wins, whatever window it belongs to. With "ok" listed for a
// control in window A and then for one in window B, the Application yields A's control, while
// asking window B yields its own.
static int16_t find_symbol_app(Jux_Application *, const char *name, Dat_hdl *out) {
    return each_symbol("Application", [&](const char *n, Dat_hdl named) {
        if (std::strcmp(n, name)) return Walk::Next;
        *out = named;
        return Walk::Stop;
    });
}

static int16_t find_symbol_window(Jux_Window *w, const char *name, Dat_hdl *out) {
    Dat_hdl me = self(w);
    return each_symbol("Window", [&](const char *n, Dat_hdl named) {
        // The name is compared first, so the window is asked for only on a match. A failure to get
        // it ends the search with an error and is not taken as "not this one".
        if (std::strcmp(n, name)) return Walk::Next;
        Dat_hdl in = 0;
        if (!JuxGetWindow(named, &in)) {
            DBG_CALLERR("Window");
            return Walk::Fail;
        }
        // Same name, other window: the walk must go on, since names may repeat between windows.
        if (in != me) return Walk::Next;
        *out = named;
        return Walk::Stop;
    });
}

namespace jux::op {
Operation<const char *, Dat_hdl *> JuxFindSymbol("JuxFindSymbol",
                                                 {
                                                     JUX_TYPED(JUX_TV_APPLICATION, "Application", find_symbol_app),
                                                     JUX_TYPED(JUX_TV_WINDOW, "Window", find_symbol_window),
                                                 });
}  // namespace jux::op

extern "C" int16_t JuxFindSymbol(Dat_hdl obj, const char *name, Dat_hdl *out) {
    auto &op = jux::op::JuxFindSymbol;
    // A walk without a match leaves *out alone, so the 0 stored here is what tells the caller that
    // nothing was found. A null name is replaced because strcmp can't take one.
    return op.run(
        obj, [&] { *out = 0; }, name ? name : "", out);
}

// The handle may be 0 for an object without a symbol, and that still counts as success, so callers
// test it before use.
static int16_t symbol_window(Jux_Window *w, Dat_hdl *out) {
    *out = w->symbol;
    return 1;
}
static int16_t symbol_widget(Jux_Widget *g, Dat_hdl *out) {
    *out = g->symbol;
    return 1;
}
namespace jux::op {
Operation<Dat_hdl *> JuxGetSymbol("JuxGetSymbol", {
                                                      JUX_TYPED(JUX_TV_WINDOW, "Window", symbol_window),
                                                      JUX_TYPED(JUX_TV_WIDGET, "Widget", symbol_widget),
                                                  });
}  // namespace jux::op

extern "C" int16_t JuxGetSymbol(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetSymbol;
    return op(obj, out);
}

// Copies with a size of 32, so out must have room for 32 characters. An unreadable name gives
// empty text and still succeeds.
static int16_t ident_symbol(Jux_Symbol *s, char *out) {
    const char *n = symbol_name(s, nullptr);
    copy_text(out, n ? n : "", 32);
    return 1;
}
static int16_t ident_widget(Jux_Widget *g, char *out) {
    // Goes back through the dispatcher with the widget's symbol, which ends in ident_symbol and
    // its 32-character limit.
    JUX_STEP("Widget", JuxGetIdent(g->symbol, out));
    return 1;
}
namespace jux::op {
Operation<char *> JuxGetIdent("JuxGetIdent", {
                                                 JUX_TYPED(JUX_TV_WIDGET, "Widget", ident_widget),
                                                 JUX_TYPED(JUX_TV_SYMBOL, "Symbol", ident_symbol),
                                             });
}  // namespace jux::op

extern "C" int16_t JuxGetIdent(Dat_hdl obj, char *out) {
    auto &op = jux::op::JuxGetIdent;
    return op(obj, out);
}

static int16_t get_info(Jux_Symbol *s, char *out) {
    copy_text(out, s->info_text, 32);
    return 1;
}
namespace jux::op {
Operation<char *> JuxGetInfoText("JuxGetInfoText", {JUX_TYPED(JUX_TV_SYMBOL, "Symbol", get_info)});
}  // namespace jux::op

extern "C" int16_t JuxGetInfoText(Dat_hdl symbol, char *out) {
    auto &op = jux::op::JuxGetInfoText;
    return op(symbol, out);
}
static int16_t set_info(Jux_Symbol *s, const char *text) {
    copy_text(s->info_text, text, 32);
    return 1;
}
namespace jux::op {
Operation<const char *> JuxSetInfoText("JuxSetInfoText", {JUX_TYPED(JUX_TV_SYMBOL, "Symbol", set_info)});
}  // namespace jux::op

extern "C" int16_t JuxSetInfoText(Dat_hdl symbol, const char *text) {
    auto &op = jux::op::JuxSetInfoText;
    return op(symbol, text);
}

// A result of 0 can mean no active window, a failed search or no such symbol. With quiet set, the
// first and last leave no error behind, but a failed search is recorded either way. An active
// window is required even though the search runs in the window passed in.
extern "C" Dat_hdl jux__find_symbol(Dat_hdl window, int16_t quiet, const char *name) {
    Jux_Application *a = app();
    if (!a || !a->current_window) {
        if (!quiet) DBG_SETERR("[jux__find_symbol]", "no active window");
        return 0;
    }
    Dat_hdl found = 0;
    if (!JuxFindSymbol(window, name, &found)) {
        DBG_CALLERR("[jux__find_symbol]");
        return 0;
    }
    if (!found && !quiet) {
        dbg__long("o_window", (int32_t)window);
        dbg__text("symbol:", name ? name : "");
        DBG_SETERR("[jux__find_symbol]", "wrong FINDCTRL(symbol) statement");
        return 0;
    }
    return found;
}

// ---------------------------------------------------------------------
// Focus.

// Whether two rectangles overlap (touching edges count).
static bool overlap(const Jux_bounds &a, const Jux_bounds &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

static int16_t focus_window(Jux_Window *w, Dat_hdl control) {
    Jux_Application *a = app();
    Dat_hdl me = self(w);
    // An edit field has a native window of its own, so the native focus is not pulled to the
    // parent window for it. For other controls, and for none, the window takes it, even if the
    // control already has the focus.
    if (!control || own_class(control) != JUX_TV_EDITFIELD) win::SetFocus(w->hwnd);
    // Only the application's focus is dropped; w->focused stays. JuxGetFocus on the Application
    // then falls back to the current window's control.
    if (!control) {
        if (a) a->focused = 0;
        return 1;
    }
    if (w->focused == control) {
        if (a) a->focused = control;
        return 1;
    }
    auto *top = JUX_PTR(Jux_CtrlGroup, w->ctrl_group, "Window", JUX_TV_CTRLGROUP);
    if (!top) return 0;
    JUX_STEP("Window", JuxRefresh(w->ctrl_group));
    int32_t count = 0, current = -1;
    JUX_STEP("Window", JuxElems(top->focus_list, &count));
    JUX_STEP("Window", JuxGetEnr(top->focus_list, &current));
    bool follows = jux_system.data && jux_system.data->look[3];
    if (follows) w->default_obj = 0;
    if (count > 0) {
        Dat_hdl old = 0;
        // The control losing the focus is the focus list's current entry, not w->focused. The
        // latter is cleared before the old control's update, so that it no longer counts as
        // focused while updating.
        JUX_STEP("Window", JuxElem(top->focus_list, current, &old));
        w->focused = 0;
        uint16_t oc = own_class(old);
        if (old && oc != JUX_TV_LISTBOX && oc != JUX_NOCLASS && oc) {
            bool covered = false;
            if (a && a->open_popup) {
                Jux_bounds ob = {}, pb = {};
                JUX_STEP("Window", JuxGetBounds(old, &ob));
                JUX_STEP("Window", JuxGetBounds(a->open_popup, &pb));
                covered = overlap(ob, pb);
            }
            if (!covered) {
                JUX_STEP("Window", JuxUpdate(old));
            } else if (oc == JUX_TV_TEXTFIELD) {
                // Under the open pop-up the field is not drawn: its text
                // only loses the marks of its runs and its spare room.
                int16_t takes = 0;
                JUX_STEP("Window", JuxGetGetFocus(old, &takes));
                auto *tf = JUX_PTR(Jux_TextField, old, "Window", JUX_TV_TEXTFIELD);
                if (!tf) return 0;
                if (takes) {
                    JUX_STEP("Window", jux_tf_collapse_marks_(tf->text, 0, 32000));
                    JUX_STEP("Window", JuxCompact(tf->text));
                }
            }
        }
    }
    if (follows) w->default_obj = control;
    // Cleared before the lookup, so a control that is no edit field, or is not in the focus list,
    // leaves no earlier edit field behind.
    w->run.edit_field = 0;
    w->run.edit_hwnd = 0;
    int32_t pos = -1;
    JUX_STEP("Window", JuxFindObj(top->focus_list, control, &pos));
    // Making the control the list's current entry is what lets the next focus change find it as
    // the old one. A control outside the list (pos stays -1) gets neither w->focused nor an
    // update, yet the application still records it below.
    if (pos >= 0) {
        JUX_STEP("Window", JuxSetEnr(top->focus_list, pos));
        w->focused = control;
        if (own_class(control) == JUX_TV_EDITFIELD) {
            uint32_t native = 0;
            JUX_STEP("Window", JuxGetHdl(control, &native));
            w->run.edit_field = control;
            // Only the low 16 bits of the native handle are kept: 0x00051234 is stored as 0x1234.
            w->run.edit_hwnd = (uint16_t)(native & 0xFFFF);
        }
        JUX_STEP("Window", JuxUpdate(control));
    }
    (void)me;
    if (a) a->focused = control;
    return 1;
}

static int16_t focus_application(Jux_Application *a, Dat_hdl control) {
    // Without a current window the request is dropped and still reported as success.
    if (!a->current_window) return 1;
    JUX_STEP("Application", JuxSetFocus(a->current_window, control));
    return 1;
}

namespace jux::op {
Operation<Dat_hdl> JuxSetFocus("JuxSetFocus", {
                                                  JUX_TYPED(JUX_TV_APPLICATION, "Application", focus_application),
                                                  JUX_TYPED(JUX_TV_WINDOW, "Window", focus_window),
                                              });
}  // namespace jux::op

extern "C" int16_t JuxSetFocus(Dat_hdl obj, Dat_hdl control) {
    auto &op = jux::op::JuxSetFocus;
    // A control that never takes the focus from a click (a no-focus
    // control) leaves everything as it is.
    if (control) {
        int16_t sets = 1;
        if (!JuxGetSetFocus(control, &sets)) {
            DBG_CALLERR("JuxSetFocus");
            return 0;
        }
        // Refusing the focus is reported as success, so a result of 1 does not prove that the
        // focus moved. A null control skips this test and goes straight to the dispatch.
        if (!sets) return 1;
    }
    return op(obj, control);
}

static int16_t get_focus_app(Jux_Application *a, Dat_hdl *out) {
    *out = a->focused;
    // The application's own record comes first; the current window is asked only when that is 0.
    // With neither, *out is 0 and the call succeeds.
    if (!*out && a->current_window) JUX_STEP("Application", JuxGetFocus(a->current_window, out));
    return 1;
}
static int16_t get_focus_window(Jux_Window *w, Dat_hdl *out) {
    *out = w->focused;
    return 1;
}
namespace jux::op {
Operation<Dat_hdl *> JuxGetFocus("JuxGetFocus", {
                                                    JUX_TYPED(JUX_TV_APPLICATION, "Application", get_focus_app),
                                                    JUX_TYPED(JUX_TV_WINDOW, "Window", get_focus_window),
                                                });
}  // namespace jux::op

extern "C" int16_t JuxGetFocus(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetFocus;
    return op(obj, out);
}
