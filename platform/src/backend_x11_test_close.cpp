// The window manager's close request, for the X11 tests.
#include <X11/Xlib.h>

#include <string>

// Asks the X window named "Kalmic" to close, as a window manager's close
// button does (WM_DELETE_WINDOW); false when there is no such window.
bool send_delete_window(const std::string &display) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    ::Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr, target = 0;
    unsigned n = 0;
    if (XQueryTree(d, root, &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n && !target; ++i) {
            char *name = nullptr;
            if (XFetchName(d, kids[i], &name) && name) {
                if (std::string(name) == "Kalmic") target = kids[i];
                XFree(name);
            }
        }
        if (kids) XFree(kids);
    }
    if (target) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = target;
        ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, target, False, NoEventMask, &ev);
        XFlush(d);
    }
    XCloseDisplay(d);
    return target != 0;
}

