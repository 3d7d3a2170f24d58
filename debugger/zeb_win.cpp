// The debugger interface's window side through the platform layer.
#include "zeb_win.h"

#include "win/host.h"
#include "win/windows.h"

namespace {

uint16_t find_window(const char *cls) { return win::FindWindow(cls, nullptr); }
uint16_t active_window() { return win::GetActiveWindow(); }
int16_t post_message(uint16_t window, uint16_t message, uint16_t wparam, uint32_t lparam) {
    // Posted whether or not the debugger's window was found: window 0
    // puts it into the program's own queue.  A missing debugger is no error.
    win::PostMessage(window, message, wparam, (win::LPARAM)lparam);
    return 1;
}

// "Continue ?" in the layer's message box; only No is No.
int16_t ask_box(const char *text, const char *caption, uint16_t flags) {
    if (win::host::backend() == win::host::Backend::none && !zeb_screen_named_()) return zeb_ask_terminal_(text);
    return win::MessageBox(0, text, caption, flags) == win::IDNO ? 0 : 1;
}

}  // namespace

extern "C" void zeb_use_platform(int16_t (*ask_yes_no)(const char *, const char *, uint16_t)) {
    Zeb_host host = {find_window, active_window, post_message, ask_yes_no ? ask_yes_no : ask_box};
    zeb_set_host(&host);
}
