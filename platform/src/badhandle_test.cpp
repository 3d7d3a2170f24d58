// Every public call with a made-up handle, a stale handle and a handle of
// the wrong kind: it fails as Windows' does and nothing crashes.
#include <functional>

#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

class BadHandles : public PlatformTest {};

// One row of the table: a call to try with any handle, and the name to print when it does not
// fail. The same handle is passed whatever kind the call expects, so a row must not assume what it
// gets; the test runs each row three times.
struct Call {
    const char *name;
    std::function<bool(HANDLE)> fails;  // true when the call reported the failure
};

// Builds the table afresh, grouped by area. A row knows its call's own way of reporting failure,
// such as FALSE, 0, -1, 0xFFFF, 0x80000000 or ERROR, and turns it into true. A new row has to do
// the same. Where no result is looked at, the row returns true outright and only shows that the
// call comes back.
std::vector<Call> calls() {
    // These are static because the rows outlive this function and their lambdas capture nothing.
    // The rows share them and some calls may write to them, so no row may rely on their contents;
    // rows that check an output use a local of their own.
    static RECT r{0, 0, 10, 10};
    static POINT pt{1, 1};
    static char buf[16];
    static PAINTSTRUCT ps;
    static MSG msg;
    static TEXTMETRIC tm;
    static LOGFONT lf;
    static POINT pts[3] = {{0, 0}, {5, 0}, {0, 5}};
    static PALETTEENTRY pe[1];
    return {
        // windows
        {"DestroyWindow", [](HANDLE h) { return !DestroyWindow(h); }},
        {"IsWindow", [](HANDLE h) { return !IsWindow(h); }},
        {"ShowWindow", [](HANDLE h) { return !ShowWindow(h, SW_SHOW); }},
        {"IsWindowVisible", [](HANDLE h) { return !IsWindowVisible(h); }},
        {"IsIconic", [](HANDLE h) { return !IsIconic(h); }},
        {"IsZoomed", [](HANDLE h) { return !IsZoomed(h); }},
        {"MoveWindow", [](HANDLE h) { return !MoveWindow(h, 0, 0, 5, 5, TRUE); }},
        {"SetWindowPos", [](HANDLE h) { return !SetWindowPos(h, 0, 0, 0, 5, 5, 0); }},
        {"BringWindowToTop",
         [](HANDLE h) {
             // No result is looked at here, so the row passes as soon as the call returns.
             BringWindowToTop(h);
             return true;
         }},
        {"EnableWindow", [](HANDLE h) { return !EnableWindow(h, FALSE); }},
        {"IsWindowEnabled", [](HANDLE h) { return !IsWindowEnabled(h); }},
        {"GetWindowRect",
         [](HANDLE h) {
             RECT x{1, 1, 1, 1};
             GetWindowRect(h, &x);
             return IsRectEmpty(&x);
         }},
        {"GetClientRect",
         [](HANDLE h) {
             // Starts as a one by one rectangle, which is not empty, so the row passes only if the
             // call writes an empty rectangle; leaving x alone would fail.
             RECT x{1, 1, 2, 2};
             GetClientRect(h, &x);
             return IsRectEmpty(&x);
         }},
        {"ClientToScreen",
         [](HANDLE h) {
             // The point must come back unchanged. 3 and 4 are nonzero and differ, so zeroing,
             // swapping or shifting them would show.
             POINT p{3, 4};
             ClientToScreen(h, &p);
             return p.x == 3 && p.y == 4;
         }},
        {"ScreenToClient",
         [](HANDLE h) {
             POINT p{3, 4};
             ScreenToClient(h, &p);
             return p.x == 3 && p.y == 4;
         }},
        {"GetParent", [](HANDLE h) { return GetParent(h) == 0; }},
        {"SetParent", [](HANDLE h) { return SetParent(h, 0) == 0; }},
        {"IsChild", [](HANDLE h) { return !IsChild(h, h); }},
        {"GetWindow", [](HANDLE h) { return GetWindow(h, GW_CHILD) == 0; }},
        {"GetTopWindow", [](HANDLE h) { return GetTopWindow(h) == 0; }},
        {"ChildWindowFromPoint", [](HANDLE h) { return ChildWindowFromPoint(h, pt) == 0; }},
        {"SetWindowText",
         [](HANDLE h) {
             SetWindowText(h, "x");
             return true;
         }},
        {"GetWindowText", [](HANDLE h) { return GetWindowText(h, buf, sizeof buf) == 0; }},
        {"GetWindowTextLength", [](HANDLE h) { return GetWindowTextLength(h) == 0; }},
        {"GetWindowWord", [](HANDLE h) { return GetWindowWord(h, GWW_ID) == 0; }},
        {"SetWindowWord", [](HANDLE h) { return SetWindowWord(h, GWW_ID, 3) == 0; }},
        {"GetWindowLong", [](HANDLE h) { return GetWindowLong(h, GWL_STYLE) == 0; }},
        {"SetWindowLong", [](HANDLE h) { return SetWindowLong(h, GWL_STYLE, 0) == 0; }},
        {"GetClassName", [](HANDLE h) { return GetClassName(h, buf, sizeof buf) == 0; }},
        {"GetClassWord", [](HANDLE h) { return GetClassWord(h, GCW_HCURSOR) == 0; }},
        {"GetClassLong", [](HANDLE h) { return GetClassLong(h, GCL_WNDPROC) == 0; }},
        {"SetClassWord", [](HANDLE h) { return SetClassWord(h, GCW_HCURSOR, 1) == 0; }},
        {"GetDlgCtrlID", [](HANDLE h) { return GetDlgCtrlID(h) == 0; }},
        {"GetDlgItem", [](HANDLE h) { return GetDlgItem(h, 1) == 0; }},
        {"LockWindowUpdate", [](HANDLE h) { return !LockWindowUpdate(h); }},
        {"SetActiveWindow", [](HANDLE h) { return SetActiveWindow(h) == 0; }},
        {"SetFocus", [](HANDLE h) { return SetFocus(h) == 0 && GetFocus() != h; }},
        {"SetCapture", [](HANDLE h) { return SetCapture(h) == 0 && GetCapture() != h; }},
        {"FlashWindow", [](HANDLE h) { return !FlashWindow(h, TRUE); }},
        // messages
        {"PostMessage", [](HANDLE h) { return !PostMessage(h, WM_USER, 0, 0); }},
        {"SendMessage", [](HANDLE h) { return SendMessage(h, WM_USER, 0, 0) == 0; }},
        {"DefWindowProc", [](HANDLE h) { return DefWindowProc(h, WM_CLOSE, 0, 0) == 0; }},
        {"DispatchMessage",
         [](HANDLE h) {
             // The handle goes in as the message's window, the first field, with WM_PAINT as the
             // message. With no window behind it there is no procedure to call, and the result
             // must be 0.
             MSG m{h, WM_PAINT, 0, 0, 0, {0, 0}};
             return DispatchMessage(&m) == 0;
         }},
        {"PeekMessage", [](HANDLE h) { return !PeekMessage(&msg, h, 0, 0, PM_REMOVE); }},
        // painting
        {"InvalidateRect", [](HANDLE h) { return !InvalidateRect(h, &r, TRUE); }},
        {"InvalidateRgn", [](HANDLE h) { return !InvalidateRgn(h, h, TRUE); }},
        {"ValidateRect", [](HANDLE h) { return !ValidateRect(h, nullptr); }},
        {"ValidateRgn", [](HANDLE h) { return !ValidateRgn(h, h); }},
        {"GetUpdateRect", [](HANDLE h) { return !GetUpdateRect(h, &r, FALSE); }},
        {"UpdateWindow",
         [](HANDLE h) {
             UpdateWindow(h);
             return true;
         }},
        {"BeginPaint", [](HANDLE h) { return BeginPaint(h, &ps) == 0; }},
        {"EndPaint",
         [](HANDLE h) {
             // EndPaint takes a window and also the DC inside the record, so the bad handle is put
             // in both places; the other fields are zeroed.
             PAINTSTRUCT p{};
             p.hdc = h;
             EndPaint(h, &p);
             return true;
         }},
        {"SetTimer", [](HANDLE h) { return SetTimer(h, 1, 10, nullptr) == 0; }},
        {"KillTimer", [](HANDLE h) { return !KillTimer(h, 1); }},
        {"CreateCaret",
         [](HANDLE h) {
             // Runs the three in the order of normal use, so ShowCaret and HideCaret also meet a
             // window that could not get a caret. The row tests only that they come back.
             CreateCaret(h, 0, 1, 1);
             ShowCaret(h);
             HideCaret(h);
             return true;
         }},
        {"SetCursor",
         [](HANDLE h) {
             // SetCursor returns the previous cursor, so its result cannot tell a refusal. The row
             // compares the cursor before and after instead: a bad handle must leave it as it was.
             HCURSOR before = GetCursor();
             SetCursor(h);
             return GetCursor() == before;
         }},
        {"DrawIcon", [](HANDLE h) { return !DrawIcon(h, 0, 0, h); }},
        // menus
        {"DestroyMenu", [](HANDLE h) { return !DestroyMenu(h); }},
        {"AppendMenu", [](HANDLE h) { return !AppendMenu(h, MF_STRING, 1, "x"); }},
        {"DeleteMenu", [](HANDLE h) { return !DeleteMenu(h, 0, MF_BYPOSITION); }},
        {"EnableMenuItem", [](HANDLE h) { return EnableMenuItem(h, 0, MF_BYPOSITION) == -1; }},
        {"GetMenuItemCount", [](HANDLE h) { return GetMenuItemCount(h) == -1; }},
        {"GetMenuState", [](HANDLE h) { return GetMenuState(h, 0, MF_BYPOSITION) == 0xFFFF; }},
        {"GetMenuString", [](HANDLE h) { return GetMenuString(h, 0, buf, sizeof buf, MF_BYPOSITION) == 0; }},
        {"GetSubMenu", [](HANDLE h) { return GetSubMenu(h, 0) == 0; }},
        {"SetMenu", [](HANDLE h) { return !SetMenu(h, 0); }},
        {"GetMenu", [](HANDLE h) { return GetMenu(h) == 0; }},
        {"DrawMenuBar",
         [](HANDLE h) {
             DrawMenuBar(h);
             return true;
         }},
        // global memory
        {"GlobalLock", [](HANDLE h) { return GlobalLock(h) == nullptr; }},
        {"GlobalUnlock", [](HANDLE h) { return !GlobalUnlock(h); }},
        {"GlobalFree", [](HANDLE h) { return GlobalFree(h) == h; }},
        {"GlobalSize", [](HANDLE h) { return GlobalSize(h) == 0; }},
        {"GlobalReAlloc", [](HANDLE h) { return GlobalReAlloc(h, 8, GMEM_MOVEABLE) == 0; }},
        {"GlobalFlags", [](HANDLE h) { return GlobalFlags(h) == 0; }},
        // resources and DIBs
        {"LoadResource", [](HANDLE h) { return LoadResource(h, h) == 0; }},
        {"LockResource", [](HANDLE h) { return LockResource(h) == nullptr; }},
        {"FreeResource", [](HANDLE h) { return FreeResource(h) != 0; }},
        {"SizeofResource", [](HANDLE h) { return SizeofResource(h, h) == 0; }},
        {"FindResource", [](HANDLE h) { return FindResource(h, MAKEINTRESOURCE(1), RT_BITMAP) == 0; }},
        {"LoadBitmap", [](HANDLE h) { return LoadBitmap(h, MAKEINTRESOURCE(1)) == 0; }},
        {"LoadIcon", [](HANDLE h) { return LoadIcon(h, MAKEINTRESOURCE(1)) == 0; }},
        {"SetDIBits", [](HANDLE h) { return SetDIBits(0, h, 0, 1, buf, nullptr, DIB_RGB_COLORS) == 0; }},
        {"SetDIBitsToDevice",
         [](HANDLE h) {
             // A valid header: 40 bytes long, one pixel by one, one plane, 24 bits, uncompressed.
             // A row of 3 bytes is padded to 4, well inside the 16 of buf, and 24-bit pixels need
             // no colour table, so the bare header can stand in for a BITMAPINFO. That leaves the
             // DC as the thing to reject.
             static BITMAPINFOHEADER bh{40, 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
             return SetDIBitsToDevice(h, 0, 0, 1, 1, 0, 0, 0, 1, buf, reinterpret_cast<BITMAPINFO *>(&bh),
                                      DIB_RGB_COLORS) == 0;
         }},
        {"CreateDIBitmap",
         [](HANDLE h) {
             // The flag 0 asks for no initial pixels, so null bits and a null colour record are in
             // order and the DC is what must be refused.
             static BITMAPINFOHEADER bh{40, 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
             return CreateDIBitmap(h, &bh, 0, nullptr, nullptr, DIB_RGB_COLORS) == 0;
         }},
        // DCs
        {"GetDC", [](HANDLE h) { return GetDC(h) == 0; }},
        {"GetWindowDC", [](HANDLE h) { return GetWindowDC(h) == 0; }},
        {"ReleaseDC", [](HANDLE h) { return ReleaseDC(h, h) == 0; }},
        {"CreateCompatibleDC", [](HANDLE h) { return CreateCompatibleDC(h) == 0; }},
        {"DeleteDC", [](HANDLE h) { return !DeleteDC(h); }},
        {"SaveDC", [](HANDLE h) { return SaveDC(h) == 0; }},
        {"RestoreDC", [](HANDLE h) { return !RestoreDC(h, -1); }},
        {"GetDeviceCaps", [](HANDLE h) { return GetDeviceCaps(h, HORZRES) == 0; }},
        {"SelectObject", [](HANDLE h) { return SelectObject(h, h) == 0; }},
        {"DeleteObject", [](HANDLE h) { return !DeleteObject(h); }},
        {"GetObject", [](HANDLE h) { return GetObject(h, sizeof lf, &lf) == 0; }},
        {"UnrealizeObject", [](HANDLE h) { return !UnrealizeObject(h); }},
        {"CreateCompatibleBitmap", [](HANDLE h) { return CreateCompatibleBitmap(h, 4, 4) == 0; }},
        {"CreatePatternBrush", [](HANDLE h) { return CreatePatternBrush(h) == 0; }},
        {"GetBitmapBits", [](HANDLE h) { return GetBitmapBits(h, sizeof buf, buf) == 0; }},
        {"SetBitmapBits", [](HANDLE h) { return SetBitmapBits(h, sizeof buf, buf) == 0; }},
        {"SetTextColor", [](HANDLE h) { return SetTextColor(h, 0) == 0x80000000u; }},
        {"GetTextColor", [](HANDLE h) { return GetTextColor(h) == 0; }},
        {"SetBkColor", [](HANDLE h) { return SetBkColor(h, 0) == 0x80000000u; }},
        {"SetBkMode", [](HANDLE h) { return SetBkMode(h, OPAQUE) == 0; }},
        {"SetROP2", [](HANDLE h) { return SetROP2(h, R2_XORPEN) == 0; }},
        {"SetTextAlign", [](HANDLE h) { return SetTextAlign(h, TA_LEFT) == 0; }},
        {"SetMapMode", [](HANDLE h) { return SetMapMode(h, MM_TEXT) == 0; }},
        {"SetWindowOrg", [](HANDLE h) { return SetWindowOrg(h, 1, 1) == 0; }},
        {"SetViewportOrg", [](HANDLE h) { return SetViewportOrg(h, 1, 1) == 0; }},
        {"DPtoLP", [](HANDLE h) { return !DPtoLP(h, &pt, 1); }},
        {"LPtoDP", [](HANDLE h) { return !LPtoDP(h, &pt, 1); }},
        // drawing
        {"MoveTo", [](HANDLE h) { return MoveTo(h, 1, 1) == 0; }},
        {"LineTo", [](HANDLE h) { return !LineTo(h, 5, 5); }},
        {"Polyline", [](HANDLE h) { return !Polyline(h, pts, 3); }},
        {"Polygon", [](HANDLE h) { return !Polygon(h, pts, 3); }},
        {"Rectangle", [](HANDLE h) { return !Rectangle(h, 0, 0, 5, 5); }},
        {"Ellipse", [](HANDLE h) { return !Ellipse(h, 0, 0, 5, 5); }},
        {"RoundRect", [](HANDLE h) { return !RoundRect(h, 0, 0, 5, 5, 2, 2); }},
        {"SetPixel", [](HANDLE h) { return SetPixel(h, 1, 1, 0) == 0xFFFFFFFFu; }},
        {"GetPixel", [](HANDLE h) { return GetPixel(h, 1, 1) == 0xFFFFFFFFu; }},
        {"PatBlt", [](HANDLE h) { return !PatBlt(h, 0, 0, 5, 5, PATCOPY); }},
        {"BitBlt", [](HANDLE h) { return !BitBlt(h, 0, 0, 5, 5, h, 0, 0, SRCCOPY); }},
        {"StretchBlt", [](HANDLE h) { return !StretchBlt(h, 0, 0, 5, 5, h, 0, 0, 2, 2, SRCCOPY); }},
        {"FillRect", [](HANDLE h) { return FillRect(h, &r, h) == 0; }},
        {"FrameRect", [](HANDLE h) { return FrameRect(h, &r, h) == 0; }},
        {"InvertRect",
         [](HANDLE h) {
             InvertRect(h, &r);
             return true;
         }},
        {"FillRgn", [](HANDLE h) { return !FillRgn(h, h, h); }},
        {"PaintRgn", [](HANDLE h) { return !PaintRgn(h, h); }},
        {"DrawText", [](HANDLE h) { return DrawText(h, "x", 1, &r, 0) == 0; }},
        // regions
        {"CombineRgn", [](HANDLE h) { return CombineRgn(h, h, h, RGN_OR) == ERROR; }},
        {"OffsetRgn", [](HANDLE h) { return OffsetRgn(h, 1, 1) == ERROR; }},
        {"GetRgnBox", [](HANDLE h) { return GetRgnBox(h, &r) == ERROR; }},
        {"PtInRegion", [](HANDLE h) { return !PtInRegion(h, 1, 1); }},
        {"RectInRegion", [](HANDLE h) { return !RectInRegion(h, &r); }},
        {"EqualRgn", [](HANDLE h) { return !EqualRgn(h, h); }},
        {"SetRectRgn",
         [](HANDLE h) {
             // SetRectRgn changes a region in place; with a bad one there is nothing to change,
             // and the row asks only that the call comes back.
             SetRectRgn(h, 0, 0, 1, 1);
             return true;
         }},
        {"SelectClipRgn", [](HANDLE h) { return SelectClipRgn(h, 0) == ERROR; }},
        {"GetClipBox", [](HANDLE h) { return GetClipBox(h, &r) == ERROR; }},
        {"IntersectClipRect", [](HANDLE h) { return IntersectClipRect(h, 0, 0, 1, 1) == ERROR; }},
        {"ExcludeClipRect", [](HANDLE h) { return ExcludeClipRect(h, 0, 0, 1, 1) == ERROR; }},
        {"PtVisible", [](HANDLE h) { return !PtVisible(h, 1, 1); }},
        {"RectVisible", [](HANDLE h) { return !RectVisible(h, &r); }},
        // text
        {"TextOut", [](HANDLE h) { return !TextOut(h, 0, 0, "x", 1); }},
        {"ExtTextOut", [](HANDLE h) { return !ExtTextOut(h, 0, 0, ETO_OPAQUE, &r, "x", 1, nullptr); }},
        {"GetTextExtent", [](HANDLE h) { return GetTextExtent(h, "x", 1) == 0; }},
        {"GetTextMetrics", [](HANDLE h) { return !GetTextMetrics(h, &tm); }},
        {"GetTextFace", [](HANDLE h) { return GetTextFace(h, sizeof buf, buf) == 0; }},
        // palettes
        {"SelectPalette", [](HANDLE h) { return SelectPalette(h, h, FALSE) == 0; }},
        {"RealizePalette", [](HANDLE h) { return RealizePalette(h) == 0xFFFF; }},
        {"UpdateColors", [](HANDLE h) { return UpdateColors(h) == 0; }},
        {"GetPaletteEntries", [](HANDLE h) { return GetPaletteEntries(h, 0, 1, pe) == 0; }},
        {"SetPaletteEntries", [](HANDLE h) { return SetPaletteEntries(h, 0, 1, pe) == 0; }},
    };
}

TEST_F(BadHandles, EveryCallFailsForMadeUpStaleAndWrongKindHandles) {
    // a stale window, a stale pen, and a live handle of another kind (a brush
    // where windows are expected, a window where GDI objects are)
    HWND dead = make_window("dead", 0, 0, 50, 50);
    // The variable keeps the old value after this, which is what makes the handle stale. The
    // window was once real, so this tests more than a number never given out.
    DestroyWindow(dead);
    HPEN stalePen = CreatePen(PS_SOLID, 1, 0);
    DeleteObject(stalePen);
    // Made after the two deletions, so the test relies on a freed handle value not being given out
    // again at once. If live got the value of dead, IsWindow(dead) would be true and that row
    // would fail.
    HWND live = make_window("live", 0, 0, 50, 50);
    host::pump_until_idle();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // Must not match any handle in use, or rows such as DestroyWindow and DeleteObject would hit a
    // live object.
    const HANDLE made_up = 0x7777;
    // EXPECT keeps going after a failure, so one run lists by name each call that accepted a bad
    // handle. The temporary vector lives until the loop ends.
    for (const Call &c : calls()) {
        EXPECT_TRUE(c.fails(made_up)) << c.name << " with a made-up handle";
        EXPECT_TRUE(c.fails(dead)) << c.name << " with a destroyed window";
        EXPECT_TRUE(c.fails(stalePen)) << c.name << " with a deleted pen";
    }
    // wrong kinds
    EXPECT_EQ(GetDC(brush), 0);
    // The refusal must also leave the brush alive, because the lines below go on using it.
    EXPECT_FALSE(DestroyWindow(brush));
    // A window is no GDI object. The IsWindow check at the end shows that live came through this.
    EXPECT_FALSE(DeleteObject(live));
    EXPECT_EQ(SelectObject(live, brush), 0);
    EXPECT_EQ(FillRect(live, nullptr, brush), 0);
    // Here the window is right and the second argument is wrong: a brush where a region belongs.
    EXPECT_FALSE(ValidateRgn(live, brush));
    // In the table this call met a bad DC; here the DC is real and the region is of the wrong
    // kind.
    EXPECT_EQ(SelectClipRgn(GetDC(live), brush), ERROR);
    // null pointers where records are expected
    HDC dc = GetDC(live);
    // Unlike in the FillRect above, DC and brush are both right, so the null rectangle alone has
    // to make it return 0.
    EXPECT_EQ(FillRect(dc, nullptr, brush), 0);
    EXPECT_EQ(BeginPaint(live, nullptr), 0);
    EXPECT_FALSE(GetTextMetrics(dc, nullptr));
    // The count says 3 while there are no points, so a check of the count alone would not be
    // enough.
    EXPECT_FALSE(Polygon(dc, nullptr, 3));
    // This and the next two calls take a record and make something from it; with none they must
    // return 0, their sign of failure.
    EXPECT_EQ(CreateFontIndirect(nullptr), 0);
    EXPECT_EQ(CreatePalette(nullptr), 0);
    EXPECT_EQ(RegisterClass(nullptr), 0);
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), 0);
    // The size is fine here; 3 bits per pixel is not a depth Windows bitmaps come in.
    EXPECT_EQ(CreateBitmap(5, 5, 1, 3, nullptr), 0);
    // 99 is no pen style, and the call must say so with 0 rather than fall back to a solid pen.
    EXPECT_EQ(CreatePen(99, 1, 0), 0);
    // Past the end of the stock objects, and below the start with -1 on the next line, so both
    // bounds are tested.
    EXPECT_EQ(GetStockObject(99), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
    ReleaseDC(live, dc);
    DeleteObject(brush);
    // The window must still exist: none of the refused calls that were given live may have
    // destroyed it as a side effect.
    EXPECT_TRUE(IsWindow(live));
}

}  // namespace
