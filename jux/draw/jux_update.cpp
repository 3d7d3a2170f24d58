// JuxUpdate: brings an object's appearance on the screen up to date, and
// the window background painter.
#include "jux_upper.h"

#include "jux_event.h"
#include "jux_props.h"

#include "win/windows.h"

#include <algorithm>
#include <cstring>

using namespace jux;

// Fills the bounds with the window's background colour and then puts back the foreground colour
// that was selected before, so that drawing after it is not tinted. If no colour was selected
// (saved is 0), there is nothing to put back and the background colour stays selected.
static int16_t draw_backgrnd(Jux_Window *w, Jux_bounds b) {
    Dat_hdl saved = 0;
    JuxGetFgColor(&saved);
    JuxSetFgColor(w->background);
    JuxPaintRect(&b);
    if (saved) JuxSetFgColor(saved);
    return 1;
}
namespace jux::op {
Operation<Jux_bounds> JuxDrawBackgrnd("JuxDrawBackgrnd", {JUX_TYPED(JUX_TV_WINDOW, "Window", draw_backgrnd)});
}  // namespace jux::op

extern "C" int16_t JuxDrawBackgrnd(Dat_hdl window, Jux_bounds bounds) {
    auto &op = jux::op::JuxDrawBackgrnd;
    return op(window, bounds);
}

// ---------------------------------------------------------------------
// The class bodies.

static int16_t update_window(Jux_Window *w) {
    // The order matters: the bar is settled first, then the background and the members are drawn
    // between JuxBegOffscreen and JuxEndOffscreen, the background before the members because it
    // would paint over them. The window's pixmap goes to the screen only later, in update(), after
    // this body has returned.
    Dat_hdl me = self(w);
    if (!w->menu_bar) {
        // A window without a bar takes the first one named like it.
        Dat_hdl named = 0;
        JUX_STEP("Window", walk(app()->menu_bars, "Window", [&](Dat_hdl bar) {
                     auto *b = JUX_PTR_OF(Jux_MenuBar, bar);
                     if (!b) return Walk::Fail;
                     if (std::strcmp(b->name, w->ident)) return Walk::Next;
                     named = bar;
                     return Walk::Stop;
                 }));
        // If no bar has the window's ident as its name, this is no error; the search is simply
        // made again at the next update, as long as the window has no bar.
        if (named) JUX_STEP("Window", JuxSetMenuBar(me, named));
    }
    JUX_STEP("Window", JuxUpdate(w->menu_bar));
    int16_t flag = 0;
    JUX_STEP("Window", JuxBegOffscreen(me, &flag));
    if (w->draw_background == 1) {
        Jux_bounds b = {};
        JUX_STEP("Window", JuxGetBounds(me, &b));
        // The background is painted in the window's own coordinates, so the bounds are moved to
        // the origin: left 40, right 640, top 40, bottom 440 becomes 0, 600, 0, 400.
        JUX_STEP("Window", JuxDrawBackgrnd(me, {0, (int16_t)(b.right - b.left), 0, (int16_t)(b.bottom - b.top)}));
    }
    Dat_hdl list = 0;
    JUX_STEP("Window", JuxGetList(w->ctrl_group, &list));
    // Only members owned by the window itself are updated here; the rest are passed over without
    // an error. The list is gone through with walk, not by_priority, so update priorities play no
    // part at this level.
    JUX_STEP("Window", walk(list, "Window", [&](Dat_hdl e) {
                 Dat_hdl owner = 0;
                 if (!JuxGetOwner(e, &owner) || (owner == me && !JuxUpdate(e))) {
                     DBG_CALLERR("Window");
                     return Walk::Fail;
                 }
                 return Walk::Next;
             }));
    JUX_STEP("Window", JuxMsgUpdate_(me));
    JUX_STEP("Window", JuxEndOffscreen(me));
    JUX_STEP("Window", JuxValidWindow_(me));
    return 1;
}

// The members of a group whose owner is a Window or a CtrlGroup (the
// others are drawn by their owner), in the order of their update
// priorities.
static int16_t update_members(Dat_hdl list) {
    JUX_NAMED("CtrlGroup");
    // Returning 1 for a member with another kind of owner counts as success, so the remaining
    // members still get their turn; 0 reports a failure.
    return by_priority(list, [](Dat_hdl m) -> int16_t {
        Dat_hdl owner = 0;
        if (!call(JuxGetOwner(m, &owner))) return 0;
        uint16_t oc = own_class(owner);
        return oc == JUX_TV_WINDOW || oc == JUX_TV_CTRLGROUP ? JuxUpdate(m) : 1;
    });
}

// Draws the group's members, cut to its update bounds if the group clips. Each member goes through
// JuxUpdate again, but with the nesting raised by run_body, so it is drawn without a screen copy
// of its own.
static int16_t update_ctrlgroup(Jux_CtrlGroup *g) {
    Jux_bounds r = {};
    JUX_STEP("CtrlGroup", JuxGetBoundsUpdate(self(g), &r));
    // A group that ends left of or above the origin has nothing to show and counts as done. A
    // right of 0 is still drawn, because the right and bottom edges belong to the area.
    if (r.right < 0 || r.bottom < 0) return 1;
    // The flag is kept in a local so that the begin and the end of the clip match even if updating
    // a member changes the group's clipping.
    bool clip = g->clipping != 0;
    if (clip) JUX_STEP("CtrlGroup", JuxBegClipRect_(r));
    Dat_hdl list = 0;
    // The result is collected instead of returned through JUX_STEP, because the clip rectangle has
    // to be ended also when a member fails.
    int16_t ok = JuxGetList(self(g), &list) && update_members(list);
    if (clip) JuxEndClipRect_();
    if (!ok) {
        DBG_CALLERR("CtrlGroup");
        return 0;
    }
    return 1;
}

// A Picture: drawn once at its bounds, or, while its tiled area is
// switched on, side by side from the area's left and row after row from
// its top until the area is covered, clipped to the area; its bounds are
// what they were afterwards.  A picture without width or height covers
// nothing and is drawn once.
static int16_t update_picture(Jux_Picture *p) {
    Dat_hdl me = self(p);
    if (!p->multi_word) {
        JUX_STEP("Picture", JuxDraw(me));
        return 1;
    }
    Jux_bounds b = {};
    JUX_STEP("Picture", JuxGetBounds(me, &b));
    int32_t w = b.right - b.left, h = b.bottom - b.top;
    const Jux_bounds a = p->multi_rect;
    JUX_STEP("Picture", JuxBegClipRect_(a));
    int16_t ok = 1;
    // Without this case a step of 0 could keep the loops below from ever reaching the area's far
    // edge.
    if (w <= 0 || h <= 0) {
        ok = JuxDraw(me);
    } else {
        // The steps are the picture's width and height, and a row or column ends with the first
        // tile that passes the area's edge. For an area from 0 to 100 and a width of 40, tiles
        // start at 0, 40 and 80; the last reaches 120 and is cut by the clip. A tile ending
        // exactly on the edge is followed by one more, since the edge pixel itself belongs to the
        // area.
        for (int32_t y = a.top; ok; y += h) {
            for (int32_t x = a.left; ok; x += w) {
                ok = JuxSetBoundsNoUpd(me, {(int16_t)x, (int16_t)(x + w), (int16_t)y, (int16_t)(y + h)}) &&
                     JuxDraw(me);
                if (x + w > a.right) break;
            }
            if (y + h > a.bottom) break;
        }
    }
    // The call stands before "&& ok" so that the old bounds are put back also after a failed tile;
    // the other way round it would be skipped.
    ok = JuxSetBoundsNoUpd(me, b) && ok;
    JuxEndClipRect_();
    if (!ok) {
        DBG_CALLERR("Picture");
        return 0;
    }
    return 1;
}

static int16_t update_progressbar(Jux_ProgressBar *p) {
    JUX_STEP("ProgressBar", JuxDraw(self(p)));
    return 1;
}

// For classes whose work is done before the switch: update() invalidates the windows of a
// WindowGroup and returns, and it replaces a ScrollGroup by its ctrl_group.
static int16_t update_nothing(Jux_objhead *) { return 1; }

// ---------------------------------------------------------------------
// The class switch.

namespace jux::op {
// The class switch of JuxUpdate, with the bodies of the classes built so
// far; the layers of the others add theirs.
ClassFunction<> JuxUpdateSupport("JuxUpdateSupport",
                                 {
                                     JUX_TYPED(JUX_TV_WINDOW, "Window", update_window),
                                     JUX_TYPED(JUX_TV_WINDOWGROUP, "WindowGroup", update_nothing),
                                     JUX_TYPED(JUX_TV_SCROLLGROUP, "ScrollGroup", update_nothing),
                                     JUX_NOT_BUILT(JUX_TV_MENUBAR, "MenuBar"),
                                     JUX_TYPED(JUX_TV_CTRLGROUP, "CtrlGroup", update_ctrlgroup),
                                     JUX_NOT_BUILT(JUX_TV_RECT, "Rect"),
                                     JUX_NOT_BUILT(JUX_TV_CRECT, "CRect"),
                                     JUX_NOT_BUILT(JUX_TV_LINE, "Line"),
                                     JUX_NOT_BUILT(JUX_TV_CLINE, "CLine"),
                                     JUX_NOT_BUILT(JUX_TV_HLINE, "HLine"),
                                     JUX_NOT_BUILT(JUX_TV_VLINE, "VLine"),
                                     JUX_NOT_BUILT(JUX_TV_BUTTON, "Button"),
                                     JUX_NOT_BUILT(JUX_TV_PICTUREBUTTON, "PictureButton"),
                                     JUX_NOT_BUILT(JUX_TV_CHECKBOX, "CheckBox"),
                                     JUX_NOT_BUILT(JUX_TV_RADIOBUTTON, "RadioButton"),
                                     JUX_TYPED(JUX_TV_PROGRESSBAR, "ProgressBar", update_progressbar),
                                     JUX_NOT_BUILT(JUX_TV_LBOXOBJ, "LBoxObj"),
                                     JUX_NOT_BUILT(JUX_TV_TEXTFIELD, "TextField"),
                                     JUX_NOT_BUILT(JUX_TV_EDITFIELD, "EditField"),
                                     JUX_NOT_BUILT(JUX_TV_SCROLLBAR, "ScrollBar"),
                                     JUX_NOT_BUILT(JUX_TV_LISTBOX, "ListBox"),
                                     JUX_NOT_BUILT(JUX_TV_LBOXTITLE, "LBoxTitle"),
                                     JUX_NOT_BUILT(JUX_TV_POPLBOX, "PopLBox"),
                                     JUX_NOT_BUILT(JUX_TV_SPINBUTTON, "SpinButton"),
                                     JUX_NOT_BUILT(JUX_TV_NOTEBOOK, "NoteBook"),
                                     JUX_NOT_BUILT(JUX_TV_BOOKPAGE, "BookPage"),
                                     JUX_TYPED(JUX_TV_PICTURE, "Picture", update_picture),
                                     JUX_NOT_BUILT(JUX_TV_USERCTRL, "UserCtrl"),
                                 });
}  // namespace jux::op

// The switch: a listed class runs its body (ptr statement, body, "End of
// Class" trace); 0xFFFF does nothing; any other class is reported.
static int16_t update_support(Dat_hdl obj) {
    // The class is read from the raw record first, because the typed pointer check needs to know
    // which class name and type value to check against.
    JUX_NAMED("JuxUpdateSupport");
    void *data = dat__tmp(obj);
    if (!data) JUX_FAIL("bad object");
    uint16_t tv = head(data)->typeval;
    if (tv == JUX_NOCLASS) return 1;
    const auto *e = jux::op::JuxUpdateSupport.find(tv);
    if (!e) JUX_FAIL("$class missed!");
    void *rec = checked_ptr(obj, e->classname, tv, __FILE_NAME__, (int16_t)__LINE__);
    int16_t ok = rec && jux::op::JuxUpdateSupport(rec);
    if (ok && (jux_trace_on | jux_trace_hook_on) && !jux_trace_("End of Class", obj)) {
        DBG_CALLERR(e->classname);
        ok = 0;
    }
    if (!ok) DBG_CALLERR("JuxUpdateSupport");
    return ok;
}

// The class body between the raised update nesting of the current window
// and the clip rectangles of the enclosing groups; both are restored on
// every path, also when the body fails.
static int16_t run_body(Dat_hdl obj, Jux_Window *cur, int16_t clips) {
    // While the nesting is above 0, the JuxUpdate calls made by the body neither set up the
    // enclosing clips nor copy to the screen. This is why a group of 300 shapes reaches the screen
    // in one copy.
    if (cur) ++cur->update_nesting;
    int16_t ok = update_support(obj);
    if (cur) --cur->update_nesting;
    Jux_Application *a = app();
    // Updates of members have put their own handles into the print job; it names this object again
    // once they are done.
    if (a->print_job) a->print_job->object = obj;
    for (int16_t i = 0; i < clips; ++i) JuxEndClipRect_();
    return ok;
}

// Steps 2 to 11 of JuxUpdate on the object or part the selection found.
static int16_t update(Dat_hdl obj) {
    const char *fn = "JuxUpdate";
    Jux_Application *a = app();
    // With the update switch off, or without an Application, the call succeeds and draws nothing.
    if (!a || !a->update) return 1;
    if (a->print_job) {
        Jux_Window *pw = window_rec(a->print_job->window, fn);
        if (!pw) {
            DBG_CALLERR(fn);
            return 0;
        }
        // As long as a print job is set, objects are drawn only while the job's window has its
        // printing flag up; outside that time an update does nothing, also for the screen.
        if (!pw->pos.printing) return 1;
        a->print_job->object = obj;
    }
    Dat_hdl current = a->current_window;
    // Keeps the class the caller asked for. After a ScrollGroup is replaced by its ctrl_group
    // below, t still says ScrollGroup, so the tests on t further down do not treat it as a
    // CtrlGroup.
    uint16_t t = own_class(obj);
    if (t == JUX_TV_WINDOWGROUP) {
        Dat_hdl list = 0;
        JUX_STEP(fn, JuxGetList(obj, &list));
        JUX_STEP(fn, walk(list, fn, [](Dat_hdl w) { return JuxInvalidWindow_(w) ? Walk::Next : Walk::Fail; }));
        return 1;
    }
    if (t == JUX_TV_SCROLLGROUP) {
        // The scrolled group is placed by the bars' values within its clip
        // group and is what is drawn from here on.
        auto *sg = JUX_PTR(Jux_ScrollGroup, obj, fn, JUX_TV_SCROLLGROUP);
        if (!sg) {
            DBG_CALLERR(fn);
            return 0;
        }
        // Starts from the clip group's bounds and replaces only top and left by the bars' values,
        // taken as they are. With left 10, right 110, top 20, bottom 90, a vscroll value of -30
        // and no hscroll, the scrolled group gets 10, 110, -30, 90.
        Jux_bounds b = {};
        JUX_STEP(fn, JuxGetBounds(sg->clip_group, &b));
        int32_t v = 0;
        if (sg->vscroll) {
            JUX_STEP(fn, JuxGetValue(sg->vscroll, &v));
            b.top = (int16_t)v;
        }
        if (sg->hscroll) {
            JUX_STEP(fn, JuxGetValue(sg->hscroll, &v));
            b.left = (int16_t)v;
        }
        JUX_STEP(fn, JuxSetBoundsNoUpd(sg->ctrl_group, b));
        obj = sg->ctrl_group;
    }
    int16_t visible = 0;
    JUX_STEP(fn, JuxGetVisible(obj, &visible));
    // These two classes go straight to their bodies: visibility, current window, clips and screen
    // copy do not apply to them.
    if (t == JUX_TV_MENUBAR || t == JUX_TV_LBOXOBJ) {
        JUX_STEP(fn, update_support(obj));
        return 1;
    }
    Dat_hdl window = 0;
    JUX_STEP(fn, JuxGetWindow(obj, &window));
    if (!visible) {
        if (t == JUX_TV_CTRLGROUP) {
            int16_t want = 0;
            JUX_STEP(fn, JuxGetWantToBeVisible(obj, &want));
            // This call returns right after JuxSetVisible, so showing the group is also what gets
            // it drawn.
            if (want == 1) JUX_STEP(fn, JuxSetVisible(obj, 1));
        }
        return 1;
    }
    // Only objects of the current window are drawn; for others the call succeeds without drawing.
    if (!current || window != current) return 1;
    Jux_Window *cur = window_rec(current, fn);
    if (!cur) {
        DBG_CALLERR(fn);
        return 0;
    }
    int16_t clips = 0;
    // Only an outermost update has to set up the enclosing clips; in a nested one the groups above
    // have already begun theirs. The walk goes outwards from the innermost group and starts only
    // if that group clips. A group without a parent adds no rectangle. For a shape in C in B in A,
    // all clipping and A outermost, C and B give clips = 2.
    if (cur->update_nesting == 0) {
        Dat_hdl g = 0;
        JUX_STEP(fn, JuxGetCtrlGroup(obj, &g, 1));
        auto *gr = g ? JUX_PTR(Jux_CtrlGroup, g, fn, JUX_TV_CTRLGROUP) : nullptr;
        if (gr && gr->clipping) {
            while (gr) {
                if (gr->clipping && gr->parent_group) {
                    Jux_bounds r = {};
                    if (!JuxGetBoundsUpdate(self(gr), &r) || !JuxBegClipRect_(r)) {
                        // Ends the rectangles begun so far, since run_body, which otherwise ends
                        // them, is not reached.
                        for (int16_t i = 0; i < clips; ++i) JuxEndClipRect_();
                        DBG_CALLERR(fn);
                        return 0;
                    }
                    ++clips;
                }
                gr = gr->parent_group ? JUX_PTR(Jux_CtrlGroup, gr->parent_group, fn, JUX_TV_CTRLGROUP) : nullptr;
            }
        }
    }
    JUX_STEP(fn, run_body(obj, cur, clips));
    // Copies the finished drawing from the pixmap once, at the outermost level; a Window is copied
    // at any level. Nothing is copied while printing is active, nor for a window without a pixmap.
    if (!a->print_active && (cur->update_nesting == 0 || t == JUX_TV_WINDOW)) {
        auto *pm = cur->pixmap ? JUX_PTR(Jux_PixMap, cur->pixmap, fn, JUX_TV_PIXMAP) : nullptr;
        if (pm) {
            Jux_pixmap &rec = pm->pixmap;
            if (t == JUX_TV_WINDOW || t == JUX_TV_POPLBOX) {
                JUX_STEP(fn, jux_buffer_to_screen_(&rec, 0, (int16_t)(rec.width - 1), 0, (int16_t)(rec.height - 1),
                                                   0));
            } else {
                Jux_bounds r = {};
                JUX_STEP(fn, JuxGetBoundsUpdate(obj, &r));
                // Edges are inclusive, so the last column is width - 1. In a pixmap 640 wide, a
                // shape from 635 to 680 is copied from 635 to 639.
                r.right = std::min<int16_t>(r.right, (int16_t)(rec.width - 1));
                r.bottom = std::min<int16_t>(r.bottom, (int16_t)(rec.height - 1));
                JUX_STEP(fn, jux_buffer_to_screen_(&rec, r.left, r.right, r.top, r.bottom, 1));
            }
        }
    }
    JUX_STEP(fn, JuxMsgUpdateCtrl_(obj));
    return 1;
}

namespace jux::op {
// Names the same classes as the JuxUpdateSupport table, and the two must stay in step: a class
// accepted here but absent there ends in "$class missed!".
SingleOperation<> JuxUpdate("JuxUpdate",
                            {JUX_TV_WINDOW,        JUX_TV_WINDOWGROUP, JUX_TV_SCROLLGROUP, JUX_TV_MENUBAR,
                             JUX_TV_CTRLGROUP,     JUX_TV_RECT,        JUX_TV_CRECT,       JUX_TV_LINE,
                             JUX_TV_CLINE,         JUX_TV_HLINE,       JUX_TV_VLINE,       JUX_TV_BUTTON,
                             JUX_TV_PICTUREBUTTON, JUX_TV_CHECKBOX,    JUX_TV_RADIOBUTTON, JUX_TV_PROGRESSBAR,
                             JUX_TV_LBOXOBJ,       JUX_TV_TEXTFIELD,   JUX_TV_EDITFIELD,   JUX_TV_SCROLLBAR,
                             JUX_TV_LISTBOX,       JUX_TV_LBOXTITLE,   JUX_TV_POPLBOX,     JUX_TV_SPINBUTTON,
                             JUX_TV_NOTEBOOK,      JUX_TV_BOOKPAGE,    JUX_TV_PICTURE,     JUX_TV_USERCTRL},
                            common<update>());
}  // namespace jux::op

namespace jux {
// The record is built on the first call, so it can be used whatever the order in which static
// objects are set up, and all callers share the one instance.
UpdateRecord &update_record() {
    static UpdateRecord record;
    return record;
}
}  // namespace jux

extern "C" int16_t JuxUpdate(Dat_hdl obj) {
    UpdateRecord &r = update_record();
    // Handles are noted before the dispatch, so objects that turn out to be invisible or fail are
    // listed too, as are members updated by their group. Repeated requests appear repeatedly; a 0
    // handle is not noted.
    if (r.on && obj) r.asked.push_back(obj);
    auto &op = jux::op::JuxUpdate;
    return op(obj);
}
