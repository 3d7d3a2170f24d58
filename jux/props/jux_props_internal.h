// What the property operations share.  Internal.
#pragma once

#include "jux_event_internal.h"
#include "jux_props.h"

namespace jux {

// The 32-bit native handle of a native window: its 16-bit handle in the
// low word, the program's data-segment selector in the high word (0 for
// no window).
uint32_t native_handle(uint16_t hwnd);

}  // namespace jux
