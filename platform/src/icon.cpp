// Icons: the system's (IDI_), the programs' own from their RT_ICON
// resources, and drawing them through their masks.
#include <cstring>

#include "gdi.h"
#include "wm.h"

namespace win::detail {

namespace {

// An icon of a resource image: the colour rows, then the AND mask, the
// header's height counting both.
HICON icon_from_image(const std::vector<uint8_t> &bytes) {
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    memcpy(&h, bytes.data(), sizeof h);
    if (h.biHeight <= 0 || (h.biHeight & 1) || h.biWidth <= 0 || h.biWidth > 256 || h.biHeight > 512) return 0;
    size_t head = h.biSize + dib_table_bytes(h);
    if (h.biSize != sizeof(BITMAPINFOHEADER) || head > bytes.size()) return 0;
    // the colour part as a DIB of its own: a copy of the header and table with the height halved
    HGLOBAL g = global_new(bytes.data(), DWORD(bytes.size()), GMEM_MOVEABLE);
    if (!g) return 0;
    auto *p = static_cast<uint8_t *>(GlobalLock(g));
    int32_t rows = h.biHeight / 2;
    int32_t half = rows;
    memcpy(p + 8, &half, 4);
    uint32_t zero = 0;
    memcpy(p + 20, &zero, 4);   // the image size counts the mask too
    DibInfo d{};
    HICON hi = 0;
    const uint8_t *bits = p + head;
    size_t mstride = size_t(((h.biWidth + 31) / 32) * 4);
    if (dib_read(nullptr, reinterpret_cast<const BITMAPINFO *>(p), bits, DIB_RGB_COLORS, -1, d) &&
        head + d.stride * size_t(rows) + mstride * size_t(rows) <= bytes.size()) {
        auto *ic = new Icon();
        ic->w = d.w;
        ic->h = d.h;
        ic->px.assign(size_t(d.w) * size_t(d.h), 0);
        ic->mask.assign(size_t(d.w) * size_t(d.h), 0);
        const uint8_t *mbits = bits + d.stride * size_t(rows);
        for (int32_t r = 0; r < rows; ++r) {
            size_t y = size_t(rows - 1 - r);
            for (int32_t x = 0; x < d.w; ++x) {
                ic->px[y * size_t(d.w) + size_t(x)] = dib_pixel(d, bits + size_t(r) * d.stride, x);
                ic->mask[y * size_t(d.w) + size_t(x)] = (mbits[size_t(r) * mstride + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
            }
        }
        hi = alloc_handle(ic);
    }
    global_discard(g);
    return hi;
}

}  // namespace

}  // namespace win::detail

namespace win {
using namespace detail;

HICON LoadIcon(HINSTANCE inst, LPCSTR name) {
    ensure_started();
    if (!name) return 0;
    if (!inst) {
        if (!IS_INTRESOURCE(name)) return 0;
        uint16_t id = uint16_t(uintptr_t(name));
        for (HICON c : g_wm.stock_icons)
            if (Icon *ic = get<Icon>(c); ic && ic->shape == id) return c;
        return 0;
    }
    ResInfo *r = get<ResInfo>(find_resource(inst, name, RT_ICON));
    if (!r) return 0;
    if (!get<Icon>(r->icon)) r->icon = icon_from_image(r->bytes);
    return r->icon;
}

BOOL DrawIcon(HDC hdc, int16_t x, int16_t y, HICON icon) {
    Icon *ic = get<Icon>(icon);
    Target t;
    DC *dc = ic ? dc_of(hdc, t) : nullptr;
    if (!dc) return FALSE;
    if (ic->px.empty()) {
        // a system icon: a window with its caption bar
        HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH)), black = HBRUSH(GetStockObject(BLACK_BRUSH));
        RECT r{x, y, int16_t(x + 32), int16_t(y + 32)};
        FillRect(hdc, &r, white);
        FrameRect(hdc, &r, black);
        RECT bar{int16_t(x + 1), int16_t(y + 1), int16_t(x + 31), int16_t(y + 8)};
        HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(hdc, &bar, navy);
        DeleteObject(navy);
        return TRUE;
    }
    R full{x + t.ox, y + t.oy, x + t.ox + ic->w, y + t.oy + ic->h};
    for (const R &c : t.clip->rects) {
        R i = c.inter(full).inter(R{0, 0, t.surf.w, t.surf.h});
        if (i.empty()) continue;
        if (t.surf.screen) mark_dirty(i);
        for (int32_t sy = i.t; sy < i.b; ++sy) {
            uint32_t *out = t.surf.px + size_t(sy) * size_t(t.surf.w);
            size_t src = size_t(sy - full.t) * size_t(ic->w);
            for (int32_t sx = i.l; sx < i.r; ++sx) {
                size_t k = src + size_t(sx - full.l);
                out[sx] = ic->mask[k] ? (out[sx] ^ ic->px[k]) : ic->px[k];
            }
        }
    }
    return TRUE;
}

}  // namespace win
