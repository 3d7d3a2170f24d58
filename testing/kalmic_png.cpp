/*
 * Converts between PNG files and rows of 0x00RRGGBB pixels through libpng, and compares two such
 * colours with a tolerance. Reading has libpng turn each pixel into three bytes before they are
 * packed into words; writing unpacks the words one row at a time. In both directions a libpng
 * error jumps back to the setjmp call, where the failure path begins.
 */
#include "kalmic_png.h"

#include <png.h>

#include <cstdio>

namespace kalmic::testing {

bool read_png(const std::string &file, Image *out) {
    FILE *f = fopen(file.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These conversions must be requested before png_read_update_info, which applies them to the
    // row layout. Together they give 8-bit RGB, and the buffer of three bytes per pixel relies on
    // that.
    png_set_strip_16(png);
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    out->w = int(png_get_image_width(png, info));
    out->h = int(png_get_image_height(png, info));
    std::vector<uint8_t> raw(size_t(out->w) * size_t(out->h) * 3);
    std::vector<png_bytep> rows(size_t(out->h));
    // libpng fills the image through row pointers, which all point into the one buffer raw.
    for (int y = 0; y < out->h; ++y) rows[size_t(y)] = raw.data() + size_t(y) * size_t(out->w) * 3;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    out->px.resize(size_t(out->w) * size_t(out->h));
    for (size_t i = 0; i < out->px.size(); ++i)
        out->px[i] = (uint32_t(raw[i * 3]) << 16) | (uint32_t(raw[i * 3 + 1]) << 8) | raw[i * 3 + 2];
    return true;
}

bool write_png(const std::string &file, const Image &image) {
    // The size check keeps the pixel index below within px, and a bad image is refused before an
    // existing file is truncated.
    if (image.w <= 0 || image.h <= 0 || image.px.size() != size_t(image.w) * size_t(image.h)) return false;
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(image.w) * 3);
    bool ok = png && info;
    // setjmp returns 0 at first, so the else branch writes; a libpng error comes back here with a
    // nonzero value.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    else if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(image.w), png_uint_32(image.h), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.h; ++y) {
            for (int x = 0; x < image.w; ++x) {
                uint32_t p = image.px[size_t(y) * size_t(image.w) + size_t(x)];
                row[size_t(x) * 3] = uint8_t(p >> 16);
                row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // Closing flushes buffered data, so a full disk may show only now.
    if (fclose(f) != 0) ok = false;
    if (!ok) remove(file.c_str());
    return ok;
}

bool near_colour(uint32_t a, uint32_t b) {
    for (int s : {0, 8, 16}) {
        // The channels are compared separately: 0x80 against 0x8C differs by 12 and passes, 0x8D
        // fails.
        int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
        if (d < -12 || d > 12) return false;
    }
    return true;
}

}  // namespace kalmic::testing
