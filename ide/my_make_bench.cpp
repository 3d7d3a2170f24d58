// The translation run and the message list, headless in-process, with
// the example project open:
// - Make Clean of the whole example from the Project menu's item to the
//   result line's "Done", against the console translator `kalm --clean`
//   on a copy of the example (exec to exit) in the same run;
// - 10,000 translator lines (every fourth an error line naming a source
//   line) printed into the open message list, each shown at the list's
//   end; afterwards the live data blocks are those of a full list (100
//   lines), nothing more.
// Run: build-bench/bench/my_make_bench
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "jux_controls.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "my_ide.h"
#include "obj.h"
#include "tab.h"
#include "tbl.h"
#include "win/host.h"

extern "C" char **environ;

namespace {

std::string g_dir;  // the bench's folder: drive C:, $HOME, the IDE's folder
Dat_hdl g_app = 0;

std::string result_text() {
    char buf[256] = {};
    int32_t need = 0;
    JuxGetText(my_app.data->result_text, 255, buf, &need);
    return buf;
}

// Data blocks of objects in use, over every size class.
int live_objects() {
    int n = 0;
    for (int16_t c = 0; c < 6; c++) {
        Tbl_rec *t = dat__table(c);
        if (!t) continue;
        for (Tab_enr e = 2; e < (Tab_enr)t->count; e++) {
            auto *hdr = static_cast<uint16_t *>(tab__elem(t->entries, e));
            if (hdr && tbl_is_used_(t, e) && hdr[1] == DAT_MARK_DATA && reinterpret_cast<uint32_t *>(hdr)[1] != 0) ++n;
        }
    }
    return n;
}

bool start_ide() {
    char tmpl[] = "/tmp/kmappl_make_bench_XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    g_dir = tmpl;
    setenv("HOME", g_dir.c_str(), 1);
    setenv("KALMIC_DRIVE_C", g_dir.c_str(), 1);
    setenv("KALMIC_WININI", (g_dir + "/win.ini").c_str(), 1);
    setenv("KALMIC_HEADLESS", "1", 1);
    std::string cp = "cp -r '" AIRPORT_DIR "' '" + g_dir + "/ide' && cp -r '" AIRPORT_DIR "' '" + g_dir + "/console'";
    if (std::system(cp.c_str()) != 0 || chdir(g_dir.c_str()) != 0) return false;
    win::host::start_headless(1024, 768);
    win::host::set_box_responder([](const win::host::BoxRecord &) { return (int16_t)win::IDOK; });
    char cmdline[1] = {0};
    g_app = my_startup_(1, 0, cmdline, 1);
    if (!g_app || !JuxFileNew_()) return false;
    win::host::pump_until_idle();
    win::host::set_file_dialog_responder([](const win::host::FileDialogCall &) {
        return win::host::FileDialogAnswer{win::host::FileDialogAnswer::ok, "C:\\ide\\Airport.KMP", 0};
    });
    if (!FileOpen_()) return false;
    win::host::pump_until_idle();
    return my_app.data->project != 0 && std::strcmp(my_app.data->entry, "Update") == 0;
}

// Project > Make Clean, as the menu hook hands it on.
int16_t menu_make_clean() {
    auto *bar = static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar));
    auto *project = static_cast<My_MenuProject *>(dat__tmp(bar->project_menu));
    return MyMenuHandlerProject_(bar->project_menu, project->make_clean_item, 0, 0);
}

void BM_MakeCleanFromTheMenu(benchmark::State &state) {
    for (auto _ : state) {
        my_app.data->make_clean = 0;
        JuxSetStr(my_app.data->result_text, "");
        if (!menu_make_clean()) state.SkipWithError("Make Clean failed");
        if (result_text() != "Done" || my_app.data->make_clean != 1) {
            state.SkipWithError(("Make Clean did not end with Done: " + result_text()).c_str());
            break;
        }
    }
}
BENCHMARK(BM_MakeCleanFromTheMenu)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same translation straight through the run (no menu).
void BM_MakeCleanInProcess(benchmark::State &state) {
    for (auto _ : state) {
        my_app.data->make_clean = 1;
        if (!kalmplus__execute_("Update") || result_text() != "Done") state.SkipWithError("Make Clean failed");
    }
}
BENCHMARK(BM_MakeCleanInProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MakeCleanConsoleKalm(benchmark::State &state) {
    std::string dir = g_dir + "/console";
    for (auto _ : state) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        char *argv[] = {(char *)KALM_BIN, (char *)"--clean", (char *)"-ecmdfile.999", nullptr};
        pid_t pid = 0;
        int status = 1;
        if (posix_spawn(&pid, KALM_BIN, &fa, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
            status != 0)
            state.SkipWithError("kalm --clean failed");
        posix_spawn_file_actions_destroy(&fa);
    }
}
BENCHMARK(BM_MakeCleanConsoleKalm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// 10,000 lines into the open list; the counters: microseconds a line, the
// live objects of the list full at 100 lines and after the run.  Arg 0:
// the list as the switch opens it; else the window that high.
void BM_TenThousandLinesIntoTheOpenList(benchmark::State &state) {
    // The list opened as the Show/Hide switch opens it (the window 221
    // pixels high).
    Dat_hdl window = my_app.data->main_window;
    JuxSetUState(my_app.data->msg_switch, 2);
    JuxMsgStateChanged_(window, my_app.data->msg_switch, 1, 0, 2);
    win::host::pump_until_idle();
    // Arg: a window that high instead (more visible lines).
    if (state.range(0) > 0) {
        Jux_bounds b{};
        JuxGetBoundsFrame(window, &b);
        b.bottom = (int16_t)(b.top + state.range(0));
        JuxSetSizeRect(window, b);
        win::host::pump_until_idle();
    }
    int16_t shown = 0;
    JuxGetVisible(my_app.data->msg_list, &shown);
    if (!shown) {
        state.SkipWithError("the message list did not open");
        return;
    }
    auto *lb = static_cast<Jux_ListBox *>(dat__tmp(my_app.data->msg_list));
    state.counters["visible_lines"] = lb ? lb->vis_lines : 0;
    char line[160];
    auto print = [&](int i) {
        if (i % 4 == 3)
            std::snprintf(line, sizeof line, "[Kalmic] c:/prj/src/module%d.m Line %d: undeclared identifier 'x%d'\n",
                          i % 50, i, i);
        else
            std::snprintf(line, sizeof line, "> km -m%d -dd_M%d.h -b65000 -g1 module%d.i module%d.m\n", i % 254,
                          i % 254, i % 50, i % 50);
        my_print_msg_(line);
    };
    for (int i = 0; i < 100; ++i) print(i);
    int at_100 = live_objects();
    int64_t lines = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10000; ++i) print(i);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        lines += 10000;
    }
    int after = live_objects();
    state.counters["us_per_line"] = lines ? seconds * 1e6 / (double)lines : 0;
    state.SetItemsProcessed(lines);
    state.counters["live_objects_at_100"] = at_100;
    state.counters["live_objects_after"] = after;
    int32_t n = 0;
    JuxElems(my_app.data->msg_list, &n);
    state.counters["list_lines"] = n;
}
BENCHMARK(BM_TenThousandLinesIntoTheOpenList)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(400);

}  // namespace

int main(int argc, char **argv) {
    if (!start_ide()) {
        std::fprintf(stderr, "my_make_bench: the IDE did not start with the example open\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    my_shutdown_(g_app);
    std::system(("rm -rf '" + g_dir + "'").c_str());
    return 0;
}
