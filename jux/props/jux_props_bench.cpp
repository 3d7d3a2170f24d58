// Cost of the property operations: JuxGetBounds and JuxSetUpdPriority on a
// Widget and on a control (through its Widget part) against the same field
// read and written directly through its record; JuxSetVisible hiding and
// showing a group of 300 controls with updating off, all at the default
// priority (one pass) and with one at priority 3 (eleven passes); the same
// groups dimmed and enabled again; JuxGetText of a text field of 60,000
// characters holding 2,000 codes.
#include "jux_bench_app.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_frame.h"
#include "jux_props.h"
#include "jux_records.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// A control with its Widget and Owner parts, as the controls are made.
struct Control {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
};
int16_t free_control(void *data) {
    if (!jux::free_once(data)) return 1;
    return jux::free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}
const Obj_typeval kControlParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
const jux::ClassDef kControl = {
    JUX_TV_BUTTON, "_N_Button", free_control, nullptr, kControlParents, sizeof(Control), 0};

struct Setup {
    Dat_hdl app = 0, window = 0, top = 0, control = 0, widget = 0;
    Dat_hdl group5 = 0, group3 = 0, dim5 = 0, dim3 = 0, field = 0;
    Setup() {
        app = jux::bench::start_application(1200, 900, "JuxBench");
        window = jux::bench::plain_window(0, 800, 0, 600);
        top = static_cast<Jux_Window *>(dat__tmp(window))->ctrl_group;
        win::host::pump_until_idle();
        jux_application.data->update = 0;
        control = make_control(top);
        widget = static_cast<Control *>(dat__tmp(control))->widget;
        group5 = make_group();
        group3 = make_group();
        for (int i = 0; i < 300; ++i) {
            make_control(group5);
            Dat_hdl c = make_control(group3);
            if (i == 150) JuxSetUpdPriority(c, 3);
        }
        dim5 = make_group();
        dim3 = make_group();
        for (int i = 0; i < 300; ++i) {
            make_rect(dim5);
            Dat_hdl c = make_rect(dim3);
            if (i == 150) JuxSetUpdPriority(c, 3);
        }
        field = dat__new(sizeof(Jux_TextField), DAT_MARK_DATA, nullptr);
        _N_TextField(field, "ID-TF", "", top, 0, 0, "", 12, 12, 0, 0, 0, 0, 10, 600, 10, 400, 1);
        std::string coded;
        for (int i = 0; i < 2000; ++i) coded += "%#fc=1234%:" + std::string(19, (char)('a' + i % 26));
        coded.resize(60000, 'z');
        JuxSetStr(static_cast<Jux_TextField *>(dat__tmp(field))->text, coded.c_str());
    }
    Dat_hdl make_group() {
        Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
        return _N_CtrlGroup(g, "g", 0, 1, window, 0, 0, 700, 0, 500, 1);
    }
    // A control the dimming serves through its Widget part: an unfilled
    // Rect.
    Dat_hdl make_rect(Dat_hdl container) {
        Dat_hdl h = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
        return _N_Rect(h, "", container, 0, {10, 20, 10, 20}, 0, 0, 0, 0, 1);
    }
    Dat_hdl make_control(Dat_hdl container) {
        Dat_hdl h = dat__new(sizeof(Control), DAT_MARK_DATA, nullptr);
        auto *c = jux::construct<Control>(kControl, h);
        c->widget = dat__new(sizeof(Jux_Widget), DAT_MARK_DATA, nullptr);
        _N_Widget(c->widget, "", "", container, 0, h, 0, 10, 20, 10, 20, 1, 1, 1);
        c->owner = dat__new(sizeof(Jux_Owner), DAT_MARK_DATA, nullptr);
        _N_Owner(c->owner, window);
        JuxAppF(container, h);
        return h;
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

void BM_GetBoundsWidget(benchmark::State &state) {
    Dat_hdl w = setup().widget;
    Jux_bounds b = {};
    for (auto _ : state) {
        JuxGetBounds(w, &b);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_GetBoundsWidget);

void BM_GetBoundsControl(benchmark::State &state) {
    Dat_hdl c = setup().control;
    Jux_bounds b = {};
    for (auto _ : state) {
        JuxGetBounds(c, &b);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_GetBoundsControl);

// The same field through the handle check and the record.
void BM_GetBoundsDirect(benchmark::State &state) {
    Dat_hdl w = setup().widget;
    Jux_bounds b = {};
    for (auto _ : state) {
        b = static_cast<Jux_Widget *>(dat__tmp(w))->bounds;
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_GetBoundsDirect);

void BM_SetUpdPriorityWidget(benchmark::State &state) {
    Dat_hdl w = setup().widget;
    int16_t p = 0;
    for (auto _ : state) {
        JuxSetUpdPriority(w, p);
        p = (int16_t)((p + 1) & 7);
    }
}
BENCHMARK(BM_SetUpdPriorityWidget);

void BM_SetUpdPriorityControl(benchmark::State &state) {
    Dat_hdl c = setup().control;
    int16_t p = 0;
    for (auto _ : state) {
        JuxSetUpdPriority(c, p);
        p = (int16_t)((p + 1) & 7);
    }
}
BENCHMARK(BM_SetUpdPriorityControl);

void BM_SetUpdPriorityDirect(benchmark::State &state) {
    Dat_hdl w = setup().widget;
    int16_t p = 0;
    for (auto _ : state) {
        static_cast<Jux_Widget *>(dat__tmp(w))->upd_priority = p;
        benchmark::ClobberMemory();
        p = (int16_t)((p + 1) & 7);
    }
}
BENCHMARK(BM_SetUpdPriorityDirect);

// One iteration hides and shows the group.
void BM_SetVisibleGroupOnePass(benchmark::State &state) {
    Dat_hdl g = setup().group5;
    for (auto _ : state) {
        JuxSetVisible(g, 0);
        JuxSetVisible(g, 1);
    }
}
BENCHMARK(BM_SetVisibleGroupOnePass)->Unit(benchmark::kMicrosecond);

void BM_SetVisibleGroupElevenPasses(benchmark::State &state) {
    Dat_hdl g = setup().group3;
    for (auto _ : state) {
        JuxSetVisible(g, 0);
        JuxSetVisible(g, 1);
    }
}
BENCHMARK(BM_SetVisibleGroupElevenPasses)->Unit(benchmark::kMicrosecond);

// One iteration dims the group and enables it again.
void BM_SetDimmedGroupOnePass(benchmark::State &state) {
    Dat_hdl g = setup().dim5;
    for (auto _ : state) {
        if (!JuxSetDimmed(g, 1) || !JuxSetDimmed(g, 0)) state.SkipWithError("the dimming failed");
    }
}
BENCHMARK(BM_SetDimmedGroupOnePass)->Unit(benchmark::kMicrosecond);

void BM_SetDimmedGroupElevenPasses(benchmark::State &state) {
    Dat_hdl g = setup().dim3;
    for (auto _ : state) {
        if (!JuxSetDimmed(g, 1) || !JuxSetDimmed(g, 0)) state.SkipWithError("the dimming failed");
    }
}
BENCHMARK(BM_SetDimmedGroupElevenPasses)->Unit(benchmark::kMicrosecond);

// The text read back plain into a buffer that holds it.
void BM_GetTextOfACodedField(benchmark::State &state) {
    Dat_hdl f = setup().field;
    static char buffer[65000];
    int32_t needed = 0;
    for (auto _ : state) {
        if (!JuxGetText(f, 64999, buffer, &needed) || needed) state.SkipWithError("the text was not given");
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.counters["length"] = (double)std::strlen(buffer);
}
BENCHMARK(BM_GetTextOfACodedField)->Unit(benchmark::kMicrosecond);

}  // namespace


BENCHMARK_MAIN();
