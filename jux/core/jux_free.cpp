// The library's free path: the application's free hook first, then the
// runtime's free; and the free watch that a debugger fills.
#include "jux_frame.h"

#include <string>

extern "C" {
Jux_zebfree_entry jux_zebfree[JUX_ZEBFREE_MAX + 1];
}

extern "C" int16_t jux_free_(Dat_hdl obj) {
    if (!jux_users_gc_(obj)) {
        DBG_CALLERR("jux_free_");
        return 0;
    }
    if (!obj_free_(obj)) {
        DBG_CALLERR("jux_free_");
        return 0;
    }
    return 1;
}

extern "C" int16_t jux_free_f_(Dat_hdl obj) {
    if (!jux_users_gc_(obj)) {
        DBG_CALLERR("jux_free_f_");
        return 0;
    }
    if (!obj_free_f_(obj)) {
        DBG_CALLERR("jux_free_f_");
        return 0;
    }
    return 1;
}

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
