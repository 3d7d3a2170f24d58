// The programs' resources: tables registered per instance from pictures
// drawn in the source (or given as bytes), found by type and name, loaded
// into global blocks, and made into bitmaps.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "gdi.h"
#include "wm.h"

namespace win::detail {

namespace {

// A name as Windows takes it: an integer id, "#123", or a text without case.
struct Key {
    // A nonzero id means the name is a number and text stays empty; with id 0 the text is the
    // name.
    WORD id = 0;
    std::string text;
};
// Brings a name to one form, so that "#510" and the integer 510 are the same key. The callers
// refuse null before they get here.
Key key_of(LPCSTR name) {
    Key k;
    if (IS_INTRESOURCE(name)) {
        // An integer resource is a number carried in the pointer itself, so it must not be read as
        // a string.
        k.id = WORD(uintptr_t(name));
        return k;
    }
    if (name[0] == '#' && name[1]) {
        char *end = nullptr;
        long v = strtol(name + 1, &end, 10);
        // Only a whole number from 1 to 65535 becomes an id; "#0", "#12a" and "#70000" stay texts.
        if (end && !*end && v > 0 && v <= 0xFFFF) {
            k.id = WORD(v);
            return k;
        }
    }
    k.text = name;
    return k;
}
// Numbers match only numbers and texts only texts: an entry with an id is never found by a text
// key.
bool same(const Key &k, WORD id, const std::string &text) {
    return k.id ? k.id == id : (id == 0 && strcasecmp(k.text.c_str(), text.c_str()) == 0);
}

// The search state, passed through the void pointer because the callback of for_each_handle is a
// lambda without captures.
struct Find {
    HINSTANCE inst;
    Key name, type;
    HRSRC found = 0;
};

// Walks all resource handles and returns the first whose instance, type and name agree, or 0.
HRSRC find(HINSTANCE inst, LPCSTR name, LPCSTR type) {
    if (!name || !type) return 0;
    Find f{inst, key_of(name), key_of(type)};
    for_each_handle(
        Kind::resource,
        [](HANDLE h, void *ctx) {
            auto *fd = static_cast<Find *>(ctx);
            ResInfo *r = get<ResInfo>(h);
            // The walk does not stop at a match, so the test of found keeps a later handle from
            // replacing the first.
            if (!fd->found && r && r->inst == fd->inst && same(fd->type, r->type_id, r->type_name) &&
                same(fd->name, r->id, r->name))
                fd->found = h;
        },
        &f);
    return f.found;
}

// memcpy allows offsets of any alignment and writes in the host's byte order; the caller has
// already sized the vector.
void put16(std::vector<uint8_t> &v, size_t at, uint16_t x) { memcpy(&v[at], &x, 2); }
void put32(std::vector<uint8_t> &v, size_t at, uint32_t x) { memcpy(&v[at], &x, 4); }

// A packed DIB of the drawing (icons: the rows, then the AND mask with 1
// where the screen shows through, the height doubled); false with a line on
// standard error when the drawing contradicts itself.
bool art_dib(const host::PixelArt &a, bool icon, const char *what, std::vector<uint8_t> &out) {
    auto refuse = [&](const char *why) {
        fprintf(stderr, "kalmic: resource %s: %s\n", what, why);
        return false;
    };
    if (a.width < 1 || a.height < 1 || a.width > 1024 || a.height > 1024) return refuse("size out of 1..1024");
    if (a.bits != 1 && a.bits != 4 && a.bits != 8 && a.bits != 24) return refuse("bits are not 1, 4, 8 or 24");
    if (!a.colors || a.ncolors < 1 || !a.rows) return refuse("no palette or no rows");
    // With 4 bits at most 16 colours fit, with 1 bit two. 24 bits has no limit here, but since a
    // key is one byte and may not repeat, more than 256 colours fail below.
    if (a.bits <= 8 && a.ncolors > (1 << a.bits)) return refuse("more colours than the bits hold");
    // Maps a pixel's character to its colour index, -1 for none. The casts to uint8_t keep a
    // negative char from becoming a negative index.
    int16_t lut[256];
    for (int16_t &x : lut) x = -1;
    for (int16_t i = 0; i < a.ncolors; ++i) {
        uint8_t k = uint8_t(a.colors[i].key);
        if (lut[k] >= 0) return refuse("a palette key stands twice");
        if (a.colors[i].rgb == host::kClear && !icon) return refuse("a transparent colour in a bitmap");
        lut[k] = i;
    }
    // Each pixel is checked before any output is made, so the drawing loop can use the table
    // without checks.
    for (int16_t y = 0; y < a.height; ++y) {
        if (!a.rows[y] || strlen(a.rows[y]) != size_t(a.width)) return refuse("a row of the wrong width");
        for (int16_t x = 0; x < a.width; ++x)
            if (lut[uint8_t(a.rows[y][x])] < 0) return refuse("a pixel of no palette colour");
    }
    int32_t ncolors = a.bits == 24 ? 0 : a.ncolors;
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels at 4 bits are 20 bits and take 4
    // bytes, at 24 bits they are 120 bits and take 16.
    size_t stride = size_t(((a.width * a.bits + 31) / 32) * 4);
    size_t mstride = size_t(((a.width + 31) / 32) * 4);
    size_t image = stride * size_t(a.height), mask = icon ? mstride * size_t(a.height) : 0;
    size_t head = 40 + size_t(ncolors) * 4;
    // The zeros matter: pixels and mask bits are only ORed in, and header fields not written
    // below, the compression among them, must be 0.
    out.assign(head + image + mask, 0);
    put32(out, 0, 40);
    put32(out, 4, uint32_t(a.width));
    put32(out, 8, uint32_t(icon ? a.height * 2 : a.height));
    put16(out, 12, 1);
    put16(out, 14, a.bits);
    put32(out, 20, uint32_t(image + mask));
    put32(out, 32, uint32_t(ncolors));
    for (int32_t i = 0; i < ncolors; ++i) {
        // A clear pixel is stored as black, since an icon is combined with the screen by XOR where
        // the mask is 1, and black leaves the screen as it is.
        uint32_t c = a.colors[i].rgb == host::kClear ? 0 : a.colors[i].rgb;
        // DIB colours are stored blue, green, red: 0x000080 becomes the bytes 80 00 00 and a zero.
        out[40 + size_t(i) * 4] = uint8_t(c);
        out[41 + size_t(i) * 4] = uint8_t(c >> 8);
        out[42 + size_t(i) * 4] = uint8_t(c >> 16);
    }
    for (int16_t y = 0; y < a.height; ++y) {
        // Rows are stored from the bottom up, so of three rows the top one is written last, at 2 *
        // stride.
        uint8_t *row = &out[head + size_t(a.height - 1 - y) * stride];
        uint8_t *mrow = icon ? &out[head + image + size_t(a.height - 1 - y) * mstride] : nullptr;
        for (int16_t x = 0; x < a.width; ++x) {
            int16_t i = lut[uint8_t(a.rows[y][x])];
            const host::ArtColor &c = a.colors[i];
            // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1.
            if (mrow && c.rgb == host::kClear) mrow[x >> 3] = uint8_t(mrow[x >> 3] | (0x80 >> (x & 7)));
            switch (a.bits) {
            case 24: {
                uint32_t v = c.rgb == host::kClear ? 0 : c.rgb;
                row[x * 3] = uint8_t(v);
                row[x * 3 + 1] = uint8_t(v >> 8);
                row[x * 3 + 2] = uint8_t(v >> 16);
                break;
            }
            case 8: row[x] = uint8_t(i); break;
            // Even columns take the high half of the byte, odd ones the low half.
            case 4: row[x >> 1] = uint8_t(row[x >> 1] | (i << ((x & 1) ? 0 : 4))); break;
            default:
                if (i) row[x >> 3] = uint8_t(row[x >> 3] | (0x80 >> (x & 7)));
                break;
            }
        }
    }
    return true;
}

std::string describe(const host::ResourceDef &d) {
    if (!d.name) return "(no name)";
    if (IS_INTRESOURCE(d.name)) return std::to_string(uintptr_t(d.name));
    return d.name;
}

}  // namespace

void resources_shutdown() {
    // The handles are gathered first and freed afterwards, so the table does not change while it
    // is being walked.
    std::vector<HANDLE> hs;
    for_each_handle(
        Kind::resource, [](HANDLE h, void *v) { static_cast<std::vector<HANDLE> *>(v)->push_back(h); }, &hs);
    for (HANDLE h : hs) {
        // The icon made from a resource goes with it; the lookup skips one that is no longer
        // there.
        if (ResInfo *r = get<ResInfo>(h); r && get<Icon>(r->icon)) free_handle(r->icon);
        free_handle(h);
    }
}

HRSRC find_resource(HINSTANCE inst, LPCSTR name, LPCSTR type) { return find(inst, name, type); }

// A count of 0 means the full table: 256 entries, 1024 bytes, at 8 bits, and none above 8 bits.
size_t dib_table_bytes(const BITMAPINFOHEADER &h) {
    uint32_t n = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? (1u << h.biBitCount) : 0);
    return size_t(n) * 4;
}

}  // namespace win::detail

namespace win::host {
using namespace win::detail;

// Returns 1 on success and 0 on failure. Drawings become packed DIBs and given bytes are copied,
// so the definitions are not needed after the call.
int16_t add_resources(HINSTANCE inst, const ResourceDef *defs, size_t count) {
    ensure_started();
    if (!defs && count) return 0;
    // every entry is made first, so a wrong one leaves the table as it was
    std::vector<std::unique_ptr<ResInfo>> made;
    for (size_t i = 0; i < count; ++i) {
        const ResourceDef &d = defs[i];
        std::string what = describe(d);
        if (!d.type || !d.name || (!IS_INTRESOURCE(d.name) && !*d.name)) {
            fprintf(stderr, "kalmic: resource %s: no type or no name\n", what.c_str());
            return 0;
        }
        auto r = std::make_unique<ResInfo>();
        r->inst = inst;
        Key t = key_of(d.type), n = key_of(d.name);
        r->type_id = t.id;
        r->type_name = t.text;
        r->id = n.id;
        r->name = n.text;
        if (d.art) {
            bool icon = t.id == uintptr_t(RT_ICON);
            if (!icon && t.id != uintptr_t(RT_BITMAP)) {
                fprintf(stderr, "kalmic: resource %s: a drawing is a bitmap or an icon\n", what.c_str());
                return 0;
            }
            if (!art_dib(*d.art, icon, what.c_str(), r->bytes)) return 0;
        } else {
            if (!d.data && d.size) {
                fprintf(stderr, "kalmic: resource %s: no bytes\n", what.c_str());
                return 0;
            }
            const auto *p = static_cast<const uint8_t *>(d.data);
            r->bytes.assign(p, p + d.size);
        }
        made.push_back(std::move(r));
    }
    for (auto &r : made) {
        // a name registered again replaces the resource; what was loaded of it stays loaded
        Key t{r->type_id, r->type_name}, n{r->id, r->name};
        std::string tn = t.text, nn = n.text;
        // Entries are added one by one, so a name given twice in the same call ends with the later
        // one.
        HRSRC old = find(inst, t.id ? MAKEINTRESOURCE(t.id) : tn.c_str(),
                         n.id ? MAKEINTRESOURCE(n.id) : nn.c_str());
        if (ResInfo *o = get<ResInfo>(old)) {
            if (get<Icon>(o->icon)) free_handle(o->icon);
            free_handle(old);
        }
        // From here the handle table owns the entry.
        if (!alloc_handle(r.release())) return 0;
    }
    return 1;
}

}  // namespace win::host

namespace win {
using namespace detail;

HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type) {
    ensure_started();
    return find(inst, name, type);
}

// All loads of a resource share one block, whose resource field counts them; each load needs its
// own FreeResource. A wrong instance gives 0.
HGLOBAL LoadResource(HINSTANCE inst, HRSRC h) {
    ResInfo *r = get<ResInfo>(h);
    if (!r || r->inst != inst) return 0;
    if (GlobalBlock *b = get<GlobalBlock>(r->loaded); b && b->resource > 0) {
        ++b->resource;
        return r->loaded;
    }
    HGLOBAL g = global_new(r->bytes.data(), DWORD(r->bytes.size()), GMEM_MOVEABLE);
    if (!g) return 0;
    get<GlobalBlock>(g)->resource = 1;
    r->loaded = g;
    return g;
}

void *LockResource(HGLOBAL h) { return GlobalLock(h); }
BOOL UnlockResource(HGLOBAL h) { return GlobalUnlock(h); }

// FALSE means success, as in 16-bit Windows; TRUE means the handle is no loaded resource. The
// block goes when the last use is freed.
BOOL FreeResource(HGLOBAL h) {
    GlobalBlock *b = get<GlobalBlock>(h);
    if (!b || b->resource <= 0) return TRUE;
    if (--b->resource == 0) global_discard(h);
    return FALSE;
}

DWORD SizeofResource(HINSTANCE inst, HRSRC h) {
    ResInfo *r = get<ResInfo>(h);
    return r && r->inst == inst ? DWORD(r->bytes.size()) : 0;
}

// Makes a new bitmap on each call, which the caller deletes; a missing or malformed resource gives
// 0.
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name) {
    ensure_started();
    HRSRC h = find(inst, name, RT_BITMAP);
    ResInfo *r = get<ResInfo>(h);
    if (!r || r->bytes.size() < sizeof(BITMAPINFOHEADER)) return 0;
    // read through a block of its own, so the header is checked against its bytes
    HGLOBAL g = global_new(r->bytes.data(), DWORD(r->bytes.size()), GMEM_MOVEABLE);
    if (!g) return 0;
    const auto *info = static_cast<const BITMAPINFO *>(GlobalLock(g));
    HBITMAP hb = 0;
    DibInfo d{};
    if (dib_read(nullptr, info, nullptr, DIB_RGB_COLORS, 0, d)) {
        // The pixels follow the header and its colour table directly. This sum is made only after
        // dib_read has accepted the header.
        const uint8_t *bits = reinterpret_cast<const uint8_t *>(info) + info->bmiHeader.biSize +
                              dib_table_bytes(info->bmiHeader);
        hb = CreateDIBitmap(0, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    }
    // The block was only for reading and goes on both paths, whether or not a bitmap was made.
    global_discard(g);
    return hb;
}

}  // namespace win
