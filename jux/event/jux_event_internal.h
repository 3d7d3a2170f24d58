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

// The name of a control's symbol, "" when it has none; 1, 0 after a
// call-trace line under caller.
int16_t symbol_text(Dat_hdl control, const char **out, const char *caller);

// The mouse left every control: when the tool-bar hook was last told of
// a control, it is told once of none.
int16_t toolbar_hit_left(Dat_hdl window, int32_t x, int32_t y);

// The Widget record of a control (its own or its Widget part); null
// after a report.
Jux_Widget *control_widget(Dat_hdl control, const char *caller);

// Creates an object list of the library's module.
int16_t new_list(Dat_hdl *list, const char *caller);

// Copies at most n characters of text into a buffer of n + 1 bytes.
void copy_text(char *dst, const char *text, size_t n);

// Registers the spin buttons' arrow bitmaps (ids 510 to 521) for the
// program's instance, each one the program does not register itself
// (jux/controls/jux_arrows.cpp); 1, 0 on failure.
int16_t add_arrow_bitmaps(uint16_t instance);

}  // namespace jux

namespace jux::op {
// The class steps of the keyboard that the control layer adds: a key on a
// list box, on a pop-up box's button (window, code, character, out
// handled) and a text field's editing (out: the text changed); a list
// box losing (0) or gaining (1) the focus.
extern ClassFunction<Dat_hdl, int16_t, int16_t, int16_t *> jux_key_class_step;
extern ClassFunction<Dat_hdl, int16_t> jux_focus_class_step;
// The state change of a click (the state before and after): the classes
// that the control layer builds add their steps with
// JuxStateChanged.add<fn>() (RadioButton, Button, PictureButton).
extern Operation<uint8_t, uint8_t> JuxStateChanged;
}  // namespace jux::op
