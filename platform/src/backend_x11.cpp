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
#include "backend_x11_keys.h"
#include "internal.h"

namespace win::detail {

namespace {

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
        kbd_ = std::make_unique<X11Keyboard>(dpy_);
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
        kbd_->attach(win_);
        gc_ = XCreateGC(dpy_, win_, 0, nullptr);
        Visual *vis = DefaultVisual(dpy_, scr);
        int depth = DefaultDepth(dpy_, scr);
        img_ = XCreateImage(dpy_, vis, unsigned(depth), ZPixmap, 0, reinterpret_cast<char *>(s.px), unsigned(s.w),
                            unsigned(s.h), 32, s.w * 4);
        XMapWindow(dpy_, win_);
        XFlush(dpy_);
        mark_dirty(R{0, 0, s.w, s.h});
    }
    ~X11() override {
        if (!dpy_) return;
        sel_.reset();
        kbd_.reset();
        if (img_) {
            img_->data = nullptr;
            XDestroyImage(img_);
        }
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
            if (kbd_->filter(ev)) continue;  // the input method's
            handle(ev);
        }
        return true;
    }
    void beep() override {
        XBell(dpy_, 0);
        XFlush(dpy_);
    }
    Clip clip_owner() override { return sel_->owner(); }
    void clip_claim(bool own) override { sel_->claim(own); }
    bool clip_targets(std::vector<std::string> &out, int32_t ms) override { return sel_->targets(out, ms); }
    bool clip_fetch(const std::string &t, std::string &out, int32_t ms) override {
        return sel_->fetch(t, out, ms);
    }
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
            mark_dirty(
                R{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height});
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
            if (ev.xbutton.button == Button1)
                in.type = down ? RawInput::down : RawInput::up;
            else if (ev.xbutton.button == Button3)
                in.type = down ? RawInput::rdown : RawInput::rup;
            else
                break;
            in.x = int16_t(ev.xbutton.x);
            in.y = int16_t(ev.xbutton.y);
            queue_input(in);
            break;
        }
        case KeyPress:
        case KeyRelease: kbd_->key(ev.xkey, ev.type == KeyPress); break;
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
                kbd_->attach(0);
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
            kbd_->focus(ev.type == FocusIn);  // focus out releases the keys still held
            in.type = ev.type == FocusIn ? RawInput::focus_in : RawInput::focus_out;
            queue_input(in);
            break;
        case ClientMessage:
            if (Atom(ev.xclient.data.l[0]) == wm_delete_) {
                in.type = RawInput::close;
                queue_input(in);
            }
            break;
        default: break;
        }
    }

    Display *dpy_ = nullptr;
    Window win_ = 0;
    GC gc_ = nullptr;
    XImage *img_ = nullptr;
    Atom wm_delete_ = 0;
    uint16_t cur_shape_ = 0xFFFF;
    int32_t win_w_ = 0, win_h_ = 0;  // the window's size as X last told it
    bool gone_ = false;
    DWORD gone_at_ = 0;
    std::string title_;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<X11Selection> sel_;
    std::unique_ptr<X11Keyboard> kbd_;
};

}  // namespace

BackendIf *make_x11() {
    auto *x = new X11();
    if (!x->open()) {
        delete x;
        return nullptr;
    }
    return x;
}

}  // namespace win::detail
