// What an X display shows, read straight from its root window for the
// waits of the tours under Xvfb (Xlib's names stay in its own source).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

class XScreen {
public:
    ~XScreen();
    // The pixels 0x00RRGGBB of the area (0, 0) to (w, h), row by row;
    // empty when the display cannot be read.
    std::vector<uint32_t> pixels(const std::string &display, int w, int h);
    // Lets the display go (before its server ends: Xlib ends a program
    // whose display is lost).
    void close();

private:
    void *display_ = nullptr;
};

}  // namespace e2e
