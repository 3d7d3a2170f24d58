/*
 * Reads the root window over one connection, which pixels() opens at its first call and keeps for
 * later ones until close() or the destructor ends it.
 */
#include "kmappl_e2e_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

XScreen::~XScreen() { close(); }

// Clearing the pointer lets the destructor call this again without harm, and a later pixels()
// connect anew.
void XScreen::close() {
    if (display_) XCloseDisplay(static_cast<Display *>(display_));
    display_ = nullptr;
}

std::vector<uint32_t> XScreen::pixels(const std::string &display, int w, int h) {
    std::vector<uint32_t> px;
    // The name counts only while no connection is open.
    if (!display_) display_ = XOpenDisplay(display.c_str());
    auto *d = static_cast<Display *>(display_);
    if (!d) return px;
    XImage *im = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!im) return px;
    px.resize(size_t(w) * size_t(h));
    // A 32-bit TrueColor image is read row by row; any other through Xlib.
    bool direct = im->bits_per_pixel == 32 && im->red_mask == 0xFF0000 && im->green_mask == 0xFF00 &&
                  im->blue_mask == 0xFF && im->byte_order == LSBFirst;
    for (int y = 0; y < h; ++y) {
        // Rows are bytes_per_line apart, which padding can make more than w pixels.
        const auto *row = reinterpret_cast<const uint32_t *>(im->data + size_t(y) * size_t(im->bytes_per_line));
        // The mask drops the unused top byte: 0xFF102030 becomes 0x102030.
        for (int x = 0; x < w; ++x)
            px[size_t(y) * size_t(w) + size_t(x)] = (direct ? row[x] : uint32_t(XGetPixel(im, x, y))) & 0xFFFFFFu;
    }
    XDestroyImage(im);
    return px;
}

}  // namespace e2e
