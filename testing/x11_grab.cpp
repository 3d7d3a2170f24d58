// x11-grab: saves what an X display shows of a window, or of a part of it,
// as a PNG, for the tests and the tours that drive programs under Xvfb.
//
//   x11-grab [--title TITLE] [--area X Y W H] [--wait MS] OUT.png
//
// The display is $DISPLAY.  With --title the top-level window of exactly
// that name is taken (--wait gives it that long to appear), else the root
// window.  The area is in the window's own coordinates and lies inside it
// (the whole window when none is given); it is read from the root window,
// so whatever lies over the window there is in the picture as the user
// sees it.  Exit status 0 when the file is written; 1 with a line on
// standard error otherwise (no display, no such window, an area outside
// the window or the screen, a file that cannot be written, a wrong option).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kalmic_png.h"

namespace {

::Window find_titled(Display *d, const std::string &title) {
    ::Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr, target = 0;
    unsigned n = 0;
    if (XQueryTree(d, root, &root, &parent, &kids, &n)) {
        // the topmost of that name, as the user sees it
        for (unsigned i = n; i-- > 0 && !target;) {
            char *name = nullptr;
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && XFetchName(d, kids[i], &name) &&
                name) {
                if (title == name) target = kids[i];
            }
            if (name) XFree(name);
        }
        if (kids) XFree(kids);
    }
    return target;
}

bool number(const char *text, long lo, long hi, int *out) {
    char *end = nullptr;
    long v = strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi) return false;
    *out = int(v);
    return true;
}

int usage(const char *why) {
    fprintf(stderr, "x11-grab: %s\nusage: x11-grab [--title TITLE] [--area X Y W H] [--wait MS] OUT.png\n", why);
    return 1;
}

int ignore_errors(Display *, XErrorEvent *) { return 0; }

}  // namespace

int main(int argc, char **argv) {
    std::string title, out;
    bool titled = false, area = false;
    int ax = 0, ay = 0, aw = 0, ah = 0, wait_ms = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--title" && i + 1 < argc) {
            title = argv[++i];
            titled = true;
        } else if (a == "--area" && i + 4 < argc) {
            if (!number(argv[i + 1], -32768, 32767, &ax) || !number(argv[i + 2], -32768, 32767, &ay) ||
                !number(argv[i + 3], 1, 32767, &aw) || !number(argv[i + 4], 1, 32767, &ah))
                return usage("--area takes X Y W H (W and H at least 1)");
            i += 4;
            area = true;
        } else if (a == "--wait" && i + 1 < argc) {
            if (!number(argv[++i], 0, 600000, &wait_ms)) return usage("--wait takes milliseconds (0 to 600000)");
        } else if (a.size() > 1 && a[0] == '-') {
            return usage(("unknown option or missing value: " + a).c_str());
        } else if (out.empty()) {
            out = a;
        } else {
            return usage("one output file only");
        }
    }
    if (out.empty()) return usage("no output file");

    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        const char *name = getenv("DISPLAY");
        fprintf(stderr, "x11-grab: cannot open display \"%s\"\n", name ? name : "");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    ::Window root = DefaultRootWindow(d), target = root;
    if (titled) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (!(target = find_titled(d, title)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!target) {
            fprintf(stderr, "x11-grab: no window titled \"%s\"\n", title.c_str());
            XCloseDisplay(d);
            return 1;
        }
    }
    XWindowAttributes wa{}, ra{};
    if (!XGetWindowAttributes(d, target, &wa) || !XGetWindowAttributes(d, root, &ra)) {
        fprintf(stderr, "x11-grab: the window is gone\n");
        XCloseDisplay(d);
        return 1;
    }
    if (!area) {
        ax = ay = 0;
        aw = wa.width;
        ah = wa.height;
    }
    if (ax < 0 || ay < 0 || ax + aw > wa.width || ay + ah > wa.height) {
        fprintf(stderr, "x11-grab: the area (%d, %d) %dx%d is not wholly inside the window (%dx%d)\n", ax, ay, aw,
                ah, wa.width, wa.height);
        XCloseDisplay(d);
        return 1;
    }
    // the area on the root window
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, target, root, ax, ay, &rx, &ry, &child);
    if (rx < 0 || ry < 0 || rx + aw > ra.width || ry + ah > ra.height) {
        fprintf(stderr, "x11-grab: the area (%d, %d) %dx%d is not wholly on the screen (%dx%d)\n", rx, ry, aw, ah,
                ra.width, ra.height);
        XCloseDisplay(d);
        return 1;
    }
    XSync(d, False);
    XImage *img = XGetImage(d, root, rx, ry, unsigned(aw), unsigned(ah), AllPlanes, ZPixmap);
    if (!img) {
        fprintf(stderr, "x11-grab: the display gave no image\n");
        XCloseDisplay(d);
        return 1;
    }
    kalmic::testing::Image pic;
    pic.w = aw;
    pic.h = ah;
    pic.px.resize(size_t(aw) * size_t(ah));
    Visual *v = DefaultVisual(d, DefaultScreen(d));
    auto channel = [](unsigned long p, unsigned long mask) {
        if (!mask) return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        unsigned long m = mask >> shift, c = (p & mask) >> shift;
        return unsigned(m == 0xFF ? c : c * 255 / m);
    };
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            pic.px[size_t(y) * size_t(aw) + size_t(x)] = (channel(p, v->red_mask) << 16) |
                                                          (channel(p, v->green_mask) << 8) | channel(p, v->blue_mask);
        }
    XDestroyImage(img);
    XCloseDisplay(d);
    if (!kalmic::testing::write_png(out, pic)) {
        fprintf(stderr, "x11-grab: cannot write %s: %s\n", out.c_str(), strerror(errno));
        return 1;
    }
    return 0;
}
