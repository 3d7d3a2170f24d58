// Reading a PNG back in tests: the pages pdftoppm renders and the screens
// programs save, as 0x00RRGGBB pixels; and writing one (the screen grabs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kalmic::testing {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0x00RRGGBB, row by row
    // The pixel at (x, y); 0xFFFFFFFF outside the image.
    uint32_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0xFFFFFFFFu : px[size_t(y) * size_t(w) + size_t(x)];
    }
};

// Reads file into out (palette, grey and 16-bit images as 8-bit RGB, alpha
// dropped); false when it cannot be opened or is no PNG.
bool read_png(const std::string &file, Image *out);
// Writes the image as an 8-bit RGB PNG; false when the file cannot be
// written (a half-written file is removed).
bool write_png(const std::string &file, const Image &image);

// Whether two colours differ by at most 12 in each of red, green and blue
// (what a rendering's smoothing moves a colour).
bool near_colour(uint32_t a, uint32_t b);

}  // namespace kalmic::testing
