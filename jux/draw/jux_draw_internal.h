// What the library's upper layers share about the drawing port.  Internal.
#pragma once

#include "jux_draw.h"
#include "jux_frame.h"

#include <vector>

namespace jux {

// What JuxUpdate was asked to redraw, in order (null handles aside), kept
// while on is set: tests that switch updating off read which objects a
// change would have redrawn.
struct UpdateRecord {
    bool on = false;
    std::vector<Dat_hdl> asked;
};
UpdateRecord &update_record();

// The Application's record, null while there is none.
inline Jux_Application *app() { return jux_application.data; }

// The record of a Window handle: null after the handle check's report
// (a null handle is reported too).
Jux_Window *window_rec(Dat_hdl window, const char *caller);
// The drawing port: the Application's current Window, null when there is
// no Application or no current window.
Jux_Window *port();
// The device context to draw into for a Window's record, as
// jux_get_window_dc_ chooses it.
uint16_t window_dc(const Jux_Window *w, int16_t kind);
// The record of a Color handle, null after the handle check's report.
Jux_Color *colour_rec(Dat_hdl colour, const char *caller);

// The print scale: the running job's factors truncated toward zero, 1
// while no job runs.
int16_t scale_x();
int16_t scale_y();
inline bool printing() { return app() && app()->print_job; }
// A coordinate times the print scale, computed in 32 bits and kept in
// the 16-bit range (a page far larger than the screen clamps, never
// wraps).
int16_t clamp16(int32_t v);
inline int16_t scaled_x(int32_t x) { return clamp16(x * scale_x()); }
inline int16_t scaled_y(int32_t y) { return clamp16(y * scale_y()); }

// The fill brush of a Color: its second brush when set, else its solid
// brush (0 when it has neither).
uint16_t fill_brush(const Jux_Color *c);

// The port's pen, brush and font go back to the DC's stock objects and
// the port's pen is deleted, so that the window's GDI objects can go.
void release_port_objects(Jux_Window *w);

}  // namespace jux
