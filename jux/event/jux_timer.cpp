// Timers: named Windows timers of a window, kept in the root's timer list;
// the text-cursor timer "_Caret".
#include "jux_event_internal.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

// Starts Windows timers for a window and keeps a record of each in the root's timer list, where it
// is found again by window and name. Construction picks a free id, starts the system timer and
// joins the list last; freeing the record stops the system timer. The caret timer is built on the
// same calls, killing an old one before making the new. A root object must exist before a timer
// can be made.
static const ClassDef &timer_def() {
    static const ClassDef def = {
        JUX_TV_TIMER, "_N_Timer", _F_Timer, _C_Timer, kNoParents, (uint16_t)sizeof(Jux_Timer), 0};
    return def;
}

// The lowest id from 1 up that no Timer in the root's list has.
static int16_t free_id(uint32_t *id) {
    *id = 1;
    // The raised id may equal one already passed, so the walk starts over after a clash. With ids
    // 2 and 1 listed, 1 clashes at the second record, 2 clashes at the first record of the next
    // walk, and the third walk ends with 3.
    for (bool again = true; again;) {
        again = false;
        if (!walk(jux_root.data->timers, "_N_Timer", [&](Dat_hdl t) {
                auto *r = JUX_PTR(Jux_Timer, t, "_N_Timer", JUX_TV_TIMER);
                if (!r) return Walk::Fail;
                if (r->id == *id) {
                    ++*id;
                    again = true;
                    return Walk::Stop;
                }
                return Walk::Next;
            }))
            return 0;
    }
    return 1;
}

extern "C" Dat_hdl _N_Timer(Dat_hdl hdl, Dat_hdl window, const char *name, uint16_t period, int16_t user_value) {
    if (!jux_root.data) {
        DBG_SETERR("_N_Timer", "there is no root object");
        return 0;
    }
    auto *t = construct<Jux_Timer>(timer_def(), hdl);
    if (!t) return 0;
    uint16_t hwnd = 0;
    JUX_STEP("_N_Timer", JuxGetHwnd(window, &hwnd));
    t->window = window;
    t->period = period;
    t->user_value = user_value;
    copy_text(t->name, name, JUX_TIMER_NAME - 1);
    // The new timer is not in the list yet, so the search cannot meet its own record.
    JUX_STEP("_N_Timer", free_id(&t->id));
    // A timer the system refuses would never fire: that is a failure.
    if (!win::SetTimer(hwnd, (uint16_t)(t->id & 0xFFFF), period, nullptr)) {
        dbg__long("id", (int32_t)t->id);
        DBG_SETERR("_N_Timer", "the system timer could not be started");
        return 0;
    }
    // Joining comes last, so a timer that failed an earlier step is not found by name and does not
    // hold an id.
    JUX_STEP("_N_Timer", obj_objsapp_fast_(jux_root.data->timers, hdl));
    return hdl;
}

extern "C" int16_t _F_Timer(void *data) {
    if (!free_once(data)) return 1;
    auto *t = static_cast<Jux_Timer *>(data);
    uint16_t hwnd = 0;
    JUX_STEP("_F_Timer", JuxGetHwnd(t->window, &hwnd));
    // Windows knows the timer by window and id, so the id is cut to 16 bits just as it was for
    // SetTimer.
    win::KillTimer(hwnd, (uint16_t)(t->id & 0xFFFF));
    return 1;
}

extern "C" int16_t _C_Timer(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_Timer", "not impl");
    return 0;
}

// The window's first Timer of the name in the root's list, 0 when none.
static int16_t first_timer(Dat_hdl window, const char *name, Dat_hdl *out, const char *caller) {
    *out = 0;
    // Without a root there are no timers: that is success with 0 in *out, while a record that
    // cannot be read is a failure.
    if (!jux_root.data) return 1;
    return walk(jux_root.data->timers, caller, [&](Dat_hdl t) {
        auto *r = JUX_PTR(Jux_Timer, t, caller, JUX_TV_TIMER);
        if (!r) return Walk::Fail;
        if (r->window == window && !std::strcmp(r->name, name)) {
            *out = t;
            return Walk::Stop;
        }
        return Walk::Next;
    });
}

// Finding no timer is success. If several in the window share the name, the first goes and the
// others stay.
static int16_t kill_timer(Dat_hdl window, const char *name) {
    Dat_hdl t = 0;
    JUX_STEP("JuxKillTimer", first_timer(window, name ? name : "", &t, "JuxKillTimer"));
    if (t) JUX_STEP("JuxKillTimer", jux_free_(t));
    return 1;
}
namespace jux::op {
SingleOperation<const char *> JuxKillTimer("JuxKillTimer", {JUX_TV_WINDOW}, common<kill_timer>());
}  // namespace jux::op

extern "C" int16_t JuxKillTimer(Dat_hdl window, const char *name) {
    auto &op = jux::op::JuxKillTimer;
    return op(window, name);
}

static int16_t get_timer(Dat_hdl window, const char *name, Dat_hdl *out) {
    JUX_STEP("JuxGetTimer", first_timer(window, name ? name : "", out, "JuxGetTimer"));
    return 1;
}
namespace jux::op {
SingleOperation<const char *, Dat_hdl *> JuxGetTimer("JuxGetTimer", {JUX_TV_WINDOW}, common<get_timer>());
}  // namespace jux::op

extern "C" int16_t JuxGetTimer(Dat_hdl window, const char *name, Dat_hdl *out) {
    auto &op = jux::op::JuxGetTimer;
    return op(window, name, out);
}

extern "C" int16_t jux_destroy_timer_caret_(Dat_hdl window) {
    JUX_STEP("jux_destroy_timer_caret_", JuxKillTimer(window, "_Caret"));
    return 1;
}

// The caret timer's construction is not checked: a window without one
// only has no blinking cursor.
extern "C" int16_t jux_create_timer_caret_(Dat_hdl window) {
    // Killing the old timer first keeps a repeated call from leaving two, and the new one takes
    // the current blink time.
    JUX_STEP("jux_create_timer_caret_", jux_destroy_timer_caret_(window));
    uint16_t blink = win::GetCaretBlinkTime();
    make_obj<Jux_Timer>("jux_create_timer_caret_",
                        [&](Dat_hdl h) { return _N_Timer(h, window, "_Caret", blink, 0); });
    return 1;
}
