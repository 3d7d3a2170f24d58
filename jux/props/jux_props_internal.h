// What the property operations share.  Internal.
//
// Every property operation is an object in namespace jux::op named like
// its C function, which only calls it; its class list is the whole list
// the operation serves, in its order, a class whose layer is still to come
// listed without a body (the start-up check names it until that layer adds
// it).
#pragma once

#include "jux_event_internal.h"
#include "jux_props.h"

namespace jux {

// The 32-bit native handle of a native window: the 16-bit window handle in
// the low word and 0 in the high word (the program has no data segment),
// so that it compares equal to the bare window handle.  The one place
// where a native handle is formed.
constexpr uint32_t native_handle(uint16_t hwnd) { return hwnd; }

}  // namespace jux
