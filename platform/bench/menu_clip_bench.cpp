// Speed of the menus and the clipboard: a pop-up of 30 items from the click
// on its title to its first paint (headless), and 60,000 characters through
// the clipboard, in the program (headless) and both ways through the X11
// CLIPBOARD selection (run with DISPLAY set, for example under xvfb-run).
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "win/host.h"
#include "win/windows.h"

using namespace win;

namespace {

using Clock = std::chrono::steady_clock;
// Set just before the click and read in the window procedure, whose fixed signature leaves no
// other way to hand it over.
Clock::time_point g_t0;
// In seconds; 0 means that the menu of the current pass has not been seen idle yet.
double g_first_paint = 0;
HWND g_bar_window = 0;

LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    // Only the first idle message of a pass is taken. Later ones go to DefWindowProc, so they
    // neither overwrite the time nor send more keys.
    if (m == WM_ENTERIDLE && g_first_paint == 0) {
        // the loop waits: the pop-up has painted
        g_first_paint = std::chrono::duration<double>(Clock::now() - g_t0).count();
        // The first Escape closes the pop-up and the second leaves the menu bar, as usual in
        // Windows, so that the next pass starts from a closed menu.
        host::key_press(VK_ESCAPE);
        host::key_press(VK_ESCAPE);
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

void BM_MenuOf30ItemsToFirstPaint(benchmark::State &state) {
    host::start_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "MenuBench";
    RegisterClass(&wc);
    HMENU bar = CreateMenu(), pop = CreatePopupMenu();
    for (int i = 0; i < 30; ++i) {
        // The items mix an underlined letter, a tab and a shortcut text. The letter wraps after Z,
        // so item 26 shows Ctrl+A again, and items 3, 10, 17 and 24 are grayed.
        std::string t = "&Item number " + std::to_string(i) + "\tCtrl+" + char('A' + i % 26);
        AppendMenu(pop, MF_STRING | (i % 7 == 3 ? MF_GRAYED : 0), UINT(100 + i), t.c_str());
    }
    AppendMenu(bar, MF_POPUP, pop, "&File");
    g_bar_window = CreateWindow("MenuBench", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 500, 400, 0, bar,
                                0, nullptr);
    host::pump_until_idle();
    // The top of the client area lies directly under the menu bar, so a point 9 pixels above it
    // hits the bar, and 14 pixels from the window's left edge falls on its only title.
    POINT c{0, 0};
    ClientToScreen(g_bar_window, &c);
    RECT wr;
    GetWindowRect(g_bar_window, &wr);
    for (auto _ : state) {
        // Cleared before the click, or the window procedure would ignore the idle message and
        // leave the menu open.
        g_first_paint = 0;
        g_t0 = Clock::now();
        host::click(int16_t(wr.left + 14), int16_t(c.y - 9));
        host::pump_until_idle();
        state.SetIterationTime(g_first_paint);
    }
    host::shutdown();
}
BENCHMARK(BM_MenuOf30ItemsToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// Makes a block with room for n characters and the zero that CF_TEXT needs. Every 61st character
// is a newline, at 60, 121 and so on, which gives 983 of them in 60,000. It returns unlocked, as
// SetClipboardData expects.
HGLOBAL text_block(size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(n + 1));
    char *p = static_cast<char *>(GlobalLock(h));
    for (size_t i = 0; i < n; ++i) p[i] = (i % 61 == 60) ? '\n' : char('a' + i % 26);
    p[n] = 0;
    GlobalUnlock(h);
    return h;
}

void BM_Clipboard60000InTheProgram(benchmark::State &state) {
    host::start_headless();
    for (auto _ : state) {
        OpenClipboard(0);
        EmptyClipboard();
        // The clipboard takes over the block, so it is not freed here and each pass needs a new
        // one; building it is part of the measured time.
        SetClipboardData(CF_TEXT, text_block(60000));
        CloseClipboard();
        OpenClipboard(0);
        HANDLE h = GetClipboardData(CF_TEXT);
        // strlen reads the text to its end, and DoNotOptimize keeps the compiler from dropping
        // that work.
        benchmark::DoNotOptimize(strlen(static_cast<const char *>(GlobalLock(h))));
        GlobalUnlock(h);
        CloseClipboard();
    }
    host::shutdown();
}
BENCHMARK(BM_Clipboard60000InTheProgram)->Unit(benchmark::kMillisecond);

// Another X client on a thread of its own: it asks for the CLIPBOARD as
// UTF8_STRING and waits for the bytes.
size_t x_read_clipboard() {
    // A connection of its own, so that this thread shares no Xlib state with the program under
    // test. A result of 0 stands for any failure.
    Display *d = XOpenDisplay(nullptr);
    if (!d) return 0;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clip = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom prop = XInternAtom(d, "BENCH", False);
    // This only sends the request; the answer comes later as a SelectionNotify event, hence the
    // flush and the loop.
    XConvertSelection(d, clip, utf8, prop, w, CurrentTime);
    XFlush(d);
    size_t got = 0;
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != SelectionNotify) continue;
        // None means that the request was refused, so got stays 0.
        if (ev.xselection.property == None) break;
        Atom t;
        int f;
        unsigned long n, after;
        unsigned char *data = nullptr;
        // The length is counted in units of 4 bytes, so 1 << 20 allows 4 MiB and one read is
        // enough for 60,000 characters. True deletes the property once it has been read
        // completely.
        XGetWindowProperty(d, w, prop, 0, 1 << 20, True, AnyPropertyType, &t, &f, &n, &after, &data);
        got = n;
        if (data) XFree(data);
        break;
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return got;
}

void BM_Clipboard60000ToAnotherX11Program(benchmark::State &state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("needs DISPLAY (run under xvfb-run)");
        return;
    }
    unsetenv("KALMIC_HEADLESS");
    host::start();
    // Filled once, outside the loop: the passes measure only the transfer.
    OpenClipboard(0);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text_block(60000));
    CloseClipboard();
    for (auto _ : state) {
        // got is stored before done, so once the loop below sees done, the size is there too.
        std::atomic<size_t> got{0};
        std::atomic<bool> done{false};
        std::thread other([&] {
            got = x_read_clipboard();
            done = true;
        });
        MSG m;
        // An X11 selection owner has to answer requests itself, so this thread goes on handling
        // messages while the other waits. PeekMessage does not block, which lets done be tested
        // again and again.
        while (!done) {
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        }
        other.join();
        if (got == 0) state.SkipWithError("the other client got nothing");
    }
    host::shutdown();
}
// Wall-clock time, because part of the work happens in the other thread and does not show in this
// thread's CPU time.
BENCHMARK(BM_Clipboard60000ToAnotherX11Program)->Unit(benchmark::kMillisecond)->UseRealTime();

// The other way: another X client owns the CLIPBOARD with 60,000
// characters and answers until it is told to stop.
void x_serve_clipboard(std::atomic<bool> &ready, std::atomic<bool> &stop) {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        // Set on failure too, or the benchmark would wait for ever; it then finds no text and
        // reports that.
        ready = true;
        return;
    }
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clip = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom targets = XInternAtom(d, "TARGETS", False);
    std::string text(60000, 'x');
    for (size_t i = 60; i < text.size(); i += 61) text[i] = '\n';
    XSetSelectionOwner(d, clip, w, CurrentTime);
    // Sends the claim of ownership off before ready lets the benchmark ask for the text.
    XFlush(d);
    ready = true;
    while (!stop) {
        // XNextEvent blocks on an empty queue, so it is called only when something is pending;
        // otherwise stop would go unnoticed.
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type != SelectionRequest) continue;
            XSelectionRequestEvent &r = ev.xselectionrequest;
            XEvent re{};
            re.xselection.type = SelectionNotify;
            re.xselection.requestor = r.requestor;
            re.xselection.selection = r.selection;
            re.xselection.target = r.target;
            re.xselection.time = r.time;
            re.xselection.property = r.property;
            if (r.target == targets) {
                // Xlib takes items of format 32 as an array of long, even where a long has 64
                // bits.
                long atoms[2] = {long(targets), long(utf8)};
                XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char *>(atoms), 2);
            } else if (r.target == utf8) {
                XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
            } else {
                re.xselection.property = None;
            }
            // Sent after the property has been written, because the requestor reads it as soon as
            // it is notified.
            XSendEvent(d, r.requestor, False, 0, &re);
            XFlush(d);
        }
        // Saves processor time between polls, but a request may wait about this long, which counts
        // in the measured time.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

void BM_Clipboard60000FromAnotherX11Program(benchmark::State &state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("needs DISPLAY (run under xvfb-run)");
        return;
    }
    unsetenv("KALMIC_HEADLESS");
    host::start();
    std::atomic<bool> ready{false}, stop{false};
    std::thread other([&] { x_serve_clipboard(ready, stop); });
    while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto _ : state) {
        OpenClipboard(0);
        HANDLE h = GetClipboardData(CF_TEXT);
        // A null handle counts as length 0 and so ends in the error below; a text longer than
        // 60,000 passes.
        size_t n = h ? strlen(static_cast<const char *>(GlobalLock(h))) : 0;
        if (h) GlobalUnlock(h);
        CloseClipboard();
        if (n < 60000) state.SkipWithError("the text did not arrive");
    }
    // The thread uses ready and stop by reference, so it must be told to stop and be joined before
    // they go out of scope.
    stop = true;
    other.join();
    host::shutdown();
}
BENCHMARK(BM_Clipboard60000FromAnotherX11Program)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
