// Project > Delete Module in a project of 254 modules, from the menu
// command to its end (the question answered Yes): the module's files
// removed, its line taken out of the project file, its block out of the
// master command file, and its header's use out of the other command
// files that use it (the argument: all 253, each rewritten, or 8), the
// project's list and the pull-down of 255 lines updated.  The folder is
// written afresh and the project opened before each deletion, outside the
// time.  Every rewrite goes through a temporary file and a rename, so the
// figure depends on the file system: the folder is made in
// $KALMIC_BENCH_DIR when set (for example a tmpfs), else in /tmp.
// Run: build-bench/bench/my_projcmd_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "jux_controls.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "my_ide.h"
#include "obj.h"
#include "win/host.h"
#include "win/windows.h"

namespace {

const int kModules = 254;
const int kDeleted = 127;
std::string g_dir;
Dat_hdl g_app = 0;

void write(const std::string &name, const std::string &bytes) {
    FILE *f = std::fopen((g_dir + "/" + name).c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string name_of(int i) { return "Mod" + std::to_string(i); }

void write_folder(int users) {
    std::string project = "Kalm Project v2.5 '" + name_of(kDeleted) +
                          "' :\n1:Update:cmdfile.999:Update All Modules\n";
    std::string master;
    for (int i = 0; i < kModules; i++) {
        std::string n = std::to_string(i);
        project += "2:" + name_of(i) + ":cmdfile." + n + ":" + n + ":M" + n + "\n";
        master += "# Translating Module '" + name_of(i) + "'\nkm -ecmdfile." + n + "\n";
        write("cmdfile." + n, "# Translating KM v2.7 Module '" + name_of(i) + "' (M" + n + "/" + n +
                                  ")\nkm -dd_M" + n + ".h -b65000 -g1 " +
                                  (i < users || users >= kModules - 1 ? "-ld_M" + std::to_string(kDeleted) + ".h "
                                                                      : std::string()) +
                                  "-m+" + n + " \\\nmod" + n + ".i \\\nmod" + n + ".m\n# Module Compiled!\n");
    }
    write("Bench.KMP", project);
    write("cmdfile.999", master);
    write("kalmsym." + std::to_string(kDeleted), "symbols\n");
    write("m" + std::to_string(kDeleted) + ".exp", "expansions\n");
}

// The other modules' command files that still use the deleted header.
bool uses_left() {
    for (int i = 0; i < kModules; i++) {
        if (i == kDeleted) continue;
        FILE *f = std::fopen((g_dir + "/cmdfile." + std::to_string(i)).c_str(), "rb");
        if (!f) return true;
        char buf[512] = {};
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        if (std::string(buf, n).find("-ld_M" + std::to_string(kDeleted) + ".h") != std::string::npos) return true;
    }
    return false;
}

void start_once() {
    if (g_app) return;
    const char *base = std::getenv("KALMIC_BENCH_DIR");
    g_dir = std::string(base && *base ? base : "/tmp") + "/kmappl_projcmd_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(g_dir);
    if (chdir(g_dir.c_str()) != 0) std::abort();
    setenv("KALMIC_HEADLESS", "1", 1);
    win::host::start_headless(1024, 768);
    win::host::set_box_responder([](const win::host::BoxRecord &b) {
        return (int16_t)((b.style & 0xF) == win::MB_YESNO ? win::IDYES : win::IDOK);
    });
    char cmd[1] = {0};
    g_app = my_startup_(1, 0, cmd, 1);
    JuxFileNew_();
    win::host::pump_until_idle();
}

// Opens the project's window group as File Open does after the dialog.
Dat_hdl open_project() {
    Dat_hdl doc = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    _N_Document(doc, "Bench.KMP", "");
    jux_application.data->app_words[1] = 0;
    Dat_hdl group = dat__new(sizeof(Jux_WindowGroup), DAT_MARK_DATA, 0);
    _N_WindowGroup(group, doc, jux_application.data->file_spec, "my group", 0, 0);
    JuxOpenWindowGroup_(group);
    win::host::pump_until_idle();
    return group;
}

void BM_DeleteModule254(benchmark::State &state) {
    start_once();
    auto *bar = static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar));
    Dat_hdl menu = bar->project_menu;
    Dat_hdl item = static_cast<My_MenuProject *>(dat__tmp(menu))->delete_module_item;
    for (auto _ : state) {
        state.PauseTiming();
        write_folder((int)state.range(0));
        Dat_hdl group = open_project();
        // What the folder's writing left to the disk is written out
        // before the time starts.
        sync();
        if (std::string(my_app.data->entry) != name_of(kDeleted)) {
            state.SkipWithError("the project did not open");
            break;
        }
        state.ResumeTiming();
        MyMenuHandler(menu, item, 0, 0);
        state.PauseTiming();
        if (std::string(my_app.data->entry) != "Update" ||
            std::filesystem::exists(g_dir + "/cmdfile." + std::to_string(kDeleted)) || uses_left()) {
            state.SkipWithError("the module was not deleted");
            break;
        }
        Dat_hdl doc = static_cast<Jux_WindowGroup *>(dat__tmp(group))->document;
        my_app.data->project = 0;
        jux_free_(group);
        jux_free_(doc);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteModule254)->Arg(kModules - 1)->Arg(8)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir);
    return 0;
}
