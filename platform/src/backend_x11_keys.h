// The keyboard of the X11 backend: keys to virtual keys and Windows-1252
// characters, dead keys and compose through the X input method, and the
// keys still held when the window loses the focus.
#pragma once

#include <X11/Xlib.h>

#include <map>

#include "internal.h"

namespace win::detail {

class X11Keyboard {
public:
    explicit X11Keyboard(Display *dpy);
    ~X11Keyboard();
    // The input context for the program's window (0: the window went).
    void attach(Window w);
    // True when the input method took the event (a dead key, a step of a
    // composition): the backend then leaves it.
    bool filter(XEvent &ev);
    void key(XKeyEvent &ev, bool press);
    // Focus out: every key still held is released first.
    void focus(bool in);

private:
    Display *dpy_;
    XIM im_ = nullptr;
    XIC ic_ = nullptr;
    Window win_ = 0;
    std::map<unsigned, WPARAM> held_;  // keycode -> the virtual key its press gave
    unsigned pending_code_ = 0;        // the last press the input method took
    WPARAM pending_vk_ = 0;
};

}  // namespace win::detail
