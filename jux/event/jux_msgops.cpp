// The library's message operations: each does the library's part of an
// event and then calls the application's hook of the same name.
#include "jux_event_internal.h"

#include "jux_controls.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

// The tool-bar-hit flag: set while the mouse is over a control that the
// tool-bar hook was told about.
static int16_t g_toolbar_hit = 0;

// The name of a control's symbol, "" when it has none.
int16_t jux::symbol_text(Dat_hdl control, const char **out, const char *caller) {
    *out = "";
    Dat_hdl sym = 0;
    JUX_STEP(caller, JuxGetSymbol(control, &sym));
    if (!sym) return 1;
    auto *s = JUX_PTR(Jux_Symbol, sym, caller, JUX_TV_SYMBOL);
    if (!s) return 0;
    void *p = nullptr;
    // A name without text leaves the "" set on entry, the same result as a control without a
    // symbol, so callers can hand *out to strcmp without testing it for null.
    JUX_STEP(caller, JuxGetPtr(s->name, &p));
    if (p) *out = static_cast<const char *>(p);
    return 1;
}

// A control partnered with a MenuItem stands for that menu command.
static int16_t control_menu_partner(Dat_hdl item, int16_t *done) {
    *done = 0;
    // Any other kind of partner leaves *done at 0 and still returns 1; msg_control then goes on to
    // report the control itself.
    if (own_class(item) != JUX_TV_MENUITEM) return 1;
    Dat_hdl menu = 0, menu_owner = 0, bar_owner = 0;
    JUX_STEP("Window", JuxGetOwner(item, &menu));
    // An item without a menu is still reported, with both owners 0. In the same way bar_owner
    // stays 0 for a menu that has no menu bar.
    if (menu) {
        JUX_STEP("Window", JuxGetOwner(menu, &menu_owner));
        auto *m = JUX_PTR(Jux_Menu, menu, "Window", JUX_TV_MENU);
        if (!m) return 0;
        if (m->menu_bar) JUX_STEP("Window", JuxGetOwner(m->menu_bar, &bar_owner));
    }
    // The arguments are those msg_menu builds for a command chosen from the bar, so the
    // application's menu hook gets the same form of call from either source.
    JUX_STEP("Window", JuxMsgMenu_(bar_owner, menu_owner, item));
    *done = 1;
    return 1;
}

// The tests run in a fixed order: stray list box scroll bars are dropped, a menu partner turns the
// event into a menu command, a pop-up's button is replaced by its box, and only then is the
// control hook called. Each early return of 1 means the event is settled without that hook.
static int16_t msg_control(Jux_Window *w, Dat_hdl control, const char *symbol, const char *event, int32_t v1,
                           int32_t v2) {
    if (!control) return 1;
    // A null symbol becomes "" because the strcmp calls below need a real string.
    if (!symbol) symbol = "";
    void *cd = dat__tmp(control);
    // Owner and partner are asked for only when the record has an owner part. For a control
    // without one both stay 0, and the code goes on as if it had neither.
    bool has_owner = cd && part_slot(cd, JUX_TV_OWNER);
    // Scroll bars with these two names are reported only while a list box owns them; with another
    // owner, or none, the event ends here as a success.
    if (!std::strcmp(symbol, "_lbox_hscroll_") || !std::strcmp(symbol, "_lbox_vscroll_")) {
        Dat_hdl owner = 0;
        if (has_owner) JUX_STEP("Window", JuxGetOwner(control, &owner));
        if (own_class(owner) != JUX_TV_LISTBOX) return 1;
    }
    Dat_hdl partner = 0;
    if (has_owner) JUX_STEP("Window", JuxGetPartner(control, &partner));
    if (partner) {
        int16_t done = 0;
        // The done flag is separate from the return value: 0 returned means failure, while done
        // tells whether the menu hook has already been given this event. Going on after done would
        // report one click twice.
        JUX_STEP("Window", control_menu_partner(partner, &done));
        if (done) return 1;
    }
    // The application is told of the box that owns the pop-up, not of the button pressed. Control
    // and symbol must change together, or the hook would get the box under the button's name;
    // event, v1 and v2 pass through as they came.
    if (!std::strcmp(symbol, ".pulldown_but") || !std::strcmp(symbol, ".popup_box")) {
        auto *button = JUX_PTR(Jux_UserCtrl, control, "Window", JUX_TV_USERCTRL);
        if (!button) return 0;
        Dat_hdl box = 0;
        JUX_STEP("Window", JuxGetOwner(button->popup, &box));
        control = box;
        JUX_STEP("Window", symbol_text(box, &symbol, "Window"));
    }
    JUX_STEP("Window", JuxMsgControl_(self(w), control, symbol, event, v1, v2));
    return 1;
}

namespace jux::op {
Operation<Dat_hdl, const char *, const char *, int32_t, int32_t> JuxMsgControl(
    "JuxMsgControl", {
                         JUX_TYPED(JUX_TV_WINDOW, "Window", msg_control),
                     });
}  // namespace jux::op

extern "C" int16_t JuxMsgControl(Dat_hdl window, Dat_hdl control, const char *symbol, const char *event,
                                 int32_t value1, int32_t value2) {
    // The operation object has the same name as this C function, so it is reached by its qualified
    // name; the plain name here would call this function again without end.
    auto &op = jux::op::JuxMsgControl;
    return op(window, control, symbol, event, value1, value2);
}

static int16_t msg_mouse(Jux_Window *w, Dat_hdl control, int32_t x, int32_t y) {
    // The name with the trailing underscore is the application's hook. Without the underscore the
    // call would enter this operation again instead of leaving the library.
    JUX_STEP("Window", JuxMsgMouse_(self(w), control, x, y));
    return 1;
}
namespace jux::op {
Operation<Dat_hdl, int32_t, int32_t> JuxMsgMouse("JuxMsgMouse", {JUX_TYPED(JUX_TV_WINDOW, "Window", msg_mouse)});
}  // namespace jux::op

extern "C" int16_t JuxMsgMouse(Dat_hdl window, Dat_hdl control, int32_t x, int32_t y) {
    auto &op = jux::op::JuxMsgMouse;
    return op(window, control, x, y);
}

int16_t jux::toolbar_hit_left(Dat_hdl window, int32_t x, int32_t y) {
    if (!g_toolbar_hit) return 1;
    // The flag is cleared before the hook runs, so leaving the controls is reported once: further
    // moves over empty space return at the test above until msg_mousemove sets the flag again.
    g_toolbar_hit = 0;
    JUX_STEP("jux_ev_mouse_move_cgrp_", JuxMsgToolBarHit_(window, 0, x, y));
    return 1;
}

static int16_t msg_mousemove(Jux_Window *w, Dat_hdl control, int32_t x, int32_t y) {
    Dat_hdl me = self(w);
    const char *symbol = "";
    int16_t visible = 0, dimmed = 0;
    if (control) {
        JUX_STEP("Window", symbol_text(control, &symbol, "Window"));
        JUX_STEP("Window", JuxGetVisible(control, &visible));
        JUX_STEP("Window", JuxGetDimmed(control, &dimmed));
    }
    // The control test comes first and guards the rest, as a move may arrive with control 0.
    // Hidden and dimmed controls, pop-up list boxes and controls named "_unused_" count as no hit
    // for the tool-bar hook and the cursor.
    bool hit = control && visible && !dimmed && own_class(control) != JUX_TV_POPLBOX &&
               std::strcmp(symbol, "_unused_");
    if (hit) {
        // This runs on each move over a hit control, not just on entry. Going straight from one
        // such control to another sends the new control with no 0 between them; the 0 is sent only
        // when a move finds no hit while the flag is set.
        g_toolbar_hit = 1;
        JUX_STEP("Window", JuxMsgToolBarHit_(me, control, x, y));
    } else if (g_toolbar_hit) {
        g_toolbar_hit = 0;
        JUX_STEP("Window", JuxMsgToolBarHit_(me, 0, x, y));
    }
    // The move hook gets the control as it was passed in, even when it did not count as a hit, for
    // example because it is dimmed.
    JUX_STEP("Window", JuxMsgMouseMove_(me, control, x, y));
    // A dimmed text field gets the arrow, since hit is false for it. When controls overlap,
    // jux_ev_mouse_move_cgrp_ delivers the move to them in turn, so the last one delivered to
    // decides the cursor.
    JUX_STEP("Window", JuxSetCursor(me, hit && own_class(control) == JUX_TV_TEXTFIELD ? "IBeam" : "Arrow"));
    return 1;
}
namespace jux::op {
Operation<Dat_hdl, int32_t, int32_t> JuxMsgMouseMove("JuxMsgMouseMove",
                                                     {
                                                         JUX_TYPED(JUX_TV_WINDOW, "Window", msg_mousemove),
                                                     });
}  // namespace jux::op

extern "C" int16_t JuxMsgMouseMove(Dat_hdl window, Dat_hdl control, int32_t x, int32_t y) {
    auto &op = jux::op::JuxMsgMouseMove;
    return op(window, control, x, y);
}

static int16_t set_cursor(Jux_Window *, const char *name) {
    // A null name, or one that matches none of the four below exactly, case included, leaves the
    // cursor as it is and still counts as success.
    if (!name) return 1;
    win::LPCSTR id = nullptr;
    if (!std::strcmp(name, "Arrow"))
        id = win::IDC_ARROW;
    else if (!std::strcmp(name, "Wait"))
        id = win::IDC_WAIT;
    else if (!std::strcmp(name, "IBeam"))
        id = win::IDC_IBEAM;
    else if (!std::strcmp(name, "Cross"))
        id = win::IDC_CROSS;
    else
        return 1;
    // Instance 0 asks Windows for one of its predefined cursors. These are shared, so the handle
    // can be compared with the current one and SetCursor is skipped on the many moves that change
    // nothing.
    uint16_t c = win::LoadCursor(0, id);
    if (c != win::GetCursor()) win::SetCursor(c);
    return 1;
}
namespace jux::op {
Operation<const char *> JuxSetCursor("JuxSetCursor", {JUX_TYPED(JUX_TV_WINDOW, "Window", set_cursor)});
}  // namespace jux::op

extern "C" int16_t JuxSetCursor(Dat_hdl window, const char *name) {
    auto &op = jux::op::JuxSetCursor;
    return op(window, name);
}

// Goes down through nested control groups and redraws the title of each list box it meets; other
// classes are passed over. The first failure ends the walk at every level and reaches msg_update
// as 0.
extern "C" int16_t jux_msg_update_ctrlgroup_(Dat_hdl group) {
    Dat_hdl list = 0;
    JUX_STEP("jux_msg_update_ctrlgroup_", JuxGetList(group, &list));
    return walk(list, "jux_msg_update_ctrlgroup_", [](Dat_hdl e) {
        uint16_t c = own_class(e);
        if (c == JUX_TV_CTRLGROUP && !jux_msg_update_ctrlgroup_(e)) return Walk::Fail;
        if (c == JUX_TV_LISTBOX && !JuxRedrawTitle(e)) return Walk::Fail;
        return Walk::Next;
    });
}

static int16_t msg_update(Jux_Window *w) {
    JUX_STEP("Window", jux_msg_update_ctrlgroup_(w->ctrl_group));
    JUX_STEP("Window", JuxUpdate(self(w)));
    return 1;
}
namespace jux::op {
Operation<> JuxMsgUpdate("JuxMsgUpdate", {JUX_TYPED(JUX_TV_WINDOW, "Window", msg_update)});
}  // namespace jux::op

extern "C" int16_t JuxMsgUpdate(Dat_hdl window) {
    auto &op = jux::op::JuxMsgUpdate;
    return op(window);
}

static int16_t msg_activate(Jux_Window *w, int16_t active) {
    JUX_STEP("Window", JuxMsgActivate_(self(w), active));
    return 1;
}
namespace jux::op {
Operation<int16_t> JuxMsgActivate("JuxMsgActivate", {JUX_TYPED(JUX_TV_WINDOW, "Window", msg_activate)});
}  // namespace jux::op

extern "C" int16_t JuxMsgActivate(Dat_hdl window, int16_t active) {
    auto &op = jux::op::JuxMsgActivate;
    return op(window, active);
}

// Resizing: the control group takes the window's client area; the
// application lays the window out while updates reach only the PixMap,
// then the whole window reaches the screen at once.
static int16_t msg_resize(Jux_Window *w) {
    Dat_hdl me = self(w);
    Jux_bounds b = {};
    JUX_STEP("Window", JuxGetBounds(me, &b));
    // The fields are in the order left, right, top, bottom. A window at left 100, right 500, top
    // 50, bottom 350 gives {0, 400, 0, 300}: the same size, moved to the origin, because the
    // group's bounds are relative to the window.
    b = {0, (int16_t)(b.right - b.left), 0, (int16_t)(b.bottom - b.top)};
    JUX_STEP("Window", JuxSetBoundsNoUpd(w->ctrl_group, b));
    // The update area and the background reach 10 units past the right and bottom edges; the 400
    // by 300 example gives {0, 410, 0, 310}.
    Jux_bounds u = {0, (int16_t)(b.right + 10), 0, (int16_t)(b.bottom + 10)};
    JUX_STEP("Window", JuxSetBoundsUpdate(w->ctrl_group, u));
    JUX_STEP("Window", JuxDrawBackgrnd(me, u));
    ++w->update_nesting;
    // The result is held in ok until the nesting count is lowered again. Testing it inside the
    // raised section could leave the function with the count still up, and the window's later
    // updates would stay off the screen.
    int16_t ok = JuxMsgResize_(me, 1);
    --w->update_nesting;
    JUX_STEP("Window", ok);
    JUX_STEP("Window", JuxUpdate(me));
    // The hook is called twice for one resize: with 1 while updates are held back, for the layout,
    // and with 0 once the window has been updated.
    JUX_STEP("Window", JuxMsgResize_(me, 0));
    JUX_STEP("Window", JuxValidWindow_(me));
    return 1;
}
namespace jux::op {
Operation<> JuxMsgResize("JuxMsgResize", {JUX_TYPED(JUX_TV_WINDOW, "Window", msg_resize)});
}  // namespace jux::op

extern "C" int16_t JuxMsgResize(Dat_hdl window) {
    auto &op = jux::op::JuxMsgResize;
    return op(window);
}

static int16_t msg_dblclick(Jux_Window *w, Dat_hdl control, int32_t v1, int32_t v2) {
    JUX_STEP("Window", JuxMsgDblClick_(self(w), control, v1, v2));
    return 1;
}
namespace jux::op {
Operation<Dat_hdl, int32_t, int32_t> JuxMsgDblClick("JuxMsgDblClick",
                                                    {
                                                        JUX_TYPED(JUX_TV_WINDOW, "Window", msg_dblclick),
                                                    });
}  // namespace jux::op

extern "C" int16_t JuxMsgDblClick(Dat_hdl window, Dat_hdl control, int32_t value1, int32_t value2) {
    auto &op = jux::op::JuxMsgDblClick;
    return op(window, control, value1, value2);
}

// A timer message: the library's own timers ("_" names) act only in the
// current window; the others go to the application.
// The Timer found last: a window's timer comes again and again, so the
// next lookup tries it first (a live Timer of that id, not being freed).
static Dat_hdl g_last_timer = 0;

static int16_t msg_timer(Jux_Window *w, int32_t id) {
    Dat_hdl found = 0;
    // The remembered handle is only a hint. It may name a timer since freed or one with another
    // id, so its record is checked afresh each time, and any mismatch falls back to the walk over
    // the full list.
    if (g_last_timer) {
        auto *r = static_cast<Jux_Timer *>(dat__peek(g_last_timer));
        if (r && r->hdr.typeval == JUX_TV_TIMER && (int32_t)r->id == id && !(r->hdr.flags & JUX_FLAG_FREED))
            found = g_last_timer;
    }
    if (!found && jux_root.data)
        JUX_STEP("Window", each(jux_root.data->timers, [&](Dat_hdl t) {
                     auto *r = static_cast<Jux_Timer *>(dat__peek(t));
                     // A handle that does not give a Timer record at the quick look goes through
                     // JUX_PTR, and a null from that fails the whole walk instead of skipping the
                     // entry.
                     if (!r || r->hdr.typeval != JUX_TV_TIMER) r = JUX_PTR(Jux_Timer, t, "Window", JUX_TV_TIMER);
                     if (!r) return Walk::Fail;
                     if ((int32_t)r->id != id) return Walk::Next;
                     found = t;
                     return Walk::Stop;
                 }));
    // A message for an id that no listed timer has is ignored and counts as success; the
    // remembered timer is left as it was.
    if (!found) return 1;
    g_last_timer = found;
    auto *t = static_cast<Jux_Timer *>(dat__tmp(found));
    // Timers with a leading underscore end in this block and do not reach the application's hook,
    // even when their name is neither of the two handled here.
    if (t->name[0] == '_') {
        Jux_Application *a = app();
        if (!a || a->current_window != self(w)) return 1;
        if (!std::strcmp(t->name, "_LBox")) JUX_STEP("Window", jux_replay_mousemove_());
        // The text cursor blinks in the focused text field while it shows
        // no selection.
        if (!std::strcmp(t->name, "_Caret")) {
            // The application's focus comes first and the window's own stands in when it is 0.
            // That happens after a mouse release, as jux_ev_mouse_up_ctrlgroup_ sets the
            // application's focus to 0.
            Dat_hdl focused = a->focused ? a->focused : w->focused;
            if (own_class(focused) == JUX_TV_TEXTFIELD) {
                char *s = nullptr;
                auto *f = JUX_PTR(Jux_TextField, focused, "Window", JUX_TV_TEXTFIELD);
                if (!f) return 0;
                JUX_STEP("Window", JuxGetPtr(f->text, reinterpret_cast<void **>(&s)));
                // A field without text passes the test too, so an empty field still shows its
                // cursor.
                if (!s || !std::strstr(s, "%#bc=00")) JUX_STEP("Window", jux_tf_idle_cursor_(focused));
            }
        }
        return 1;
    }
    JUX_STEP("Window", JuxMsgTimer_(self(w), found, t->name, id));
    return 1;
}
namespace jux::op {
Operation<int32_t> JuxMsgTimer("JuxMsgTimer", {JUX_TYPED(JUX_TV_WINDOW, "Window", msg_timer)});
}  // namespace jux::op

extern "C" int16_t JuxMsgTimer(Dat_hdl window, int32_t id) {
    auto &op = jux::op::JuxMsgTimer;
    return op(window, id);
}

// The library's own user controls (pop-up buttons 1 and 2, notebook tabs
// 10) are drawn, changed and dragged by the control layer; the
// application's go to its hooks.
static bool library_user_control(const Jux_UserCtrl *u) {
    // Both tests are needed: an application's control may carry the same user_value, and only
    // library_drawn tells the two apart.
    return u->library_drawn && (u->user_value == 1 || u->user_value == 2 || u->user_value == 10);
}
// A value added to library_user_control needs its own branch in msg_draw and msg_statechanged as
// well; without one the event ends here, with the kind logged and 0 returned.
static int16_t library_kind_not_built(const Jux_UserCtrl *u) {
    dbg__long("kind", (int32_t)u->user_value);
    DBG_SETERR("Window", "the library's user control of this kind is not built");
    return 0;
}

static int16_t msg_draw(Jux_Window *w, Dat_hdl control, Jux_bounds b, int16_t state) {
    // Only user controls are drawn through this operation; other classes return success untouched,
    // and msg_statechanged and msg_mousedrag do the same.
    if (own_class(control) != JUX_TV_USERCTRL) return 1;
    auto *u = JUX_PTR(Jux_UserCtrl, control, "Window", JUX_TV_USERCTRL);
    if (!u) return 0;
    if (library_user_control(u)) {
        if (u->user_value == 1 || u->user_value == 2) {
            JUX_STEP("Window", jux_draw_uctrl_poplbox_(control, b, state));
            return 1;
        }
        if (u->user_value == 10) {
            JUX_STEP("Window", jux_draw_uctrl_bookpage_tab_(control, b, state));
            JUX_STEP("Window", JuxValidWindow_(self(w)));
            return 1;
        }
        return library_kind_not_built(u);
    }
    JUX_STEP("Window", JuxMsgDraw_(self(w), control, b, state));
    JUX_STEP("Window", JuxValidWindow_(self(w)));
    return 1;
}
namespace jux::op {
Operation<Dat_hdl, Jux_bounds, int16_t> JuxMsgDraw("JuxMsgDraw", {
                                                                     JUX_TYPED(JUX_TV_WINDOW, "Window", msg_draw),
                                                                 });
}  // namespace jux::op

extern "C" int16_t JuxMsgDraw(Dat_hdl window, Dat_hdl control, Jux_bounds bounds, int16_t user_state) {
    auto &op = jux::op::JuxMsgDraw;
    return op(window, control, bounds, user_state);
}

static int16_t msg_statechanged(Jux_Window *w, Dat_hdl control, int32_t kind, int16_t value, int16_t state) {
    if (own_class(control) != JUX_TV_USERCTRL) return 1;
    auto *u = JUX_PTR(Jux_UserCtrl, control, "Window", JUX_TV_USERCTRL);
    if (!u) return 0;
    if (library_user_control(u)) {
        // Pop-up buttons are handled before any closing of the open pop-up, so their handler finds
        // it as it was. Tabs and the application's controls have it closed first.
        if (u->user_value == 1 || u->user_value == 2) {
            JUX_STEP("Window", jux_state_changed_uctrl_poplbox_(control, kind, value, state));
            return 1;
        }
        if (u->user_value == 10) {
            if (Jux_Application *a = app(); a && a->open_popup) JUX_STEP("Window", JuxSetActive(a->open_popup, 0));
            JUX_STEP("Window", jux_state_changed_uctrl_bookpage_tab_(control, kind, value, state));
            return 1;
        }
        return library_kind_not_built(u);
    }
    if (Jux_Application *a = app(); a && a->open_popup) JUX_STEP("Window", JuxSetActive(a->open_popup, 0));
    JUX_STEP("Window", JuxMsgStateChanged_(self(w), control, kind, value, state));
    return 1;
}
namespace jux::op {
Operation<Dat_hdl, int32_t, int16_t, int16_t> JuxMsgStateChanged("JuxMsgStateChanged",
                                                                 {
                                                                     JUX_TYPED(JUX_TV_WINDOW, "Window",
                                                                               msg_statechanged),
                                                                 });
}  // namespace jux::op

extern "C" int16_t JuxMsgStateChanged(Dat_hdl window, Dat_hdl control, int32_t kind, int16_t value,
                                      int16_t user_state) {
    auto &op = jux::op::JuxMsgStateChanged;
    return op(window, control, kind, value, user_state);
}

static int16_t msg_mousedrag(Jux_Window *w, Dat_hdl control, int16_t state, int16_t now, int16_t before, int16_t x,
                             int16_t y, int16_t a, int16_t b) {
    if (own_class(control) != JUX_TV_USERCTRL) return 1;
    auto *u = JUX_PTR(Jux_UserCtrl, control, "Window", JUX_TV_USERCTRL);
    if (!u) return 0;
    if (library_user_control(u)) {
        // The library's own user controls: the state follows the mouse in
        // and out of the control (one step up coming in, one down going
        // out; never below 0, and a wrapping control stays at its last
        // state).
        if (now == before) return 1;
        // State 0 becomes 1 as the mouse comes in and 0 again as it leaves. With nstates 3, a
        // control in state 2 goes back to 1 on leaving if counted is set, and stays at 2 if it is
        // not.
        int16_t next = state;
        if (now)
            next = (int16_t)(state + 1);
        else if (state > 0 && !(!u->counted && state == u->nstates - 1))
            next = (int16_t)(state - 1);
        // Leaving in state 0, or in the last state of a control that is not counted, ends here
        // without a redraw.
        if (next == state) return 1;
        JUX_STEP("Window", JuxSetUState(control, next));
        if (w->focus_dots) JUX_STEP("Window", obj_freeall_(w->focus_dots));
        JUX_STEP("Window", JuxUpdate(control));
        return 1;
    }
    // The application's hook gets all drag reports for its controls, also those where now equals
    // before; any change of state is left to it.
    JUX_STEP("Window", JuxMsgMouseDrag_(self(w), control, state, now, before, x, y, a, b));
    return 1;
}
namespace jux::op {
Operation<Dat_hdl, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t> JuxMsgMouseDrag(
    "JuxMsgMouseDrag", {JUX_TYPED(JUX_TV_WINDOW, "Window", msg_mousedrag)});
}  // namespace jux::op

extern "C" int16_t JuxMsgMouseDrag(Dat_hdl window, Dat_hdl control, int16_t user_state, int16_t hit_now,
                                   int16_t hit_before, int16_t x, int16_t y, int16_t a, int16_t b) {
    auto &op = jux::op::JuxMsgMouseDrag;
    return op(window, control, user_state, hit_now, hit_before, x, y, a, b);
}
