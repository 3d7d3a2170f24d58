// Menus, tool bars and the info panel: a menu command (WM_COMMAND through
// WNDPROC, the item search of a bar of 7 menus and 60 items, JuxMsgMenu)
// to the hook JuxMsgMenu_, against the platform's own round trip of the
// same message to a window procedure; a new command id from the shared
// counter of a bar whose items hold 2,000 ids; the info panel's text set
// as the IDE sets it while the mouse moves over the tool bar; a notebook
// of 6 pages of 40 controls turned to another page.
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <string>

static int64_t g_menus = 0;
extern "C" int16_t JuxMsgMenu_(Dat_hdl, Dat_hdl, Dat_hdl item) {
    if (item) ++g_menus;
    return 1;
}

namespace {

int64_t g_raw = 0;
win::LRESULT raw_proc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_COMMAND) {
        ++g_raw;
        return 0;
    }
    return win::DefWindowProc(h, m, w, l);
}

Dat_hdl fresh(size_t size) { return dat__new((uint16_t)size, DAT_MARK_DATA, nullptr); }

struct Setup {
    Dat_hdl app = 0, window = 0, bar = 0, last_item = 0, field = 0;
    Dat_hdl big_menu = 0, notebook = 0;
    uint16_t raw = 0, hwnd = 0, last_id = 0, book_hwnd = 0;
    Setup() {
        win::host::start_headless(1200, 900);
        jux_init_system_("JuxBench", 1, 0, "", 1);
        obj__config(1, 45);
        obj_initall_();
        Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, nullptr);
        _N_JUX(root, 45);
        app = fresh(sizeof(Jux_Application));
        _N_Application(app, 0, 2, "JuxBench", "1", 0, 0, 0, 300);
        window = fresh(sizeof(Jux_Window));
        _N_Window(window, 0, jux_application.data->window_group, "w", 1, "w", 0, 0, 0, 8, 0, 1,
                  jux_application.data->light_yellow, 0, 0, 600, 0, 400);
        win::host::pump_until_idle();
        hwnd = static_cast<Jux_Window *>(dat__tmp(window))->hwnd;
        JuxSetHwnd(app, hwnd);
        // 7 menus, 60 items: 9 in the first six, 6 in the last.
        bar = _N_MenuBar(fresh(sizeof(Jux_MenuBar)), 0, "bar");
        for (int m = 0; m < 7; ++m) {
            std::string title = "Menu" + std::to_string(m);
            Dat_hdl menu = _N_Menu(fresh(sizeof(Jux_Menu)), bar, 0, title.c_str(), 1);
            int items = m < 6 ? 9 : 6;
            for (int i = 0; i < items; ++i)
                last_item = _N_MenuItem(fresh(sizeof(Jux_MenuItem)), menu, "Item", 0, 1, 0, 0, i == items - 1);
        }
        last_id = static_cast<Jux_MenuItem *>(dat__tmp(last_item))->id;
        JuxSetMenuBar(window, bar);
        // A bar whose items hold the ids 2 to 2001 and whose own range is
        // used up: every id comes from the shared counter.
        Dat_hdl big = _N_MenuBar(fresh(sizeof(Jux_MenuBar)), 0, "big");
        big_menu = _N_Menu(fresh(sizeof(Jux_Menu)), big, 0, "Big", 1);
        for (int i = 0; i < 2000; ++i) _N_MenuItem(fresh(sizeof(Jux_MenuItem)), big_menu, "x", 0, 0, 0, 0, 0);
        static_cast<Jux_MenuBar *>(dat__tmp(big))->id_counter = 32000;
        // The info panel's text field.
        Dat_hdl panel = _N_InfoPanel(fresh(sizeof(Jux_InfoPanel)), window);
        Dat_hdl group = static_cast<Jux_InfoPanel *>(dat__tmp(panel))->ctrl_group;
        Jux_bounds pb = {};
        JuxGetBounds(group, &pb);
        field = _N_TextField(fresh(sizeof(Jux_TextField)), "ID-Info", "", group, 0, 0, "", 4, 12, 0, 0, 1, 0,
                             pb.left, (int16_t)(pb.right - 200), pb.top, pb.bottom, 1);
        JuxSetVisible(group, 1);
        // 6 pages of 40 controls in a second window.
        Dat_hdl book_window = fresh(sizeof(Jux_Window));
        _N_Window(book_window, 0, jux_application.data->window_group, "nb", 1, "nb", 0, 0, 0, 8, 0, 1,
                  jux_application.data->light_yellow, 0, 0, 700, 0, 500);
        win::host::pump_until_idle();
        book_hwnd = static_cast<Jux_Window *>(dat__tmp(book_window))->hwnd;
        JuxSetHwnd(app, book_hwnd);
        notebook = _N_NoteBook(fresh(sizeof(Jux_NoteBook)), "nb", book_window, 2, 0, 'b', nullptr, 0, 0, 80, 20, 0,
                               {10, 600, 10, 400}, 1);
        for (int p = 0; p < 6; ++p) {
            std::string name = "page" + std::to_string(p);
            Dat_hdl page = _N_BookPage(fresh(sizeof(Jux_BookPage)), name.c_str(), "", book_window, name.c_str(), 3,
                                       notebook);
            Dat_hdl group = static_cast<Jux_BookPage *>(dat__tmp(page))->ctrl_group;
            for (int c = 0; c < 40; ++c) {
                int16_t x = (int16_t)(20 + (c % 8) * 70), y = (int16_t)(20 + (c / 8) * 70);
                _N_Rect(fresh(sizeof(Jux_Rect)), "r", group, 2, {x, (int16_t)(x + 60), y, (int16_t)(y + 60)}, 6, 1,
                        0, 0, 1);
            }
        }
        JuxSetVisible(static_cast<Jux_Window *>(dat__tmp(book_window))->ctrl_group, 1);
        win::WNDCLASS wc = {};
        wc.lpfnWndProc = raw_proc;
        wc.hInstance = 1;
        wc.lpszClassName = "RawBench";
        win::RegisterClass(&wc);
        raw = win::CreateWindow("RawBench", "raw", win::WS_VISIBLE, 0, 0, 100, 100, 0, 0, 1, nullptr);
        win::host::pump_until_idle();
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

// The last item of the last menu: the search walks the whole bar.
void BM_MenuCommandToHook(benchmark::State &state) {
    Setup &s = setup();
    win::MSG m = {s.hwnd, win::WM_COMMAND, s.last_id, 0, 0, {0, 0}};
    int64_t before = g_menus;
    for (auto _ : state) win::DispatchMessage(&m);
    if (g_menus - before < (int64_t)state.iterations()) state.SkipWithError("the hook was not reached");
}
BENCHMARK(BM_MenuCommandToHook);

void BM_CommandRawRoundTrip(benchmark::State &state) {
    Setup &s = setup();
    win::MSG m = {s.raw, win::WM_COMMAND, 2, 0, 0, {0, 0}};
    for (auto _ : state) win::DispatchMessage(&m);
    if (g_raw < (int64_t)state.iterations()) state.SkipWithError("the procedure was not reached");
}
BENCHMARK(BM_CommandRawRoundTrip);

void BM_FallbackIdWith2000Held(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        uint16_t id = 0;
        if (!jux_next_menuid_(s.big_menu, &id) || (id >= 2 && id <= 2001)) state.SkipWithError("a held id");
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_FallbackIdWith2000Held);

void BM_InfoPanelText(benchmark::State &state) {
    Setup &s = setup();
    JuxSetHwnd(s.app, s.hwnd);
    const char *texts[2] = {"Make: translates the module", "Open a project"};
    int n = 0;
    for (auto _ : state)
        if (!JuxSetText(s.field, texts[n++ & 1])) state.SkipWithError("the text was refused");
}
BENCHMARK(BM_InfoPanelText);

// Turning between two pages: the group shown before is hidden, the new
// page's group with its 40 controls shown and the notebook redrawn.
void BM_TurnNotebookPage(benchmark::State &state) {
    Setup &s = setup();
    JuxSetHwnd(s.app, s.book_hwnd);
    for (auto _ : state) {
        int32_t current = 0;
        JuxGetEnr(s.notebook, &current);
        Jux_pos pos = {};
        pos.lbox_col = current == 3 ? 0 : 3;
        Dat_hdl page = 0, group = 0;
        if (!JuxSelect(s.notebook, pos, &page, &group)) state.SkipWithError("the page was not turned");
        int16_t shown = 0;
        JuxGetVisible(group, &shown);
        if (!shown) state.SkipWithError("the page's group was not shown");
    }
}
BENCHMARK(BM_TurnNotebookPage);

}  // namespace

BENCHMARK_MAIN();
