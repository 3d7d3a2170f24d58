// The keyboard of the X11 backend.  A key becomes its virtual key and the
// Windows-1252 character it gives with the current layout; a key outside
// the virtual-key table still gives its character (as virtual key 0xFF, "no
// key of its own").  Dead keys and compose go through the X input method:
// Xlib's own one, in a UTF-8 locale for its compose tables, unless
// XMODIFIERS names another.  The composed character comes with the virtual
// key of the press that completed it.
#include "backend_x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <clocale>
#include <string>

namespace win::detail {

namespace {

constexpr WPARAM kNoKey = 0xFF;

WPARAM vk_of(KeySym ks) {
    if (ks >= XK_a && ks <= XK_z) return WPARAM('A' + (ks - XK_a));
    if (ks >= XK_A && ks <= XK_Z) return WPARAM(ks);
    if (ks >= XK_0 && ks <= XK_9) return WPARAM(ks);
    if (ks >= XK_F1 && ks <= XK_F12) return WPARAM(VK_F1 + (ks - XK_F1));
    if (ks >= XK_KP_0 && ks <= XK_KP_9) return WPARAM(VK_NUMPAD0 + (ks - XK_KP_0));
    switch (ks) {
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_Prior:
    case XK_KP_Prior: return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next: return VK_NEXT;
    case XK_Home:
    case XK_KP_Home: return VK_HOME;
    case XK_End:
    case XK_KP_End: return VK_END;
    case XK_Insert:
    case XK_KP_Insert: return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete: return VK_DELETE;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L: return VK_MENU;
    case XK_Pause:
    case XK_Break: return VK_PAUSE;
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

// The first character of UTF-8 text as Windows-1252; 0 when it has none.
char first_cp1252(const char *s, int n) {
    if (n <= 0) return 0;
    std::string one(s, size_t(n));
    std::string t = utf8_to_cp1252_crlf(one);
    if (t.empty()) return 0;
    if (t[0] == '\r' && one[0] == '\n') return '\r';
    if (t[0] == '?' && one[0] != '?') return 0;  // no 1252 code for it
    return t[0];
}

bool open_im(Display *dpy, XIM &im) {
    // the input method's compose tables come with a UTF-8 locale; the
    // program's own locale is left as it was
    std::string saved = setlocale(LC_CTYPE, nullptr) ? setlocale(LC_CTYPE, nullptr) : "C";
    bool utf8 = setlocale(LC_CTYPE, "C.UTF-8") || setlocale(LC_CTYPE, "C.utf8") ||
                setlocale(LC_CTYPE, "en_US.UTF-8");
    if (utf8 && XSupportsLocale()) {
        if (XSetLocaleModifiers("")) im = XOpenIM(dpy, nullptr, nullptr, nullptr);
        if (!im && XSetLocaleModifiers("@im=none")) im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    setlocale(LC_CTYPE, saved.c_str());
    return im != nullptr;
}

}  // namespace

X11Keyboard::X11Keyboard(Display *dpy) : dpy_(dpy) {
    if (!open_im(dpy_, im_)) dbg("no X input method: dead keys and compose do not work");
}

X11Keyboard::~X11Keyboard() {
    attach(0);
    if (im_) XCloseIM(im_);
}

void X11Keyboard::attach(Window w) {
    if (ic_) XDestroyIC(ic_);
    ic_ = nullptr;
    win_ = w;
    held_.clear();
    if (!w || !im_) return;
    ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w, XNFocusWindow, w,
                    nullptr);
    if (!ic_) return;
    // the events the input method needs besides the window's own
    long mask = 0;
    XGetICValues(ic_, XNFilterEvents, &mask, nullptr);
    XWindowAttributes a{};
    if (XGetWindowAttributes(dpy_, w, &a)) XSelectInput(dpy_, w, a.your_event_mask | mask);
    XSetICFocus(ic_);
}

bool X11Keyboard::filter(XEvent &ev) {
    if (ev.type == KeyRelease) return false;  // releases always reach the keys held
    if (!XFilterEvent(&ev, None)) return false;
    if (ev.type == KeyPress) {
        pending_code_ = ev.xkey.keycode;
        pending_vk_ = vk_of(XLookupKeysym(&ev.xkey, 0));
    }
    return true;
}

void X11Keyboard::key(XKeyEvent &ev, bool press) {
    RawInput in{};
    if (!press) {
        auto it = held_.find(ev.keycode);
        if (it == held_.end()) return;  // its press gave nothing
        in.type = RawInput::key_up;
        in.vk = it->second;
        in.scan = BYTE(ev.keycode);
        held_.erase(it);
        queue_input(in);
        return;
    }
    unsigned code = ev.keycode;
    WPARAM vk = vk_of(XLookupKeysym(&ev, 0));
    if (code == 0) {
        // what the input method composed: it belongs to the press that completed it
        code = pending_code_;
        vk = pending_vk_;
        pending_code_ = 0;
        pending_vk_ = 0;
    }
    char buf[32] = {};
    KeySym sym = 0;
    char ch = 0;
    if (ic_) {
        Status st = 0;
        int n = Xutf8LookupString(ic_, &ev, buf, sizeof buf - 1, &sym, &st);
        if (st == XLookupChars || st == XLookupBoth) ch = first_cp1252(buf, n);
    } else {
        int n = XLookupString(&ev, buf, sizeof buf - 1, &sym, nullptr);
        ch = n == 1 ? buf[0] : 0;
        if (n != 1 && sym >= 0xA0 && sym <= 0xFF) ch = char(sym);  // Latin-1 is 1252 there
    }
    if (static_cast<unsigned char>(ch) == 0x7F) ch = 0;  // Delete gives no character
    if (ch == '\n') ch = '\r';
    if (!vk) {
        if (!ch) return;  // neither a key of the table nor a character: a modifier such as AltGr
        vk = kNoKey;
    }
    in.type = RawInput::key_down;
    in.vk = vk;
    in.scan = BYTE(code);
    in.ch = ch;
    if (code) held_[code] = vk;
    queue_input(in);
}

void X11Keyboard::focus(bool in) {
    if (ic_) {
        if (in)
            XSetICFocus(ic_);
        else
            XUnsetICFocus(ic_);
    }
    if (in) return;
    for (auto [code, vk] : held_) {
        RawInput up{};
        up.type = RawInput::key_up;
        up.vk = vk;
        up.scan = BYTE(code);
        queue_input(up);
    }
    held_.clear();
}

}  // namespace win::detail
