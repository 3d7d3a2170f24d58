// Internal state of the platform layer: handle table, regions, windows,
// device contexts and GDI objects.  One thread; no locking.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/host.h"
#include "win/windows.h"

namespace win::detail {

// ---- Rectangles and regions (32-bit inside, exclusive right/bottom) ----
struct R {
    int32_t l = 0, t = 0, r = 0, b = 0;
    bool empty() const { return r <= l || b <= t; }
    R inter(const R &o) const { return R{std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)}; }
    R offset(int32_t dx, int32_t dy) const { return R{l + dx, t + dy, r + dx, b + dy}; }
    bool contains(int32_t x, int32_t y) const { return x >= l && x < r && y >= t && y < b; }
    bool operator==(const R &o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};
inline R from_rect(const RECT &rc) { return R{rc.left, rc.top, rc.right, rc.bottom}; }
inline RECT to_rect(const R &r) { return RECT{int16_t(r.l), int16_t(r.t), int16_t(r.r), int16_t(r.b)}; }

// A region as a set of disjoint rectangles.
struct Rgn {
    std::vector<R> rects;
    Rgn() = default;
    explicit Rgn(const R &r) {
        if (!r.empty()) rects.push_back(r);
    }
    bool empty() const { return rects.empty(); }
    R box() const;
    bool contains(int32_t x, int32_t y) const {  // inline: drawing asks it of every pixel
        for (const R &r : rects)
            if (r.contains(x, y)) return true;
        return false;
    }
    bool intersects(const R &r) const;
    void offset(int32_t dx, int32_t dy);
    Rgn inter(const Rgn &o) const;
    Rgn inter(const R &o) const;
    Rgn minus(const Rgn &o) const;
    Rgn minus(const R &o) const;
    Rgn unite(const Rgn &o) const;
    Rgn exor(const Rgn &o) const;
    bool same(const Rgn &o) const;  // same point set
    // Replaces the rectangles by their bounding box when they are many
    // (update regions only: painting more than asked is harmless).
    void coarsen(size_t limit = 64);
    int16_t complexity() const {
        return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
    }
};

// ---- Handle table ----
enum class Kind : uint8_t {
    none,
    window,
    dc,
    pen,
    brush,
    font,
    bitmap,
    region,
    palette,
    cursor,
    icon,
    memory,
    menu,
    resource,
    module
};

struct Obj {
    Kind kind;
    HANDLE h = 0;
    bool stock = false;
    explicit Obj(Kind k) : kind(k) {}
    virtual ~Obj() = default;
};

HANDLE alloc_handle(Obj *o);  // 0 when the table is full
void free_handle(HANDLE h);   // deletes the object
Obj *lookup(HANDLE h, Kind k);
Obj *lookup_any(HANDLE h);
template <class T>
T *get(HANDLE h) {
    return static_cast<T *>(lookup(h, T::kKind));
}
void for_each_handle(Kind k, void (*fn)(HANDLE, void *), void *ctx);

// ---- GDI objects ----
struct Pen : Obj {
    static constexpr Kind kKind = Kind::pen;
    Pen() : Obj(kKind) {}
    UINT style = PS_SOLID;
    int16_t width = 1;
    COLORREF color = 0;
};
struct Bitmap;
struct Brush : Obj {
    static constexpr Kind kKind = Kind::brush;
    Brush() : Obj(kKind) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int16_t hatch = 0;
    // 8x8 pattern of hatched and pattern brushes: pixel colours and, for
    // hatches, which pixels are the hatch (others take the background).
    bool patterned = false;
    uint32_t pat[64] = {};
    uint64_t fgmask = ~0ull;
};
struct FontFace;
struct Font : Obj {
    static constexpr Kind kKind = Kind::font;
    Font() : Obj(kKind) {}
    LOGFONT lf{};
    FontFace *face = nullptr;  // resolved on first use
};
struct Bitmap : Obj {
    static constexpr Kind kKind = Kind::bitmap;
    Bitmap() : Obj(kKind) {}
    int32_t w = 0, h = 0;
    BYTE bits_pixel = 32;      // as created; stored as 32-bit pixels always
    std::vector<uint32_t> px;  // 0x00RRGGBB
    HDC selected_in = 0;
};
struct RegionObj : Obj {
    static constexpr Kind kKind = Kind::region;
    RegionObj() : Obj(kKind) {}
    Rgn rgn;
};
struct Palette : Obj {
    static constexpr Kind kKind = Kind::palette;
    Palette() : Obj(kKind) {}
    std::vector<PALETTEENTRY> entries;
    int32_t selected = 0;
};
struct Cursor : Obj {
    static constexpr Kind kKind = Kind::cursor;
    Cursor() : Obj(kKind) {}
    uint16_t shape = 0;  // IDC_ number
};
struct Icon : Obj {
    static constexpr Kind kKind = Kind::icon;
    Icon() : Obj(kKind) {}
    uint16_t shape = 0;         // the IDI_ number of a system icon
    int32_t w = 0, h = 0;       // a program's icon: its pixels and mask
    std::vector<uint32_t> px;   // 0x00RRGGBB, top row first
    std::vector<uint8_t> mask;  // 1 where the screen shows through (XORed with px)
};

// ---- Global memory (kernel_memory.cpp) ----
struct GlobalBlock : Obj {
    static constexpr Kind kKind = Kind::memory;
    GlobalBlock() : Obj(kKind) {}
    std::unique_ptr<uint8_t[]> data;  // size bytes; null when size is 0
    DWORD size = 0;
    UINT flags = 0;
    int16_t locks = 0;
    bool held = false;     // owned by the clipboard: the program may lock it, not free it
    int16_t resource = 0;  // a loaded resource: its usage count (FreeResource)
};
// A new block holding a copy of the bytes (the layer's own blocks: the
// clipboard's converted text, loaded resources); 0 when memory is short.
HGLOBAL global_new(const void *bytes, DWORD size, UINT flags);
// Frees a block whatever its lock count (the clipboard's and the resources'
// own blocks).
void global_discard(HGLOBAL h);
// The bytes that can be read from p up to the end of the live block that
// holds it; SIZE_MAX when p lies in no block of the layer (the caller's own
// memory, trusted as Windows trusts it); 0 for a null pointer.
size_t memory_extent(const void *p);
void kernel_shutdown();

// ---- Resources (resources.cpp) ----
struct ResInfo : Obj {
    static constexpr Kind kKind = Kind::resource;
    ResInfo() : Obj(kKind) {}
    HINSTANCE inst = 0;
    WORD type_id = 0;
    std::string type_name;
    WORD id = 0;
    std::string name;
    std::vector<uint8_t> bytes;
    HGLOBAL loaded = 0;  // the block while it is loaded
    HICON icon = 0;      // the icon made of it (LoadIcon), kept while it lives
};
HRSRC find_resource(HINSTANCE inst, LPCSTR name, LPCSTR type);
// Bytes of a packed DIB's colour table (RGBQUADs).
size_t dib_table_bytes(const BITMAPINFOHEADER &h);
void resources_shutdown();

// ---- Text conversions (codepage.cpp) ----
uint32_t cp1252_to_unicode(uint8_t c);
int16_t unicode_to_cp1252(uint32_t u);  // -1: Windows-1252 has no code for it
// CR LF becomes LF; the 1252 characters become UTF-8 (or Latin-1, '?' for
// those it lacks).
std::string cp1252_to_utf8_lf(const char *s, size_t n);
std::string cp1252_to_latin1_lf(const char *s, size_t n);
// LF becomes CR LF ('?' for characters 1252 lacks or bytes that are no
// UTF-8); the text ends at a zero.
std::string utf8_to_cp1252_crlf(const std::string &in);
std::string latin1_to_cp1252_crlf(const std::string &in);

// ---- Clipboard (clipboard.cpp) ----
// What the program's clipboard offers the other programs of the screen (X
// targets), the bytes of one target, and the loss of the selection.
std::vector<std::string> clipboard_targets();
bool clipboard_export(const std::string &target, std::string &bytes);
void clipboard_lost();
void clipboard_window_gone(HWND h);  // before a window is destroyed
void clipboard_register();           // the edit control's cut, copy and paste
void clipboard_shutdown();

// ---- Drawing surfaces ----
struct Surface {
    uint32_t *px = nullptr;
    int32_t w = 0, h = 0;  // stride == w
    bool screen = false;
};
Surface &screen_surface();
void mark_dirty(const R &r);  // screen area to show
R take_dirty();

// ---- Device contexts ----
struct DCState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HPALETTE pal;
    HBITMAP bitmap;
    COLORREF text, bk;
    int16_t bkmode, rop2, mapmode;
    UINT align;
    POINT cur, worg, vorg;
    std::optional<Rgn> clip;
};
struct Printer;  // printer.h
struct DC : Obj {
    static constexpr Kind kKind = Kind::dc;
    DC() : Obj(kKind) {}
    enum Type : uint8_t { window, memory, screen, info, printer } type = window;
    std::shared_ptr<Printer> prn;  // a printer DC's page, settings and job
    HWND hwnd = 0;
    bool whole_window = false;  // GetWindowDC: the frame too
    bool own = false;           // a CS_OWNDC window's DC
    DCState s{};
    std::optional<Rgn> paint;  // while BeginPaint: the update region (screen coords)
    std::vector<DCState> saved;
    // cached effective clip (surface coordinates)
    uint32_t clip_gen = 0;
    Rgn clip_cache;
};
void dc_defaults(DCState &s);
// The surface, the device origin (DC (0,0) on the surface) and the clip.
struct Target {
    Surface surf;
    int32_t ox = 0, oy = 0;
    const Rgn *clip = nullptr;
};
// Calls f(piece) for each piece of r (surface coordinates) that the target's
// clip shows on its surface; each piece is marked to show when the surface
// is the screen.
template <class F>
void each_visible_piece(const Target &t, const R &r, F f) {
    R surf{0, 0, t.surf.w, t.surf.h};
    for (const R &c : t.clip->rects) {
        R i = c.inter(r).inter(surf);
        if (i.empty()) continue;
        if (t.surf.screen) mark_dirty(i);
        f(i);
    }
}
bool dc_target(DC *dc, Target &t);
void dc_changed(DC *dc);  // clip inputs changed

// Pixels
inline uint32_t to_px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF to_cref(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
uint32_t resolve_color(DC *dc, COLORREF c);  // PALETTEINDEX and flags
void fill_rgn_color(const Target &t, const Rgn &rgnSurf, uint32_t px);

// ---- Windows ----
// The layer's own window classes.
enum class Builtin : uint8_t { none, scrollbar, edit, msgbox };
struct WndClass {
    std::string name;  // compared without case
    WNDCLASS wc{};
    std::string menu_name;
    bool system = false;
    Builtin builtin = Builtin::none;
};
struct Wnd : Obj {
    static constexpr Kind kKind = Kind::window;
    Wnd() : Obj(kKind) {}
    WndClass *cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exstyle = 0;
    HWND parent = 0;  // 0 only for the desktop; top-level windows have the desktop
    HWND owner = 0;
    std::vector<HWND> children;  // z-order, topmost first
    R rect;                      // window rectangle in the parent's client coordinates
    R restore;                   // the rectangle before maximizing
    R icon_from;                 // the rectangle before minimizing
    R client;                    // client rectangle relative to the window rectangle
    std::string title;
    HMENU menu = 0;  // child id for children
    HINSTANCE inst = 0;
    bool destroying = false;
    bool iconic = false, zoomed = false;
    Rgn upd;  // update region, client coordinates
    bool erase = false;
    bool locked = false;  // LockWindowUpdate
    HDC owndc = 0;
    std::vector<LONG> extra;    // window words
    bool active_frame = false;  // frame drawn as active
    // last known visibility, to find what a change exposes
    Rgn last_vis;    // client area, screen coordinates
    Rgn last_frame;  // frame area, screen coordinates
    int32_t last_ox = INT32_MIN, last_oy = INT32_MIN, last_w = -1, last_h = -1;
    bool paint_refused = false;  // for pump_until_idle
    std::shared_ptr<void> ctl;   // the state of a built-in control
};
Wnd *wnd(HWND h);  // null for 0, stale, foreign
Wnd *desktop();
HWND desktop_handle();
void ensure_started();
R window_screen(Wnd *w);  // window rectangle, screen coordinates
R client_screen(Wnd *w);
bool really_visible(Wnd *w);
Rgn visible_client(Wnd *w);         // screen coordinates
Rgn visible_window(Wnd *w);         // the whole window, screen coordinates
void relayout();                    // after any geometry or visibility change
void relayout_within(HWND parent);  // after a change of one of parent's children
void draw_frame(Wnd *w);
LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// ---- Fonts ----
// A glyph's advance is known once it was measured; its bitmap is made
// when it is first drawn (rendered), one bit a pixel, rows of `pitch`
// bytes, the high bit first.  A glyph without bits after rendering has no
// pixels, or more than its face may hold (`too_large`).
struct Glyph {
    int32_t w = 0, h = 0, left = 0, top = 0, advance = 0;
    int32_t pitch = 0;
    std::unique_ptr<uint8_t[]> bits;
    bool rendered = false, too_large = false;
};
struct FontFace {
    void *ft_face = nullptr;
    std::string file, mapped;  // the DejaVu file and the face name it stands for
    int32_t pixel_size = 12;
    int32_t ascent = 0, descent = 0, height = 0, internal_leading = 0;
    int32_t ave_width = 0, max_width = 0;
    int16_t weight = 400;
    bool italic = false, underline = false, strike = false, fixed = false;
    BYTE charset = 0;
    Glyph glyphs[256];
    bool have[256] = {};    // measured
    size_t bits_bytes = 0;  // the bitmaps the face holds, at most kFaceBitsBudget
};
// The most bytes of glyph bitmaps one face holds; a face that would hold
// more lets go of its other bitmaps first.
constexpr size_t kFaceBitsBudget = size_t(16) << 20;
FontFace *font_face(Font *f);
// The glyph measured (its advance); the bitmap is not made here.
const Glyph &glyph(FontFace *ff, uint8_t ch);
// The glyph with its bitmap; null when its bitmap would be larger than a
// face may hold.
const Glyph *glyph_bits(FontFace *ff, uint8_t ch);
Font *stock_system_font();
void fonts_shutdown();

// ---- Backend ----
struct BackendIf {
    virtual ~BackendIf() = default;
    virtual DWORD now() = 0;
    // Waits for input up to timeout ms (-1 forever); returns false when
    // nothing can ever arrive (headless with nothing queued).
    virtual bool wait(int32_t timeout) = 0;
    virtual void present() {}
    virtual void beep() {}
    virtual void set_cursor(uint16_t) {}
    // The system clipboard beyond the program (the X11 CLIPBOARD selection).
    // Headless there is none: the program's own clipboard is all there is.
    enum class Clip : uint8_t { local, ours, foreign, nobody };
    virtual Clip clip_owner() { return Clip::local; }
    // After the program set the clipboard: take the selection, or give it
    // up when the program left the clipboard empty.
    virtual void clip_claim(bool) {}
    // The program ends: requests that arrived are answered, the data goes to
    // a clipboard manager when there is one, the selection is given up.
    virtual void clip_exit() {}
    // The targets the foreign owner offers, and the bytes of one of them,
    // waiting at most ms for its answer; false when none came.
    virtual bool clip_targets(std::vector<std::string> &, int32_t) { return false; }
    virtual bool clip_fetch(const std::string &, std::string &, int32_t) { return false; }
    // The screen's pixels moved or changed size (resize_screen).
    virtual void screen_changed() {}
};
BackendIf *backend_if();
BackendIf *make_headless();
BackendIf *make_x11();  // null when the display cannot be opened

// Raw input as the backends hand it over.
struct RawInput {
    // resize: the screen's window got the size x by y; focus_in, focus_out:
    // the program's window got or lost the keyboard focus of the display
    enum Type : uint8_t { move, down, up, rdown, rup, key_down, key_up, close, resize, focus_in, focus_out } type;
    int16_t x = 0, y = 0;
    WPARAM vk = 0;
    BYTE scan = 0;
    char ch = 0;
    bool repeat = false;
};
void queue_input(const RawInput &in);
// Gives the screen a new size: the pixels that fit stay, the desktop and
// every window are drawn again, maximized windows take the new size.
void resize_screen(int16_t w, int16_t h);
// The window manager's part of a new screen size (wnd_tree.cpp).
void wm_screen_resized();
// The text the screen's window shows as its title: the main window's.
std::string screen_title();
void set_key_char(BYTE scan, char ch);

// ---- Counters and log ----
struct Stats {
    int32_t beeps = 0, flashes = 0, bitblts = 0;
    int32_t live[16] = {};
};
extern Stats g_stats;
void count_live(Kind k, int d);
void log_msg(HWND h, UINT m, WPARAM wp, LPARAM lp, bool posted);

void dbg(const char *fmt, ...);  // stderr line when KALMIC_PLATFORM_DEBUG is set

// The clipboard's text as the edit control reads and writes it (WM_CUT,
// WM_COPY, WM_PASTE).  The clipboard module installs its two functions;
// until one is installed there is no clipboard: put fails (a cut then keeps
// its selection) and get finds no text.
struct ClipboardText {
    bool (*put)(HWND owner, const std::string &text) = nullptr;
    bool (*get)(HWND owner, std::string &text) = nullptr;
};
void set_clipboard_text(const ClipboardText &cb);

// Start and end of the modules
void wm_init();
int32_t pump(bool untilIdle);
bool fetch(MSG *out, HWND filt, UINT lo, UINT hi, bool remove, bool skipRefused);
std::vector<HDC> &live_dcs();
void wm_shutdown();
void gdi_shutdown();
void gdi_init();
void modules_shutdown();
void print_commands_reap();

}  // namespace win::detail

namespace win::detail {
// Drawing helpers the window manager uses for frames (surface coordinates).
void fill_px(const Target &t, const R &r, uint32_t px);
// Draws the text; false when a glyph could not be drawn (larger than its
// face may hold).
bool text_px(const Target &t, FontFace *ff, int32_t x, int32_t y, const char *s, int32_t n, uint32_t px);
int32_t text_width(FontFace *ff, const char *s, int32_t n);
void invert_px(const Target &t, const R &r);
// Timers and the caret need the clock.
DWORD now_ms();
}  // namespace win::detail
