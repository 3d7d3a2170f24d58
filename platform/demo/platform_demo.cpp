// platform-demo: two overlapping windows with shapes and text that react to
// clicks and keys.  Each click and character is printed as a line
// ("click <window> <x> <y>", "char <window> <code>"), and so are the sizes
// of "Shapes" ("size shapes <w> <h> screen <w> <h>") and the program's
// activation ("activateapp 1" or 0).  "q" or Escape ends.  Started while
// another copy runs, it prints "previous instance" and ends.  "Shapes" is
// shown with the start's show command ($KALMIC_SHOW).
// --snapshot FILE.png writes the screen after the first idle and exits.
#include <cstdio>
#include <cstring>
#include <string>

#include "win/host.h"
#include "win/windows.h"

using namespace win;

namespace {

HWND g_shapes = 0, g_text = 0;
// The last click in each window, Shapes at index 0 and Text at 1, in client coordinates; x = -1
// means none yet, and WM_PAINT then draws no cross.
POINT g_click[2] = {{-1, -1}, {-1, -1}};
std::string g_typed = "Type here: ";

// Every handle other than g_shapes counts as "text", including that of Shapes itself until its
// CreateWindow has returned.
const char *name_of(HWND h) { return h == g_shapes ? "shapes" : "text"; }

void paint_shapes(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 128));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    // Only these first two calls return the DC's original pen and brush; later ones return objects
    // made here. The originals go back at the end, before the deletes.
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, yellow);
    Rectangle(dc, 20, 20, 140, 100);
    SelectObject(dc, green);
    Ellipse(dc, 160, 20, 300, 120);
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    RoundRect(dc, 20, 120, 160, 200, 20, 20);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int16_t i = 0; i < 8; ++i) {
        // A fan of eight lines: the left ends are 8 apart and the right ends 12, so the first goes
        // from y = 140 to 130 and the last from 196 to 214.
        MoveTo(dc, 180, int16_t(140 + i * 8));
        LineTo(dc, 340, int16_t(130 + i * 12));
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(yellow);
    DeleteObject(green);
}

void paint_text(HDC dc) {
    static const struct {
        const char *face;
        int16_t height;
        int16_t weight;
    } fonts[] = {{"System", 0, 700},
                 {"MS Sans Serif", 8, 400},
                 {"Tms Rmn", 20, 400},
                 {"Courier New", -14, 400},
                 {"Arial", 24, 700}};
    int16_t y = 8;
    SetBkMode(dc, TRANSPARENT);
    for (const auto &f : fonts) {
        HFONT font = CreateFont(f.height, 0, 0, 0, f.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 0,
                                f.face);
        HGDIOBJ old = SelectObject(dc, font);
        std::string line = std::string(f.face) + ": The quick brown fox \x80 \xe9";
        TextOut(dc, 8, y, line.c_str(), int16_t(line.size()));
        TEXTMETRIC tm;
        // Must be read while the font is still selected: its height decides where the next line
        // goes, and finally where g_typed is drawn.
        GetTextMetrics(dc, &tm);
        y = int16_t(y + tm.tmHeight + 2);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    SetTextColor(dc, RGB(128, 0, 0));
    TextOut(dc, 8, y, g_typed.c_str(), int16_t(g_typed.size()));
}

LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (h == g_shapes)
            paint_shapes(dc);
        else
            paint_text(dc);
        POINT c = g_click[h == g_shapes ? 0 : 1];
        if (c.x >= 0) {
            HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ old = SelectObject(dc, red);
            MoveTo(dc, int16_t(c.x - 5), c.y);
            // LineTo leaves out its end point, so +6 makes the arms equal: for c.x = 50 the line
            // covers 45 to 55.
            LineTo(dc, int16_t(c.x + 6), c.y);
            MoveTo(dc, c.x, int16_t(c.y - 5));
            LineTo(dc, c.x, int16_t(c.y + 6));
            SelectObject(dc, old);
            DeleteObject(red);
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The casts keep the sign of the two packed 16-bit coordinates.
        POINT p{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
        g_click[h == g_shapes ? 0 : 1] = p;
        printf("click %s %d %d\n", name_of(h), p.x, p.y);
        fflush(stdout);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case WM_CHAR:
        printf("char %s %d\n", name_of(h), int(wp));
        fflush(stdout);
        // Destroying Shapes posts the quit message through WM_DESTROY, which ends the loop in
        // demo_main. The return keeps the key out of g_typed.
        if (wp == 'q' || wp == 27) {
            DestroyWindow(g_text);
            DestroyWindow(g_shapes);
            return 0;
        }
        // Control characters such as Backspace (8) are printed but not added, so the text only
        // grows. Keys typed in either window end up in the Text window, which is why g_text and
        // not h is invalidated.
        if (wp >= 0x20) g_typed += char(wp);
        InvalidateRect(g_text, nullptr, TRUE);
        return 0;
    case WM_SIZE:
        if (h == g_shapes) {
            printf("size shapes %d %d screen %d %d\n", LOWORD(DWORD(lp)), HIWORD(DWORD(lp)),
                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
            fflush(stdout);
        }
        return 0;
    case WM_ACTIVATEAPP:
        // Both windows share this procedure and both are told of the activation; the test keeps it
        // to one printed line.
        if (h == g_shapes) {
            printf("activateapp %d\n", int(wp));
            fflush(stdout);
        }
        return 0;
    case WM_CLOSE:
        printf("close %s\n", name_of(h));
        fflush(stdout);
        DestroyWindow(h);
        return 0;
    case WM_DESTROY:
        // Closing Text alone leaves the program running; only the end of Shapes ends it.
        if (h == g_shapes) PostQuitMessage(0);
        return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

// Carries the option from main to demo_main, whose fixed WinMain signature has no place for it.
const char *g_snapshot = nullptr;

int16_t demo_main(HINSTANCE inst, HINSTANCE prev, LPSTR, int16_t show) {
    if (prev) {
        printf("previous instance\n");
        return 0;
    }
    const char *snapshot = g_snapshot;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.hInstance = inst;
    wc.lpszClassName = "PlatformDemo";
    if (!RegisterClass(&wc)) return 1;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    g_shapes = CreateWindow("PlatformDemo", "Shapes", style, 40, 40, 380, 260, 0, 0, inst, nullptr);
    g_text = CreateWindow("PlatformDemo", "Text", style | WS_VISIBLE, 260, 200, 460, 240, 0, 0, inst, nullptr);
    if (!g_shapes || !g_text) return 1;
    host::set_main_window(g_shapes);
    // Shapes is created hidden and shown only once g_shapes is set, so that proc recognizes it and
    // reports the size it gets here.
    ShowWindow(g_shapes, show);
    if (snapshot) {
        // The windows paint only when their messages are dispatched; without the pump the picture
        // would lack their contents.
        host::pump_until_idle();
        if (!host::snapshot_png(snapshot)) {
            fprintf(stderr, "platform-demo: cannot write %s\n", snapshot);
            return 1;
        }
        return 0;
    }
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return int16_t(m.wParam);
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        // A --snapshot with no file after it fails the i + 1 < argc test and gets the usage line
        // and status 2.
        if (strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc)
            g_snapshot = argv[++i];
        else {
            fprintf(stderr, "usage: platform-demo [--snapshot FILE.png]\n");
            return 2;
        }
    }
    // The count of 1 keeps the options handled above out of the command line made for demo_main.
    return host::run_winmain(demo_main, 1, argv);
}
