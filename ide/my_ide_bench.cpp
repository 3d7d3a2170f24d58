// The IDE on the headless screen, in-process: its start to the main
// window's first painted frame (the library, the runtime, the root, the
// application object with its menus, File New's window group and the
// messages up to the first paint); with a project of 254 modules open,
// one resize step (layout, info panel, repaint) and File Open of it after
// the dialog (its window group opened: the owner, the project read, the
// main window's part).  Under Xvfb, when it is installed: kmappl from
// exec to the first frame of its main window on the display (the frame's
// pixels at a grid of points equal the headless first frame's).
// Run: build-bench/bench/my_ide_bench
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "jux_controls.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "my_ide.h"
#include "obj.h"
#include "win/host.h"

extern "C" char **environ;

namespace {

const char kProject[] = "/tmp/kmappl_bench_254.kmp";

void write_project_254() {
    std::string s = "Kalm Project v2.5 'Mod7' :\n1:Update:cmdfile.999:Update All Modules\n";
    for (int i = 0; i < 254; i++)
        s += "2:Mod" + std::to_string(i) + ":cmdfile." + std::to_string(i) + ":" + std::to_string(i) + ":M" +
             std::to_string(i) + "\n";
    FILE *f = std::fopen(kProject, "wb");
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
}

struct Sample {
    int16_t x, y;
    uint32_t rgb;
};

// The headless first frame (taken at the start, before the other
// benchmarks change the window) at a grid of points of the main window's client
// area (the caption's colour depends on the focus, which Xvfb without a
// window manager gives nobody).
std::vector<Sample> first_frame_samples() {
    std::vector<Sample> out;
    uint16_t hwnd = 0;
    JuxGetHwnd(my_app.data->main_window, &hwnd);
    win::RECT c{};
    win::GetClientRect(hwnd, &c);
    for (int16_t gy = 0; gy < 6; ++gy)
        for (int16_t gx = 0; gx < 8; ++gx) {
            win::POINT p{(int16_t)(2 + gx * (c.right - 4) / 7), (int16_t)(2 + gy * (c.bottom - 4) / 5)};
            win::ClientToScreen(hwnd, &p);
            out.push_back({(int16_t)p.x, (int16_t)p.y, win::host::screen_pixel((int16_t)p.x, (int16_t)p.y)});
        }
    return out;
}

Dat_hdl g_app = 0;
std::vector<Sample> g_samples;
double g_start_ms = 0;

// Once per program: the start, timed.
void start_once() {
    if (g_app) return;
    setenv("KALMIC_HEADLESS", "1", 1);
    auto t0 = std::chrono::steady_clock::now();
    win::host::start_headless(1024, 768);
    win::host::set_box_responder([](const win::host::BoxRecord &) { return (int16_t)1; });
    char cmd[1] = {0};
    g_app = my_startup_(1, 0, cmd, 1);
    JuxFileNew_();
    win::host::pump_until_idle();
    g_start_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    g_samples = first_frame_samples();
    write_project_254();
}

// Opens the project's window group as File Open does after the dialog.
Dat_hdl open_project() {
    Dat_hdl doc = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    _N_Document(doc, kProject, "");
    jux_application.data->app_words[1] = 0;
    Dat_hdl group = dat__new(sizeof(Jux_WindowGroup), DAT_MARK_DATA, 0);
    _N_WindowGroup(group, doc, jux_application.data->file_spec, "my group", 0, 0);
    JuxOpenWindowGroup_(group);
    return group;
}

void BM_StartToFirstFrame(benchmark::State &state) {
    start_once();
    for (auto _ : state) state.SetIterationTime(g_start_ms / 1000.0);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FileOpen254(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        Dat_hdl group = open_project();
        state.PauseTiming();
        Dat_hdl doc = static_cast<Jux_WindowGroup *>(dat__tmp(group))->document;
        my_app.data->project = 0;
        jux_free_(group);
        jux_free_(doc);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileOpen254)->Unit(benchmark::kMicrosecond);

void BM_ResizeStep254(benchmark::State &state) {
    start_once();
    open_project();
    win::host::pump_until_idle();
    Dat_hdl w = my_app.data->main_window;
    Jux_bounds f{};
    JuxGetBoundsFrame(w, &f);
    Jux_bounds big = {f.left, (int16_t)(f.left + 600), f.top, (int16_t)(f.top + 400)};
    int16_t k = 0;
    for (auto _ : state) {
        Jux_bounds b = big;
        b.right = (int16_t)(b.right + (k++ & 1));
        JuxSetSizeRect(w, b);
        win::host::pump_until_idle();
    }
}
BENCHMARK(BM_ResizeStep254)->Unit(benchmark::kMicrosecond);

// ---- Under Xvfb ----

pid_t spawn_quiet(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : 0;
}

// Whether the display shows the samples: kmappl's one X window holds the
// whole screen at the root's origin.
bool shows(Display *d, const std::vector<Sample> &samples) {
    ::Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
    unsigned n = 0;
    ::Window target = 0;
    if (XQueryTree(d, root, &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n && !target; ++i) {
            char *name = nullptr;
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && XFetchName(d, kids[i], &name) &&
                name && std::string(name) == "Kalmic Compiler")
                target = kids[i];
            if (name) XFree(name);
        }
        if (kids) XFree(kids);
    }
    if (!target) return false;
    XImage *img = XGetImage(d, target, 0, 0, 400, 260, AllPlanes, ZPixmap);
    if (!img) return false;
    bool all = true;
    for (const Sample &s : samples)
        if ((XGetPixel(img, s.x, s.y) & 0xFFFFFF) != s.rgb) all = false;
    XDestroyImage(img);
    return all;
}

void BM_XvfbExecToFirstFrame(benchmark::State &state) {
    start_once();
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
        state.SkipWithError("Xvfb is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const std::vector<Sample> &samples = g_samples;
    int n = 180 + int(getpid() % 100);
    for (; n < 400; ++n) {
        struct stat st;
        if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) != 0 &&
            stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) != 0)
            break;
    }
    char name[16];
    std::snprintf(name, sizeof name, ":%d", n);
    std::string display = name;
    pid_t xvfb = spawn_quiet({"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    Display *d = nullptr;
    for (int i = 0; i < 500 && !d; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        d = XOpenDisplay(display.c_str());
    }
    if (!d) {
        state.SkipWithError("Xvfb did not start");
        for (auto _ : state) {
        }
        if (xvfb) kill(xvfb, SIGTERM), waitpid(xvfb, nullptr, 0);
        return;
    }
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    std::string dir = "/tmp/kmappl_bench_x11_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("KALMIC_HEADLESS");
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    char here[4096] = {};
    if (!getcwd(here, sizeof here)) here[0] = 0;
    if (chdir(dir.c_str()) != 0) state.SkipWithError("no folder for kmappl");
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t ide = spawn_quiet({KMAPPL_BIN});
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
            seen = shows(d, samples);
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        if (!seen) state.SkipWithError("the first frame did not show within 20 s");
        if (ide) kill(ide, SIGKILL), waitpid(ide, nullptr, 0);
        if (!seen) break;
    }
    if (here[0] && chdir(here) != 0) {
    }
    XCloseDisplay(d);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    system(("rm -rf " + dir).c_str());
    setenv("KALMIC_HEADLESS", "1", 1);
}
BENCHMARK(BM_XvfbExecToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
