// What the core's generic operations share.  Internal.
#pragma once

#include "jux_internal.h"

#include <functional>
#include <string>

namespace jux {

// The nine string classes as the entries of a class switch running fn on
// their common head (or on any record type the nine share).
#define JUX_STRING_BODIES(fn)                                                                     \
    ::jux::body_as<fn>(JUX_TV_STR, "Str"), ::jux::body_as<fn>(JUX_TV_STR32, "Str32"),             \
        ::jux::body_as<fn>(JUX_TV_STR64, "Str64"), ::jux::body_as<fn>(JUX_TV_STR100, "Str100"),   \
        ::jux::body_as<fn>(JUX_TV_STR128, "Str128"), ::jux::body_as<fn>(JUX_TV_STR200, "Str200"), \
        ::jux::body_as<fn>(JUX_TV_STR256, "Str256"), ::jux::body_as<fn>(JUX_TV_STR460, "Str460"), \
        ::jux::body_as<fn>(JUX_TV_STR980, "Str980")
#define JUX_STRING_CLASSES                                                                              \
    JUX_TV_STR, JUX_TV_STR32, JUX_TV_STR64, JUX_TV_STR100, JUX_TV_STR128, JUX_TV_STR200, JUX_TV_STR256, \
        JUX_TV_STR460, JUX_TV_STR980

// Gives a Str a new Memory of request bytes: fill(new text, the Str with
// its old storage still in place) writes the new text, then the old
// Memory goes.  A Memory that cannot be made leaves the Str as it was.
// false after a call-trace line.
bool replace_str_storage(Jux_Str *s, uint32_t request, const std::function<void(char *, const Jux_Str *)> &fill);

// The "obj = ", "len = " ... lines and the report of a string that cannot
// hold a text, under the reporting name, for the caller's line.
void report_too_long(Dat_hdl obj, int64_t len, const int64_t *len_src, int64_t maxsize, const char *text,
                     const Loc &l = Loc::current());

}  // namespace jux
