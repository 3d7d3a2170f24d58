// Pop-up and pull-down boxes: a button that shows a value and opens a
// list (a ListBox part, in the window itself) from which the value is
// picked.  PopLBox is the shared core; PopUpBox places its list over the
// button, PullDownBox below it.  The button is a UserCtrl drawn by the
// library: its state changes and its painting come here.
#include "jux_lbox_internal.h"
#include "jux_props_internal.h"

#include "jux_draw.h"
#include "win/windows.h"

#include <string>

using namespace jux;

namespace jux::op {
// The operations that popup_init() at the end adds PopLBox bodies to; declared here so that it can
// reach them.
extern Operation<Jux_bounds *> JuxGetBounds;
extern Operation<int16_t, int16_t> JuxSetPitch;
extern Operation<int16_t *, int16_t *> JuxGetPitch;
extern Operation<int16_t> JuxSetVisible, JuxSetDimmed;
extern Operation<TextSource *> JuxGetText;
extern Operation<const char *> JuxSetText;
extern Operation<Dat_hdl *> JuxGetHScrollBar, JuxGetVScrollBar;
}  // namespace jux::op

namespace {

// The classes of the parts each kind of box is built from, ended by JUX_NOCLASS. A PopUpBox or
// PullDownBox holds a whole PopLBox and an Owner of its own, while the core holds the widget, the
// owner and the list box.
constexpr Obj_typeval kCoreParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_LISTBOX, (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kBoxParents[] = {JUX_TV_POPLBOX, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

// The button's flag bits.
constexpr uint16_t kFocusList = 0x20, kValueField = 0x40, kShowsSelection = 0x80, kBlackWhite = 0x100;

// Frees the core once: a second call finds free_once() false and returns 1 without touching
// anything. The button is not one of the class's parts, so free_parts() does not reach it and it
// is freed here by its handle.
int16_t free_core(void *data) {
    JUX_NAMED("PopLBox");
    if (!free_once(data)) return 1;
    auto *p = static_cast<Jux_PopLBox *>(data);
    // A box freed while its list is open leaves no open pop-up behind.
    if (Jux_Application *a = app(); a && a->open_popup == head(data)->own) a->open_popup = 0;
    // The handle is taken out of the record before the parts go, so nothing that looks at the box
    // meanwhile finds the button through it. A failure to free the button is reported only after
    // the parts have been dealt with.
    Dat_hdl button = p->button;
    p->button = 0;
    int16_t ok = free_parts(data, {JUX_TV_LISTBOX, JUX_TV_OWNER, JUX_TV_WIDGET});
    if (button && !call(jux_free_(button))) ok = 0;
    return ok;
}
// Shared by both variants. The button and the list are not mentioned because they hang on the
// PopLBox part, whose own free_core() releases them.
template <class R>
int16_t free_box(void *data) {
    JUX_NAMED(Class<R>::name);
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_POPLBOX, JUX_TV_OWNER});
}
// The class definition is built at the first call and kept in a static, so each later construction
// gets a reference to the same one.
const ClassDef &core_def() {
    static const ClassDef d = class_def<Jux_PopLBox>(free_core, clone_refused<Jux_PopLBox>, kCoreParents);
    return d;
}
template <class R>
const ClassDef &box_def() {
    static const ClassDef d = class_def<R>(free_box<R>, clone_refused<R>, kBoxParents);
    return d;
}

// Gives nullptr both for a box without a button and for a handle that does not resolve. Callers
// that must tell the two apart also test the handle, as the property bodies below do with
// "p->button && !u".
Jux_UserCtrl *button_rec(Dat_hdl button) { return button ? JUX_PTR_OF(Jux_UserCtrl, button) : nullptr; }

// What the variants pass on to the core.
struct BoxArgs {
    // The two constructors fill this struct by position, so the order of the members must match
    // their initialiser lists; many neighbours are int16_t and would swap without a complaint.
    const char *ident, *info, *caption;
    Dat_hdl container;
    uint8_t look;
    int16_t vis, lh, shadow;
    Dat_hdl shadow_colour;
    int16_t arrows, vbar, options, make_col, indent;
    Jux_bounds button, list;
    int16_t ladj, radj, visible;
};

// Builds a variant around the core: places the list relative to the button, makes the core, then
// the button, links the two, adds the caption and last the owner. Whichever step fails, the result
// is 0. The record r is looked up again from its handle after objects have been made, instead of
// using the pointer from before.
template <class R>
Dat_hdl make_box(Dat_hdl hdl, BoxArgs a, bool popup) {
    JUX_NAMED(Class<R>::new_name);
    R *r = construct<R>(box_def<R>(), hdl);
    if (!r) return 0;
    Dat_hdl window = window_of(a.container);
    if (!window) return 0;
    // A top of 0 stands for a button 18 high: with bottom 40 the top becomes 22. A button that
    // really starts at 0 therefore cannot be asked for unless its bottom is 18.
    if (a.button.top == 0) a.button.top = (int16_t)(a.button.bottom - 18);
    if (popup) {
        // Only the width of the given list is used for a pop-up; its place comes from the button.
        // If the list, set flush with the button's right edge, still starts beyond 5, it goes
        // there: button 100 to 200 and width 150 give 50 to 200. Otherwise it starts at the
        // button's left edge: button 10 to 60 and width 100 give 10 to 110.
        int16_t lw = (int16_t)(a.list.right - a.list.left);
        if (a.button.right - lw > 5) {
            a.list.right = a.button.right;
            a.list.left = (int16_t)(a.list.right - lw);
        } else {
            a.list.left = a.button.left;
            a.list.right = (int16_t)(a.list.left + lw);
        }
        // Without a given top the list starts one line above the button, so that its second line
        // lies over the button; jux_set_pop_active_ scrolls the selected line to that second
        // place.
        if (a.list.top == 0) a.list.top = (int16_t)(a.button.top - a.lh);
        a.vbar = 0;
    } else if (a.arrows) {
        // Arrows and a scroll bar exclude each other in a pull-down box, and the arrows win. A
        // pop-up gets no bar in either case.
        a.vbar = 0;
    }
    // The bottom passed in is overwritten by the height of the visible lines plus 2: top 100 with
    // 5 lines of 16 ends at 182. The two adjustments come after the placing, so they shift each
    // side by itself; a negative ladj widens the list to the left.
    a.list.bottom = (int16_t)(a.list.top + a.vis * a.lh + 2);
    a.list.left = (int16_t)(a.list.left + a.ladj);
    a.list.right = (int16_t)(a.list.right + a.radj);
    // The core is made with look 1 and without a button; the caller's look goes to the button
    // below, and the button's handle is entered once it exists.
    Dat_hdl core = make(Class<Jux_PopLBox>::size, [&](Dat_hdl h) {
        return _N_PopLBox(h, a.ident, a.info, a.container, 1, 0, a.vis, a.lh, a.shadow, a.shadow_colour, a.arrows,
                          a.vbar, a.make_col, a.indent, a.button.left, a.button.right, a.button.top,
                          a.button.bottom, a.list.left, a.list.right, a.list.top, a.list.bottom, a.visible);
    });
    JUX_TRY(core);
    r = JUX_PTR_OF(R, hdl);
    if (!r) return 0;
    r->poplbox = core;
    // Of the caller's options only the three named bits get through. The low bits choose the arrow
    // the painter draws: 1 for a pull-down box with a scroll bar, 2 for the rest. Options 0xC1 on
    // a box with a bar give 0x20 + 0xC0 + 1 = 0xE1.
    uint16_t flags = (uint16_t)(kFocusList | ((uint16_t)a.options & (kValueField | kShowsSelection | kBlackWhite)) |
                                ((popup || !a.vbar) ? 2 : 1));
    Dat_hdl button = jux_new_popup_button_(popup ? ".popup_but" : ".pulldown_but", a.info, a.container, a.look, 4,
                                           popup ? 2 : 1, 0, 0, 0, a.button, a.visible);
    JUX_TRY(button);
    if (!call(JuxSetWantOffscreen(button, 1)) || !call(JuxSetAbortMD(button, 0)) ||
        !call(JuxSetAbortMD(core, 0)))
        return 0;
    auto *p = JUX_PTR_OF(Jux_PopLBox, core);
    Jux_UserCtrl *u = button_rec(button);
    if (!p || !u) return 0;
    // Core and button now know each other: free_core() finds the button through p->button, and the
    // state change and painter find the box through u->popup. Until u->popup is set a state change
    // of the button does nothing and returns 1.
    p->button = button;
    u->user_word1 = flags;
    u->popup = core;
    // The caption is a Text object even when none was given, then with empty text, so that
    // JuxSetText has something to write to later.
    Dat_hdl caption = make(Class<Jux_Text>::size,
                           [&](Dat_hdl h) { return _N_Text(h, window, a.caption ? a.caption : "", button); });
    JUX_TRY(caption);
    u = button_rec(button);
    if (!u) return 0;
    u->value_text = caption;
    if ((a.options & kBlackWhite) && !call(JuxSetStyleBW(p->listbox, 1))) return 0;
    Dat_hdl owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(owner);
    r = JUX_PTR_OF(R, hdl);
    if (!r) return 0;
    r->owner = owner;
    // The painter asks the core for its owner to tell a PullDownBox from a PopUpBox, so this link
    // decides how the button looks.
    if (!call(JuxSetOwner(core, hdl))) return 0;
    return hdl;
}

}  // namespace

// Makes the core: a widget with the button's bounds in the container, and the list box in the
// window. The record p is looked up anew after each part is made and before the part's handle is
// stored in it.
extern "C" Dat_hdl _N_PopLBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container, uint8_t look,
                              uint32_t button, int16_t vis, int16_t lh, int16_t shadow, Dat_hdl shadow_colour,
                              int16_t arrows, int16_t vbar, int16_t make_col, int16_t indent, int16_t bl,
                              int16_t br, int16_t bt, int16_t bb, int16_t ll, int16_t lr, int16_t lt, int16_t lb,
                              int16_t visible) {
    JUX_NAMED("_N_PopLBox");
    auto *p = construct<Jux_PopLBox>(core_def(), hdl);
    if (!p) return 0;
    Dat_hdl window = window_of(container);
    if (!window) return 0;
    Jux_Application *a = app();
    if (!a) JUX_FAIL("no Application");
    if (bt == 0) bt = (int16_t)(bb - 18);
    p->button = button;
    p->shadow = shadow;
    // A shadow colour of 0 falls back to one of the application's preset colours.
    p->shadow_color = shadow_colour ? shadow_colour : a->preset[5];
    p->has_vscroll = vbar ? 1 : 0;
    // The width left for the lines, without the vertical scroll bar. The screen buffer has to be
    // wider than this, and equal is not enough: a list from 0 to 200 with a bar of 16 leaves 184,
    // so a buffer of 184 is refused and one of 185 is accepted.
    int16_t w = (int16_t)(lr - ll - (vbar ? win::GetSystemMetrics(win::SM_CXVSCROLL) : 0));
    if (a->screen_buffer.width <= w) JUX_FAIL("Sorry, set a larger popup-size with new(Application,..)");
    // A box without a name, null or empty, gets its widget with the enabled argument 0.
    int16_t enabled = ident && *ident ? 1 : 0;
    Dat_hdl widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, ident ? ident : "", info ? info : "", container, look, hdl, 0, bl, br, bt, bb, 0,
                         visible, enabled);
    });
    JUX_TRY(widget);
    p = JUX_PTR_OF(Jux_PopLBox, hdl);
    if (!p) return 0;
    p->widget = widget;
    // The update area reaches one pixel past the button on each side.
    Jux_bounds ub = {(int16_t)(bl - 1), (int16_t)(br + 1), (int16_t)(bt - 1), (int16_t)(bb + 1)};
    if (!call(JuxSetBoundsUpdate(widget, ub))) return 0;
    Dat_hdl owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(owner);
    p = JUX_PTR_OF(Jux_PopLBox, hdl);
    if (!p) return 0;
    p->owner = owner;
    if (!call(JuxAppF(container, hdl))) return 0;
    // The list gets a name derived from the box's: "Fruit" becomes "Fruit lbox".
    std::string name = std::string(ident ? ident : "") + " lbox";
    Dat_hdl grey = a->preset[3];
    Dat_hdl list = make(Class<Jux_ListBox>::size, [&](Dat_hdl h) {
        return _N_ListBox(h, name.c_str(), "", window, 1, grey, 0, 0, ll, lr, lt, lb, lh, vis, 0, vbar, arrows, 0, 0,
                          0);
    });
    JUX_TRY(list);
    p = JUX_PTR_OF(Jux_PopLBox, hdl);
    if (!p) return 0;
    p->listbox = list;
    Jux_bounds lbb = {};
    if (!call(JuxGetBounds(list, &lbb))) return 0;
    // The list's update area is wider by 2 on each side, and by the shadow as well on the right
    // and at the bottom, where the shadow falls. A list from 100 to 200 with a shadow of 3 gets 98
    // to 205. The bounds are read back from the list rather than taken from the arguments.
    Jux_bounds lu = {(int16_t)(lbb.left - 2), (int16_t)(lbb.right + shadow + 2), (int16_t)(lbb.top - 2),
                     (int16_t)(lbb.bottom + shadow + 2)};
    if (!call(JuxSetBoundsUpdate(list, lu))) return 0;
    // Without a scroll bar the list is marked to close when a line is picked; one with a bar keeps
    // its setting.
    if (!vbar) {
        Jux_ListBox *b = lbox_rec(list);
        if (!b) return 0;
        b->close_on_select = 1;
    }
    if (!call(JuxSetOwner(list, hdl))) return 0;
    // One ready column of the width worked out above, so it ends where the scroll bar begins.
    // Without make_col no column is made here.
    if (make_col) {
        Dat_hdl col = make(Class<Jux_LBoxCol>::size, [&](Dat_hdl h) { return _N_LBoxCol(h, list, "_col1_", w, 0, 0, indent, 1); });
        JUX_TRY(col);
    }
    return hdl;
}
extern "C" int16_t _F_PopLBox(void *data) { return free_core(data); }
extern "C" int16_t _C_PopLBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_PopLBox>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_PopUpBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container, uint8_t look,
                               const char *caption, int16_t vis, int16_t lh, int16_t shadow, Dat_hdl shadow_colour,
                               int16_t arrows, int16_t options, int16_t unused, int16_t make_col, int16_t indent,
                               int16_t bl, int16_t br, int16_t bt, int16_t bb, int16_t ladj, int16_t radj,
                               int16_t ll, int16_t lr, int16_t lt, int16_t lb, int16_t visible) {
    (void)unused;
    // A pop-up has no scroll bar argument; the 0 after arrows fills the place of vbar in BoxArgs.
    BoxArgs a = {ident, info,  caption, container, look,     vis,          lh,           shadow, shadow_colour,
                 arrows, 0,    options, make_col,  indent,   {bl, br, bt, bb}, {ll, lr, lt, lb}, ladj, radj, visible};
    return make_box<Jux_PopUpBox>(hdl, a, true);
}
extern "C" int16_t _F_PopUpBox(void *data) { return free_box<Jux_PopUpBox>(data); }
extern "C" int16_t _C_PopUpBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_PopUpBox>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_PullDownBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container,
                                  uint8_t look, const char *caption, int16_t vis, int16_t lh, int16_t shadow,
                                  Dat_hdl shadow_colour, int16_t vbar, int16_t arrows, int16_t options,
                                  int16_t unused, int16_t make_col, int16_t indent, int16_t bl, int16_t br, int16_t bt,
                                  int16_t bb, int16_t ladj, int16_t radj, int16_t ll, int16_t lr, int16_t lt,
                                  int16_t lb, int16_t visible) {
    (void)unused;
    // This constructor takes vbar before arrows, but BoxArgs has arrows first, so the two are
    // crossed over here. Both are int16_t, and a mix-up would compile.
    BoxArgs a = {ident,  info, caption,  container, look,   vis,          lh,           shadow, shadow_colour,
                 arrows, vbar, options,  make_col,  indent, {bl, br, bt, bb}, {ll, lr, lt, lb}, ladj, radj, visible};
    return make_box<Jux_PullDownBox>(hdl, a, false);
}
extern "C" int16_t _F_PullDownBox(void *data) { return free_box<Jux_PullDownBox>(data); }
extern "C" int16_t _C_PullDownBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_PullDownBox>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// Opening and closing, the button's state changes

namespace {

// The four results are written without a test, so the caller must supply a place for each. The
// handles still belong to the box.
int16_t get_info(Jux_PopLBox *p, Dat_hdl *button, Dat_hdl *lbox, int16_t *shadow, Dat_hdl *shadow_colour) {
    *button = p->button;
    *lbox = p->listbox;
    *shadow = p->shadow;
    *shadow_colour = p->shadow_color;
    return 1;
}

}  // namespace

namespace jux::op {
OneClass<Jux_PopLBox, Dat_hdl *, Dat_hdl *, int16_t *, Dat_hdl *> JuxGetInfoPopLBox{"JuxGetInfoPopLBox", get_info};
}  // namespace jux::op

extern "C" int16_t JuxGetInfoPopLBox(Dat_hdl popup, Dat_hdl *button, Dat_hdl *lbox, int16_t *shadow,
                                     Dat_hdl *shadow_colour) {
    return op::JuxGetInfoPopLBox(popup, button, lbox, shadow, shadow_colour);
}

// Opening shows the selected line second, over the button (a pull-down
// box without a bar opens without a selection).
extern "C" int16_t jux_set_pop_active_(Dat_hdl popup, int16_t user_value, int16_t open) {
    JUX_NAMED("jux_set_pop_active_");
    auto *p = JUX_PTR_OF(Jux_PopLBox, popup);
    if (!p) {
        callerr();
        return 0;
    }
    Dat_hdl list = p->listbox;
    if (open) {
        // The deselection comes before the selection is read, so that the list then opens from its
        // first line rather than from an old selection.
        if (user_value != 2 && !p->has_vscroll && !call(JuxDeselect(list))) return 0;
        int32_t col = 0, line = 0;
        int16_t found = 0;
        if (!call(JuxGetSelXY(list, &col, &line, &found))) return 0;
        int32_t first = found && line > 0 ? line - 1 : 0;
        if (!call(JuxSetValue(list, first))) return 0;
    }
    return call(JuxSetActive(popup, open));
}

// Opens or closes the box as its button changes state. Handle and flags are copied from the
// button's record first, as the calls below may run a good deal of other code.
extern "C" int16_t jux_state_changed_uctrl_poplbox_(Dat_hdl button, int32_t user_value, int16_t previous,
                                                    int16_t state) {
    JUX_NAMED("jux_state_changed_uctrl_poplbox_");
    (void)previous;
    Jux_UserCtrl *u = button_rec(button);
    if (!u) {
        callerr();
        return 0;
    }
    Dat_hdl popup = u->popup;
    uint16_t flags = u->user_word1;
    if (!popup) return 1;
    Jux_Application *a = app();
    // Only one box is open at a time: another one is closed before this one is looked at. The user
    // value handed over has no effect on closing, so 0 will do when that box has no button.
    if (a && a->open_popup && a->open_popup != popup) {
        Dat_hdl other = a->open_popup;
        auto *o = JUX_PTR_OF(Jux_PopLBox, other);
        Jux_UserCtrl *ob = o ? button_rec(o->button) : nullptr;
        if (!call(jux_set_pop_active_(other, ob ? (int16_t)ob->user_value : 0, 0))) return 0;
    }
    auto *p = JUX_PTR_OF(Jux_PopLBox, popup);
    if (!p) {
        callerr();
        return 0;
    }
    Dat_hdl list = p->listbox;
    int16_t has_vscroll = p->has_vscroll;
    int16_t visible = 0;
    if (!call(JuxGetVisible(list, &visible))) return 0;
    switch (state) {
    // State 0 closes a list that is showing. State 1 opens it, after giving the list the focus if
    // the flag asks for it and there is no scroll bar. State 2 closes a list without a bar but
    // leaves one with a bar open, so that it can still be scrolled.
    case 0:
        return visible ? call(jux_set_pop_active_(popup, (int16_t)user_value, 0)) : 1;
    case 1:
        if ((flags & kFocusList) && !has_vscroll && a && !call(JuxSetFocus(a->hdr.own, list))) return 0;
        return call(jux_set_pop_active_(popup, (int16_t)user_value, 1));
    case 2:
        return has_vscroll ? 1 : call(jux_set_pop_active_(popup, (int16_t)user_value, 0));
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------
// The button's painter

namespace {

// A horizontal run of n pixels centred on x.
void centred(int16_t x, int16_t y, int16_t n) {
    // For an odd n both sides are equal: x = 20 and n = 7 give 17 to 23. An even n has its extra
    // pixel on the left: n = 4 gives 18 to 21.
    int16_t half = (int16_t)(n / 2);
    JuxDrawLine((int16_t)(x - half), y, (int16_t)(x - half + n - 1), y);
}

// The cell the button shows as its value: the selected cell, else the
// cell of the caption's text in the default column; 0 for none.
int16_t shown_cell(Jux_PopLBox *p, Dat_hdl caption, Dat_hdl *cell) {
    *cell = 0;
    // The return value tells only whether the calls worked; a cell of 0 with a return of 1 means
    // there is nothing to show. A caption that is not a Text cannot be searched for, so the search
    // ends there.
    Dat_hdl list = p->listbox;
    if (!call(JuxGetSelObj(list, cell))) return 0;
    if (*cell || typeval_of(caption) != JUX_TV_TEXT) return 1;
    void *chars = nullptr;
    if (!call(JuxGetPtr(caption, &chars))) return 0;
    int32_t column = 0, line = 0;
    int16_t found = 0;
    if (!call(JuxGetDefaultValue(list, &column)) ||
        !call(JuxFindString(list, chars ? static_cast<const char *>(chars) : "", column, &line, &found)))
        return 0;
    if (!found) return 1;
    Dat_hdl obj = 0;
    uint32_t attr = 0;
    int16_t sel = 0, check = 0;
    return call(JuxGetLBoxObj(list, (int16_t)column, line, &obj, &attr, cell, &sel, &check));
}

// The value area: the shown cell drawn into it.
int16_t draw_value(Jux_PopLBox *p, Jux_UserCtrl *u, const Jux_bounds &b, bool focused, bool *drawn) {
    *drawn = false;
    // With no cell to show, drawn stays false and the result is 1, which lets the painter draw the
    // caption instead.
    Dat_hdl cell = 0;
    if (!shown_cell(p, u->value_text, &cell)) return 0;
    if (!cell) return 1;
    auto *c = JUX_PTR_OF(Jux_LBoxObj, cell);
    if (!c) return 0;
    Jux_Application *a = app();
    // The 19 pixels kept free on the right are for the arrow: in a button from 0 to 100 the value
    // takes 2 to 81, and the painter puts the arrow's area at 82 to 98.
    Jux_bounds v = {(int16_t)(b.left + 2), (int16_t)(b.right - 19), (int16_t)(b.top + 1), (int16_t)(b.bottom - 3)};
    Jux_bounds fill = {(int16_t)(v.left + 1), (int16_t)(v.right - 1), (int16_t)(v.top + 1), (int16_t)(v.bottom + 1)};
    JuxSetFgColor(focused ? a->highlight : a->preset[1]);
    JuxPaintRect(&fill);
    struct Saved {
        Dat_hdl pict;
        Jux_bounds b;
        int16_t px, py;
    } saved[2] = {{c->pict, {}, 0, 0}, {c->sel_pict, {}, 0, 0}};
    // The cell and its two pictures belong to the list, so they are only borrowed: their bounds
    // and pitches are noted, then the pictures are moved to the corner of the value area and cut
    // to its size. A 16 wide picture with the area at 2 to 81 gets 2 to 18. A negative x pitch of
    // the normal picture, or any x pitch of the selected one, is set to 0 for the drawing; the y
    // pitch stays.
    for (int i = 0; i < 2; ++i) {
        Saved &s = saved[i];
        if (!s.pict) continue;
        if (!call(JuxGetBounds(s.pict, &s.b))) return 0;
        bool picture = typeval_of(s.pict) == JUX_TV_PICTURE;
        if (picture && !call(JuxGetPitch(s.pict, &s.px, &s.py))) return 0;
        Jux_bounds m = {v.left, (int16_t)std::min<int32_t>(v.left + (s.b.right - s.b.left), v.right), v.top,
                        (int16_t)std::min<int32_t>(v.top + (s.b.bottom - s.b.top), v.bottom)};
        if (!call(JuxSetBoundsNoUpd(s.pict, m))) return 0;
        if (picture && ((i == 0 && s.px < 0) || (i == 1 && s.px != 0)) && !call(JuxSetPitch(s.pict, 0, s.py)))
            return 0;
    }
    Jux_ListBox *lb = lbox_rec(p->listbox);
    if (!lb) return 0;
    int16_t tx = 0, ty = 0, ox = 0, oy = 0;
    if (typeval_of(u->value_text) == JUX_TV_TEXT && !call(JuxGetPitch(u->value_text, &tx, &ty))) return 0;
    if (typeval_of(c->obj) == JUX_TV_TEXT && !call(JuxGetPitch(c->obj, &ox, &oy))) return 0;
    // The pitches of the list, the caption and the cell's object add up. The fixed part, 5 from
    // the left and 2 above the bottom, is the same as for the caption in the painter, so the text
    // keeps its place when one replaces the other.
    JuxMoveTo((int16_t)(b.left + 5 + lb->pitch_x + tx + ox), (int16_t)(b.bottom - 2 + lb->pitch_y + ty + oy));
    Dat_hdl colour = 0;
    if (focused && !call(JuxGetColor(cell, &colour))) return 0;
    if (focused && !call(JuxSetColor(cell, a->preset[1]))) return 0;
    // From here a failure is only noted in ok, so that the colour, bounds and pitches are still
    // put back for the list's own drawing.
    int16_t ok = call(JuxUpdate(cell));
    if (focused && !call(JuxSetColor(cell, colour))) ok = 0;
    for (int i = 0; i < 2; ++i) {
        Saved &s = saved[i];
        if (!s.pict) continue;
        if (!call(JuxSetBoundsNoUpd(s.pict, s.b))) ok = 0;
        if (typeval_of(s.pict) == JUX_TV_PICTURE && !call(JuxSetPitch(s.pict, s.px, s.py))) ok = 0;
    }
    *drawn = ok != 0;
    return ok;
}

}  // namespace

// Paints from the back to the front: frame and shadow, divider, arrow, value, focus frame and
// caption. The button need not have a box; it then gets its frame, arrow and caption without
// shadow or value.
extern "C" int16_t jux_draw_uctrl_poplbox_(Dat_hdl button, Jux_bounds b, int16_t state) {
    JUX_NAMED("jux_draw_uctrl_poplbox_");
    Jux_UserCtrl *u = button_rec(button);
    Jux_Application *a = app();
    if (!u || !a) {
        callerr();
        return 0;
    }
    Dat_hdl popup = u->popup;
    auto *p = popup ? JUX_PTR_OF(Jux_PopLBox, popup) : nullptr;
    uint8_t look = 0;
    if (!call(JuxGetLook(button, &look))) return 0;
    Jux_Window *cw = a->current_window ? static_cast<Jux_Window *>(dat__peek(a->current_window)) : nullptr;
    const bool pressed = (state & 1) != 0;
    const bool focused = cw && cw->focused == button;
    // A button under 41 pixels wide has no room for a value beside the arrow and is drawn as an
    // arrow button alone.
    const bool wide = b.right - b.left >= 41;
    const bool value_field = (u->user_word1 & kValueField) != 0;
    Dat_hdl outer = 0;
    if (p && !call(JuxGetOwner(popup, &outer))) return 0;
    // A combo is a wide pull-down button of look 2 without a value field, framed as a whole with a
    // divider before the arrow. A pull-down box with a scroll bar carries arrow bit 1 and so is
    // not drawn this way.
    const bool combo = wide && !value_field && (u->user_word1 & (2 | 4)) && look == 2 &&
                       typeval_of(outer) == JUX_TV_PULLDOWNBOX;
    const bool std_metrics = jux_system.data && jux_system.data->std_metrics;
    Jux_bounds area = b;
    // With a value field the outer frame goes round the whole button, and the area for the pressed
    // or raised frame shrinks to the arrow's part at the right.
    if (wide && value_field) {
        JuxSetFgWhite();
        jux_draw_3dframe_(6, look, 0, {b.left, b.right, (int16_t)(b.top - 1), (int16_t)(b.bottom + 1)}, 0);
        area.left = (int16_t)(b.right - 18);
        area.right = (int16_t)(b.right - 2);
        area.bottom = (int16_t)(b.bottom - 1);
    }
    JuxSetFgLGray();
    if (combo) {
        if (pressed) JuxSetFgDGray();
        jux_draw_3dframe_(pressed ? 5 : 9, 2, 8, b, 0);
    } else {
        Jux_bounds f = area;
        if (std_metrics) ++f.top;
        jux_draw_3dframe_(pressed ? 5 : 9, look, 0, f, 0);
    }
    if (look == 1 && p && p->shadow > 0) {
        JuxSetFgColor(p->shadow_color);
        // One pass per pixel of shadow, each an L one step further out, down the right side and
        // back along the bottom. It starts 3 in from the top and left corners, which sets it off
        // from the frame.
        for (int16_t i = 1; i <= p->shadow; ++i) {
            JuxMoveTo((int16_t)(area.right + i), (int16_t)(area.top + 3));
            JuxLineTo((int16_t)(area.right + i), (int16_t)(area.bottom + i));
            JuxLineTo((int16_t)(area.left + 3), (int16_t)(area.bottom + i));
        }
    }
    bool white_arrow = pressed && (look == 1 || combo);
    // The arrow's middle: an area from 82 to 98 gives x = 90, and one from 0 to 20 gives y = 2 + 8
    // - 3 = 7. A pressed button moves it one pixel right and down. This must come before area is
    // shrunk below for the focus frame.
    int16_t t = (int16_t)(area.top + 2), bo = (int16_t)(area.bottom - 2);
    int16_t x = (int16_t)(area.right - 8), y = (int16_t)(t + (bo - t) / 2 - 3);
    if (pressed) {
        ++x;
        ++y;
    }
    if (wide && !value_field && !combo) x = (int16_t)(x - 8);
    area = {(int16_t)(area.left + 2), (int16_t)(area.right - 2), (int16_t)(area.top + 2), (int16_t)(area.bottom - 2)};
    if (combo) {
        // The divider stands 21 and 20 pixels from the right edge, with light lines inside it when
        // the button is up. Moving x by 2 centres the arrow in that strip: for a right edge of
        // 100, the middle of 80 to 100 is 90.
        int16_t r = (int16_t)(b.right + (std_metrics ? 1 : 0));
        int16_t y1 = (int16_t)(b.top + 2), y2 = (int16_t)(b.bottom - 2);
        if (pressed) {
            JuxSetFgGray();
            JuxDrawLine((int16_t)(r - 21), y1, (int16_t)(r - 21), y2);
            JuxSetFgVDGray();
            JuxDrawLine((int16_t)(r - 20), y1, (int16_t)(r - 20), y2);
        } else {
            JuxSetFgGray();
            JuxDrawLine((int16_t)(r - 21), y1, (int16_t)(r - 21), y2);
            JuxSetFgLGray();
            JuxDrawLine((int16_t)(r - 20), y1, (int16_t)(r - 20), y2);
            JuxDrawLine((int16_t)(r - 20), (int16_t)(b.top + 1), (int16_t)(r - 2), (int16_t)(b.top + 1));
            JuxSetFgWhite();
            JuxMoveTo((int16_t)(r - 19), (int16_t)(b.bottom - 3));
            JuxLineTo((int16_t)(r - 19), (int16_t)(b.top + 2));
            JuxLineTo((int16_t)(r - 3), (int16_t)(b.top + 2));
        }
        JuxSetFgLGray();
        x = (int16_t)(x - 2);
    }
    if (u->user_value == 1 || u->user_value == 2) {
        if (white_arrow)
            JuxSetFgWhite();
        else
            JuxSetFgBlack();
        // Each low bit draws its own arrow out of centred rows. Bit 1 is a stem 3 wide over a
        // triangle with a bar beneath: for y = 7 the stem covers 5 to 7, the triangle 8 to 11 and
        // the bar lies at 13.
        if (u->user_word1 & 1) {
            for (int16_t dx = -1; dx <= 1; ++dx) JuxDrawLine((int16_t)(x + dx), (int16_t)(y - 2), (int16_t)(x + dx), y);
            const int16_t rows[] = {7, 5, 3, 1};
            for (int16_t i = 0; i < 4; ++i) centred(x, (int16_t)(y + 1 + i), rows[i]);
            centred(x, (int16_t)(y + 6), 7);
        }
        if (u->user_word1 & 2) {
            // Without the standard metrics the triangle is made larger by wider rows on top, so
            // its rows run 11, 9, 7, 5, 3, 1 in a wide plain button and from 9 in the others.
            if (!std_metrics) {
                if (wide && !value_field && !combo) centred(x, y, 11);
                centred(x, (int16_t)(y + 1), 9);
            }
            const int16_t rows[] = {7, 5, 3, 1};
            for (int16_t i = 0; i < 4; ++i) centred(x, (int16_t)(y + 2 + i), rows[i]);
        }
        if (u->user_word1 & 4) {
            int16_t yy = (int16_t)(y - 1);
            if (wide && !value_field) centred(x, yy, 11);
            const int16_t rows[] = {9, 7, 5, 3, 1};
            for (int16_t i = 0; i < 5; ++i) centred(x, (int16_t)(yy + 1 + i), rows[i]);
            centred(x, (int16_t)(yy + 7), 9);
        }
    }
    bool drawn = false;
    // A failure ends the painting; merely having no cell does not, and leaves drawn false for the
    // caption below.
    if (p && wide && value_field && (u->user_word1 & kShowsSelection) && !draw_value(p, u, b, focused, &drawn)) return 0;
    if (focused && jux_system.data && jux_system.data->look[7]) {
        JuxSetFgColor(a->text_colour);
        Jux_bounds f = {area.left, (int16_t)(area.right - 1), (int16_t)(area.top + 1), area.bottom};
        JuxFrameRectDotSides(&f);
    }
    if (!drawn && u->value_text) {
        Jux_ListBox *lb = p ? lbox_rec(p->listbox) : nullptr;
        int16_t tx = 0, ty = 0;
        if (typeval_of(u->value_text) == JUX_TV_TEXT && !call(JuxGetPitch(u->value_text, &tx, &ty))) return 0;
        JuxMoveTo((int16_t)(b.left + 5 + (lb ? lb->pitch_x : 0) + tx), (int16_t)(b.bottom - 2 + (lb ? lb->pitch_y : 0) + ty));
        Dat_hdl sel = 0, shown = 0;
        // Reached with a selection when the button shows selections but has no room or no field
        // for the value: the selected cell's object is then drawn in the caption's place.
        if (p && (u->user_word1 & kShowsSelection)) {
            if (!call(JuxGetSelObj(p->listbox, &sel))) return 0;
            if (sel && !call(JuxGetTheObj(sel, &shown))) return 0;
        }
        if (shown) return call(JuxDraw(shown));
        Dat_hdl colour = 0;
        // A pressed combo has a dark ground, so the caption is drawn in a preset colour and given
        // its own back afterwards, even if the drawing failed.
        bool white = pressed && combo;
        if (white && (!call(JuxGetColor(u->value_text, &colour)) || !call(JuxSetColor(u->value_text, a->preset[1]))))
            return 0;
        int16_t ok = call(JuxDraw(u->value_text));
        if (white && !call(JuxSetColor(u->value_text, colour))) ok = 0;
        return ok;
    }
    return 1;
}

// ---------------------------------------------------------------------
// The boxes' bodies of the property operations

namespace {

// The bounds of a box are those of its list, not of its button.
int16_t bounds_poplbox(Jux_PopLBox *p, Jux_bounds *out) { return call(JuxGetBounds(p->listbox, out)); }
// The pitch is that of the object the button shows.
int16_t set_pitch_poplbox(Jux_PopLBox *p, int16_t x, int16_t y) {
    Jux_UserCtrl *u = button_rec(p->button);
    if (p->button && !u) return 0;
    return u && u->value_text ? call(JuxSetPitch(u->value_text, x, y)) : 1;
}
// Without a button or a caption this succeeds and leaves both results as the caller had them.
int16_t get_pitch_poplbox(Jux_PopLBox *p, int16_t *x, int16_t *y) {
    Jux_UserCtrl *u = button_rec(p->button);
    if (p->button && !u) return 0;
    return u && u->value_text ? call(JuxGetPitch(u->value_text, x, y)) : 1;
}
// The list is closed first, for showing as well as hiding, so that it does not stay open over a
// box whose state changes. Dimming below does the same and passes the value to the button too.
int16_t visible_poplbox(Jux_PopLBox *p, int16_t v) {
    Dat_hdl me = self(p);
    Dat_hdl widget = p->widget;
    if (!call(JuxSetActive(me, 0))) return 0;
    return call(JuxSetVisible(widget, v));
}
int16_t dimmed_poplbox(Jux_PopLBox *p, int16_t v) {
    Dat_hdl me = self(p);
    Dat_hdl widget = p->widget, button = p->button;
    if (!call(JuxSetActive(me, 0))) return 0;
    if (button && !call(JuxSetDimmed(button, v))) return 0;
    return call(JuxSetDimmed(widget, v));
}
// The text is the caption's, not that of the selected line; a box without a caption gives "".
int16_t get_text_poplbox(Jux_PopLBox *p, TextSource *src) {
    Jux_UserCtrl *u = button_rec(p->button);
    if (p->button && !u) return 0;
    if (!u || !u->value_text) {
        src->text = "";
        return 1;
    }
    return object_text(u->value_text, src);
}
int16_t set_text_poplbox(Jux_PopLBox *p, const char *text) {
    Dat_hdl button = p->button;
    Jux_UserCtrl *u = button_rec(button);
    if (button && !u) return 0;
    if (!u || !u->value_text) return 1;
    if (!call(JuxSetText(u->value_text, text))) return 0;
    Jux_Application *a = app();
    // While any box is open the new text is stored but the button is not redrawn here.
    if (a && a->open_popup) return 1;
    return call(JuxUpdate(button));
}
int16_t hbar_poplbox(Jux_PopLBox *p, Dat_hdl *out) { return call(JuxGetHScrollBar(p->listbox, out)); }
int16_t vbar_poplbox(Jux_PopLBox *p, Dat_hdl *out) { return call(JuxGetVScrollBar(p->listbox, out)); }
int16_t update_poplbox(Jux_PopLBox *p) { return call(JuxUpdate(p->listbox)); }

}  // namespace

namespace jux {

// Adds the bodies above to the operations; until it has run, these calls have no PopLBox body from
// here. The update body is added with its class and name spelled out, the others by the function
// alone.
void popup_init() {
    op::JuxGetBounds.add<bounds_poplbox>();
    op::JuxSetPitch.add<set_pitch_poplbox>();
    op::JuxGetPitch.add<get_pitch_poplbox>();
    op::JuxSetVisible.add<visible_poplbox>();
    op::JuxSetDimmed.add<dimmed_poplbox>();
    op::JuxGetText.add<get_text_poplbox>();
    op::JuxSetText.add<set_text_poplbox>();
    op::JuxGetHScrollBar.add<hbar_poplbox>();
    op::JuxGetVScrollBar.add<vbar_poplbox>();
    op::JuxUpdateSupport.add_as<update_poplbox>(JUX_TV_POPLBOX, "PopLBox");
}

}  // namespace jux
