// Speed of the built-in controls on the headless screen, through the
// message loop as a program gets them: a key typed into an edit that holds
// 30,000 characters, and a step of a thumb dragged over a range of 32,000.
// Besides the mean, each benchmark reports its slowest step (max_us) and
// the number of steps that took longer than a millisecond (over_1ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "win/host.h"
#include "win/windows.h"

using namespace win;

namespace {

HWND g_bar = 0;

LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    // a parent that follows the thumb, as a scrolling window does
    if (m == WM_VSCROLL && wp == SB_THUMBTRACK) {
        SetScrollPos(HWND(HIWORD(DWORD(lp))), SB_CTL, int16_t(LOWORD(DWORD(lp))), TRUE);
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

HWND parent_window() {
    host::start_headless(1024, 768);
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "Bench";
    RegisterClass(&wc);
    HWND h = CreateWindow("Bench", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 760, 0, 0, 0, nullptr);
    host::pump_until_idle();
    return h;
}

using Clock = std::chrono::steady_clock;

// One key through the loop: the key's messages, the edit's notifications
// and its repaint.
void type_key(WPARAM vk, char ch) {
    host::key_press(vk, ch);
    host::pump_until_idle();
}

void typing(benchmark::State &state, DWORD style, int16_t height, int lineLength) {
    HWND p = parent_window();
    HWND e = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 600, height, p, HMENU(1),
                          0, nullptr);
    SendMessage(e, EM_LIMITTEXT, 0, 0);
    std::string text;
    while (text.size() < 30000) {
        text += std::string(size_t(lineLength), 'x');
        if (style & ES_MULTILINE) text += "\r\n";
    }
    text.resize(30000);
    SetWindowText(e, text.c_str());
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, MAKELONG(15000, 15000));  // in the middle
    double worst = 0;
    int64_t slow = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        type_key('A', 'a');  // a character in ...
        auto t1 = Clock::now();
        type_key(VK_BACK, '\b');  // ... and out again, so the text stays 30,000 long
        auto t2 = Clock::now();
        for (double us : {std::chrono::duration<double, std::micro>(t1 - t0).count(),
                          std::chrono::duration<double, std::micro>(t2 - t1).count()}) {
            worst = std::max(worst, us);
            slow += us > 1000;
        }
    }
    if (GetWindowTextLength(e) != 30000) state.SkipWithError("the text changed its length");
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    state.counters["max_us"] = worst;
    state.counters["over_1ms"] = double(slow);
    host::shutdown();
}

void BM_TypeIntoSingleLineEditOf30000(benchmark::State &state) { typing(state, ES_AUTOHSCROLL, 24, 30000); }
BENCHMARK(BM_TypeIntoSingleLineEditOf30000)->Unit(benchmark::kMicrosecond);

void BM_TypeIntoMultiLineEditOf30000(benchmark::State &state) {
    typing(state, ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 400, 60);
}
BENCHMARK(BM_TypeIntoMultiLineEditOf30000)->Unit(benchmark::kMicrosecond);

// A thumb dragged down and up a 700-pixel bar over 0..32,000, one pixel a
// step; the parent sets each tracked position with redraw.
void BM_ThumbDragStepOver32000(benchmark::State &state) {
    HWND p = parent_window();
    g_bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, CW_USEDEFAULT, 700, p, 0, 0,
                         nullptr);
    SetScrollRange(g_bar, SB_CTL, 0, 32000, FALSE);
    SetScrollPos(g_bar, SB_CTL, 0, TRUE);
    POINT at{8, 24};  // on the thumb at the top of its way
    ClientToScreen(g_bar, &at);
    host::mouse_move(at.x, at.y);
    host::mouse_down(at.x, at.y);
    host::pump_until_idle();
    int16_t y = at.y, dir = 1;
    double worst = 0;
    int64_t slow = 0;
    for (auto _ : state) {
        y = int16_t(y + dir);
        if (y > at.y + 660 || y < at.y) {
            dir = int16_t(-dir);
            y = int16_t(y + 2 * dir);
        }
        auto t0 = Clock::now();
        host::mouse_move(at.x, y);
        host::pump_until_idle();
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        worst = std::max(worst, us);
        slow += us > 1000;
    }
    host::mouse_up(at.x, y);
    host::pump_until_idle();
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["max_us"] = worst;
    state.counters["over_1ms"] = double(slow);
    host::shutdown();
}
BENCHMARK(BM_ThumbDragStepOver32000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
