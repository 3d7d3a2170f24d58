/*
 * Fixtures that run each test on a fresh headless screen and let it compare logged window messages
 * by name. Windows from make_window share test_proc, which consults the global g_handler, so one
 * handler sees the messages of every such window. Set-up starts the host before anything is
 * created, and tear-down ends it last.
 */
#include "platform_testing.h"

#include <map>

#include <unistd.h>

namespace plat_test {
using namespace win;

Handler g_handler;

LRESULT test_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    if (g_handler && g_handler(h, m, wp, lp, &r)) return r;
    return DefWindowProc(h, m, wp, lp);
}

static std::map<UINT, std::string> g_classes;

void PlatformTest::SetUp() {
    host::start_headless(640, 480);
    g_handler = nullptr;
    // Forgetting the names makes the next make_window register its class again with the newly
    // started host.
    g_classes.clear();
    host::log_messages(true);
}

void PlatformTest::TearDown() {
    // Dropped before shutdown, so late messages cannot run a lambda whose captured test locals are
    // gone.
    g_handler = nullptr;
    host::shutdown();
}

HWND PlatformTest::make_window(const char *title, int16_t x, int16_t y, int16_t w, int16_t h, DWORD style,
                               HWND parent, UINT classStyle) {
    // One class per style, registered on first use: style 0 gives "TestWnd0", style 3 "TestWnd3".
    auto it = g_classes.find(classStyle);
    if (it == g_classes.end()) {
        std::string name = "TestWnd" + std::to_string(classStyle);
        WNDCLASS wc{};
        wc.style = classStyle;
        wc.lpfnWndProc = test_proc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        // System colours are passed as index plus one, keeping index 0 distinct from a null brush.
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = name.c_str();
        EXPECT_NE(RegisterClass(&wc), 0);
        it = g_classes.emplace(classStyle, name).first;
    }
    if (!style) style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
    return CreateWindow(it->second.c_str(), title, style, x, y, w, h, parent, 0, 0, nullptr);
}

std::vector<std::string> PlatformTest::names(HWND h) const { return names_from(0, h); }

std::vector<std::string> PlatformTest::names_from(size_t start, HWND h) const {
    std::vector<std::string> out;
    const auto &log = host::message_log();
    // A null h matches every window; a start at or past the log's end yields an empty list.
    for (size_t i = start; i < log.size(); ++i)
        if (!h || log[i].hwnd == h) out.push_back(host::message_name(log[i].message));
    return out;
}

void MemoryDcTest::SetUp() {
    PlatformTest::SetUp();
    dc = CreateCompatibleDC(0);
    bm = CreateCompatibleBitmap(dc, w_, h_);
    old = SelectObject(dc, bm);
    RECT all{0, 0, w_, h_};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
}

void MemoryDcTest::TearDown() {
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    PlatformTest::TearDown();
}

std::vector<std::string> seq(std::initializer_list<UINT> msgs) {
    std::vector<std::string> out;
    for (UINT m : msgs) out.push_back(host::message_name(m));
    return out;
}

}  // namespace plat_test

namespace plat_test {
std::string bin_dir() {
    if (const char *b = getenv("KALMIC_TEST_BIN")) return b;
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "bin";
    // readlink adds no terminator, so the length comes from n.
    std::string exe(buf, size_t(n));
    std::string dir = exe.substr(0, exe.rfind('/'));
    // Drops two levels: /b/tests/t gives /b/tests, then /b/bin.
    return dir.substr(0, dir.rfind('/')) + "/bin";
}
}  // namespace plat_test
