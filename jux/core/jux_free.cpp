// The library's free path: the application's free hook first, then the
// runtime's free; and the free watch that a debugger fills.
#include "jux_frame.h"

#include <string>

extern "C" {
Jux_zebfree_entry jux_zebfree[JUX_ZEBFREE_MAX + 1];
}

// The application's free hook, then the runtime's free.
static int16_t free_path(Dat_hdl obj, int16_t (*runtime_free)(Dat_hdl), const char *caller) {
    DBG_TRY(jux_users_gc_(obj) && runtime_free(obj), caller);
    return 1;
}

extern "C" int16_t jux_free_(Dat_hdl obj) { return free_path(obj, obj_free_, "jux_free_"); }

// The same with the runtime's variant that leaves object lists alone while
// the fast-free switch is set.
extern "C" int16_t jux_free_f_(Dat_hdl obj) { return free_path(obj, obj_free_f_, "jux_free_f_"); }

extern "C" int16_t jux_zebfree_ask_(Dat_hdl obj) {
    if (!obj) return 0;
    // The object's class is read without a report: the watch may name a
    // handle that is already stale.
    uint16_t tv = 0;
    if (dat_valid_(obj)) tv = jux::head(dat__tmp(obj))->typeval;
    for (int i = 0; i < JUX_ZEBFREE_MAX && jux_zebfree[i].obj; ++i) {
        const Jux_zebfree_entry &e = jux_zebfree[i];
        if (e.obj != obj || (e.typeval != 0 && e.typeval != tv)) continue;
        std::string q = "A free you want to inspect has been called. The object handle is '" +
                        jux::dec((int32_t)obj) + "'. It is the '" + jux::dec(i) +
                        ". element in the jux_zebfree array." + " This object is of class '" +
                        (tv ? jux::class_name(tv) : std::string("undefined")) +
                        "'. Do you want to debug this object?";
        return jux::seams().question_yes_no(q.c_str()) ? 1 : 0;
    }
    return 0;
}
