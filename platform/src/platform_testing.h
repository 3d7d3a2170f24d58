// Helpers of the platform tests: a headless screen per test and a window
// class whose procedure a test can steer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win/host.h"
#include "win/windows.h"

namespace plat_test {

using Handler = std::function<bool(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT *)>;

// The procedure of the class "TestWnd": runs the handler first; when it
// returns false the message goes to DefWindowProc.  WM_PAINT validates
// through BeginPaint/EndPaint unless the handler takes it.
extern Handler g_handler;
win::LRESULT test_proc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A visible top-level window of "TestWnd" (overlapped with caption,
    // thick frame and system menu unless style is given).
    win::HWND make_window(const char *title, int16_t x, int16_t y, int16_t w, int16_t h, win::DWORD style = 0,
                          win::HWND parent = 0, win::UINT classStyle = 0);
    // The logged messages of one window, names only.
    std::vector<std::string> names(win::HWND h) const;
    std::vector<std::string> names_from(size_t start, win::HWND h = 0) const;
};

// A memory DC with a white bitmap of the given size.
class MemoryDcTest : public PlatformTest {
protected:
    MemoryDcTest(int16_t w, int16_t h) : w_(w), h_(h) {}
    void SetUp() override;
    void TearDown() override;
    win::HDC dc = 0;
    win::HBITMAP bm = 0;
    win::HGDIOBJ old = 0;
    int16_t w_, h_;
};

std::vector<std::string> seq(std::initializer_list<win::UINT> msgs);

// The folder of the built programs: $KALMIC_TEST_BIN, else bin/ beside tests/.
std::string bin_dir();

}  // namespace plat_test
