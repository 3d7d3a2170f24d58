// platform-probe: a small program of the layer that the X11 tests drive
// with xdotool and xclip.  It prints one line for each thing it sees.
//   clip-put HEX [--linger MS]  puts the bytes on the clipboard, prints
//                               "ready" and runs until closed (or for MS
//                               milliseconds, then ends without shutting down)
//   clip-get                    prints "text HEX" or "none MS" (the wait)
//   menu                        a window with the bar File (New, Open...,
//                               Exit), Edit (Undo, Cut, Copy, Paste); prints
//                               "initmenu", "initmenupopup N", "command ID"
//   keys                        prints "char HEX" for every WM_CHAR and
//                               "keydown VK", "keyup VK"
//   icon                        a window that starts minimized (its icon is
//                               the program's); prints "size TYPE W H"
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "app_icon.h"
#include "win/host.h"
#include "win/windows.h"

using namespace win;

namespace {

const char *g_mode = "";

void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void say(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    putchar('\n');
    fflush(stdout);
}

std::string hex(const char *p, size_t n) {
    std::string out;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, "%02x", unsigned(static_cast<unsigned char>(p[i])));
        out += b;
    }
    return out;
}

std::string unhex(const char *s) {
    std::string out;
    for (size_t i = 0; s[i] && s[i + 1]; i += 2) {
        unsigned v = 0;
        sscanf(s + i, "%2x", &v);
        out += char(v);
    }
    return out;
}

LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_INITMENU: say("initmenu"); return 0;
    case WM_INITMENUPOPUP: say("initmenupopup %u", unsigned(LOWORD(DWORD(lp)))); return 0;
    case WM_COMMAND: say("command %u", unsigned(wp)); return 0;
    case WM_CHAR: say("char %02x", unsigned(wp & 0xFF)); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (strcmp(g_mode, "keys") == 0) say("%s %02x", m == WM_KEYDOWN ? "keydown" : "keyup", unsigned(wp));
        return 0;
    case WM_SIZE:
        if (strcmp(g_mode, "icon") == 0)
            say("size %u %u %u", unsigned(wp), unsigned(LOWORD(DWORD(lp))), unsigned(HIWORD(DWORD(lp))));
        return 0;
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

int loop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}

HMENU build_bar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu(), edit = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 2, "&New");
    AppendMenu(file, MF_STRING, 3, "&Open...");
    AppendMenu(file, MF_STRING, 4, "E&xit");
    AppendMenu(edit, MF_STRING | MF_GRAYED, 5, "&Undo");
    AppendMenu(edit, MF_SEPARATOR, 6, nullptr);
    AppendMenu(edit, MF_STRING, 7, "Cu&t");
    AppendMenu(edit, MF_STRING, 8, "&Copy");
    AppendMenu(edit, MF_STRING, 9, "&Paste");
    AppendMenu(bar, MF_POPUP, file, "&File");
    AppendMenu(bar, MF_POPUP, edit, "&Edit");
    return bar;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: platform-probe clip-put HEX [--linger MS] | clip-get | menu | keys | icon\n");
        return 2;
    }
    g_mode = argv[1];
    host::start();
    // the program's own icon, resource 1 of its instance
    const HINSTANCE inst = 1;
    const host::ResourceDef res = {RT_ICON, MAKEINTRESOURCE(1), &kAppIcon, nullptr, 0};
    host::add_resources(inst, &res, 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hIcon = LoadIcon(inst, MAKEINTRESOURCE(1));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "Probe";
    RegisterClass(&wc);
    HWND w = CreateWindow("Probe", "Probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, 0, 0, 0, nullptr);
    if (!w) return 1;
    host::set_main_window(w);

    if (strcmp(g_mode, "clip-put") == 0 && argc >= 3) {
        std::string text = unhex(argv[2]);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
        char *p = static_cast<char *>(GlobalLock(h));
        memcpy(p, text.c_str(), text.size() + 1);
        OpenClipboard(w);
        EmptyClipboard();
        HANDLE set = SetClipboardData(CF_TEXT, h);
        GlobalUnlock(h);
        CloseClipboard();
        say(set ? "ready" : "refused");
        if (argc >= 5 && strcmp(argv[3], "--linger") == 0) {
            // serve the clipboard for a while, then end without shutting down
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(atoi(argv[4]));
            SetTimer(w, 1, 20, nullptr);  // so that waiting ends now and then
            MSG msg;
            while (std::chrono::steady_clock::now() < until) {
                while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
                WaitMessage();
            }
            return 0;
        }
        return loop();
    }
    if (strcmp(g_mode, "clip-get") == 0) {
        auto t0 = std::chrono::steady_clock::now();
        OpenClipboard(w);
        HANDLE h = GetClipboardData(CF_TEXT);
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        if (h) {
            const char *p = static_cast<const char *>(GlobalLock(h));
            say("text %s", hex(p, strlen(p)).c_str());
            GlobalUnlock(h);
        } else {
            say("none %lld", static_cast<long long>(ms));
        }
        CloseClipboard();
        host::shutdown();
        return 0;
    }
    if (strcmp(g_mode, "menu") == 0) {
        SetMenu(w, build_bar());
        say("ready %d", GetSystemMetrics(SM_CYMENU));
        return loop();
    }
    if (strcmp(g_mode, "keys") == 0) {
        SetFocus(w);
        say("ready");
        return loop();
    }
    if (strcmp(g_mode, "icon") == 0) {
        ShowWindow(w, SW_SHOWMINIMIZED);
        say("ready");
        return loop();
    }
    fprintf(stderr, "platform-probe: unknown mode %s\n", g_mode);
    return 2;
}
