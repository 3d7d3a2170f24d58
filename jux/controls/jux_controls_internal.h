// What the control layer shares.  Internal.
#pragma once

#include "jux_controls.h"
#include "jux_event_internal.h"

namespace jux {

// Sets the counter that every menu bar draws its ids from once its own
// range is used up (1 at program start).  For tests.
void set_menuid_fallback(int16_t value);

// The clone of a control that cannot be cloned: the copy's frame is taken
// over, the refusal is reported under the class's name and the clone fails.
template <class R>
int16_t clone_refused(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    JUX_NAMED(Class<R>::name);
    JUX_FAIL("cloning not implemented!");
}

// The clone of a record that owns nothing: the copy shows the same objects.
inline int16_t clone_shared(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}

// Frees the object a record field holds, the field set to 0 first so that
// no freed handle is left in it; 0 after a call-trace line at the caller's
// site when the free fails.
inline int16_t free_held(Dat_hdl &field, const Loc &l = Loc::current()) {
    Dat_hdl h = field;
    field = 0;
    if (h && !jux_free_(h)) {
        callerr(l);
        return 0;
    }
    return 1;
}

// The Window that holds a container (or the container's object), checked
// as a Window; 0 after a call-trace line at the caller's site.
inline Dat_hdl window_of(Dat_hdl container, const Loc &l = Loc::current()) {
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(container, &window), l)) return 0;
    if (!JUX_PTR_OF(Jux_Window, window)) {
        callerr(l);
        return 0;
    }
    return window;
}

}  // namespace jux
