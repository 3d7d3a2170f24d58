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

// Where a body of JuxGetText finds the object's whole text: the operation
// measures it there before it copies anything into the root's scratch
// buffer.  coded: a text field's coded text, expanded to plain text in the
// scratch buffer (a plain field's text is handed out as it is).
struct TextSource {
    const char *text = nullptr;
    bool coded = false;
};
// The text of a native window (a Window's caption, an edit control's
// text), read into the scratch buffer with at most 32000 bytes; the text
// of any object JuxGetPtr serves (a Text, a string).
int16_t native_text(uint16_t hwnd, TextSource *src);
int16_t object_text(Dat_hdl obj, TextSource *src);

// Dims the partner of a button, a menu or a menu item (a button and the
// menu item it is partnered with follow each other): the partner's link
// back to self is cut for the nested JuxSetDimmed and restored on every
// path, also when the dimming fails.  1, or 0 after a call-trace line.
int16_t dim_partner(Dat_hdl partner, Dat_hdl self, int16_t flag);

}  // namespace jux
