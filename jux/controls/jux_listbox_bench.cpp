// List boxes: 100,000 fast appends of three-column line texts into a box
// limited to 30,000 lines (the first and the last 10,000 timed apart);
// paging through those lines with JuxSetValueV, each page painted (the
// first and the last pages timed apart); a full paint of a 30-line,
// three-column box with a drawn object in every cell of the first column
// and a selection, against TextOut of the same texts.
#include "jux_bench_app.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *, const char *, int32_t, int32_t) { return 1; }

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Setup {
    Dat_hdl app = 0, window = 0;
    Setup() {
        app = jux::bench::start_application(1200, 900, "JuxBench");
        window = jux::bench::plain_main_window(app, 0, 800, 0, 700);
    }
    Dat_hdl lbox(int16_t vis) {
        Dat_hdl h = dat__new(sizeof(Jux_ListBox), DAT_MARK_DATA, nullptr);
        _N_ListBox(h, "LB", "", window, 1, 0, 0, 0, 10, 460, 10, 0, 16, vis, 0, 1, 0, 1, 1, 1);
        for (int i = 0; i < 3; ++i) {
            Dat_hdl c = dat__new(sizeof(Jux_LBoxCol), DAT_MARK_DATA, nullptr);
            _N_LBoxCol(c, h, "T", 140, 0, 0, 2, 1);
        }
        return h;
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

// 100,000 appends into a box that keeps 30,000 lines.  The first 10,000
// go into a box still below its limit; from the 30,001st on every append
// cuts the oldest line, so the last 10,000 (timed with the closing
// JuxEndFast) do the cut as well.  The 10,000 after the limit is reached
// are timed too: against the last ones they show that neither an append
// nor a cut costs more as the list grows older.
void BM_AppendsIntoALimitedBox(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        Dat_hdl h = s.lbox(20);
        JuxSetMaxSize(h, 0, 30000);
        double first = 0, cutting = 0, last = 0;
        auto start = Clock::now();
        for (int32_t i = 0; i < 100000; ++i) {
            if (i == 10000) first = ms_since(start);
            if (i == 30000) start = Clock::now();
            if (i == 40000) cutting = ms_since(start);
            if (i == 90000) start = Clock::now();
            std::string text = std::to_string(i) + "\tsecond field\tthird";
            if (!JuxAppLineStr(h, text.c_str(), 1, 1)) state.SkipWithError("append failed");
        }
        if (!JuxEndFast(h)) state.SkipWithError("JuxEndFast failed");
        last = ms_since(start);
        int32_t n = 0;
        JuxElems(h, &n);
        if (n != 30000) state.SkipWithError("the limit was not kept");
        state.counters["first_10k_ms"] = first;
        state.counters["first_cutting_10k_ms"] = cutting;
        state.counters["last_10k_ms"] = last;
        state.counters["last_vs_first"] = last / first;
        state.PauseTiming();
        jux_free_(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendsIntoALimitedBox)->Iterations(1)->Unit(benchmark::kMillisecond);

// Paging through 30,000 lines, each page painted.
void BM_PagingThrough30000Lines(benchmark::State &state) {
    Setup &s = setup();
    Dat_hdl h = s.lbox(30);
    for (int32_t i = 0; i < 30000; ++i) {
        std::string text = std::to_string(i) + "\tsecond field\tthird";
        JuxAppLineStr(h, text.c_str(), 1, 1);
    }
    JuxEndFast(h);
    for (auto _ : state) {
        double first = 0, last = 0;
        int32_t pages = 0;
        for (int32_t top = 0; top <= 30000 - 30; top += 30, ++pages) {
            auto t = Clock::now();
            if (!JuxSetValueV(h, top)) state.SkipWithError("paging failed");
            double ms = ms_since(t);
            if (pages < 10) first += ms;
            if (top > 30000 - 30 - 300) last += ms;
        }
        state.counters["pages"] = pages;
        state.counters["first_10_pages_ms"] = first;
        state.counters["last_10_pages_ms"] = last;
        JuxSetValueV(h, 0);
    }
    jux_free_(h);
}
BENCHMARK(BM_PagingThrough30000Lines)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Painted {
    Dat_hdl lb = 0;
    std::vector<std::string> texts;
};
Painted &painted() {
    static Painted p = [] {
        Painted q;
        Setup &s = setup();
        q.lb = s.lbox(30);
        for (int32_t i = 0; i < 30; ++i) {
            std::string t = "line " + std::to_string(i) + "\tsecond " + std::to_string(i) + "\tthird";
            JuxAppLineStr(q.lb, t.c_str(), 0, 1);
            q.texts.push_back("line " + std::to_string(i));
            q.texts.push_back("second " + std::to_string(i));
            q.texts.push_back("third");
            Dat_hdl r = dat__new(sizeof(Jux_CRect), DAT_MARK_DATA, nullptr);
            _N_CRect(r, "", s.window, 1, {0, 12, 0, 12}, jux_application.data->red, 0, 0, 0, 0, 0, 1);
            Dat_hdl obj = 0, cell = 0;
            uint32_t attr = 0;
            int16_t sel = 0, check = 0;
            JuxGetLBoxObj(q.lb, 0, i, &obj, &attr, &cell, &sel, &check);
            static_cast<Jux_LBoxObj *>(dat__tmp(cell))->pict = r;
        }
        int16_t found = 0;
        JuxSelectListBoxXY(q.lb, 0, 7, &found);
        return q;
    }();
    return p;
}

void BM_FullPaintOf30Lines(benchmark::State &state) {
    Painted &p = painted();
    for (auto _ : state)
        if (!JuxUpdate(p.lb)) state.SkipWithError("paint failed");
}
BENCHMARK(BM_FullPaintOf30Lines)->Unit(benchmark::kMicrosecond);

void BM_TextOutOfTheSameTexts(benchmark::State &state) {
    Painted &p = painted();
    uint16_t dc = jux_get_main_dc_(0);
    for (auto _ : state)
        for (size_t i = 0; i < p.texts.size(); ++i)
            win::TextOut(dc, (int16_t)(15 + 140 * (i % 3)), (int16_t)(20 + 16 * (i / 3)), p.texts[i].c_str(),
                         (int16_t)p.texts[i].size());
}
BENCHMARK(BM_TextOutOfTheSameTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
