// The layer's own dialogs: the dialog window, its controls (push button,
// check box, static text, list, drop-down list) drawn in the Windows 3.1
// look, and the modal loop.
//
// The loop runs on the program's thread like every modal box of Windows:
// it dispatches every message (the other windows keep painting), turns
// Tab, Enter and Escape into the dialog's own moves, and ends when the
// dialog is ended, at a WM_QUIT (which it posts again for the outer loop),
// or when no input can arrive any more (headless without scripted input
// and without timers), never hanging.
#include "dlg.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "win/host.h"
#include "wm.h"

namespace win::detail {

namespace {

// Answers to WM_GETDLGCODE, with the values Windows gives them. dialog_key acts on two of them:
// kDlgcWantAllKeys and kDlgcHasSetSel.
constexpr LRESULT kDlgcWantArrows = 0x0001;
constexpr LRESULT kDlgcWantAllKeys = 0x0004;
constexpr LRESULT kDlgcButton = 0x2000;
constexpr LRESULT kDlgcWantChars = 0x0080;
constexpr LRESULT kDlgcHasSetSel = 0x0008;
// Width of a list's scroll bar and of the drop-down button. Arrows and thumb of the list's bar are
// laid out with it too, in painting as in hit testing.
constexpr int16_t kScrollW = 17;

// Run by dlg_idle when the modal loop finds its queue empty. It may be empty itself.
std::function<void(HWND)> g_idle;

// ---------------------------------------------------------------- state
struct Item {
    std::string text;
    // The caller's own value. In a list with kListFolders the low byte is the depth of
    // indentation, and the kFolderOpen bit picks the icon.
    LONG data = 0;
};

// The state of one control. The kinds share this struct and use the fields they need.
struct Ctl {
    bool pressed = false;  // buttons: the mouse holds it down
    bool checked = false;  // check boxes
    // lists and drop-down lists
    std::vector<Item> items;
    // Index of the selected item, -1 for none. Inserting and deleting shift it so that it stays
    // with its item.
    int32_t sel = -1;
    // Index of the first item shown; keep_visible holds it between 0 and the count less the
    // visible lines.
    int32_t top = 0;
    HWND notify = 0;   // a list dropped by a drop-down list reports to it
    HWND dropped = 0;  // a drop-down list's open list
};
// An entry appears at the first use of ctl and goes at WM_NCDESTROY. A reference into a std::map
// survives the insertion of other entries, so a procedure may keep its Ctl while another control
// is created, but not once its own window is destroyed.
std::map<HWND, Ctl> g_ctl;
// Points at the Modal of the caller and doesn't own it. The entry has to go before that object
// does, which dlg_run sees to at its end.
std::map<HWND, Modal *> g_modal;

Ctl &ctl(HWND h) { return g_ctl[h]; }

// Takes out the marks of the access keys: "&Open" gives "Open" and "A && B" gives "A & B". A
// single mark at the very end stays.
std::string no_amp(const std::string &s) {
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] == '&')
                o += '&';
            else
                o += s[i];
            continue;
        }
        o += s[i];
    }
    return o;
}

// Sends the 16-bit form of WM_COMMAND: the id in wParam, the handle in the low and the code in the
// high word of lParam. The receiver runs before this returns and may destroy the control, so
// callers notify last or ask IsWindow afterwards.
void notify_parent(HWND h, WORD code) {
    Ctl &c = ctl(h);
    HWND to = c.notify ? c.notify : GetParent(h);
    SendMessage(to, WM_COMMAND, WPARAM(GetDlgCtrlID(h)), MAKELPARAM(h, code));
}

void fill(HDC dc, const RECT &r, COLORREF c) {
    // The brush is handed to FillRect and not selected into the DC, so it can be deleted right
    // away.
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The end is exclusive, as in a RECT: from 2 to 5 paints columns 2, 3 and 4.
void hline(HDC dc, int16_t x0, int16_t x1, int16_t y, COLORREF c) {
    RECT r{x0, y, x1, int16_t(y + 1)};
    fill(dc, r, c);
}
void vline(HDC dc, int16_t x, int16_t y0, int16_t y1, COLORREF c) {
    RECT r{x, y0, int16_t(x + 1), y1};
    fill(dc, r, c);
}

void frame(HDC dc, const RECT &r, COLORREF c) {
    hline(dc, r.left, r.right, r.top, c);
    hline(dc, r.left, r.right, int16_t(r.bottom - 1), c);
    vline(dc, r.left, r.top, r.bottom, c);
    vline(dc, int16_t(r.right - 1), r.top, r.bottom, c);
}

// A raised 3-D face: white top and left, dark shadow right and bottom.
void face(HDC dc, RECT r, bool pressed, int16_t depth = 2) {
    fill(dc, r, GetSysColor(COLOR_BTNFACE));
    // Draws one ring per turn and shrinks r for the next. As r is a copy, the caller's rectangle
    // stays whole.
    for (int16_t i = 0; i < depth; ++i) {
        COLORREF hi = pressed ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNHIGHLIGHT);
        // Pressed, the lower edges take the colour of the face and the shadow moves to the top and
        // left, so the button looks sunk.
        COLORREF lo = pressed ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_BTNSHADOW);
        // The light lines stop one pixel short and leave the corners to the dark ones.
        hline(dc, r.left, int16_t(r.right - 1), r.top, hi);
        vline(dc, r.left, r.top, int16_t(r.bottom - 1), hi);
        hline(dc, r.left, r.right, int16_t(r.bottom - 1), lo);
        vline(dc, int16_t(r.right - 1), r.top, r.bottom, lo);
        InflateRect(&r, -1, -1);
    }
}

void focus_rect(HDC dc, const RECT &r) {
    // Every second pixel is set, which gives the dotted line.
    for (int16_t x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, RGB(0, 0, 0));
        SetPixel(dc, x, int16_t(r.bottom - 1), RGB(0, 0, 0));
    }
    for (int16_t y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, RGB(0, 0, 0));
        SetPixel(dc, int16_t(r.right - 1), y, RGB(0, 0, 0));
    }
}

void text_at(HDC dc, int16_t x, int16_t y, const std::string &s, COLORREF c) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c);
    TextOut(dc, x, y, s.c_str(), int16_t(s.size()));
}

int16_t text_w(HDC dc, const std::string &s) {
    // GetTextExtent packs the width into the low word and the height into the high one.
    return int16_t(LOWORD(GetTextExtent(dc, s.c_str(), int16_t(s.size()))));
}

void arrow(HDC dc, int16_t cx, int16_t cy, bool up, COLORREF c) {
    // Four rows of 1, 3, 5 and 7 pixels. Pointing up, the tip is at cy - 2 and the widest row at
    // cy + 1; pointing down it is the reverse.
    for (int16_t i = 0; i < 4; ++i) {
        int16_t y = int16_t(up ? cy - 2 + i : cy + 1 - i);
        hline(dc, int16_t(cx - i), int16_t(cx + i + 1), y, c);
    }
}

// ---------------------------------------------------------------- buttons
void paint_button(HWND h, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    Wnd *w = wnd(h);
    bool def = w && (w->style & BS_DEFPUSHBUTTON);
    bool focus = GetFocus() == h;
    bool enabled = IsWindowEnabled(h);
    fill(dc, r, GetSysColor(COLOR_WINDOW));
    RECT f = r;
    frame(dc, f, RGB(0, 0, 0));
    InflateRect(&f, -1, -1);
    // The default button and the focused one get a second black frame, and the face shrinks by a
    // pixel on each side to make room.
    if (def || focus) {
        frame(dc, f, RGB(0, 0, 0));
        InflateRect(&f, -1, -1);
    }
    Ctl &c = ctl(h);
    face(dc, f, c.pressed);
    char buf[128];
    GetWindowText(h, buf, sizeof buf);
    std::string t = no_amp(buf);
    int16_t tw = text_w(dc, t);
    int16_t lh = dlg_line_height();
    // The text moves one pixel right and down with the face while the button is held.
    int16_t x = int16_t((r.right - tw) / 2 + (c.pressed ? 1 : 0)),
            y = int16_t((r.bottom - lh) / 2 + (c.pressed ? 1 : 0));
    text_at(dc, x, y, t, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    if (focus) focus_rect(dc, RECT{int16_t(x - 2), int16_t(y), int16_t(x + tw + 2), int16_t(y + lh)});
}

void paint_check(HWND h, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    fill(dc, r, GetSysColor(COLOR_WINDOW));
    int16_t lh = dlg_line_height();
    int16_t box = 12, y = int16_t((r.bottom - box) / 2);
    RECT b{0, y, box, int16_t(y + box)};
    fill(dc, b, RGB(255, 255, 255));
    frame(dc, b, RGB(0, 0, 0));
    if (ctl(h).checked) {
        // Two diagonals make the cross. Row 2 sets columns 2 and 9 and the last row, 9, sets 9 and
        // 2, which leaves a pixel free inside the frame.
        for (int16_t i = 2; i < box - 2; ++i) {
            SetPixel(dc, i, int16_t(y + i), RGB(0, 0, 0));
            SetPixel(dc, int16_t(box - 1 - i), int16_t(y + i), RGB(0, 0, 0));
        }
    }
    char buf[128];
    GetWindowText(h, buf, sizeof buf);
    std::string t = no_amp(buf);
    int16_t ty = int16_t((r.bottom - lh) / 2);
    text_at(dc, int16_t(box + 6), ty, t,
            IsWindowEnabled(h) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    if (GetFocus() == h)
        focus_rect(dc, RECT{int16_t(box + 4), ty, int16_t(box + 8 + text_w(dc, t)), int16_t(ty + lh)});
}

LRESULT button_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    // One procedure serves push buttons and check boxes, and the name of the class tells them
    // apart.
    bool check = w && w->cls && iequal(w->cls->name.c_str(), kCheckClass);
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (check)
            paint_check(h, dc);
        else
            paint_button(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    // The painters fill the whole client area, so erasing first would add nothing but flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        // With the capture the button gets the moves and the release outside its area too, so it
        // can come up again and the click can be given up there.
        SetCapture(h);
        ctl(h).pressed = true;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == h) {
            RECT r;
            GetClientRect(h, &r);
            bool in = PtInRect(&r, POINT{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))});
            // Repaints when the mouse crosses the edge, not at every move.
            if (in != ctl(h).pressed) {
                ctl(h).pressed = in;
                InvalidateRect(h, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        // A release without the capture belongs to a press that began elsewhere.
        if (GetCapture() != h) return 0;
        ReleaseCapture();
        // Read before it is cleared: a click counts when the mouse was still over the button at
        // the release.
        bool was = ctl(h).pressed;
        ctl(h).pressed = false;
        InvalidateRect(h, nullptr, FALSE);
        if (was) {
            // The check changes before the parent hears of the click, so BM_GETCHECK answers with
            // the new state inside the handler.
            if (check) ctl(h).checked = !ctl(h).checked;
            notify_parent(h, BN_CLICKED);
        }
        return 0;
    }
    case WM_KEYDOWN:
        // The space bar clicks on the way down, without the pressed look.
        if (wp == VK_SPACE) {
            if (check) {
                ctl(h).checked = !ctl(h).checked;
                InvalidateRect(h, nullptr, FALSE);
            }
            notify_parent(h, BN_CLICKED);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_SETTEXT: {
        // DefWindowProc stores the text; the repaint after it then shows the new one.
        LRESULT r = DefWindowProc(h, m, wp, lp);
        InvalidateRect(h, nullptr, FALSE);
        return r;
    }
    case WM_GETDLGCODE: return kDlgcButton;
    case BM_GETCHECK: return ctl(h).checked ? 1 : 0;
    case BM_SETCHECK:
        ctl(h).checked = wp != 0;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    // Without this, a later window with the same handle would start with the old state.
    case WM_NCDESTROY: g_ctl.erase(h); return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

// ---------------------------------------------------------------- static text
LRESULT static_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        fill(dc, r, GetSysColor(COLOR_WINDOW));
        char buf[512];
        GetWindowText(h, buf, sizeof buf);
        std::string t = no_amp(buf);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // no_amp has already dealt with the marks, so DT_NOPREFIX keeps DrawText from reading a
        // remaining '&' as one.
        DrawText(dc, t.c_str(), int16_t(t.size()), &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(h, m, wp, lp);
        InvalidateRect(h, nullptr, FALSE);
        return r;
    }
    // Lets the mouse through to what lies beneath, so a text takes no clicks.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

// ---------------------------------------------------------------- lists
int32_t visible_lines(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    // The frame takes two pixels, and a line that fits in part doesn't count: 82 high with lines
    // of 16 gives 5. The minimum of 1 keeps paging and scrolling moving in a very low list.
    return std::max<int32_t>(1, (r.bottom - 2) / dlg_line_height());
}

bool has_scroll(HWND h) { return int32_t(ctl(h).items.size()) > visible_lines(h); }

// Moves top as little as needed to show the selection, then limits it to the items there are. With
// 20 items, 5 lines and top 0, selecting item 12 gives top 12 - 5 + 1 = 8. Without a selection
// just the limit applies.
void keep_visible(HWND h) {
    Ctl &c = ctl(h);
    int32_t n = int32_t(c.items.size()), vis = visible_lines(h);
    if (c.sel >= 0) {
        if (c.sel < c.top) c.top = c.sel;
        if (c.sel >= c.top + vis) c.top = c.sel - vis + 1;
    }
    c.top = std::clamp<int32_t>(c.top, 0, std::max<int32_t>(0, n - vis));
}

void folder_icon(HDC dc, int16_t x, int16_t y, bool open) {
    COLORREF edge = RGB(0, 0, 0), body = open ? RGB(255, 255, 255) : RGB(192, 192, 192);
    RECT tab{x, y, int16_t(x + 6), int16_t(y + 2)};
    fill(dc, tab, edge);
    RECT b{x, int16_t(y + 2), int16_t(x + 14), int16_t(y + 11)};
    fill(dc, b, body);
    frame(dc, b, edge);
}

void paint_list(HWND h, HDC dc) {
    Ctl &c = ctl(h);
    Wnd *w = wnd(h);
    bool folders = w && (w->style & kListFolders);
    RECT r;
    GetClientRect(h, &r);
    fill(dc, r, GetSysColor(COLOR_WINDOW));
    frame(dc, r, RGB(0, 0, 0));
    bool scroll = has_scroll(h);
    // The bar's left edge takes one of its 17 columns and its right one is the frame's, so the
    // lines give up 16 pixels more than they do without a bar.
    int16_t right = int16_t(r.right - 1 - (scroll ? kScrollW - 1 : 0));
    int16_t lh = dlg_line_height();
    int32_t vis = visible_lines(h);
    bool focused = GetFocus() == h;
    for (int32_t i = 0; i < vis && c.top + i < int32_t(c.items.size()); ++i) {
        const Item &it = c.items[size_t(c.top + i)];
        int16_t y = int16_t(1 + i * lh);
        RECT line{1, y, right, int16_t(y + lh)};
        bool sel = c.top + i == c.sel;
        if (sel) fill(dc, line, GetSysColor(COLOR_HIGHLIGHT));
        int16_t x = 3;
        if (folders) {
            // Each level moves the line by 8 pixels: level 2 puts the icon at 19 and the text 18
            // further, at 37.
            x = int16_t(3 + (it.data & 0xFF) * 8);
            folder_icon(dc, x, int16_t(y + (lh - 11) / 2), (it.data & kFolderOpen) != 0);
            x = int16_t(x + 18);
        }
        text_at(dc, x, y, it.text, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        if (sel && focused) focus_rect(dc, line);
    }
    // Without a selection the focus is shown on the first line, which is also where the up and
    // down keys begin.
    if (focused && c.sel < 0) focus_rect(dc, RECT{1, 1, right, int16_t(1 + lh)});
    if (scroll) {
        int16_t sx = int16_t(r.right - kScrollW);
        RECT track{sx, 1, int16_t(r.right - 1), int16_t(r.bottom - 1)};
        fill(dc, track, GetSysColor(COLOR_SCROLLBAR));
        vline(dc, sx, 0, r.bottom, RGB(0, 0, 0));
        RECT up{int16_t(sx + 1), 1, int16_t(r.right - 1), int16_t(1 + kScrollW - 1)};
        RECT dn{int16_t(sx + 1), int16_t(r.bottom - kScrollW), int16_t(r.right - 1), int16_t(r.bottom - 1)};
        face(dc, up, false, 1);
        face(dc, dn, false, 1);
        arrow(dc, int16_t((up.left + up.right) / 2), int16_t((up.top + up.bottom) / 2), true, RGB(0, 0, 0));
        arrow(dc, int16_t((dn.left + dn.right) / 2), int16_t((dn.top + dn.bottom) / 2), false, RGB(0, 0, 0));
        int32_t n = int32_t(c.items.size());
        int32_t span = dn.top - up.bottom - kScrollW;
        // The share of the way already scrolled: with 25 items, 5 lines, top 5 and a way of 60
        // pixels, the thumb is at 5 * 60 / 20 = 15. The divisor can't be 0, as n > vis is tested
        // first.
        int32_t pos = n > vis ? c.top * span / (n - vis) : 0;
        RECT th{int16_t(sx + 1), int16_t(up.bottom + pos), int16_t(r.right - 1),
                int16_t(up.bottom + pos + kScrollW)};
        face(dc, th, false, 1);
    }
}

// The next item after the selection (from the top when there is none)
// whose text begins with the character, case-blind; -1 when none does or
// the character is a control character.
int32_t item_starting_with(const Ctl &c, char ch) {
    int32_t n = int32_t(c.items.size());
    if (uint8_t(ch) < 0x20 || n == 0) return -1;
    for (int32_t k = 1; k <= n; ++k) {
        // Starts behind the selection and wraps. With item 2 of 5 selected the order is 3, 4, 0,
        // 1, 2, so typing the same letter again walks through its items and ends at the selected
        // one.
        int32_t i = ((c.sel < 0 ? -1 : c.sel) + k) % n;
        const std::string &t = c.items[size_t(i)].text;
        if (!t.empty() && tolower((unsigned char)t[0]) == tolower((unsigned char)ch)) return i;
    }
    return -1;
}

// The way a list's selection changes for keys, mouse and messages. The index is clamped, so
// callers can pass one beyond the end, and an empty list is left alone. With tell false the parent
// hears nothing, which is meant for changes made by the program.
void list_select(HWND h, int32_t i, bool tell) {
    Ctl &c = ctl(h);
    int32_t n = int32_t(c.items.size());
    if (n == 0) return;
    i = std::clamp<int32_t>(i, 0, n - 1);
    bool changed = i != c.sel;
    c.sel = i;
    keep_visible(h);
    InvalidateRect(h, nullptr, FALSE);
    // Last, since the parent may destroy the list while it handles the message; c must not be used
    // after it.
    if (changed && tell) notify_parent(h, LBN_SELCHANGE);
}

LRESULT list_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Ctl &c = ctl(h);
    // The count before the message is handled. The answers below rely on that: LB_DELETESTRING
    // returns n - 1 as what is left.
    int32_t n = int32_t(c.items.size());
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint_list(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: keep_visible(h); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A dropped list leaves the focus where it is. Taking it would send WM_KILLFOCUS to the
        // drop-down list, which would close and destroy this window in the middle of the click.
        if (!c.notify) SetFocus(h);
        int16_t x = int16_t(LOWORD(DWORD(lp))), y = int16_t(HIWORD(DWORD(lp)));
        RECT r;
        GetClientRect(h, &r);
        // A click in the bar's column scrolls without touching the selection: the arrows by a
        // line, the track by a page up or down depending on its side of the thumb's top edge.
        if (has_scroll(h) && x >= r.right - kScrollW) {
            int32_t vis = visible_lines(h);
            if (y < kScrollW)
                c.top -= 1;
            else if (y >= r.bottom - kScrollW)
                c.top += 1;
            else {
                // The same way as in paint_list, the height less two arrows and the thumb. Both
                // must stay alike, or the clicks won't match the picture.
                int32_t span = r.bottom - 2 * kScrollW - kScrollW;
                int32_t pos = n > vis ? c.top * span / (n - vis) : 0;
                c.top += (y - kScrollW < pos) ? -vis : vis;
            }
            c.top = std::clamp<int32_t>(c.top, 0, std::max<int32_t>(0, n - vis));
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        }
        // The first row of pixels is the frame. A click below the last item gives an index of n or
        // more and is ignored.
        int32_t i = c.top + (y - 1) / dlg_line_height();
        if (i >= 0 && i < n) {
            list_select(h, i, true);
            // The first message may already have destroyed this list, as it does when a drop-down
            // list takes the choice and closes it.
            if (m == WM_LBUTTONDBLCLK && IsWindow(h)) notify_parent(h, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int32_t vis = visible_lines(h);
        switch (wp) {
        case VK_UP: list_select(h, c.sel < 0 ? 0 : c.sel - 1, true); break;
        case VK_DOWN: list_select(h, c.sel < 0 ? 0 : c.sel + 1, true); break;
        // A page is one line less than what is visible, so one item stays as a landmark: with 5
        // lines, item 10 goes to 6.
        case VK_PRIOR: list_select(h, c.sel - vis + 1, true); break;
        case VK_NEXT: list_select(h, c.sel + vis - 1, true); break;
        case VK_HOME: list_select(h, 0, true); break;
        case VK_END: list_select(h, n - 1, true); break;
        default: break;
        }
        return 0;
    }
    case WM_CHAR: {
        // the next item whose text begins with the character
        int32_t i = item_starting_with(c, char(wp));
        if (i >= 0) list_select(h, i, true);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(h, nullptr, FALSE); return 0;
    // Enter and Tab aren't claimed here, so they stay with the dialog.
    case WM_GETDLGCODE: return kDlgcWantArrows | kDlgcWantChars;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const char *t = static_cast<const char *>(LParamToPtr(lp));
        if (!t) return LB_ERR;
        // An index below 0 or past the end appends, as LB_ADDSTRING does.
        int32_t at = m == LB_ADDSTRING || int16_t(wp) < 0 || int16_t(wp) > n ? n : int16_t(wp);
        // Indexes travel as 16-bit signed values in wParam, so a longer list would have items that
        // can't be addressed.
        if (n >= 0x7FFF) return LB_ERR;
        c.items.insert(c.items.begin() + at, Item{t, 0});
        // Keeps the selection on its item: with 3 selected, inserting at 1 makes it 4.
        if (c.sel >= at) ++c.sel;
        InvalidateRect(h, nullptr, FALSE);
        return at;
    }
    case LB_DELETESTRING: {
        int32_t i = int16_t(wp);
        if (i < 0 || i >= n) return LB_ERR;
        c.items.erase(c.items.begin() + i);
        // Deleting the selected item leaves none selected; deleting one before it moves the index
        // down by one.
        if (c.sel == i)
            c.sel = -1;
        else if (c.sel > i)
            --c.sel;
        keep_visible(h);
        InvalidateRect(h, nullptr, FALSE);
        return n - 1;
    }
    case LB_RESETCONTENT:
        c.items.clear();
        c.sel = -1;
        c.top = 0;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case LB_SETCURSEL: {
        int32_t i = int16_t(wp);
        if (i < 0 || i >= n) {
            c.sel = -1;
            InvalidateRect(h, nullptr, FALSE);
            // -1 is the request to select nothing and succeeds. Another index outside the list
            // clears the selection too, but answers LB_ERR.
            return int16_t(wp) == -1 ? 0 : LB_ERR;
        }
        list_select(h, i, false);
        return i;
    }
    case LB_GETCURSEL: return c.sel;
    case LB_GETCOUNT: return n;
    case LB_GETTOPINDEX: return c.top;
    case LB_SETTOPINDEX: {
        int32_t i = int16_t(wp);
        if (i < 0 || i >= n) return LB_ERR;
        c.top = i;
        // Limits the wish to a full page: with 10 items and 4 lines, asking for 9 gives 6. A
        // selected item is kept in view as well.
        keep_visible(h);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case LB_GETTEXTLEN: {
        int32_t i = int16_t(wp);
        return i < 0 || i >= n ? LB_ERR : LRESULT(c.items[size_t(i)].text.size());
    }
    case LB_GETTEXT: {
        int32_t i = int16_t(wp);
        char *buf = static_cast<char *>(LParamToPtr(lp));
        if (i < 0 || i >= n || !buf) return LB_ERR;
        const std::string &t = c.items[size_t(i)].text;
        memcpy(buf, t.c_str(), t.size() + 1);  // the caller's buffer holds LB_GETTEXTLEN + 1
        return LRESULT(t.size());
    }
    case LB_GETITEMDATA: {
        int32_t i = int16_t(wp);
        return i < 0 || i >= n ? LB_ERR : c.items[size_t(i)].data;
    }
    case LB_SETITEMDATA: {
        int32_t i = int16_t(wp);
        if (i < 0 || i >= n) return LB_ERR;
        c.items[size_t(i)].data = lp;
        // Folder lists draw indentation and icon from this value.
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case LB_FINDSTRING:
    case LB_SELECTSTRING: {
        // the first item from wParam + 1 on whose text begins with lParam's, case-blind
        const char *t = static_cast<const char *>(LParamToPtr(lp));
        if (!t || n == 0) return LB_ERR;
        size_t len = strlen(t);
        int32_t start = int16_t(wp);
        for (int32_t k = 1; k <= n; ++k) {
            // The search wraps and tries the item at start last: from 3 of 5 the order is 4, 0, 1,
            // 2, 3. A start outside the list counts as -1, so it begins at the top.
            int32_t i = ((start < -1 || start >= n ? -1 : start) + k) % n;
            if (strncasecmp(c.items[size_t(i)].text.c_str(), t, len) == 0) {
                if (m == LB_SELECTSTRING) list_select(h, i, false);
                return i;
            }
        }
        return LB_ERR;
    }
    case LB_GETITEMRECT: {
        RECT *out = static_cast<RECT *>(LParamToPtr(lp));
        int32_t i = int16_t(wp);
        if (!out || i < 0 || i >= n) return LB_ERR;
        RECT r;
        GetClientRect(h, &r);
        int16_t lh = dlg_line_height();
        *out = RECT{1, int16_t(1 + (i - c.top) * lh), int16_t(r.right - 1 - (has_scroll(h) ? kScrollW - 1 : 0)),
                    int16_t(1 + (i - c.top + 1) * lh)};
        return 0;
    }
    case WM_NCDESTROY: g_ctl.erase(h); return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

// ---------------------------------------------------------------- drop-down lists
void close_drop(HWND h) {
    Ctl &c = ctl(h);
    if (!c.dropped) return;
    HWND l = c.dropped;
    // Cleared before the window is destroyed, so that a message arriving meanwhile finds nothing
    // left to close.
    c.dropped = 0;
    DestroyWindow(l);
    InvalidateRect(h, nullptr, FALSE);
}

void open_drop(HWND h) {
    Ctl &c = ctl(h);
    if (c.dropped || c.items.empty()) return;
    RECT wr;
    GetWindowRect(h, &wr);
    // The list becomes a child of the dialog and not of the drop-down list, whose own area would
    // clip it. That is why it needs the notify handle to report back.
    HWND dlg = GetParent(h);
    POINT p{wr.left, wr.bottom};
    ScreenToClient(dlg, &p);
    // Room for at most eight lines, plus two pixels for the frame; longer lists get the scroll
    // bar.
    int16_t lines = int16_t(std::min<size_t>(c.items.size(), 8));
    HWND l = CreateWindow(kListClass, "", WS_CHILD | WS_BORDER, p.x, p.y, int16_t(wr.right - wr.left),
                          int16_t(lines * dlg_line_height() + 2), dlg, HMENU(0), 0, nullptr);
    if (!l) return;
    // The list was created without WS_VISIBLE, so it gets its owner, items and selection before it
    // is shown. The items are a copy: later changes to the drop-down list don't reach it.
    ctl(l).notify = h;
    ctl(l).items = c.items;
    c.dropped = l;
    list_select(l, c.sel < 0 ? 0 : c.sel, false);
    // Puts the list above the dialog's other controls and shows it without activating it.
    SetWindowPos(l, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// The counterpart of list_select for a drop-down list, with the same clamping and the same rule
// for tell. An open list follows silently, so it doesn't send its change back here.
void combo_select(HWND h, int32_t i, bool tell) {
    Ctl &c = ctl(h);
    int32_t n = int32_t(c.items.size());
    if (n == 0) return;
    i = std::clamp<int32_t>(i, 0, n - 1);
    bool changed = i != c.sel;
    c.sel = i;
    if (c.dropped) list_select(c.dropped, i, false);
    InvalidateRect(h, nullptr, FALSE);
    if (changed && tell) notify_parent(h, CBN_SELCHANGE);
}

void paint_combo(HWND h, HDC dc) {
    Ctl &c = ctl(h);
    RECT r;
    GetClientRect(h, &r);
    fill(dc, r, GetSysColor(COLOR_WINDOW));
    frame(dc, r, RGB(0, 0, 0));
    RECT btn{int16_t(r.right - kScrollW), 1, int16_t(r.right - 1), int16_t(r.bottom - 1)};
    // The button looks pressed for as long as the list is open.
    face(dc, btn, c.dropped != 0, 1);
    vline(dc, int16_t(btn.left - 1), 0, r.bottom, RGB(0, 0, 0));
    arrow(dc, int16_t((btn.left + btn.right) / 2), int16_t((btn.top + btn.bottom) / 2), false, RGB(0, 0, 0));
    int16_t lh = dlg_line_height();
    RECT txt{2, 2, int16_t(btn.left - 2), int16_t(r.bottom - 2)};
    bool focused = GetFocus() == h;
    if (focused) fill(dc, txt, GetSysColor(COLOR_HIGHLIGHT));
    if (c.sel >= 0 && c.sel < int32_t(c.items.size()))
        text_at(dc, 4, int16_t((r.bottom - lh) / 2), c.items[size_t(c.sel)].text,
                focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
    if (focused) focus_rect(dc, txt);
}

LRESULT combo_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Ctl &c = ctl(h);
    int32_t n = int32_t(c.items.size());
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint_combo(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        if (c.dropped)
            close_drop(h);
        else
            open_drop(h);
        return 0;
    case WM_COMMAND:
        // the open list was clicked
        if (c.dropped && HWND(LOWORD(DWORD(lp))) == c.dropped && HIWORD(DWORD(lp)) == LBN_SELCHANGE) {
            // Fetched first, because close_drop destroys the list and its state with it. The
            // program is told last and so finds the list closed.
            int32_t i = ctl(c.dropped).sel;
            close_drop(h);
            combo_select(h, i, true);
        }
        return 0;
    case WM_KEYDOWN:
        switch (wp) {
        // Without a selection this asks for -2, which is clamped to the first item.
        case VK_UP: combo_select(h, c.sel - 1, true); break;
        case VK_DOWN:
            if (GetKeyState(VK_MENU) < 0)
                open_drop(h);
            else
                combo_select(h, c.sel + 1, true);
            break;
        case VK_HOME: combo_select(h, 0, true); break;
        case VK_END: combo_select(h, n - 1, true); break;
        case VK_F1 + 3:  // F4 opens and closes the list
            if (c.dropped)
                close_drop(h);
            else
                open_drop(h);
            break;
        // In the modal loop these two arrive here while the list is open, since the answer to
        // WM_GETDLGCODE then claims them; otherwise the dialog takes them.
        case VK_RETURN:
        case VK_ESCAPE: close_drop(h); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // With Alt held the arrow keys come as system keys, and either one opens or closes the
        // list.
        if (wp == VK_DOWN || wp == VK_UP) {
            if (c.dropped)
                close_drop(h);
            else
                open_drop(h);
            return 0;
        }
        return DefWindowProc(h, m, wp, lp);
    case WM_CHAR: {
        int32_t i = item_starting_with(c, char(wp));
        if (i >= 0) combo_select(h, i, true);
        return 0;
    }
    case WM_SETFOCUS: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_KILLFOCUS:
        // The list doesn't take the focus itself, so losing it means the user went elsewhere.
        close_drop(h);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    // While the list is open the dialog must keep its hands off Tab, Enter and Escape, so that
    // Escape closes the list and not the dialog.
    case WM_GETDLGCODE: return kDlgcWantArrows | kDlgcWantChars | (c.dropped ? kDlgcWantAllKeys : 0);
    case CB_ADDSTRING: {
        const char *t = static_cast<const char *>(LParamToPtr(lp));
        if (!t || n >= 0x7FFF) return CB_ERR;
        c.items.push_back(Item{t, 0});
        InvalidateRect(h, nullptr, FALSE);
        return n;
    }
    case CB_RESETCONTENT:
        // The open list shows a copy of the items about to go, so it is closed first.
        close_drop(h);
        c.items.clear();
        c.sel = -1;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return c.sel;
    case CB_SETCURSEL: {
        int32_t i = int16_t(wp);
        if (i < 0 || i >= n) {
            c.sel = -1;
            InvalidateRect(h, nullptr, FALSE);
            return CB_ERR;
        }
        combo_select(h, i, false);
        return i;
    }
    case CB_GETLBTEXTLEN: {
        int32_t i = int16_t(wp);
        return i < 0 || i >= n ? CB_ERR : LRESULT(c.items[size_t(i)].text.size());
    }
    case CB_GETLBTEXT: {
        int32_t i = int16_t(wp);
        char *buf = static_cast<char *>(LParamToPtr(lp));
        if (i < 0 || i >= n || !buf) return CB_ERR;
        const std::string &t = c.items[size_t(i)].text;
        memcpy(buf, t.c_str(), t.size() + 1);
        return LRESULT(t.size());
    }
    case CB_SHOWDROPDOWN:
        if (wp)
            open_drop(h);
        else
            close_drop(h);
        return TRUE;
    // The list is the dialog's child and wouldn't go with this window. This has to happen here, as
    // WM_NCDESTROY drops the state that holds its handle.
    case WM_DESTROY: close_drop(h); return 0;
    case WM_NCDESTROY: g_ctl.erase(h); return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

// ---------------------------------------------------------------- the dialog
LRESULT dialog_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    auto it = g_modal.find(h);
    // Null until dlg_create has entered the Modal, so commands sent during creation are ignored.
    Modal *md = it == g_modal.end() ? nullptr : it->second;
    switch (m) {
    case WM_COMMAND: {
        if (!md) return 0;
        int16_t id = int16_t(wp);
        WORD code = HIWORD(DWORD(lp));
        HWND c = HWND(LOWORD(DWORD(lp)));
        // The dialog's own handler comes first and can keep it open by returning true. Left
        // unhandled, OK and Cancel end the dialog with their id.
        if (md->on_command && md->on_command(*md, id, code, c)) return 0;
        if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) dlg_end(*md, id);
        return 0;
    }
    // The close box takes the path of the Cancel button, so on_command sees one case for both.
    case WM_CLOSE: SendMessage(h, WM_COMMAND, WPARAM(IDCANCEL), MAKELPARAM(0, BN_CLICKED)); return 0;
    case WM_NCDESTROY: g_modal.erase(h); return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

// Tab order: the dialog's children in the order they were made.
std::vector<HWND> tab_stops(HWND dlg) {
    std::vector<HWND> out;
    Wnd *d = wnd(dlg);
    if (!d) return out;
    for (auto i = d->children.rbegin(); i != d->children.rend(); ++i) {
        Wnd *c = wnd(*i);
        // Hidden and disabled controls are passed over. So is a dropped list, which is made
        // without WS_TABSTOP.
        if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
            out.push_back(*i);
    }
    return out;
}

// True for push buttons alone: check boxes have a class of their own, so Enter on one of them
// means OK.
bool is_button(HWND h) {
    Wnd *w = wnd(h);
    return w && w->cls && iequal(w->cls->name.c_str(), kButtonClass);
}

// The dialog's part of a key: Tab, Enter and Escape; false when the key
// goes to its window as usual.
bool dialog_key(Modal &m, const MSG &msg) {
    if (msg.message != WM_KEYDOWN) return false;
    // Keys of other windows run through the same loop and must not move the focus of this dialog.
    if (msg.hwnd != m.hwnd && !IsChild(m.hwnd, msg.hwnd)) return false;
    LRESULT code = SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, 0);
    if (code & kDlgcWantAllKeys) return false;
    switch (msg.wParam) {
    case VK_TAB: {
        std::vector<HWND> stops = tab_stops(m.hwnd);
        if (stops.empty()) return true;
        HWND f = GetFocus();
        size_t i = 0;
        while (i < stops.size() && stops[i] != f) ++i;
        bool back = GetKeyState(VK_SHIFT) < 0;
        size_t n = stops.size();
        // Wraps at both ends: with 3 stops, back from 0 gives (0 + 3 - 1) % 3 = 2 and forward from
        // 2 gives 0. When the focus is on none of them, i equals n and the walk enters at the
        // first or the last.
        size_t next = i == n ? (back ? n - 1 : 0) : (back ? (i + n - 1) % n : (i + 1) % n);
        SetFocus(stops[next]);
        // A field that takes EM_SETSEL gets its whole text selected, from 0 to the largest 16-bit
        // end, so typing replaces it.
        if (SendMessage(stops[next], WM_GETDLGCODE, 0, 0) & kDlgcHasSetSel)
            SendMessage(stops[next], EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        return true;
    }
    case VK_RETURN: {
        HWND f = GetFocus();
        // Enter presses the push button with the focus; from elsewhere it means IDOK, whether or
        // not there is such a button.
        int16_t id = is_button(f) ? GetDlgCtrlID(f) : IDOK;
        SendMessage(m.hwnd, WM_COMMAND, WPARAM(id), MAKELPARAM(is_button(f) ? f : 0, BN_CLICKED));
        return true;
    }
    case VK_ESCAPE: SendMessage(m.hwnd, WM_COMMAND, WPARAM(IDCANCEL), MAKELPARAM(0, BN_CLICKED)); return true;
    default: return false;
    }
}

bool input_waiting() { return !g_wm.raw.empty() || !g_wm.cooked.empty() || !g_wm.posted.empty(); }

}  // namespace

// Replaces the items without telling the parent, and starts at the top with nothing selected.
// Items beyond the end of data get 0.
void list_set(HWND h, std::vector<std::string> texts, const std::vector<LONG> &data) {
    if (!IsWindow(h)) return;
    Ctl &c = ctl(h);
    c.items.clear();
    c.items.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        c.items.push_back(Item{std::move(texts[i]), i < data.size() ? data[i] : 0});
    c.sel = -1;
    c.top = 0;
    InvalidateRect(h, nullptr, FALSE);
}

int16_t dlg_line_height() {
    // Measured once from the screen's DC and kept, as layout and painting ask for it often. 16
    // stands in when no height is reported.
    static int16_t h = 0;
    if (!h) {
        HDC dc = GetDC(0);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        ReleaseDC(0, dc);
        h = int16_t(tm.tmHeight > 0 ? tm.tmHeight : 16);
    }
    return h;
}

void dlg_register() {
    struct C {
        const char *name;
        WNDPROC proc;
        // Lists need CS_DBLCLKS: without it Windows sends a second press as a plain one, and
        // LBN_DBLCLK would not come.
        UINT style;
    } classes[] = {
        {kDialogClass, dialog_proc, CS_SAVEBITS},
        {kButtonClass, button_proc, 0},
        {kCheckClass, button_proc, 0},
        {kStaticClass, static_proc, 0},
        {kListClass, list_proc, CS_DBLCLKS},
        {kComboClass, combo_proc, 0},
    };
    for (const C &c : classes) {
        WNDCLASS probe{};
        // Called for every dialog, so classes that exist already are skipped.
        if (GetClassInfo(0, c.name, &probe)) continue;
        WNDCLASS wc{};
        wc.style = c.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        // The class form of a system colour is its index plus one, which keeps index 0 apart from
        // a null brush.
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
    }
}

// Width and height are those of the client area; the frame is added around them. The window stays
// hidden until dlg_run, which leaves time to add the controls.
HWND dlg_create(Modal &m, const char *title, int16_t w, int16_t h, HWND owner) {
    dlg_register();
    Wnd *ow = wnd(owner);
    // An owner that is itself a child is replaced by its top-level window, the one dlg_run has to
    // disable.
    HWND top = ow ? top_of(ow)->h : 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    int16_t fw = int16_t(r.right - r.left), fh = int16_t(r.bottom - r.top);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT over = area;
    // A hidden or iconic owner gives no useful place, so the dialog is laid out over the screen
    // instead.
    if (top && IsWindowVisible(top) && !IsIconic(top)) GetWindowRect(top, &over);
    int16_t x = int16_t(over.left + (over.right - over.left - fw) / 2);
    // A third of the spare height goes above the dialog: over 480 rows, one 180 high starts at
    // 100.
    int16_t y = int16_t(over.top + (over.bottom - over.top - fh) / 3);
    // Keeps the dialog on the screen; one larger than the screen starts at 0, so its caption stays
    // in reach.
    x = std::clamp<int16_t>(x, 0, int16_t(std::max<int16_t>(0, int16_t(area.right - fw))));
    y = std::clamp<int16_t>(y, 0, int16_t(std::max<int16_t>(0, int16_t(area.bottom - fh))));
    m.hwnd = CreateWindowEx(WS_EX_DLGMODALFRAME, kDialogClass, title ? title : "", style, x, y, fw, fh, top, 0, 0,
                            nullptr);
    m.owner = top;
    // The address is kept, so the Modal must not move or go away while the window exists.
    if (m.hwnd) g_modal[m.hwnd] = &m;
    return m.hwnd;
}

HWND dlg_item(HWND dlg, const char *cls, const char *text, DWORD style, int16_t x, int16_t y, int16_t w, int16_t h,
              int16_t id) {
    // For a child window the menu parameter carries the control's id.
    return CreateWindow(cls, text ? text : "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg, HMENU(id), 0,
                        nullptr);
}

// Just marks the end. The loop in dlg_run sees it after the current message, so the window and its
// controls can still be read until then.
void dlg_end(Modal &m, int16_t result) {
    m.done = true;
    m.result = result;
}

void dlg_idle(HWND dlg) {
    if (g_idle) {
        auto fn = g_idle;  // the hook may replace itself
        fn(dlg);
    }
}

int16_t dlg_run(Modal &m, HWND focus) {
    if (!m.hwnd) return 0;
    HWND prevActive = GetActiveWindow();
    bool disabled = false;
    // Remembers whether it was this call that disabled the owner. An owner disabled before, say by
    // an outer dialog, must stay so afterwards.
    if (m.owner && IsWindowEnabled(m.owner)) {
        EnableWindow(m.owner, FALSE);
        disabled = true;
    }
    ShowWindow(m.hwnd, SW_SHOW);
    SetFocus(focus && IsWindow(focus) ? focus : m.hwnd);
    UpdateWindow(m.hwnd);
    DWORD quiet_since = now_ms();
    while (!m.done) {
        // Something other than dlg_end may destroy the window; that counts as Cancel.
        if (!IsWindow(m.hwnd)) {
            m.result = IDCANCEL;
            break;
        }
        backend_if()->wait(0);
        MSG msg;
        if (fetch(&msg, 0, 0, 0, true, true)) {
            g_wm.last = msg;
            if (msg.message == WM_QUIT) {
                m.quit = true;
                m.result = IDCANCEL;
                PostQuitMessage(int16_t(msg.wParam));
                break;
            }
            // Keys and mouse restart the quiet time. Timers and painting don't, or a ticking timer
            // would keep an unanswered dialog waiting for good.
            bool input = (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) ||
                         (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK);
            if (input) quiet_since = now_ms();
            if (!dialog_key(m, msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        // the queue is empty: the test's hook may type, otherwise wait
        dlg_idle(m.hwnd);
        // The hook may have ended the dialog itself, and waiting now would be for nothing.
        if (m.done) break;
        if (input_waiting()) {
            quiet_since = now_ms();
            continue;
        }
        backend_if()->present();
        int32_t wait = next_wait();
        bool headless = host::backend() == host::Backend::headless;
        // After ten minutes without input a headless run gives up the wait for timers.
        if (headless && int32_t(now_ms() - quiet_since) > 10 * 60 * 1000) wait = -1;
        // With a display the wait is cut to 100 ms, also when no timer is due, so the loop comes
        // round and runs the hook regularly.
        if (!headless && (wait < 0 || wait > 100)) wait = 100;
        if (!backend_if()->wait(wait)) {
            // Kept apart from the result, so the caller can tell this from a user who chose
            // Cancel.
            m.no_answer = true;
            m.result = IDCANCEL;
            fprintf(stderr, "kalmic: the dialog \"%s\" got no answer (no input can arrive); it is cancelled\n",
                    m.what.c_str());
            break;
        }
    }
    // Before the dialog is destroyed: while its owner is disabled, Windows would hand the
    // activation to some other window.
    if (disabled && IsWindow(m.owner)) EnableWindow(m.owner, TRUE);
    if (IsWindow(m.hwnd)) DestroyWindow(m.hwnd);
    // Also covers a window that was destroyed from outside. After this nothing in the map points
    // at the caller's Modal.
    g_modal.erase(m.hwnd);
    if (IsWindow(prevActive)) SetActiveWindow(prevActive);
    return m.result;
}

}  // namespace win::detail

namespace win::host {
// Replaces the hook for all dialogs; an empty function switches it off, as dlg_idle tests for
// that.
void set_dialog_idle(std::function<void(HWND)> fn) { win::detail::g_idle = std::move(fn); }
}  // namespace win::host
