// MessageBox: a modal top-level window of the layer with a caption, the
// icon of the style (drawn here), the word-wrapped text and a centred row
// of buttons, the default one marked.  The box runs its own message loop
// until a button answers, and disables the windows the style asks for
// while it is up.
#include <cstdio>
#include <cstring>

#include "ctl.h"

namespace win::detail {

namespace {

// Pixels. lay_out puts kMargin at every edge of the client area, between icon and text, and above
// the buttons. The text thus starts at x = 16 without an icon and at 16 + 32 + 16 = 64 with one.
constexpr int16_t kMargin = 16;
constexpr int16_t kButtonH = 24;
constexpr int16_t kButtonGap = 12;
constexpr int16_t kIcon = 32;
constexpr DWORD kGiveUpAfter = 60000;  // ms of virtual time with timers alone (headless)

// The labels point at the string literals in buttons_of, so nothing here owns or frees them. rc
// stays empty until lay_out has run.
struct Button {
    int16_t id;
    const char *label;  // "&" marks the mnemonic
    RECT rc{};          // client coordinates
};

// State shared by MessageBox, which owns the message loop, and box_proc, which reacts to input. A
// handler only records the result in done and answer; the loop tests done after each dispatched
// message and then takes the window down.
struct Box {
    std::string caption, text;
    UINT style = 0;
    std::vector<Button> buttons;
    int32_t focus = 0;     // the button with the focus, marked as the default
    // Index into buttons, -1 when none. It stays set while the mouse is dragged off the button;
    // over tells whether the pointer is on it now, and the face is drawn sunken only when both
    // hold.
    int32_t pressed = -1;  // pressed with the mouse
    bool over = false;
    bool done = false;
    int16_t answer = 0;
    RECT text_rc{};
    RECT icon_rc{};
    UINT icon = 0;  // MB_ICONHAND ... MB_ICONASTERISK, 0 for none
};

// The order matters: the default-button bits of the style and the Tab and arrow keys count
// positions in this list. Style 0x223 has type 3, so it gives Yes, No, Cancel, and its
// third-button default lands on index 2, Cancel. The list is never empty, which the focus index
// relies on.
std::vector<Button> buttons_of(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};  // MB_OK, and a button set Windows does not know
    }
}

int32_t button_index(const Box &b, int16_t id) {
    for (size_t i = 0; i < b.buttons.size(); ++i)
        if (b.buttons[i].id == id) return int32_t(i);
    return -1;
}

// The first answer wins; a later key or click that arrives before the loop ends changes nothing.
// The window is not destroyed here, so a handler may go on using its Box after the call.
void answer(Box &b, int16_t id) {
    if (b.done) return;
    b.done = true;
    b.answer = id;
}

// Escape and the close command: Cancel where there is one, OK in a box
// with OK alone, else nothing.
void escape(Box &b) {
    if (button_index(b, IDCANCEL) >= 0)
        answer(b, IDCANCEL);
    else if (b.buttons.size() == 1 && b.buttons[0].id == IDOK)
        answer(b, IDOK);
}

// Text in one colour over what lies below it, while this lives; then the
// DC's text colour and background mode are what they were.
struct ClearText {
    HDC dc;
    int16_t mode;
    COLORREF color;
    // Members are initialised in the order they are declared, and both Set calls return the
    // previous value, so mode and color hold what the destructor has to put back.
    ClearText(HDC d, COLORREF c) : dc(d), mode(SetBkMode(d, TRANSPARENT)), color(SetTextColor(d, c)) {}
    ~ClearText() {
        SetTextColor(dc, color);
        SetBkMode(dc, mode);
    }
};

// icon is 0 or one of the four values MessageBox lets through. Shapes are drawn first with a black
// pen and a brush of their own; the letter, where there is one, goes on top after the pen and
// brush are restored.
void draw_icon(HDC dc, const RECT &r, UINT icon) {
    if (!icon) return;
    HPEN black = HPEN(GetStockObject(BLACK_PEN));
    HGDIOBJ oldPen = SelectObject(dc, black);
    HGDIOBJ oldBrush = GetStockObject(WHITE_BRUSH);
    int16_t l = r.left, t = r.top;
    const char *mark = nullptr;
    COLORREF markColor = RGB(0, 0, 0);
    HBRUSH fill = 0;
    switch (icon) {
    case MB_ICONHAND: {  // a red disc with a white cross
        fill = CreateSolidBrush(RGB(255, 0, 0));
        oldBrush = SelectObject(dc, fill);
        Ellipse(dc, l, t, int16_t(l + kIcon), int16_t(t + kIcon));
        HPEN white = HPEN(GetStockObject(WHITE_PEN));
        SelectObject(dc, white);
        // Three strokes side by side make each arm of the cross three pixels wide with a one-pixel
        // pen. LineTo leaves out its end point, which is why the arms have different end columns:
        // 9 to 23 draws 9..22, and 22 to 8 draws 22..9, so the two mirror each other.
        for (int16_t d = -1; d <= 1; ++d) {
            MoveTo(dc, int16_t(l + 9 + d), int16_t(t + 9));
            LineTo(dc, int16_t(l + 23 + d), int16_t(t + 23));
            MoveTo(dc, int16_t(l + 22 + d), int16_t(t + 9));
            LineTo(dc, int16_t(l + 8 + d), int16_t(t + 23));
        }
        break;
    }
    case MB_ICONEXCLAMATION: {  // a yellow triangle with a black "!"
        fill = CreateSolidBrush(RGB(255, 255, 0));
        oldBrush = SelectObject(dc, fill);
        POINT tri[3] = {{int16_t(l + 16), int16_t(t + 1)},
                        {int16_t(l + 31), int16_t(t + 30)},
                        {int16_t(l + 1), int16_t(t + 30)}};
        Polygon(dc, tri, 3);
        mark = "!";
        break;
    }
    default: {  // a white balloon with "?" (question) or a blue "i" (information)
        oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        // The balloon is four rows shorter than the icon, which leaves room at the bottom for the
        // tail. The tail is drawn second so that its white fill covers the ellipse's outline where
        // they meet.
        Ellipse(dc, l, t, int16_t(l + kIcon), int16_t(t + kIcon - 4));
        POINT tail[3] = {{int16_t(l + 8), int16_t(t + 22)},
                         {int16_t(l + 6), int16_t(t + 31)},
                         {int16_t(l + 16), int16_t(t + 26)}};
        Polygon(dc, tail, 3);
        mark = icon == MB_ICONQUESTION ? "?" : "i";
        if (icon != MB_ICONQUESTION) markColor = RGB(0, 0, 128);
        break;
    }
    }
    // The old brush goes back before DeleteObject, since a brush must not be deleted while a DC
    // has it selected. Only a brush created here is in fill; stock brushes leave it 0.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (fill) DeleteObject(fill);
    if (mark) {
        ClearText look(dc, markColor);
        DWORD ext = GetTextExtent(dc, mark, 1);
        int16_t mx = int16_t(l + (kIcon - int16_t(LOWORD(ext))) / 2);
        // Centred in the 28 rows of the balloon, and five rows lower in the triangle, which is too
        // narrow at its top. A letter 8 wide and 16 high lands at l + 12 and t + 6, or t + 11 for
        // the exclamation mark.
        int16_t my = int16_t(t + (kIcon - 4 - int16_t(HIWORD(ext))) / 2 + (icon == MB_ICONEXCLAMATION ? 5 : 0));
        TextOut(dc, mx, my, mark, 1);
    }
}

// A push button of Windows 3.x: a black outline with cut corners, the
// raised face (sunken while pressed), the label centred; the button with
// the focus has a second outline (the default mark) and a dotted focus
// frame around its label.
void draw_button(HDC dc, const Button &bt, bool isDefault, bool pressed) {
    RECT r = bt.rc;
    HBRUSH black = sys_brush(COLOR_WINDOWFRAME);
    fill_sys(dc, r, COLOR_WINDOW);
    // Each edge stops one pixel short of the corners, so the four corner pixels keep the window
    // colour filled in above. That gives the cut corners.
    RECT top{int16_t(r.left + 1), r.top, int16_t(r.right - 1), int16_t(r.top + 1)};
    RECT bottom{int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1), r.bottom};
    RECT left{r.left, int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1)};
    RECT right{int16_t(r.right - 1), int16_t(r.top + 1), r.right, int16_t(r.bottom - 1)};
    for (const RECT *e : {&top, &bottom, &left, &right}) FillRect(dc, e, black);
    RECT in{int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - 1), int16_t(r.bottom - 1)};
    if (isDefault) {
        FrameRect(dc, &in, black);
        in = RECT{int16_t(in.left + 1), int16_t(in.top + 1), int16_t(in.right - 1), int16_t(in.bottom - 1)};
    }
    draw_face(dc, in, pressed, 2);
    ClearText look(dc, GetSysColor(COLOR_BTNTEXT));
    RECT lr = in;
    // The label moves one pixel right and down with the sunken face; the focus frame is placed
    // from the same rectangle and moves along.
    if (pressed) OffsetRect(&lr, 1, 1);
    DrawText(dc, bt.label, -1, &lr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (isDefault) {
        // the focus frame: every other pixel around the label
        RECT calc = lr;
        // DT_CALCRECT measures without drawing. The "&" must be treated as in the call above, or
        // the frame would be wider than the visible label.
        DrawText(dc, bt.label, -1, &calc, DT_CALCRECT | DT_SINGLELINE);
        int16_t w = int16_t(calc.right - calc.left), hgt = int16_t(calc.bottom - calc.top);
        // The frame leaves two columns beside the label and runs along the rows just above and
        // below it. For a label 24 by 16 in a face 60 by 20, it starts 16 pixels right of and 1
        // below the face's corner and is 28 by 18.
        int16_t fx = int16_t(lr.left + ((lr.right - lr.left) - w) / 2 - 2);
        int16_t fy = int16_t(lr.top + ((lr.bottom - lr.top) - hgt) / 2 - 1);
        COLORREF c = GetSysColor(COLOR_BTNTEXT);
        for (int16_t x = fx; x < fx + w + 4; x += 2) {
            SetPixel(dc, x, fy, c);
            SetPixel(dc, x, int16_t(fy + hgt + 1), c);
        }
        for (int16_t y = fy; y < fy + hgt + 2; y += 2) {
            SetPixel(dc, fx, y, c);
            SetPixel(dc, int16_t(fx + w + 3), y, c);
        }
    }
}

// Fills the whole client area itself, because WM_ERASEBKGND erases nothing. It reads the
// rectangles lay_out computed and changes no state.
void paint(HWND h, HDC dc, const Box &b) {
    RECT cl;
    GetClientRect(h, &cl);
    fill_sys(dc, cl, COLOR_WINDOW);
    draw_icon(dc, b.icon_rc, b.icon);
    {
        ClearText look(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT tr = b.text_rc;
        // The flags that affect wrapping must be the same as in lay_out; otherwise the lines would
        // break differently from the rectangle that was measured for them.
        DrawText(dc, b.text.c_str(), -1, &tr, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    }
    for (size_t i = 0; i < b.buttons.size(); ++i)
        draw_button(dc, b.buttons[i], int32_t(i) == b.focus, int32_t(i) == b.pressed && b.over);
}

// Returns -1 for the gaps and margins. PtInRect counts the left and top edges as inside, the right
// and bottom ones as outside.
int32_t button_at(const Box &b, POINT pt) {
    for (size_t i = 0; i < b.buttons.size(); ++i)
        if (PtInRect(&b.buttons[i].rc, pt)) return int32_t(i);
    return -1;
}

// The letter after the "&" of a label, in lower case; 0 for none.
char mnemonic_of(const char *label) {
    const char *amp = strchr(label, '&');
    // The cast keeps a character above 127 from reaching tolower as a negative value, which is
    // undefined.
    return amp && amp[1] ? char(tolower(uint8_t(amp[1]))) : 0;
}

// Answers at once, without moving the focus. The test of k keeps labels with no "&", such as OK
// and Cancel, from matching a zero character. Typing R in a box with "&Retry" compares 'r' with
// 'r' and answers IDRETRY.
bool mnemonic(Box &b, uint8_t ch) {
    char c = char(tolower(ch));
    for (const Button &bt : b.buttons)
        if (char k = mnemonic_of(bt.label); k && k == c) {
            answer(b, bt.id);
            return true;
        }
    return false;
}

LRESULT box_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    if (m == WM_NCCREATE) {
        const CREATESTRUCT *cs = LParamTo<CREATESTRUCT>(lp);
        // lpCreateParams points at MessageBox's own shared_ptr. Copying it makes the window a
        // co-owner, so the Box lives as long as either needs it.
        if (cs && cs->lpCreateParams) w->ctl = *static_cast<std::shared_ptr<Box> *>(cs->lpCreateParams);
        return DefWindowProc(h, m, wp, lp);
    }
    // The local copy keeps the Box alive until this call returns, even if handling the message
    // destroys the window.
    std::shared_ptr<Box> bp = std::static_pointer_cast<Box>(w->ctl);
    if (!bp) return DefWindowProc(h, m, wp, lp);
    Box &b = *bp;
    // Used by the mouse messages only. The casts keep the sign: with the mouse captured, a point
    // left of the client area arrives as, say, 0xFFEC and must become -20.
    POINT pt{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
    switch (m) {
    // Claims the background is erased, which avoids a flash; paint fills it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return answer_paint(h, [&](HDC dc) { paint(h, dc, b); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int32_t i = button_at(b, pt);
        if (i < 0) return 0;
        b.pressed = i;
        // A press also moves the focus, so the default mark stays on this button even if the mouse
        // is let go elsewhere.
        b.focus = i;
        b.over = true;
        // With the capture the release reaches this window wherever it happens; without it the
        // button could stay pressed after a drag out of the box.
        SetCapture(h);
        repaint_now(h);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (b.pressed >= 0) {
            bool over = button_at(b, pt) == b.pressed;
            if (over != b.over) {
                b.over = over;
                repaint_now(h);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (b.pressed >= 0) {
            int32_t i = b.pressed;
            bool over = button_at(b, pt) == i;
            // The press is cleared and the button redrawn raised before the answer is recorded; i
            // keeps the index for that. Letting go off the button only undoes the press.
            b.pressed = -1;
            b.over = false;
            if (GetCapture() == h) ReleaseCapture();
            repaint_now(h);
            if (over) answer(b, b.buttons[size_t(i)].id);
        }
        return 0;
    case WM_KEYDOWN:
        switch (wp) {
        case VK_RETURN:
        case VK_SPACE: answer(b, b.buttons[size_t(b.focus)].id); return 0;
        case VK_ESCAPE: escape(b); return 0;
        case VK_TAB:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_LEFT:
        case VK_UP: {
            bool back = wp == VK_LEFT || wp == VK_UP || (wp == VK_TAB && GetKeyState(int16_t(VK_SHIFT)) < 0);
            int32_t n = int32_t(b.buttons.size());
            // Going back adds n - 1 instead of subtracting 1, since % of a negative number is
            // negative. With three buttons, back from 0 gives (0 + 2) % 3 = 2, and forward from 2
            // gives 0.
            b.focus = (b.focus + (back ? n - 1 : 1)) % n;
            repaint_now(h);
            return 0;
        }
        // Letters do nothing here; TranslateMessage in the box's loop turns them into WM_CHAR,
        // where the mnemonics are matched.
        default: return 0;
        }
    case WM_CHAR: mnemonic(b, uint8_t(wp)); return 0;
    // Alt with a letter. Letters that match no button go on to the default handling, so the system
    // menu's keys keep working.
    case WM_SYSCHAR:
        if (mnemonic(b, uint8_t(wp))) return 0;
        return DefWindowProc(h, m, wp, lp);
    // Not passed on, because DefWindowProc would destroy the window with no answer recorded. In a
    // Yes/No or Abort/Retry/Ignore box, closing therefore does nothing.
    case WM_CLOSE: escape(b); return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

// Sizes the box for its text: the text wraps at three fifths of the
// screen; the icon stands left of it; the buttons are centred below.
void lay_out(Box &b, int16_t &cw, int16_t &ch) {
    // Measures on the screen's DC, since the box's window does not exist yet and needs this size
    // to be created.
    HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // On a screen 640 wide the text wraps at 640 * 3 / 5 = 384 pixels; on a very narrow one the
    // limit does not fall below 120.
    int16_t maxw = int16_t(std::max<int32_t>(120, GetSystemMetrics(SM_CXSCREEN) * 3 / 5));
    RECT tr{0, 0, maxw, 0};
    DrawText(dc, b.text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // All buttons share one width: the widest label plus 16 pixels, but at least 64.
    int16_t bw = 64;
    for (const Button &bt : b.buttons) {
        RECT lr{0, 0, 0, 0};
        DrawText(dc, bt.label, -1, &lr, DT_CALCRECT | DT_SINGLELINE);
        bw = std::max<int16_t>(bw, int16_t(lr.right + 16));
    }
    ReleaseDC(0, dc);
    int16_t tx = b.icon ? int16_t(kMargin + kIcon + kMargin) : kMargin;
    int16_t th = int16_t(tr.bottom - tr.top), tw = int16_t(tr.right - tr.left);
    int16_t top = kMargin;
    // The taller of icon and text sets the height, and the other is centred in it. One 16-pixel
    // line beside an icon gives body 32, the icon at y = 16, the text at 24, the buttons at 64 and
    // a client height of 104.
    int16_t body = b.icon ? std::max<int16_t>(th, kIcon) : th;
    b.icon_rc = RECT{kMargin, int16_t(top + (body - kIcon) / 2), int16_t(kMargin + kIcon),
                     int16_t(top + (body - kIcon) / 2 + kIcon)};
    b.text_rc = RECT{tx, int16_t(top + (body - th) / 2), int16_t(tx + tw), int16_t(top + (body - th) / 2 + th)};
    int16_t n = int16_t(b.buttons.size());
    int16_t row = int16_t(n * bw + (n - 1) * kButtonGap);
    // The wider of text and button row decides. Three buttons of 64 make a row of 3 * 64 + 2 * 12
    // = 216, so the client area is at least 248 wide even for a short text, and the row then
    // starts at x = 16.
    cw = std::max<int16_t>(int16_t(tx + tw + kMargin), int16_t(row + 2 * kMargin));
    int16_t by = int16_t(top + body + kMargin);
    int16_t bx = int16_t((cw - row) / 2);
    for (Button &bt : b.buttons) {
        bt.rc = RECT{bx, by, int16_t(bx + bw), int16_t(by + kButtonH)};
        bx = int16_t(bx + bw + kButtonGap);
    }
    ch = int16_t(by + kButtonH + kMargin);
}

// Takes a scripted answer when it is one of the box's buttons.
bool take_script(Box &b, int16_t a, const char *from) {
    // Zero means that the script gives no answer: it is passed over silently and the box waits for
    // input.
    if (!a) return false;
    if (button_index(b, a) < 0) {
        fprintf(stderr, "kalmic: %s answer %d is no button of the message box \"%s\"\n", from, a,
                b.caption.c_str());
        return false;
    }
    b.done = true;
    b.answer = a;
    return true;
}

}  // namespace

void msgbox_register() {
    // The class name must match the one MessageBox passes to CreateWindowEx, and Builtin::msgbox
    // the one box_button_rect asks for.
    add_builtin_class("#32770", Builtin::msgbox, box_proc, CS_SAVEBITS, LoadCursor(0, IDC_ARROW));
}

}  // namespace win::detail

namespace win {
using namespace detail;

int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    ensure_started();
    if (owner && !IsWindow(owner)) owner = 0;
    auto bp = std::make_shared<Box>();
    Box &b = *bp;
    b.caption = caption ? caption : "Error";  // Windows' caption when none is given
    b.text = text ? text : "";
    b.style = style;
    b.buttons = buttons_of(style);
    UINT icon = style & MB_ICONMASK;
    b.icon = (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
              icon == MB_ICONASTERISK)
                 ? icon
                 : 0;
    int32_t def = (style & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (style & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
    // A default beyond the last button falls back to the first: the third-button style with Yes
    // and No gives def = 2, two buttons, focus 0.
    b.focus = def < int32_t(b.buttons.size()) ? def : 0;
    // The record is kept by index, not by reference: a box opened while this one is up appends to
    // the log and may move its elements.
    size_t logAt = g_wm.box_log.size();
    g_wm.box_log.push_back(host::BoxRecord{owner, 0, b.caption, b.text, style, 0});

    // Whatever the mouse is doing ends now.
    if (HWND cap = GetCapture()) {
        send(cap, WM_CANCELMODE, 0, 0);
        ReleaseCapture();
    }
    // The windows the box disables, to enable exactly those again.
    std::vector<HWND> disabled;
    Wnd *ownerTop = owner ? top_of(wnd(owner)) : nullptr;
    // Windows that are already disabled are left out, so they stay disabled afterwards. The list
    // is made before the box exists, so the box cannot disable itself. Without a modal flag only
    // the owner's top-level window is taken, and without an owner nothing.
    if (style & (MB_TASKMODAL | MB_SYSTEMMODAL)) {
        for (HWND c : std::vector<HWND>(desktop()->children))
            if (Wnd *t = wnd(c); t && !(t->style & WS_DISABLED)) disabled.push_back(c);
    } else if (ownerTop && !(ownerTop->style & WS_DISABLED)) {
        disabled.push_back(ownerTop->h);
    }
    for (HWND d : disabled) EnableWindow(d, FALSE);
    HWND before = GetActiveWindow();

    int16_t cw = 0, ch = 0;
    lay_out(b, cw, ch);
    DWORD ws = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT wr{0, 0, cw, ch};
    // lay_out gives the client size; this adds the frame and caption to get the window size.
    AdjustWindowRectEx(&wr, ws, FALSE, WS_EX_DLGMODALFRAME);
    int16_t ww = int16_t(wr.right - wr.left), wh = int16_t(wr.bottom - wr.top);
    int16_t x = int16_t((GetSystemMetrics(SM_CXSCREEN) - ww) / 2),
            y = int16_t((GetSystemMetrics(SM_CYSCREEN) - wh) / 2);
    // The address of the local bp is enough, because WM_NCCREATE is handled, and the pointer
    // copied, before this call returns.
    HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME, "#32770", b.caption.c_str(), ws, x, y, ww, wh,
                              ownerTop ? ownerTop->h : 0, 0, 0, &bp);
    bool quit = false;
    int16_t quitCode = 0;
    if (box) {
        g_wm.box_log[logAt].box = box;
        ShowWindow(box, SW_SHOWNORMAL);
        UpdateWindow(box);
        // scripted answers
        if (!g_wm.box_answers.empty()) {
            // Each box uses up one queued answer, even one it then refuses, so a wrong entry does
            // not carry over to the next box. The responder is asked only if the box is still
            // unanswered.
            int16_t a = g_wm.box_answers.front();
            g_wm.box_answers.pop_front();
            take_script(b, a, "scripted");
        }
        if (!b.done && g_wm.box_responder) {
            // Both are copied for the call: a responder may open another box, which can move the
            // log's elements, or install a different responder while it runs.
            host::BoxRecord rec = g_wm.box_log[logAt];
            host::BoxResponder responder = g_wm.box_responder;
            take_script(b, responder(rec), "the responder's");
        }
        // the box's own loop; messages posted to no window wait for the
        // outer loop
        std::vector<MSG> later;
        DWORD idleSince = now_ms();
        clear_paint_refusals();
        while (!b.done && IsWindow(box)) {
            MSG msg;
            if (fetch(&msg, 0, 0, 0, true, true)) {
                // The quit only ends this loop here; it is posted again after the clean-up so that
                // the outer loop sees it too.
                if (msg.message == WM_QUIT) {
                    quit = true;
                    quitCode = int16_t(msg.wParam);
                    break;
                }
                if (!msg.hwnd) {
                    later.push_back(msg);
                    continue;
                }
                // Timers and repaints do not count as activity. A headless box with a one-second
                // timer and nothing else therefore gives up once more than 60000 ms have passed
                // since the last other message.
                if (msg.message != WM_TIMER && msg.message != WM_PAINT) idleSince = now_ms();
                g_wm.last = msg;
                TranslateMessage(&msg);
                DispatchMessage(&msg);
                continue;
            }
            backend_if()->present();
            bool headless = host::backend() == host::Backend::headless;
            if (headless && now_ms() - idleSince > kGiveUpAfter) break;
            if (!backend_if()->wait(next_wait())) break;
            clear_paint_refusals();
        }
        // Put back at the front and in their old order, ahead of anything posted since.
        g_wm.posted.insert(g_wm.posted.begin(), later.begin(), later.end());
        if (!b.done && !quit)
            fprintf(stderr, "kalmic: message box \"%s\" (\"%s\") got no answer\n", b.caption.c_str(),
                    b.text.c_str());
    }
    // Enabled before the box is destroyed, because a disabled window cannot take over the
    // activation. A window may have been destroyed while the box ran, hence the check.
    for (HWND d : disabled)
        if (IsWindow(d)) EnableWindow(d, TRUE);
    if (IsWindow(box)) DestroyWindow(box);
    if (IsWindow(before) && before != box) SetActiveWindow(before);
    // 0 when the box was never answered: creation failed, a quit came, the window was destroyed or
    // the wait was given up.
    int16_t result = b.done ? b.answer : 0;
    // The log may have been cleared while the box was up, for example by a responder.
    if (logAt < g_wm.box_log.size()) {
        g_wm.box_log[logAt].answer = result;
        g_wm.box_log[logAt].box = 0;
    }
    if (quit) PostQuitMessage(quitCode);
    return result;
}

}  // namespace win

namespace win::host {
using namespace win::detail;

void queue_box_answer(int16_t answer) {
    ensure_started();
    g_wm.box_answers.push_back(answer);
}
// Stays in force for all later boxes until it is replaced; an empty function turns it off.
void set_box_responder(BoxResponder responder) {
    ensure_started();
    g_wm.box_responder = std::move(responder);
}
const std::vector<BoxRecord> &box_log() { return g_wm.box_log; }
void clear_box_log() { g_wm.box_log.clear(); }

// In screen coordinates, as the host's mouse functions take them: a button at client (16, 64) in a
// box whose client area starts at (100, 80) is at (116, 144). Empty when the window is no message
// box or has no such button.
RECT box_button_rect(HWND box, int16_t id) {
    auto b = ctl_state<Box>(box, Builtin::msgbox);
    if (!b) return RECT{0, 0, 0, 0};
    int32_t i = button_index(*b, id);
    if (i < 0) return RECT{0, 0, 0, 0};
    RECT r = b->buttons[size_t(i)].rc;
    POINT p{0, 0};
    ClientToScreen(box, &p);
    OffsetRect(&r, p.x, p.y);
    return r;
}

}  // namespace win::host
