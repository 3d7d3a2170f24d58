// The X11 backend: one X window shows the virtual screen, updated from the
// dirty rectangle; mouse and keyboard become raw input for the message
// queue; the close button asks the main window to close.  The window may
// be resized (the screen follows), its title is the main window's, the
// display's focus activates and deactivates the program, and a window
// destroyed by another client ends the program through WM_CLOSE.
#include <poll.h>
#include <sys/time.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "backend_x11_clipboard.h"
#include "internal.h"

namespace win::detail {

namespace {

WPARAM vk_of(KeySym ks) {
    if (ks >= XK_a && ks <= XK_z) return WPARAM('A' + (ks - XK_a));
    if (ks >= XK_A && ks <= XK_Z) return WPARAM(ks);
    if (ks >= XK_0 && ks <= XK_9) return WPARAM(ks);
    if (ks >= XK_F1 && ks <= XK_F12) return WPARAM(VK_F1 + (ks - XK_F1));
    if (ks >= XK_KP_0 && ks <= XK_KP_9) return WPARAM(VK_NUMPAD0 + (ks - XK_KP_0));
    switch (ks) {
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: return VK_MENU;
    case XK_Pause: case XK_Break: return VK_PAUSE;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_grave: return 0xC0;
    case XK_bracketleft: return 0xDB;
    case XK_backslash: return 0xDC;
    case XK_bracketright: return 0xDD;
    case XK_apostrophe: return 0xDE;
    default: return 0;
    }
}

unsigned cursor_glyph(uint16_t shape) {
    switch (shape) {
    case 32513: return XC_xterm;
    case 32514: return XC_watch;
    case 32515: return XC_crosshair;
    case 32516: return XC_sb_up_arrow;
    case 32640: return XC_fleur;
    case 32642: return XC_bottom_right_corner;
    case 32643: return XC_bottom_left_corner;
    case 32644: return XC_sb_h_double_arrow;
    case 32645: return XC_sb_v_double_arrow;
    default: return XC_left_ptr;
    }
}

// Errors about a window that is gone (destroyed by another client while
// drawing was on its way) are expected; nothing else is sent that could
// fail, so no error ends the program.
int x_error(Display *, XErrorEvent *e) {
    dbg("X error %d (request %d)", int(e->error_code), int(e->request_code));
    return 0;
}

class X11 : public BackendIf {
public:
    bool open() {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) return false;
        XSetErrorHandler(x_error);
        // the screen's pixels go to X as they are: 32-bit words of 0x00RRGGBB
        XVisualInfo want{};
        want.visualid = XVisualIDFromVisual(DefaultVisual(dpy_, DefaultScreen(dpy_)));
        int n = 0;
        XVisualInfo *vi = XGetVisualInfo(dpy_, VisualIDMask, &want, &n);
        bool ok = vi && n > 0 && vi->c_class == TrueColor && vi->depth >= 24 && vi->red_mask == 0xFF0000 &&
                  vi->green_mask == 0xFF00 && vi->blue_mask == 0xFF;
        if (vi) XFree(vi);
        if (!ok) {
            fprintf(stderr, "kalmic: the X display needs a 24-bit true-colour visual\n");
            XCloseDisplay(dpy_);
            dpy_ = nullptr;
            return false;
        }
        start_ = std::chrono::steady_clock::now();
        sel_ = std::make_unique<X11Selection>(dpy_);
        return true;
    }
    void create() {
        Surface &s = screen_surface();
        int scr = DefaultScreen(dpy_);
        win_ = XCreateSimpleWindow(dpy_, RootWindow(dpy_, scr), 0, 0, unsigned(s.w), unsigned(s.h), 0,
                                   BlackPixel(dpy_, scr), BlackPixel(dpy_, scr));
        title_ = screen_title();
        XStoreName(dpy_, win_, title_.c_str());
        XSizeHints hints{};
        hints.flags = PMinSize;
        hints.min_width = 200;
        hints.min_height = 150;
        XSetWMNormalHints(dpy_, win_, &hints);
        win_w_ = s.w;
        win_h_ = s.h;
        gone_ = false;
        XSelectInput(dpy_, win_,
                     ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                         PointerMotionMask | StructureNotifyMask | FocusChangeMask);
        wm_delete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(dpy_, win_, &wm_delete_, 1);
        Bool supported = False;
        XkbSetDetectableAutoRepeat(dpy_, True, &supported);
        gc_ = XCreateGC(dpy_, win_, 0, nullptr);
        Visual *vis = DefaultVisual(dpy_, scr);
        int depth = DefaultDepth(dpy_, scr);
        img_ = XCreateImage(dpy_, vis, unsigned(depth), ZPixmap, 0, reinterpret_cast<char *>(s.px),
                            unsigned(s.w), unsigned(s.h), 32, s.w * 4);
        XMapWindow(dpy_, win_);
        XFlush(dpy_);
        mark_dirty(R{0, 0, s.w, s.h});
    }
    ~X11() override {
        if (!dpy_) return;
        sel_.reset();
        if (img_) { img_->data = nullptr; XDestroyImage(img_); }
        if (gc_) XFreeGC(dpy_, gc_);
        if (win_) XDestroyWindow(dpy_, win_);
        XCloseDisplay(dpy_);
    }
    DWORD now() override {
        auto d = std::chrono::steady_clock::now() - start_;
        return DWORD(1000 + std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    void screen_changed() override {
        if (img_) {
            img_->data = nullptr;
            XDestroyImage(img_);
            img_ = nullptr;
        }
        if (!win_) return;
        Surface &s = screen_surface();
        int scr = DefaultScreen(dpy_);
        img_ = XCreateImage(dpy_, DefaultVisual(dpy_, scr), unsigned(DefaultDepth(dpy_, scr)), ZPixmap, 0,
                            reinterpret_cast<char *>(s.px), unsigned(s.w), unsigned(s.h), 32, s.w * 4);
        if (s.w != win_w_ || s.h != win_h_) {
            // the size came from the program: the window follows
            XResizeWindow(dpy_, win_, unsigned(s.w), unsigned(s.h));
            win_w_ = s.w;
            win_h_ = s.h;
        }
    }
    // The window, made when there is none; after another client destroyed
    // it, made again only when the program still runs a second later.
    bool ensure_window() {
        if (win_) return true;
        if (gone_ && now() - gone_at_ < 1000) return false;
        create();
        return true;
    }
    void present() override {
        if (!ensure_window()) return;
        std::string t = screen_title();
        if (t != title_) {
            title_ = t;
            XStoreName(dpy_, win_, title_.c_str());
        }
        R d = take_dirty();
        if (!d.empty() && img_)
            XPutImage(dpy_, win_, gc_, img_, d.l, d.t, d.l, d.t, unsigned(d.r - d.l), unsigned(d.b - d.t));
        XFlush(dpy_);
    }
    bool wait(int32_t timeout) override {
        ensure_window();
        if (!XPending(dpy_) && timeout != 0) {
            present();
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, timeout < 0 ? -1 : timeout);
        }
        while (XPending(dpy_)) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            handle(ev);
        }
        return true;
    }
    void beep() override { XBell(dpy_, 0); XFlush(dpy_); }
    Clip clip_owner() override { return sel_->owner(); }
    void clip_claim(bool own) override { sel_->claim(own); }
    bool clip_targets(std::vector<std::string> &out, int32_t ms) override { return sel_->targets(out, ms); }
    bool clip_fetch(const std::string &t, std::string &out, int32_t ms) override { return sel_->fetch(t, out, ms); }
    void clip_exit() override { sel_->exit(); }
    void set_cursor(uint16_t shape) override {
        if (!ensure_window()) return;
        if (shape == cur_shape_) return;
        cur_shape_ = shape;
        ::Cursor c = XCreateFontCursor(dpy_, cursor_glyph(shape));
        XDefineCursor(dpy_, win_, c);
        XFreeCursor(dpy_, c);
    }

private:
    void handle(XEvent &ev) {
        if (sel_->handle(ev)) return;
        RawInput in{};
        switch (ev.type) {
        case Expose:
            mark_dirty(R{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                         ev.xexpose.y + ev.xexpose.height});
            break;
        case MotionNotify:
            in.type = RawInput::move;
            in.x = int16_t(ev.xmotion.x);
            in.y = int16_t(ev.xmotion.y);
            queue_input(in);
            break;
        case ButtonPress:
        case ButtonRelease: {
            bool down = ev.type == ButtonPress;
            if (ev.xbutton.button == Button1) in.type = down ? RawInput::down : RawInput::up;
            else if (ev.xbutton.button == Button3) in.type = down ? RawInput::rdown : RawInput::rup;
            else break;
            in.x = int16_t(ev.xbutton.x);
            in.y = int16_t(ev.xbutton.y);
            queue_input(in);
            break;
        }
        case KeyPress:
        case KeyRelease: {
            KeySym ks = XLookupKeysym(&ev.xkey, 0);
            WPARAM vk = vk_of(ks);
            if (!vk) break;
            in.type = ev.type == KeyPress ? RawInput::key_down : RawInput::key_up;
            in.vk = vk;
            in.scan = BYTE(ev.xkey.keycode);
            if (ev.type == KeyPress) {
                // the character of the key with the current layout and modifiers
                char buf[8] = {};
                KeySym sym = 0;
                int n = XLookupString(&ev.xkey, buf, sizeof buf, &sym, nullptr);
                char ch = n == 1 ? buf[0] : 0;
                if (n != 1 && sym >= 0xA0 && sym <= 0xFF) ch = char(sym);   // Latin-1 = 1252 there
                if (static_cast<unsigned char>(ch) == 0x7F) ch = 0;          // Delete gives no character
                if (ch == '\n') ch = '\r';
                in.ch = ch;
            }
            queue_input(in);
            break;
        }
        case ConfigureNotify:
            if (ev.xconfigure.window == win_ &&
                (ev.xconfigure.width != win_w_ || ev.xconfigure.height != win_h_)) {
                win_w_ = ev.xconfigure.width;
                win_h_ = ev.xconfigure.height;
                in.type = RawInput::resize;
                in.x = int16_t(std::min(ev.xconfigure.width, 8192));
                in.y = int16_t(std::min(ev.xconfigure.height, 8192));
                queue_input(in);
            }
            break;
        case DestroyNotify:
            if (ev.xdestroywindow.window == win_) {
                // another client destroyed the window: the program is asked to end
                win_ = 0;
                gone_ = true;
                gone_at_ = now();
                in.type = RawInput::close;
                queue_input(in);
            }
            break;
        case FocusIn:
        case FocusOut:
            // the program's own moves of the focus (pointer, grabs) are no change
            if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior ||
                ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab)
                break;
            in.type = ev.type == FocusIn ? RawInput::focus_in : RawInput::focus_out;
            queue_input(in);
            break;
        case ClientMessage:
            if (Atom(ev.xclient.data.l[0]) == wm_delete_) {
                in.type = RawInput::close;
                queue_input(in);
            }
            break;
        default:
            break;
        }
    }

    Display *dpy_ = nullptr;
    Window win_ = 0;
    GC gc_ = nullptr;
    XImage *img_ = nullptr;
    Atom wm_delete_ = 0;
    uint16_t cur_shape_ = 0xFFFF;
    int32_t win_w_ = 0, win_h_ = 0;   // the window's size as X last told it
    bool gone_ = false;
    DWORD gone_at_ = 0;
    std::string title_;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<X11Selection> sel_;
};

}  // namespace

BackendIf *make_x11() {
    auto *x = new X11();
    if (!x->open()) { delete x; return nullptr; }
    return x;
}

}  // namespace win::detail
