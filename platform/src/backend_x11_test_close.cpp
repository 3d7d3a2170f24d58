// What the X11 tests do to the program's X window from another client, as
// a window manager or the user would: close it, destroy it, give the focus
// to it or away, read its pixels.  (Xlib's names collide with the test
// framework's, so these live apart.)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

::Window find_titled(Display *d, const std::string &title) {
    ::Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr, target = 0;
    unsigned n = 0;
    if (XQueryTree(d, root, &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n && !target; ++i) {
            char *name = nullptr;
            if (XFetchName(d, kids[i], &name) && name) {
                if (std::string(name) == title) target = kids[i];
                XFree(name);
            }
        }
        if (kids) XFree(kids);
    }
    return target;
}

int ignore_errors(Display *, XErrorEvent *) { return 0; }

}  // namespace

// Asks the X window of that title to close, as a window manager's close
// button does (WM_DELETE_WINDOW); false when there is no such window.
bool send_delete_window(const std::string &display, const std::string &title) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    ::Window target = find_titled(d, title);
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

// True when a top-level X window has that title.
bool x_window_titled(const std::string &display, const std::string &title) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    bool found = find_titled(d, title) != 0;
    XCloseDisplay(d);
    return found;
}

// Destroys the X window of that title from this client.
bool destroy_x_window(const std::string &display, const std::string &title) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    ::Window target = find_titled(d, title);
    if (target) XDestroyWindow(d, target);
    XSync(d, False);
    XCloseDisplay(d);
    return target != 0;
}

// Gives the display's keyboard focus to the window of that title, or with
// an empty title to the root window (away from the program).
bool focus_x_window(const std::string &display, const std::string &title) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XSetErrorHandler(ignore_errors);
    ::Window target = title.empty() ? DefaultRootWindow(d) : find_titled(d, title);
    if (target) XSetInputFocus(d, target, RevertToParent, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    return target != 0;
}

// The pixels (0x00RRGGBB) of the window of that title.
bool grab_x_window(const std::string &display, const std::string &title, int *w, int *h,
                   std::vector<uint32_t> *px) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    ::Window target = find_titled(d, title);
    bool ok = false;
    XWindowAttributes a{};
    if (target && XGetWindowAttributes(d, target, &a)) {
        XImage *img = XGetImage(d, target, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (img) {
            *w = a.width;
            *h = a.height;
            px->resize(size_t(a.width) * size_t(a.height));
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    (*px)[size_t(y) * size_t(a.width) + size_t(x)] = uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF;
            XDestroyImage(img);
            ok = true;
        }
    }
    XCloseDisplay(d);
    return ok;
}
