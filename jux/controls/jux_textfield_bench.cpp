// Cost of editing a text field: one key typed into a field of 60,000
// characters (1,000 lines of 60, the caret in line 500, 20 lines shown)
// with the engine, the paint and the copy to the screen, against the same
// key in a field of 600 characters; and a paste of 30,000 plain
// characters.
#include "jux_bench_app.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

struct Setup {
    Dat_hdl app = 0, window = 0;
    Setup() {
        app = jux::bench::start_application(1200, 900, "JuxBench");
        window = jux::bench::plain_main_window(app, 0, 800, 0, 700);
    }
    Dat_hdl group() const { return static_cast<Jux_Window *>(dat__tmp(window))->ctrl_group; }
    // A focused editable field of lines of 60 characters, the caret at the
    // start of line caret_line, lines lines shown.
    Dat_hdl field(int lines, int caret_line, int shown) {
        std::string text;
        for (int i = 0; i < lines; ++i) {
            if (i == caret_line) text += "%#cs=0";
            text += "%:" + std::string(59, (char)('a' + i % 26)) + (i + 1 < lines ? "\n" : "x");
        }
        Dat_hdl f = dat__new(sizeof(Jux_TextField), DAT_MARK_DATA, nullptr);
        int16_t S = 20;  // about the default font's line height with the distance
        _N_TextField(f, "ID-Bench", "", group(), 0, 0, "", 12, 14, 0, 1, 0, 1, 10, 600, 10,
                     (int16_t)(10 + shown * S - 1), 1);
        JuxSetStr(static_cast<Jux_TextField *>(dat__tmp(f))->text, text.c_str());
        static_cast<Jux_Window *>(dat__tmp(window))->focused = f;
        JuxUpdate(f);
        return f;
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

// A character typed and taken back again: two keys per round, each with
// the engine, the paint and the copy to the screen.
void run_keys(benchmark::State &state, Dat_hdl f) {
    Setup &s = setup();
    int16_t accepted = 0;
    for (auto _ : state) {
        jux_msg_key_tf_(s.window, f, 'x', 'x', 1, 1, &accepted);
        jux_msg_key_tf_(s.window, f, 8, 8, 1, 1, &accepted);
    }
    if (!accepted) state.SkipWithError("the key was refused");
    state.SetItemsProcessed(state.iterations() * 2);
    jux_free_(f);
}

void BM_KeyIn60000Characters(benchmark::State &state) { run_keys(state, setup().field(1000, 500, 20)); }
BENCHMARK(BM_KeyIn60000Characters)->Unit(benchmark::kMicrosecond);

void BM_KeyIn600Characters(benchmark::State &state) { run_keys(state, setup().field(10, 5, 20)); }
BENCHMARK(BM_KeyIn600Characters)->Unit(benchmark::kMicrosecond);

void BM_Paste30000PlainCharacters(benchmark::State &state) {
    Setup &s = setup();
    std::string plain;
    while (plain.size() < 30000) plain += std::string(58, 'p') + "\r\n";
    plain.resize(30000);
    int16_t ok = 0;
    JuxSetClipBoardStr(s.app, plain.c_str(), &ok);
    if (!ok) state.SkipWithError("the clipboard took nothing");
    Dat_hdl f = s.field(1, 0, 20);
    Dat_hdl text = static_cast<Jux_TextField *>(dat__tmp(f))->text;
    size_t length = 0;
    for (auto _ : state) {
        state.PauseTiming();
        JuxSetStr(text, "%#cs=0");
        state.ResumeTiming();
        JuxPasteFromClipBoard(f);
        char *p = nullptr;
        JuxGetPtr(text, reinterpret_cast<void **>(&p));
        length = p ? std::strlen(p) : 0;
    }
    if (length < 29000) state.SkipWithError("the paste was refused");
    jux_free_(f);
}
BENCHMARK(BM_Paste30000PlainCharacters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
