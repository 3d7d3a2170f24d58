// platform-ctl-probe: a window with a vertical scroll bar and an edit that
// prints what it receives, one line each, for the X11 tests:
//   bar <x> <y>, edit <x> <y>   screen positions of the two clients
//   vscroll <code> <pos>         WM_VSCROLL (SB_ names)
//   EN_SETFOCUS, EN_KILLFOCUS    the edit's focus notifications
//   text <text>                  the edit's text after each EN_CHANGE
//   box <answer>                 with --box: the answer of a MessageBox
//   close                        WM_CLOSE; the program then ends with 0
#include <cstdio>
#include <cstring>

#include "win/host.h"
#include "win/windows.h"

using namespace win;

namespace {

HWND g_main = 0, g_bar = 0, g_edit = 0;
constexpr UINT kAskBox = WM_USER + 1;

const char *code_name(WPARAM c) {
    static const char *names[] = {"SB_LINEUP",     "SB_LINEDOWN", "SB_PAGEUP", "SB_PAGEDOWN", "SB_THUMBPOSITION",
                                  "SB_THUMBTRACK", "SB_TOP",      "SB_BOTTOM", "SB_ENDSCROLL"};
    return c < 9 ? names[c] : "?";
}

LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_VSCROLL: printf("vscroll %s %d\n", code_name(wp), int16_t(LOWORD(DWORD(lp)))); return 0;
    case WM_COMMAND:
        if (HWND(LOWORD(DWORD(lp))) == g_edit) {
            WORD code = HIWORD(DWORD(lp));
            if (code == EN_SETFOCUS) printf("EN_SETFOCUS\n");
            if (code == EN_KILLFOCUS) printf("EN_KILLFOCUS\n");
            if (code == EN_CHANGE) {
                char buf[256];
                GetWindowText(g_edit, buf, sizeof buf);
                printf("text %s\n", buf);
            }
        }
        return 0;
    case kAskBox:
        printf("box-open\n");
        printf("box %d\n", MessageBox(h, "Answer me", "Question", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL));
        return 0;
    case WM_CLOSE:
        printf("close\n");
        DestroyWindow(h);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(h, m, wp, lp);
    }
}

void print_origin(const char *what, HWND h) {
    POINT p{0, 0};
    ClientToScreen(h, &p);
    printf("%s %d %d\n", what, p.x, p.y);
}

}  // namespace

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    bool box = argc > 1 && strcmp(argv[1], "--box") == 0;
    host::start();
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "Probe";
    RegisterClass(&wc);
    g_main = CreateWindow("Probe", "Probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0, 0, 0, nullptr);
    g_bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, CW_USEDEFAULT, 217, g_main,
                         HMENU(5), 0, nullptr);
    SetScrollRange(g_bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(g_bar, SB_CTL, 50, TRUE);
    g_edit = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 50, 10, 200, 22, g_main,
                          HMENU(7), 0, nullptr);
    print_origin("bar", g_bar);
    print_origin("edit", g_edit);
    if (box) PostMessage(g_main, kAskBox, 0, 0);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}
