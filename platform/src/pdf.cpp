// One PDF document written through cairo's PDF surface: each page is the
// raster page of the printer DC, placed as one image on the paper (the part
// of it that holds ink; the rest is the paper's white).  cairo
// writes the file; the pixels are the layer's.  Output goes through a
// buffer to a file descriptor, and every write error is kept with its
// errno so the printer can tell a full disk from other failures.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "printer.h"

namespace win::detail {

struct PdfDoc {
    int fd = -1;
    cairo_surface_t *surface = nullptr;
    uint32_t *px = nullptr;  // the running page's pixels (the printer's buffer)
    int32_t w = 0, h = 0;
    std::vector<unsigned char> buf;
    int err = 0;           // errno of the first failed write
    bool discard = false;  // the job is abandoned: nothing more reaches the file
};

namespace {

int32_t g_fail_pages = 0;

constexpr size_t kBuffer = 1 << 20;

// A pipe whose reader went away must fail the write (EPIPE), not end the
// program: SIGPIPE is ignored while the file is written.
struct NoSigpipe {
    struct sigaction old {};
    NoSigpipe() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGPIPE, &ign, &old);
    }
    ~NoSigpipe() { sigaction(SIGPIPE, &old, nullptr); }
};

bool flush_buf(PdfDoc *d) {
    NoSigpipe guard;
    size_t done = 0;
    while (done < d->buf.size()) {
        ssize_t n = write(d->fd, d->buf.data() + done, d->buf.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            d->err = errno;
            d->buf.clear();
            return false;
        }
        if (n == 0) {
            d->err = ENOSPC;
            d->buf.clear();
            return false;
        }
        done += size_t(n);
    }
    d->buf.clear();
    return true;
}

cairo_status_t write_fn(void *closure, const unsigned char *data, unsigned int length) {
    auto *d = static_cast<PdfDoc *>(closure);
    if (d->discard) return CAIRO_STATUS_SUCCESS;
    if (d->err) return CAIRO_STATUS_WRITE_ERROR;
    d->buf.insert(d->buf.end(), data, data + length);
    if (d->buf.size() >= kBuffer && !flush_buf(d)) return CAIRO_STATUS_WRITE_ERROR;
    return CAIRO_STATUS_SUCCESS;
}

int16_t code_of(PdfDoc *d, cairo_status_t st) {
    if (d->err == ENOSPC || d->err == EDQUOT || d->err == EFBIG) return SP_OUTOFDISK;
    if (d->err == ENOMEM || st == CAIRO_STATUS_NO_MEMORY) return SP_OUTOFMEMORY;
    if (d->err || st != CAIRO_STATUS_SUCCESS) return SP_ERROR;
    return 1;
}

}  // namespace

void pdf_fail_next_pages(int32_t n) { g_fail_pages = n; }

int16_t pdf_open(int fd, double wpt, double hpt, PdfDoc **out) {
    *out = nullptr;
    auto *d = new PdfDoc();
    d->fd = fd;
    d->buf.reserve(kBuffer + 4096);
    d->surface = cairo_pdf_surface_create_for_stream(write_fn, d, wpt, hpt);
    cairo_status_t st = cairo_surface_status(d->surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        int16_t code = code_of(d, st);
        pdf_discard(d);
        return code < 0 ? code : SP_ERROR;
    }
    cairo_pdf_surface_restrict_to_version(d->surface, CAIRO_PDF_VERSION_1_4);
    *out = d;
    return 1;
}

int16_t pdf_page_begin(PdfDoc *d, uint32_t *buffer, int32_t w, int32_t h) {
    if (g_fail_pages > 0) {
        --g_fail_pages;
        return SP_OUTOFMEMORY;
    }
    if (!buffer) return SP_OUTOFMEMORY;
    d->px = buffer;
    d->w = w;
    d->h = h;
    std::fill_n(buffer, size_t(w) * size_t(h), 0x00FFFFFFu);
    return 1;
}

namespace {
// The smallest rectangle that holds every pixel that is not white; false
// for a white page.
bool ink_box(const uint32_t *px, int32_t w, int32_t h, int32_t &l, int32_t &t, int32_t &r, int32_t &b) {
    auto white_row = [&](int32_t y, int32_t from, int32_t to) {
        const uint32_t *row = px + size_t(y) * size_t(w);
        for (int32_t x = from; x < to; ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) return false;
        return true;
    };
    t = 0;
    while (t < h && white_row(t, 0, w)) ++t;
    if (t == h) return false;
    b = h;
    while (b > t && white_row(b - 1, 0, w)) --b;
    l = w;
    r = 0;
    for (int32_t y = t; y < b; ++y) {
        const uint32_t *row = px + size_t(y) * size_t(w);
        int32_t x = 0;
        while (x < l && (row[x] & 0xFFFFFF) == 0xFFFFFF) ++x;
        l = std::min(l, x);
        x = w;
        while (x > r && (row[x - 1] & 0xFFFFFF) == 0xFFFFFF) --x;
        r = std::max(r, x);
    }
    return true;
}
}  // namespace

int16_t pdf_page_end(PdfDoc *d, int16_t dpi) {
    if (!d->px) return SP_ERROR;
    cairo_t *cr = cairo_create(d->surface);
    // The page is one image of the part that holds ink, in its place on the
    // paper; white needs no pixels.
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (ink_box(d->px, d->w, d->h, l, t, r, b)) {
        cairo_surface_t *img = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char *>(d->px + size_t(t) * size_t(d->w) + size_t(l)), CAIRO_FORMAT_RGB24,
            r - l, b - t, d->w * 4);
        cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
        cairo_set_source_surface(cr, img, l, t);
        // the pixels as they are: no smoothing when the page is shown larger
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_show_page(cr);
        cairo_surface_destroy(img);
    } else {
        cairo_show_page(cr);
    }
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    d->px = nullptr;
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(d->surface);
    if (st == CAIRO_STATUS_SUCCESS && !d->err) flush_buf(d);
    return code_of(d, st);
}

int16_t pdf_close(PdfDoc *d) {
    cairo_surface_finish(d->surface);
    cairo_status_t st = cairo_surface_status(d->surface);
    if (st == CAIRO_STATUS_SUCCESS && !d->err) flush_buf(d);
    int16_t code = code_of(d, st);
    d->discard = true;
    cairo_surface_destroy(d->surface);
    delete d;
    return code;
}

void pdf_discard(PdfDoc *d) {
    if (!d) return;
    d->discard = true;
    if (d->surface) cairo_surface_destroy(d->surface);
    delete d;
}

}  // namespace win::detail
