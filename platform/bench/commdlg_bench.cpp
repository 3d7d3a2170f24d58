// Speed of printing and of the common dialogs, headless: a full A4 page at
// 300 dpi from StartPage until its PDF is written, and the open dialog on
// a folder of 2,000 files from the call to its first paint.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "win/host.h"
#include "win/windows.h"

using namespace win;
namespace fs = std::filesystem;

namespace {

// A folder of its own for the run, removed at the end.
struct BenchFolder {
    // Root of all files the benchmarks make; "/tmp" itself stands for the case that no folder
    // could be created.
    std::string dir;
    BenchFolder() {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the six X in
        // place.
        char tmpl[] = "/tmp/kalmic-bench-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        // Settings, drive C and printed output are all pointed into the folder, away from the
        // user's own. Both benchmarks call folder() before they start the host, so the variables
        // are set by then.
        setenv("HOME", dir.c_str(), 1);
        setenv("KALMIC_WININI", (dir + "/win.ini").c_str(), 1);
        setenv("KALMIC_DRIVE_C", dir.c_str(), 1);
        setenv("KALMIC_PRINT_DIR", (dir + "/print").c_str(), 1);
        unsetenv("KALMIC_PRINT_COMMAND");
    }
    ~BenchFolder() {
        std::error_code ec;
        // The shared fallback must never be deleted. The error code overload keeps a failed
        // removal from throwing out of the destructor, which would end the program.
        if (dir != "/tmp") fs::remove_all(dir, ec);
    }
};
BenchFolder &folder() {
    // Created at the first call and shared by both benchmarks; its destructor runs at normal
    // program exit.
    static BenchFolder f;
    return f;
}

// A page as full as a printed window gets: frames, filled colour areas and
// 60 lines of text over the whole sheet.
void draw_page(HDC dc) {
    int16_t w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    HPEN pen = CreatePen(PS_SOLID, 4, RGB(0, 0, 128));
    HBRUSH fill = CreateSolidBrush(RGB(255, 255, 160));
    // The previous objects are kept because a pen, brush or font must be selected out of the
    // device context before it is deleted.
    HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, fill);
    for (int16_t i = 0; i < 8; ++i) Rectangle(dc, int16_t(100 + i * 280), 100, int16_t(340 + i * 280), 400);
    Ellipse(dc, 200, 500, int16_t(w - 200), 900);
    HFONT font = CreateFont(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ of = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const char *line = "The quick brown fox jumps over the lazy dog, 0123456789 times over.";
    // The number of lines follows from the page height: with h at 3508, y runs from 1000 to 3394
    // in steps of 42, which makes 58 lines.
    for (int16_t y = 1000; y < h - 100; y = int16_t(y + 42)) TextOut(dc, 150, y, line, int16_t(strlen(line)));
    SelectObject(dc, of);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(font);
    DeleteObject(pen);
    DeleteObject(fill);
}

void BM_FullA4PageToPdf(benchmark::State &state) {
    folder();
    host::start_headless(1024, 768);
    HDC dc = CreateDC("PDF", "Kalmic PDF", "FILE:", nullptr);
    DOCINFO di{};
    di.cbSize = sizeof di;
    size_t bytes = 0;
    for (auto _ : state) {
        di.lpszDocName = FarPtr("Bench");
        StartDoc(dc, &di);
        StartPage(dc);
        draw_page(dc);
        EndPage(dc);
        EndDoc(dc);
        // Measuring and deleting the PDF stay out of the timing. Emptying the folder in each pass
        // also means that bytes ends up as the size of the last PDF.
        state.PauseTiming();
        for (auto &e : fs::directory_iterator(folder().dir + "/print")) {
            bytes = size_t(fs::file_size(e.path()));
            fs::remove(e.path());
        }
        state.ResumeTiming();
    }
    state.counters["pdf_bytes"] = double(bytes);
    DeleteDC(dc);
    host::shutdown();
}
BENCHMARK(BM_FullA4PageToPdf)->Unit(benchmark::kMillisecond);

void BM_OpenDialogOn2000FilesToFirstPaint(benchmark::State &state) {
    folder();
    std::string dir = folder().dir + "/many";
    fs::create_directories(dir);
    char name[64];
    for (int i = 0; i < 2000; ++i) {
        // One file in four gets the extension i, so the first filter, *.m, matches 1,500 of the
        // 2,000.
        snprintf(name, sizeof name, "/file%04d.%s", i, i % 4 ? "m" : "i");
        FILE *f = fopen((dir + name).c_str(), "w");
        if (f) fclose(f);
    }
    for (int i = 0; i < 40; ++i) fs::create_directories(dir + "/folder" + std::to_string(i));
    // The dialog gets no initial folder below, so the full one is made current. SkipWithError does
    // not return; it makes the loop run zero times, and the host is still started and shut down in
    // pairs.
    if (chdir(dir.c_str()) != 0) state.SkipWithError("no folder");
    host::start_headless(1024, 768);
    // Pairs of label and pattern, each ended by a zero; the literal's own final zero adds the
    // second one that closes the list.
    static const char filter[] = "Method File (*.M)\0*.m\0Include File (*.I)\0*.i\0";
    char file[256], title[256];
    std::chrono::steady_clock::time_point start, painted;
    // The dialog is modal, so GetOpenFileName returns only after this hook has noted the time and
    // sent Escape. It refers to local variables and is therefore removed before the function ends.
    host::set_dialog_idle([&](HWND) {
        painted = std::chrono::steady_clock::now();
        host::key_press(VK_ESCAPE);
    });
    for (auto _ : state) {
        file[0] = title[0] = 0;
        OPENFILENAME o{};
        o.lStructSize = sizeof o;
        o.lpstrFilter = FarPtr(filter);
        o.nFilterIndex = 1;
        o.lpstrFile = FarPtr(file);
        o.nMaxFile = sizeof file;
        o.lpstrFileTitle = FarPtr(title);
        o.nMaxFileTitle = sizeof title;
        o.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        start = std::chrono::steady_clock::now();
        GetOpenFileName(&o);
        // Manual time counts from the call to the noted paint, leaving out the closing of the
        // dialog.
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
    host::set_dialog_idle(nullptr);
    host::shutdown();
}
BENCHMARK(BM_OpenDialogOn2000FilesToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
