// What the window and event layer shares with the other upper layers.
// Internal.
#pragma once

#include "jux_event.h"
#include "jux_props.h"
#include "jux_upper.h"

namespace jux {

// The Window's own record of the Application's current window, null when
// there is none.
inline Jux_Window *current_window() { return port(); }

// The Window object of a native window, 0 when none (no report).
Dat_hdl window_of_hwnd(uint16_t hwnd);

// Creates an object list of the library's module.
int16_t new_list(Dat_hdl *list, const char *caller);

// Copies at most n characters of text into a buffer of n + 1 bytes.
void copy_text(char *dst, const char *text, size_t n);

// Registers the spin buttons' arrow bitmaps (ids 510 to 521) for the
// program's instance, each one the program does not register itself
// (jux/controls/jux_arrows.cpp); 1, 0 on failure.
int16_t add_arrow_bitmaps(uint16_t instance);

}  // namespace jux
