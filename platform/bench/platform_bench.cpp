// Speed of the platform layer on the headless 1024x768 screen: full-screen
// fills, text output, BitBlt, the message round trip, and a full repaint
// of a window full of controls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/host.h"
#include "win/windows.h"

using namespace win;

namespace {

// Written by the WM_PAINT branch of proc and read by BM_FullRepaintOfControls, since a window
// procedure has no other way to hand a count back.
int g_controls_drawn = 0;

// One "control": a 3-D frame, a face and a label, as the library paints them.
void paint_control(HDC dc, int16_t x, int16_t y, int16_t w, int16_t h, const char *label) {
    RECT r{x, y, int16_t(x + w), int16_t(y + h)};
    FillRect(dc, &r, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    // One path around the frame: the white pen goes from the bottom left up and across the top,
    // then the black pen goes on from the current position at the top right. The order of the
    // calls therefore matters.
    MoveTo(dc, x, int16_t(y + h - 1));
    LineTo(dc, x, y);
    LineTo(dc, int16_t(x + w - 1), y);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    LineTo(dc, int16_t(x + w - 1), int16_t(y + h - 1));
    LineTo(dc, x, int16_t(y + h - 1));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, int16_t(x + 4), int16_t(y + 3), label, int16_t(strlen(label)));
}

LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT all;
        GetClientRect(h, &all);
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HFONT f = CreateFont(13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        HGDIOBJ of = SelectObject(dc, f);
        char label[32];
        int n = 0;
        // A control is drawn only if it fits whole. On a 1024x768 client x runs 4, 104, ... 904
        // (10 columns) and y runs 4, 28, ... 724 (31 rows), so n ends at 310.
        for (int16_t y = 4; y + 22 < all.bottom; y = int16_t(y + 24))
            for (int16_t x = 4; x + 96 < all.right; x = int16_t(x + 100)) {
                snprintf(label, sizeof label, "Button %d", n++);
                paint_control(dc, x, y, 96, 22, label);
            }
        g_controls_drawn = n;
        // The font must leave the DC before it is deleted; with CS_OWNDC the same DC, with its
        // selections, comes back at the next paint.
        SelectObject(dc, of);
        DeleteObject(f);
        EndPaint(h, &ps);
        return 0;
    }
    // Answers at once, so BM_MessageRoundTrip times the queue and the dispatch rather than any
    // work here.
    if (m == WM_USER) return 0;
    return DefWindowProc(h, m, wp, lp);
}

// Each benchmark calls this first and host::shutdown() last, so it runs with a fresh screen, class
// and window. The pump gets the first paint done and the queue emptied before timing starts.
HWND full_window() {
    host::start_headless(1024, 768);
    WNDCLASS wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "Bench";
    RegisterClass(&wc);
    // A popup without caption or border has a client area as large as the window, so client
    // coordinates cover the whole screen.
    HWND h = CreateWindow("Bench", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, 0, 0, 0, nullptr);
    host::pump_until_idle();
    return h;
}

void BM_FullScreenFillRect(benchmark::State &st) {
    HWND h = full_window();
    HDC dc = GetDC(h);
    HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
    RECT all{0, 0, 1024, 768};
    for (auto _ : st) FillRect(dc, &all, b);
    // FillRect takes the brush as an argument and never leaves it selected, so it can be deleted
    // without restoring anything.
    DeleteObject(b);
    host::shutdown();
}
BENCHMARK(BM_FullScreenFillRect)->Unit(benchmark::kMicrosecond);

void BM_TextOut10000x20(benchmark::State &st) {
    HWND h = full_window();
    HDC dc = GetDC(h);
    HFONT f = CreateFont(13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SelectObject(dc, f);
    const char *text = "abcdefghij0123456789";
    // The strides spread the texts while keeping each start inside 900x740: i = 100 gives x = 3700
    // % 900 = 100 and y = 1300 % 740 = 560. The last argument is the length of text and must
    // change with it.
    for (auto _ : st)
        for (int i = 0; i < 10000; ++i) TextOut(dc, int16_t((i * 37) % 900), int16_t((i * 13) % 740), text, 20);
    st.SetItemsProcessed(int64_t(st.iterations()) * 10000);
    host::shutdown();
}
BENCHMARK(BM_TextOut10000x20)->Unit(benchmark::kMillisecond);

void BM_BitBlt640x480(benchmark::State &st) {
    HWND h = full_window();
    HDC dc = GetDC(h);
    HDC mem = CreateCompatibleDC(dc);
    // Made compatible with the window's DC, not with mem: a new memory DC holds a monochrome
    // bitmap, and one made from it would be monochrome too.
    HBITMAP bm = CreateCompatibleBitmap(dc, 640, 480);
    SelectObject(mem, bm);
    for (auto _ : st) BitBlt(dc, 100, 100, 640, 480, mem, 0, 0, SRCCOPY);
    host::shutdown();
}
BENCHMARK(BM_BitBlt640x480)->Unit(benchmark::kMicrosecond);

void BM_MessageRoundTrip(benchmark::State &st) {
    HWND h = full_window();
    MSG m;
    for (auto _ : st) {
        PostMessage(h, WM_USER, 1, 2);
        GetMessage(&m, 0, 0, 0);
        DispatchMessage(&m);
    }
    st.SetItemsProcessed(int64_t(st.iterations()));
    host::shutdown();
}
BENCHMARK(BM_MessageRoundTrip);

void BM_FullRepaintOfControls(benchmark::State &st) {
    HWND h = full_window();
    for (auto _ : st) {
        // Without a fresh invalid area UpdateWindow would do nothing. It runs WM_PAINT before it
        // returns, so the whole repaint falls inside the timed iteration.
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);
    }
    st.counters["controls"] = g_controls_drawn;
    host::shutdown();
}
BENCHMARK(BM_FullRepaintOfControls)->Unit(benchmark::kMillisecond);

// Moving each of 100 child windows once, as a resize moves a window's
// native controls.
void BM_Move100Children(benchmark::State &st) {
    HWND h = full_window();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchChild";
    RegisterClass(&wc);
    HWND kids[100];
    for (int i = 0; i < 100; ++i)
        kids[i] = CreateWindow("BenchChild", "", WS_CHILD | WS_VISIBLE | WS_BORDER, int16_t((i % 10) * 100),
                               int16_t((i / 10) * 70), 90, 60, h, 0, 0, nullptr);
    int16_t d = 0;
    for (auto _ : st) {
        // d alternates between 1 and 0, so every pass really moves each child by one pixel: child
        // 57 (column 7, row 5) goes between x = 701 and x = 700 at y = 350.
        d = int16_t(1 - d);
        for (int i = 0; i < 100; ++i)
            MoveWindow(kids[i], int16_t((i % 10) * 100 + d), int16_t((i / 10) * 70), 90, 60, TRUE);
    }
    host::shutdown();
}
BENCHMARK(BM_Move100Children)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
