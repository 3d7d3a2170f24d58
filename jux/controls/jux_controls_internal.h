// What the control layer shares.  Internal.
#pragma once

#include "jux_controls.h"
#include "jux_event_internal.h"

namespace jux {

// Sets the counter that every menu bar draws its ids from once its own
// range is used up (1 at program start).  For tests.
void set_menuid_fallback(int16_t value);

}  // namespace jux
