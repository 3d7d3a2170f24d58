// The PixMap (a window's off-screen buffer with its store of screen
// pictures), the Screen, the off-screen bracket and flags, and the
// placing anew of a window's native scroll bars.
#include "jux_upper.h"

#include "jux_event.h"
#include "jux_props.h"

#include "win/windows.h"

using namespace jux;

// Keeps a window's off-screen bitmap as an object and uses such objects as stores of screen
// pictures, stacked from the top down and found by id. Public calls go through operation tables
// that choose a handler by the object's class; a Window's copy handlers pass the call on to its
// picture PixMap. Storing a picture must come before copying it back, and the id list, the
// rectangles and the used height have to stay in step. The rest answers the off-screen bracket,
// keeps two widget flags and sets scroll bar bounds again.
static const ClassDef &pixmap_def() {
    static const ClassDef def = {
        JUX_TV_PIXMAP, "_N_PixMap", _F_PixMap, _C_PixMap, kNoParents, (uint16_t)sizeof(Jux_PixMap), 0};
    return def;
}

extern "C" Dat_hdl _N_PixMap(Dat_hdl hdl, Dat_hdl window, int16_t width, int16_t height) {
    auto *p = construct<Jux_PixMap>(pixmap_def(), hdl);
    if (!p) return 0;
    p->window = window;
    // A size the record maker refuses, such as height -1, makes the constructor answer 0.
    JUX_STEP("_N_PixMap", jux_new_pixmap_(&p->pixmap, window, width, height));
    // The first free row of the bitmap, which is also the total height of the pictures stored so
    // far.
    p->used_height = 0;
    p->max_pictures = JUX_PIXMAP_PICTURES;
    p->count = 0;
    return hdl;
}

extern "C" int16_t _F_PixMap(void *data) {
    // When free_once answers 0 the record is left alone and the call still succeeds.
    if (!free_once(data)) return 1;
    return jux_free_pixmap_(&static_cast<Jux_PixMap *>(data)->pixmap);
}

// The copy gets a buffer of its own of the same window and size; its
// picture store starts empty (the pictures stay in the source's bitmap).
extern "C" int16_t _C_PixMap(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    auto *p = static_cast<Jux_PixMap *>(data);
    // The handles are still the source's at this point. They are cleared before the new buffer is
    // made because a failed jux_new_pixmap_ leaves the record untouched, and freeing the copy
    // would then delete the source's bitmap and DC.
    p->pixmap.bitmap = p->pixmap.dc = 0;
    p->used_height = 0;
    p->count = 0;
    JUX_STEP("_C_PixMap", jux_new_pixmap_(&p->pixmap, p->window, p->pixmap.width, p->pixmap.height));
    return 1;
}

static const ClassDef &screen_def() {
    static const ClassDef def = {
        JUX_TV_SCREEN, "_N_Screen", _F_Screen, _C_Screen, kNoParents, (uint16_t)sizeof(Jux_Screen), 0};
    return def;
}
extern "C" Dat_hdl _N_Screen(Dat_hdl hdl) { return construct<Jux_Screen>(screen_def(), hdl) ? hdl : 0; }
extern "C" int16_t _F_Screen(void *data) {
    // A Screen has no resources of its own to release here, so the answer of free_once makes no
    // difference.
    free_once(data);
    return 1;
}
extern "C" int16_t _C_Screen(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}

// ---------------------------------------------------------------------
// The picture store: screen rectangles copied into the PixMap's bitmap
// below each other, found again by their ids.

static int16_t find_pict(Jux_PixMap *p, uint16_t id, int16_t *index, int16_t *found) {
    *found = 0;
    // Only the first count entries are valid. On a miss the index is not written and the result is
    // still 1, so callers must test found before they use the index.
    for (int16_t i = 0; i < p->count; ++i)
        if (p->ids[i] == id) {
            *index = i;
            *found = 1;
            break;
        }
    return 1;
}
namespace jux::op {
Operation<uint16_t, int16_t *, int16_t *> JuxFindPict("JuxFindPict",
                                                      {
                                                          JUX_TYPED(JUX_TV_PIXMAP, "PixMap", find_pict),
                                                      });
}  // namespace jux::op

extern "C" int16_t JuxFindPict(Dat_hdl pixmap, uint16_t id, int16_t *index, int16_t *found) {
    auto &op = jux::op::JuxFindPict;
    return op(pixmap, id, index, found);
}

// Stores one screen rectangle under a new id. The result 1 does not prove that it was stored, and
// found is 0 either way; JuxFindPict tells afterwards.
static int16_t from_screen_pixmap(Jux_PixMap *p, uint16_t id, int16_t l, int16_t r, int16_t t, int16_t b,
                                  int16_t *found) {
    int16_t index = 0, stored = 0;
    JUX_STEP("PixMap", JuxFindPict(self(p), id, &index, &stored));
    // An id may be stored once only. A second attempt is an error with result 0, unlike a full
    // store, which is passed over quietly.
    if (stored) {
        DBG_SETERR("PixMap", "Sorry, the 'id' has already been stored!");
        return 0;
    }
    *found = 0;
    // Worked out in 32 bits, so that extreme coordinates cannot wrap round and pass the size test
    // below.
    int32_t w = (int32_t)r - l + 1, h = (int32_t)b - t + 1;
    // The picture must be narrower than the buffer and lower than the rows left: in a 50 by 50
    // buffer a rectangle from 0 to 49 is 50 wide and is turned down. Empty or reversed rectangles
    // are turned down too. This test also keeps the writes to ids and rects below max_pictures.
    if (p->count >= p->max_pictures || w >= p->pixmap.width || h >= p->pixmap.height - p->used_height || w <= 0 ||
        h <= 0)
        return 1;
    int16_t y = p->used_height;
    p->ids[p->count] = id;
    // The second value is the width, while the last is the bottom row, included. A first picture
    // 10 by 10 gets 0, 10, 0, 9; one 5 high after it starts at row 10 and ends at row 14.
    p->rects[p->count] = {0, (int16_t)w, y, (int16_t)(y + h - 1)};
    ++p->count;
    // The used height only grows while pictures are added, as no single picture is ever taken out
    // here.
    p->used_height = (int16_t)(p->used_height + h);
    win::BitBlt(p->pixmap.dc, 0, y, (int16_t)w, (int16_t)h, jux_get_main_dc_(0), l, t, win::SRCCOPY);
    return 1;
}

static int16_t from_screen_window(Jux_Window *w, uint16_t id, int16_t l, int16_t r, int16_t t, int16_t b,
                                  int16_t *found) {
    // A window without a picture store is a normal case: the call succeeds and reports not found.
    if (!w->picture_pixmap) {
        *found = 0;
        return 1;
    }
    // Calls the same operation again, now with the PixMap's handle, so the table leads to
    // from_screen_pixmap.
    JUX_STEP("Window", JuxCopyFromScreen(w->picture_pixmap, id, l, r, t, b, found));
    return 1;
}

namespace jux::op {
// Both classes answer the same call, so a caller may pass a window or a PixMap without knowing
// which holds the pictures.
Operation<uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t *> JuxCopyFromScreen(
    "JuxCopyFromScreen", {
                             JUX_TYPED(JUX_TV_WINDOW, "Window", from_screen_window),
                             JUX_TYPED(JUX_TV_PIXMAP, "PixMap", from_screen_pixmap),
                         });
}  // namespace jux::op

extern "C" int16_t JuxCopyFromScreen(Dat_hdl obj, uint16_t id, int16_t left, int16_t right, int16_t top,
                                     int16_t bottom, int16_t *found) {
    auto &op = jux::op::JuxCopyFromScreen;
    return op(obj, id, left, right, top, bottom, found);
}

// Copies a stored picture back to the place asked. Found tells the caller whether anything was
// copied.
static int16_t to_screen_pixmap(Jux_PixMap *p, uint16_t id, int16_t l, int16_t r, int16_t t, int16_t b,
                                int16_t *found) {
    *found = 0;
    int16_t index = 0, stored = 0;
    JUX_STEP("PixMap", JuxFindPict(self(p), id, &index, &stored));
    // An unknown id is no error; with found at 0 the caller knows that the picture still has to be
    // drawn.
    if (!stored) return 1;
    const Jux_pictrect &pr = p->rects[index];
    // The stored rectangle gives only the source corner. The size comes from the caller's
    // rectangle, and BitBlt does not scale.
    win::BitBlt(jux_get_main_dc_(0), l, t, (int16_t)(r - l), (int16_t)(b - t), p->pixmap.dc, pr.x, pr.top,
                win::SRCCOPY);
    *found = 1;
    return 1;
}

static int16_t to_screen_window(Jux_Window *w, uint16_t id, int16_t l, int16_t r, int16_t t, int16_t b,
                                int16_t *found) {
    // Found is set here because no PixMap handler runs that would set it.
    if (!w->picture_pixmap) {
        *found = 0;
        return 1;
    }
    JUX_STEP("Window", JuxCopyToScreen(w->picture_pixmap, id, l, r, t, b, found));
    return 1;
}

namespace jux::op {
Operation<uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t *> JuxCopyToScreen(
    "JuxCopyToScreen", {
                           JUX_TYPED(JUX_TV_WINDOW, "Window", to_screen_window),
                           JUX_TYPED(JUX_TV_PIXMAP, "PixMap", to_screen_pixmap),
                       });
}  // namespace jux::op

extern "C" int16_t JuxCopyToScreen(Dat_hdl obj, uint16_t id, int16_t left, int16_t right, int16_t top,
                                   int16_t bottom, int16_t *found) {
    auto &op = jux::op::JuxCopyToScreen;
    return op(obj, id, left, right, top, bottom, found);
}

// ---------------------------------------------------------------------
// The off-screen bracket prepares no separate DC: drawing goes into the
// window's PixMap anyway.

static int16_t beg_offscreen(Jux_Window *, int16_t *flag) {
    *flag = 0;
    return 1;
}
namespace jux::op {
Operation<int16_t *> JuxBegOffscreen("JuxBegOffscreen", {JUX_TYPED(JUX_TV_WINDOW, "Window", beg_offscreen)});
}  // namespace jux::op

extern "C" int16_t JuxBegOffscreen(Dat_hdl window, int16_t *flag) {
    auto &op = jux::op::JuxBegOffscreen;
    return op(window, flag);
}
// The rectangle has no effect; the answer is the same as for the whole window.
static int16_t beg_offscreen_rect(Jux_Window *, Jux_bounds, int16_t *flag) {
    *flag = 0;
    return 1;
}
namespace jux::op {
Operation<Jux_bounds, int16_t *> JuxBegOffscreenRect("JuxBegOffscreenRect",
                                                     {
                                                         JUX_TYPED(JUX_TV_WINDOW, "Window", beg_offscreen_rect),
                                                     });
}  // namespace jux::op

extern "C" int16_t JuxBegOffscreenRect(Dat_hdl window, Jux_bounds rect, int16_t *flag) {
    auto &op = jux::op::JuxBegOffscreenRect;
    return op(window, rect, flag);
}
// There is nothing to undo, since neither way of beginning sets anything up.
static int16_t end_offscreen(Jux_Window *) { return 1; }
namespace jux::op {
Operation<> JuxEndOffscreen("JuxEndOffscreen", {JUX_TYPED(JUX_TV_WINDOW, "Window", end_offscreen)});
}  // namespace jux::op

extern "C" int16_t JuxEndOffscreen(Dat_hdl window) {
    auto &op = jux::op::JuxEndOffscreen;
    return op(window);
}

// Only records the wish in the widget; nothing is drawn or allocated by the change.
static int16_t set_want(Jux_Widget *g, int16_t flag) {
    g->want_offscreen = flag;
    return 1;
}
namespace jux::op {
Operation<int16_t> JuxSetWantOffscreen("JuxSetWantOffscreen", {JUX_TYPED(JUX_TV_WIDGET, "Widget", set_want)});
}  // namespace jux::op

extern "C" int16_t JuxSetWantOffscreen(Dat_hdl obj, int16_t flag) {
    auto &op = jux::op::JuxSetWantOffscreen;
    return op(obj, flag);
}
static int16_t set_load(Jux_Widget *g, int16_t flag) {
    g->load_offscreen = flag;
    return 1;
}
namespace jux::op {
Operation<int16_t> JuxSetLoadOffscreen("JuxSetLoadOffscreen", {JUX_TYPED(JUX_TV_WIDGET, "Widget", set_load)});
}  // namespace jux::op

extern "C" int16_t JuxSetLoadOffscreen(Dat_hdl obj, int16_t flag) {
    auto &op = jux::op::JuxSetLoadOffscreen;
    return op(obj, flag);
}
static int16_t get_want(Jux_Widget *g, int16_t *flag) {
    *flag = g->want_offscreen;
    return 1;
}
static int16_t get_load(Jux_Widget *g, int16_t *flag) {
    *flag = g->load_offscreen;
    return 1;
}
// Serves both flag getters for windows. It succeeds without writing the flag, so the caller's
// value stays and must be set before the call.
static int16_t window_keeps(Jux_Window *, int16_t *) { return 1; }
namespace jux::op {
// Windows have an entry of their own here, whereas the setters list only the Widget handler.
Operation<int16_t *> JuxGetWantOffscreen("JuxGetWantOffscreen",
                                         {
                                             JUX_TYPED(JUX_TV_WIDGET, "Widget", get_want),
                                             JUX_TYPED(JUX_TV_WINDOW, "Window", window_keeps),
                                         });
}  // namespace jux::op

extern "C" int16_t JuxGetWantOffscreen(Dat_hdl obj, int16_t *flag) {
    auto &op = jux::op::JuxGetWantOffscreen;
    return op(obj, flag);
}
namespace jux::op {
Operation<int16_t *> JuxGetLoadOffscreen("JuxGetLoadOffscreen",
                                         {
                                             JUX_TYPED(JUX_TV_WIDGET, "Widget", get_load),
                                             JUX_TYPED(JUX_TV_WINDOW, "Window", window_keeps),
                                         });
}  // namespace jux::op

extern "C" int16_t JuxGetLoadOffscreen(Dat_hdl obj, int16_t *flag) {
    auto &op = jux::op::JuxGetLoadOffscreen;
    return op(obj, flag);
}

// Sets the bounds of every visible scroll bar of the window again, so that
// their native windows are placed anew.
extern "C" int16_t jux_redraw_systemctrls_(Dat_hdl window) {
    Jux_Window *w = window_rec(window, "jux_redraw_systemctrls_");
    if (!w) {
        DBG_CALLERR("jux_redraw_systemctrls_");
        return 0;
    }
    // During an update nothing is placed, and the call counts as done.
    if (w->update_nesting > 0) return 1;
    Dat_hdl bars = 0;
    JUX_STEP("jux_redraw_systemctrls_", new_list_of_module(&bars));
    // Both searches add to one list, vertical bars first. The chain stops at the first failure, so
    // the walk runs only over a complete list.
    int16_t ok = JuxFindClass(w->ctrl_group, JUX_TV_VSCROLLBAR, bars) &&
                 JuxFindClass(w->ctrl_group, JUX_TV_HSCROLLBAR, bars) &&
                 walk(bars, "jux_redraw_systemctrls_", [](Dat_hdl bar) {
                     int16_t visible = 0;
                     Jux_bounds b = {};
                     if (!JuxGetVisible(bar, &visible)) return Walk::Fail;
                     // Setting the bounds just read changes no value; the call is made for its
                     // effect on the native window. Hidden bars are skipped, and a failure ends
                     // the walk.
                     if (visible && (!JuxGetBounds(bar, &b) || !JuxSetBounds(bar, b))) return Walk::Fail;
                     return Walk::Next;
                 });
    // Freed before the result is looked at, so that the list does not outlive a failed search or
    // walk.
    obj_objsfree_(bars);
    if (!ok) {
        DBG_CALLERR("jux_redraw_systemctrls_");
        return 0;
    }
    return 1;
}
