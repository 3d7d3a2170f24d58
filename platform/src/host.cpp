// Start of the layer, the screen and the host API for tests (scripted
// input, pixel reads, PNG snapshots, counters, message names).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"

namespace win::detail {

namespace {
// The pixels live here, one 32-bit value each, row after row with no padding, while g_screen holds
// a bare pointer into this vector. Whatever reallocates or swaps the vector must rebuild g_screen
// straight after, or drawing goes to freed memory.
std::vector<uint32_t> g_pixels;
Surface g_screen;
// One rectangle that bounds what has changed since the last take_dirty; empty means nothing is
// waiting.
R g_dirty;
bool g_started = false;
host::Backend g_kind = host::Backend::none;
std::unique_ptr<BackendIf> g_backend;
}  // namespace

Surface &screen_surface() { return g_screen; }

// Keeps a single bounding box rather than a list, so it may cover pixels that did not change:
// {0,0,10,10} followed by {50,50,60,60} gives {0,0,60,60}. An empty g_dirty is replaced, not
// merged, since its zero corner would otherwise stretch the box to the origin.
void mark_dirty(const R &r) {
    if (g_dirty.empty())
        g_dirty = r;
    else
        g_dirty = R{std::min(g_dirty.l, r.l), std::min(g_dirty.t, r.t), std::max(g_dirty.r, r.r),
                    std::max(g_dirty.b, r.b)};
}

// Reading also clears, so each change is handed out once and a caller that drops the result loses
// it.
R take_dirty() {
    R d = g_dirty;
    g_dirty = R{};
    return d;
}

// Null before the start and after shutdown; the pointer stays owned by g_backend.
BackendIf *backend_if() { return g_backend.get(); }

// Changes the live screen and keeps the picture anchored at the top left. Nothing happens before
// the start or when the clamped size equals the present one, so a repeated request costs no
// repaint.
void resize_screen(int16_t w, int16_t h) {
    if (!g_started) return;
    w = std::clamp<int16_t>(w, 64, 8192);
    h = std::clamp<int16_t>(h, 64, 8192);
    if (w == g_screen.w && h == g_screen.h) return;
    // The new buffer starts filled with the desktop colour, then the overlap is copied row by row
    // because the row length differs. Going from 100x80 to 120x60 copies 60 rows of 100 pixels and
    // leaves 20 columns of background at the right.
    std::vector<uint32_t> px(size_t(w) * size_t(h), to_px(GetSysColor(COLOR_BACKGROUND)));
    for (int32_t y = 0; y < std::min<int32_t>(h, g_screen.h); ++y)
        std::copy_n(g_pixels.data() + size_t(y) * size_t(g_screen.w), std::min<int32_t>(w, g_screen.w),
                    px.data() + size_t(y) * size_t(w));
    // The old pixels now sit in px and are freed on return, so g_screen is pointed at the new ones
    // before the backend and the window manager hear of the change. All of the screen is marked
    // dirty, which also replaces any older rectangle measured against the former size.
    g_pixels.swap(px);
    g_screen = Surface{g_pixels.data(), w, h, true};
    g_dirty = R{0, 0, w, h};
    if (g_backend) g_backend->screen_changed();
    wm_screen_resized();
}
DWORD now_ms() { return g_backend ? g_backend->now() : 0; }

// Both sizes must be positive to be kept; 800x0 is discarded as a whole and replaced by
// KALMIC_SCREEN or 1024x768.
static void screen_size(int16_t &w, int16_t &h) {
    if (w > 0 && h > 0) return;
    w = 1024;
    h = 768;
    if (const char *e = getenv("KALMIC_SCREEN")) {
        int a = 0, b = 0;
        if (sscanf(e, "%dx%d", &a, &b) == 2 && a >= 64 && b >= 64 && a <= 8192 && b <= 8192) {
            w = int16_t(a);
            h = int16_t(b);
        } else {
            fprintf(stderr, "kalmic: KALMIC_SCREEN=\"%s\" is not WxH (64 to 8192); using 1024x768\n", e);
        }
    }
}

// Takes ownership of b. The screen, the backend and g_started are all set before gdi_init and
// wm_init, so code they run can use the screen, and an ensure_started reached from there returns
// at once instead of starting a second time.
static void start_with(BackendIf *b, host::Backend kind, int16_t w, int16_t h) {
    screen_size(w, h);
    g_pixels.assign(size_t(w) * size_t(h), 0);
    g_screen = Surface{g_pixels.data(), w, h, true};
    g_backend.reset(b);
    g_kind = kind;
    g_started = true;
    gdi_init();
    wm_init();
}

void ensure_started() {
    if (!g_started) host::start();
}

}  // namespace win::detail

namespace win {
using namespace detail;

DWORD GetTickCount() {
    ensure_started();
    return now_ms();
}
DWORD GetCurrentTime() { return GetTickCount(); }

}  // namespace win

namespace win::host {
using namespace win::detail;

// The script's own shift state: its keys reach the key state only when the
// queue takes them, after the characters are chosen.
static bool g_script_shift = false;
static bool g_script_ctrl = false;

// Picks the backend from the environment and does not return on failure: with no usable display
// the process exits with status 1. Only the exact value "1" selects the headless screen; "0" or
// "yes" falls through to DISPLAY.
void start() {
    if (g_started) return;
    const char *hl = getenv("KALMIC_HEADLESS");
    if (hl && strcmp(hl, "1") == 0) {
        start_headless();
        return;
    }
    const char *disp = getenv("DISPLAY");
    if (disp && *disp) {
        BackendIf *x = make_x11();
        if (x) {
            // Zero sizes make screen_size choose, so KALMIC_SCREEN applies here.
            int16_t w = 0, h = 0;
            start_with(x, Backend::x11, w, h);
            return;
        }
        fprintf(stderr, "kalmic: cannot open the X display \"%s\"\n", disp);
        exit(1);
    }
    fprintf(stderr, "kalmic: no display (set DISPLAY, or KALMIC_HEADLESS=1 for the headless screen)\n");
    exit(1);
}

// A running layer is shut down first, so a test gets a fresh screen, zeroed counters and released
// script keys even when an earlier test left things behind.
void start_headless(int16_t w, int16_t h) {
    if (g_started) shutdown();
    start_with(make_headless(), Backend::headless, w, h);
}

Backend backend() { return g_kind; }

// The subsystems are closed while the backend, the pixels and g_started are still in place, and
// the backend is destroyed before the pixels are cleared. The counters are reset last, after the
// closing calls that may still change them. A second call does nothing.
void shutdown() {
    if (!g_started) return;
    clipboard_shutdown();
    wm_shutdown();
    resources_shutdown();
    gdi_shutdown();
    kernel_shutdown();
    modules_shutdown();
    print_commands_reap();
    g_backend.reset();
    g_pixels.clear();
    g_screen = Surface{};
    g_started = false;
    g_kind = Backend::none;
    g_dirty = R{};
    g_stats = Stats{};
    g_script_shift = false;
    g_script_ctrl = false;
}

// Script input is only queued here; its effect comes when the queue is read, so a test must let
// messages run before it checks the result.
static void raw(RawInput::Type t, int16_t x, int16_t y) {
    ensure_started();
    RawInput in{};
    in.type = t;
    in.x = x;
    in.y = y;
    queue_input(in);
}
void mouse_move(int16_t x, int16_t y) { raw(RawInput::move, x, y); }
void mouse_down(int16_t x, int16_t y) { raw(RawInput::down, x, y); }
void mouse_up(int16_t x, int16_t y) { raw(RawInput::up, x, y); }
void click(int16_t x, int16_t y) {
    mouse_move(x, y);
    mouse_down(x, y);
    mouse_up(x, y);
}

// The character a key gives on a US layout when the script names none.
// With Ctrl held a letter gives its control character (Ctrl+A is 1),
// Return a line feed and Backspace 127; Ctrl with a digit gives none.
static char default_char(WPARAM vk, bool shift, bool ctrl) {
    // Ctrl wins over Shift. For A (65) this gives 1 with Ctrl, 65 with Shift and 97 ('a') with
    // neither.
    if (vk >= 'A' && vk <= 'Z') return char(ctrl ? vk - 'A' + 1 : shift ? vk : vk + 32);
    // The string is indexed by the digit, so Shift+2 picks '@' at position 2.
    if (vk >= '0' && vk <= '9') return ctrl ? 0 : shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return char('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return ctrl ? '\n' : '\r';
    case VK_TAB: return ctrl ? 0 : '\t';
    case VK_BACK: return ctrl ? 127 : '\b';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return 0;
    }
}

void key_down(WPARAM vk, char ch, int16_t repeat) {
    ensure_started();
    // The modifier flags change before the character is chosen, and they last until key_up, so
    // key_down(VK_SHIFT) followed by key_down('A') yields 'A'. A character named by the caller
    // skips the table and ignores both flags.
    if (vk == VK_SHIFT) g_script_shift = true;
    if (vk == VK_CONTROL) g_script_ctrl = true;
    if (!ch) ch = default_char(vk, g_script_shift, g_script_ctrl);
    // A repeat of 3 queues three events, the last two flagged as repeats; zero or a negative count
    // still queues one.
    for (int16_t i = 0; i < std::max<int16_t>(repeat, 1); ++i) {
        RawInput in{};
        in.type = RawInput::key_down;
        in.vk = vk;
        in.scan = BYTE(vk);
        in.ch = ch;
        in.repeat = i > 0;
        queue_input(in);
    }
}
void key_up(WPARAM vk) {
    ensure_started();
    if (vk == VK_SHIFT) g_script_shift = false;
    if (vk == VK_CONTROL) g_script_ctrl = false;
    RawInput in{};
    in.type = RawInput::key_up;
    in.vk = vk;
    in.scan = BYTE(vk);
    queue_input(in);
}
void key_press(WPARAM vk, char ch) {
    key_down(vk, ch);
    key_up(vk);
}
// Each character becomes a full press and release. Letters use the upper-case key code but carry
// their own case in the character, so no Shift press is queued for capitals.
void type_text(const std::string &text) {
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        WPARAM vk = (u >= 'a' && u <= 'z') ? WPARAM(u - 32) : (u >= 'A' && u <= 'Z') ? WPARAM(u) : WPARAM(u);
        // Both line endings become Return with '\r', so "\r\n" presses Return twice.
        if (u == '\r' || u == '\n') vk = VK_RETURN, c = '\r';
        key_down(vk, c);
        key_up(vk);
    }
}
void request_close() { raw(RawInput::close, 0, 0); }
// Unlike the function of the same name in detail, this one queues an event with the width in x and
// the height in y; the screen keeps its size when the call returns.
void resize_screen(int16_t w, int16_t h) { raw(RawInput::resize, w, h); }
void focus_display(bool in) { raw(in ? RawInput::focus_in : RawInput::focus_out, 0, 0); }

int16_t screen_width() {
    ensure_started();
    return int16_t(g_screen.w);
}
int16_t screen_height() {
    ensure_started();
    return int16_t(g_screen.h);
}
uint32_t screen_pixel(int16_t x, int16_t y) {
    ensure_started();
    // Outside the screen the answer is 0, which a caller cannot tell from a pixel that holds 0.
    if (x < 0 || y < 0 || x >= g_screen.w || y >= g_screen.h) return 0;
    return g_screen.px[size_t(y) * size_t(g_screen.w) + size_t(x)];
}
COLORREF screen_color(int16_t x, int16_t y) { return to_cref(screen_pixel(x, y)); }

// Counts exact matches only, with the right and bottom edges left out: {0,0,10,10} looks at 100
// pixels. The colour is converted once to the pixel format, and clipping to the screen keeps the
// index inside the buffer.
int32_t count_color(const RECT &rc, COLORREF c) {
    ensure_started();
    uint32_t p = to_px(c);
    R r = from_rect(rc).inter(R{0, 0, g_screen.w, g_screen.h});
    int32_t n = 0;
    for (int32_t y = r.t; y < r.b; ++y)
        for (int32_t x = r.l; x < r.r; ++x)
            if (g_screen.px[size_t(y) * size_t(g_screen.w) + size_t(x)] == p) ++n;
    return n;
}

namespace {

// The file a snapshot replaces: the name itself, or the file a symbolic
// link names (the link stays a link).
bool snapshot_target(const std::string &file, std::string &target) {
    target = file;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A name that does not exist counts as a valid target, so a new file can be made, also
        // through a link whose file is missing.
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char to[4096];
        // readlink adds no terminating zero, so the string is built from the returned length.
        ssize_t n = readlink(target.c_str(), to, sizeof to - 1);
        if (n <= 0) return false;
        std::string next(to, size_t(n));
        size_t slash = target.rfind('/');
        // A relative link is read from the folder of the link, not the current one: out/a.png
        // linking to b.png gives out/b.png. An absolute link replaces the whole path.
        target = next[0] == '/' || slash == std::string::npos ? next : target.substr(0, slash + 1) + next;
    }
    // Forty links without an end are treated as a loop.
    return false;
}

// Writes the PNG into an open file; false on any failure.  Nothing of
// C++ with a destructor lives here: libpng ends a failure with a long
// jump out of its calls.
bool write_png(FILE *f, const R &r, png_bytep row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error in the calls below jumps back to this test with a nonzero value, which takes
    // the cleanup branch. The row buffer belongs to the caller, so the jump cannot leak it.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(r.r - r.l), png_uint_32(r.b - r.t), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = r.t; y < r.b; ++y) {
        const uint32_t *src = g_screen.px + size_t(y) * size_t(g_screen.w);
        for (int32_t x = r.l; x < r.r; ++x) {
            // Bits 16 to 23 go out first as red, then green, then blue, and the top byte is
            // dropped: 0x00FF8040 becomes FF, 80, 40.
            uint32_t p = src[x];
            size_t i = size_t(x - r.l) * 3;
            row[i] = png_byte(p >> 16);
            row[i + 1] = png_byte(p >> 8);
            row[i + 2] = png_byte(p);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// The snapshot goes to a temporary file beside the target, which then
// replaces it: a failure leaves the old file whole, and the only file
// ever removed is the temporary file this function made.  Something that
// is no regular file (a device, a pipe) is never replaced.
int16_t snapshot_png(const std::string &file, const RECT &part) {
    ensure_started();
    R r = from_rect(part).inter(R{0, 0, g_screen.w, g_screen.h});
    if (r.empty() || file.empty()) return 0;
    std::string target;
    if (!snapshot_target(file, target)) return 0;
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return 0;
    size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file must share the target's folder, since rename cannot cross file systems.
    // "a.png" gives ".", "/a.png" gives "/", and "out/a.png" gives "out" with the pattern
    // out/.a.png.XXXXXX.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    // The pattern adds eight characters to the name, so a long base is swapped for a short one to
    // stay within the usual limit of 255.
    std::string tmp = folder + "/." + (base.size() > 200 ? std::string("snapshot") : base) + ".XXXXXX";
    // The X's are overwritten in place, so from here tmp holds the real name that rename and
    // unlink need.
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return 0;
    // The mask can only be read by setting it, hence the second call to put it back. mkostemp
    // makes the file private to its owner, so the mode is set by hand: that of the replaced file,
    // or for a new one 0666 less the mask, 0644 with a mask of 022.
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, existed ? (st.st_mode & 07777) : (0666 & ~mask)) == 0;
    FILE *f = ok ? fdopen(fd, "wb") : nullptr;
    // Once fdopen succeeds the stream owns the descriptor and fclose closes it; only without a
    // stream is it closed directly.
    if (!f) close(fd);
    png_bytep row = f ? static_cast<png_bytep>(malloc(size_t(r.r - r.l) * 3)) : nullptr;
    ok = row && write_png(f, r, row);
    free(row);
    // Buffered data may reach the disk only at fclose, so a full disk can show up here; the rename
    // waits until this has succeeded.
    if (f && fclose(f) != 0) ok = false;
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) unlink(tmp.c_str());
    return ok ? 1 : 0;
}

int16_t snapshot_png(const std::string &file) {
    // The start must come first, because the rectangle is built from the screen size, which is
    // zero until then.
    ensure_started();
    return snapshot_png(file, RECT{0, 0, int16_t(g_screen.w), int16_t(g_screen.h)});
}

// Does not start the layer, so it can be read after shutdown, when the counts are zero and the
// desktop is no longer subtracted.
Counters counters() {
    Counters c{};
    c.beeps = g_stats.beeps;
    c.flashes = g_stats.flashes;
    c.bitblts = g_stats.bitblts;
    c.live_pens = g_stats.live[int(Kind::pen)];
    c.live_brushes = g_stats.live[int(Kind::brush)];
    c.live_fonts = g_stats.live[int(Kind::font)];
    c.live_bitmaps = g_stats.live[int(Kind::bitmap)];
    c.live_regions = g_stats.live[int(Kind::region)];
    c.live_palettes = g_stats.live[int(Kind::palette)];
    c.live_dcs = g_stats.live[int(Kind::dc)];
    c.live_windows = g_stats.live[int(Kind::window)] - (g_started ? 1 : 0);  // not the desktop
    return c;
}

int32_t live_objects(int16_t kind) {
    switch (kind) {
    case OBJ_PEN: return g_stats.live[int(Kind::pen)];
    case OBJ_BRUSH: return g_stats.live[int(Kind::brush)];
    case OBJ_FONT: return g_stats.live[int(Kind::font)];
    case OBJ_BITMAP: return g_stats.live[int(Kind::bitmap)];
    case OBJ_REGION: return g_stats.live[int(Kind::region)];
    case OBJ_PAL: return g_stats.live[int(Kind::palette)];
    // Screen and memory contexts share one count, so either kind returns the total of both.
    case OBJ_DC:
    case OBJ_MEMDC: return g_stats.live[int(Kind::dc)];
    default: return 0;
    }
}

std::string message_name(UINT m) {
    static const struct {
        UINT m;
        const char *n;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_CTLCOLOR, "WM_CTLCOLOR"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_CUT, "WM_CUT"},
        {WM_COPY, "WM_COPY"},
        {WM_PASTE, "WM_PASTE"},
        {WM_CLEAR, "WM_CLEAR"},
        {WM_UNDO, "WM_UNDO"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
    };
    for (auto &e : names)
        if (e.m == m) return e.n;
    char buf[16];
    // A message outside the table comes back as at least four hex digits, so 1024 reads 0x0400.
    // Eight digits with the prefix and the final zero take 11 of the 16 bytes.
    snprintf(buf, sizeof buf, "0x%04X", m);
    return buf;
}

void x11_flush() {
    // The start comes first because backend_if() is null without it. Works on whichever backend is
    // running: wait(0) comes before present(), so the picture is shown after that call has done
    // its work.
    ensure_started();
    backend_if()->wait(0);
    backend_if()->present();
}

}  // namespace win::host
