// Icons: the system's (IDI_), the programs' own from their RT_ICON
// resources, and drawing them through their masks.
#include <algorithm>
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
    memcpy(p + 20, &zero, 4);  // the image size counts the mask too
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
                ic->mask[y * size_t(d.w) + size_t(x)] =
                    (mbits[size_t(r) * mstride + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
            }
        }
        hi = alloc_handle(ic);
    }
    global_discard(g);
    return hi;
}

constexpr int32_t kSlotW = 76;  // an icon's slot: the icon and its title below
constexpr int32_t kIcon = 32;

int32_t slot_height() { return 2 + kIcon + 2 + menu_face()->height + 2; }

}  // namespace

R icon_slot(Wnd *w) {
    // the first slot from the left along the bottom that no other icon takes
    Surface &s = screen_surface();
    int32_t h = slot_height();
    std::vector<int32_t> taken;
    for (HWND c : desktop()->children)
        if (Wnd *o = wnd(c); o && o != w && o->iconic) taken.push_back(o->rect.l);
    for (int32_t k = 0;; ++k) {
        int32_t x = k * kSlotW;
        if (x + kSlotW > s.w && k > 0) return R{0, s.h - h, kSlotW, s.h};
        if (std::find(taken.begin(), taken.end(), x) == taken.end()) return R{x, s.h - h, x + kSlotW, s.h};
    }
}

void icon_client(Wnd *w) {
    int32_t ww = w->rect.r - w->rect.l;
    int32_t l = (ww - kIcon) / 2;
    w->client = R{l, 2, l + kIcon, 2 + kIcon};
}

void draw_icon_title(Wnd *w, const Target &t, const Rgn &area) {
    if (area.empty()) return;
    R ws = window_screen(w);
    // the slot is desktop; the title lies below the icon, highlighted while active
    fill_rgn_color(t, area, to_px(syscolor(COLOR_BACKGROUND)));
    if (w->title.empty()) return;
    FontFace *ff = menu_face();
    int32_t n = int32_t(w->title.size());
    int32_t tw = std::min<int32_t>(text_width(ff, w->title.c_str(), n), ws.r - ws.l - 2);
    int32_t x = ws.l + ((ws.r - ws.l) - tw) / 2;
    int32_t y = ws.t + 2 + kIcon + 2;
    bool active = g_wm.active == w->h;
    Rgn clip = area.inter(R{x - 1, y, x + tw + 1, y + ff->height});
    Target tc = t;
    tc.clip = &clip;
    if (active) fill_rgn_color(tc, clip, to_px(syscolor(COLOR_ACTIVECAPTION)));
    text_px(tc, ff, x, y, w->title.c_str(), n, to_px(syscolor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT)));
}

UINT paint_message(Wnd *w) {
    return (w->iconic && is_top(w) && w->cls && get<Icon>(w->cls->wc.hIcon)) ? WM_PAINTICON : WM_PAINT;
}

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
