// What the core's generic operations share.  Internal.
#pragma once

#include "jux_internal.h"

#include <functional>
#include <string>

namespace jux {

// The body of a class whose layer of the library provides it: until that
// layer plugs it into the switch, the call is reported as unsupported
// under the class's name.
int16_t body_not_here(void *data);
template <class... A>
int16_t later_body(Dat_hdl, void *data, A...) {
    return body_not_here(data);
}

// The nine string classes' entries of a class switch running fn.
#define JUX_STRING_BODIES(fn)                                                                            \
    JUX_BODY(JUX_TV_STR, "Str", fn), JUX_BODY(JUX_TV_STR32, "Str32", fn),                               \
        JUX_BODY(JUX_TV_STR64, "Str64", fn), JUX_BODY(JUX_TV_STR100, "Str100", fn),                     \
        JUX_BODY(JUX_TV_STR128, "Str128", fn), JUX_BODY(JUX_TV_STR200, "Str200", fn),                   \
        JUX_BODY(JUX_TV_STR256, "Str256", fn), JUX_BODY(JUX_TV_STR460, "Str460", fn),                   \
        JUX_BODY(JUX_TV_STR980, "Str980", fn)
#define JUX_STRING_CLASSES                                                                                 \
    JUX_TV_STR, JUX_TV_STR32, JUX_TV_STR64, JUX_TV_STR100, JUX_TV_STR128, JUX_TV_STR200, JUX_TV_STR256, \
        JUX_TV_STR460, JUX_TV_STR980

// Runs a nested generic call; a failure adds a call-trace line under
// caller.  true on success.
template <class F>
bool call(const char *caller, F &&f) {
    if (nested(f)) return true;
    DBG_CALLERR(caller);
    return false;
}

// Gives a Str a new Memory of request bytes: fill(new text, the Str with
// its old storage still in place) writes the new text, then the old
// Memory goes.  A Memory that cannot be made leaves the Str as it was.
// false after a call-trace line under "Str".
bool replace_str_storage(Dat_hdl self, uint32_t request, const std::function<void(char *, const Jux_Str *)> &fill);

// The "obj = ", "len = " ... lines and the report of a string that cannot
// hold a text, under fname.
void report_too_long(const char *fname, Dat_hdl obj, int64_t len, const int64_t *len_src, int64_t maxsize,
                     const char *text);

}  // namespace jux
