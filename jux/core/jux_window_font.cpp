// The Window's fonts, which the Window class's layer provides.  (The
// Owner part's properties are operations of the properties layer.)
#include "jux_internal.h"
#include "jux_operations.h"

namespace jux {
ClassFunction<int16_t, Dat_hdl *> window_font{"jux_window_font_", {listed(JUX_TV_WINDOW, "Window")}};
}  // namespace jux

extern "C" Dat_hdl jux_window_font_(void *window_data, int16_t number) {
    Dat_hdl font = 0;
    if (!window_data || !jux::window_font(window_data, number, &font)) return 0;
    return font;
}
