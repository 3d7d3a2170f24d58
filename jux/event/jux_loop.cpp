// Start-up of the window system, the event loop and the window's queue of
// deferred operations.
#include "jux_event_internal.h"

#include "win/windows.h"

#include <cstring>

// State shared with the other event code. jux_init_system_ sets the values before the loop runs,
// except jux_exit_code, which jux_eventloop_ sets when it ends. For a later instance, jux_instance
// and jux_show_command are left as they are.
char jux_class_name[JUX_CLASS_NAME_SIZE] = "";
uint16_t jux_instance = 0;
int16_t jux_prev_instance = 0;
int16_t jux_show_command = 0;
int16_t jux_colour_display = 0;
// The window being freed, or 0. jux_winobj_ passes over it, so messages sent during the
// destruction do not find a half-freed Window.
Dat_hdl jux_freed_window = 0;
int16_t jux_exit_code = 0;

namespace jux {

// Copies at most n characters and then adds the terminator, so dst needs n + 1 bytes: with n = 3,
// "abcd" becomes "abc". A null text gives an empty string.
void copy_text(char *dst, const char *text, size_t n) {
    size_t i = 0;
    if (text)
        for (; i < n && text[i]; ++i) dst[i] = text[i];
    dst[i] = 0;
}

int16_t new_list(Dat_hdl *list, const char *caller) {
    if (obj_objsnew_(list, JUX_MODULE)) return 1;
    DBG_CALLERR(caller);
    return 0;
}

}  // namespace jux

// The seams of the core: its message boxes and the brushes of Colors.
static int16_t seam_error_box(const char *text) {
    // The box's answer is dropped; the seam reports success in any case.
    JuxErrorBox_(text);
    return 1;
}
static int16_t seam_question(const char *text) { return JuxQuestionYesNo_(text); }
static uint16_t seam_brush(uint32_t rgb) { return win::CreateSolidBrush(rgb); }
static int16_t seam_delete(uint16_t obj) { return win::DeleteObject(obj); }

extern "C" int16_t jux_init_system_(const char *name, uint16_t instance, uint16_t prev_instance, const char *,
                                    int16_t show) {
    jux_freed_window = 0;
    jux_colour_display = 1;
    jux_prev_instance = 0;
    jux::copy_text(jux_class_name, name, JUX_CLASS_NAME_SIZE - 1);
    Jux_seams seams = {seam_error_box, seam_question, seam_brush, seam_delete};
    // Set before the test for an earlier instance, so the core has its boxes and brushes in either
    // case.
    jux_set_seams_(&seams);
    // A later instance stops here with success: it adds no arrow bitmaps and registers no window
    // class.
    if (prev_instance) {
        jux_prev_instance = 1;
        return 1;
    }
    jux_instance = instance;
    jux_show_command = show;
    if (!jux::add_arrow_bitmaps(instance)) {
        DBG_CALLERR("jux_init_system_");
        return 0;
    }
    win::WNDCLASS wc = {};
    // The redraw styles repaint the whole window when its size changes; CS_OWNDC gives each window
    // a device context of its own.
    wc.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_OWNDC;
    wc.lpfnWndProc = WNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = win::LoadIcon(instance, win::MAKEINTRESOURCE(1));
    wc.hCursor = win::LoadCursor(0, win::IDC_ARROW);
    // Without a class brush the system does not erase the background, so painting has to cover it.
    wc.hbrBackground = 0;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = jux_class_name;
    if (!win::RegisterClass(&wc)) {
        DBG_SETERR("jux_init_system_", "RegisterClass for WndProc failed");
        return 0;
    }
    return 1;
}

extern "C" int16_t jux_eventloop_(void) {
    // Runs before the first message is read. If it refuses, the loop never starts and the exit
    // code stays unchanged.
    if (!JuxFileNew_()) {
        DBG_CALLERR("jux_eventloop_");
        return 0;
    }
    win::MSG msg = {};
    // WM_QUIT makes GetMessage return 0 and ends the loop; its wParam, the value given to
    // PostQuitMessage, becomes the exit code below.
    while (win::GetMessage(&msg, 0, 0, 0)) {
        // Makes the character messages out of key presses; without it typed text would arrive only
        // as key-downs.
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
    }
    jux_exit_code = (int16_t)msg.wParam;
    return 1;
}

static int16_t start_application(Jux_Application *) {
    JUX_STEP("Application", jux_eventloop_());
    return 1;
}

namespace jux::op {
Operation<> JuxStart("JuxStart", {JUX_TYPED(JUX_TV_APPLICATION, "Application", start_application)});
}  // namespace jux::op

extern "C" int16_t JuxStart(Dat_hdl application) { return jux::op::JuxStart(application); }

// Empties the window's Pipe part, oldest record first.  A record whose
// operation fails or is unknown ends the run; the records behind it stay
// queued for the next timer message.
extern "C" int16_t jux_execute_piped_op_(Dat_hdl window) {
    // The record is checked directly first; window_rec is asked only when that fails.
    auto *w = static_cast<Jux_Window *>(dat__peek(window));
    if (!w || w->hdr.typeval != JUX_TV_WINDOW) w = jux::window_rec(window, "jux_execute_piped_op_");
    if (!w) {
        DBG_CALLERR("jux_execute_piped_op_");
        return 0;
    }
    for (;;) {
        // An empty pipe (the usual case after a timer) ends the run at once.
        auto *p = static_cast<Jux_Pipe *>(dat__peek(w->pipe));
        // Starts at 1 so that a pipe whose list cannot be counted here is not taken for empty;
        // JuxPullOperation then decides.
        uint32_t queued = 1;
        if (p && p->hdr.typeval == JUX_TV_PIPE && p->list && obj_objs_num_(p->list, &queued) && !queued) return 1;
        int16_t flag = 0;
        Jux_oprec rec = {};
        // The record leaves the pipe before it is run. One that fails or is unknown is therefore
        // not tried again, and the next run begins with the record behind it.
        if (!JuxPullOperation(w->pipe, &flag, &rec)) {
            DBG_CALLERR("jux_execute_piped_op_");
            return 0;
        }
        if (!flag) return 1;
        Dat_hdl obj = (Dat_hdl)rec.value1;
        int16_t ok;
        // value1 holds the object's handle for each operation. Visibility uses only the low 16
        // bits of value6, so 0x10000 hides the object.
        if (!std::strcmp(rec.name, "JuxSetVisible"))
            ok = JuxSetVisible(obj, (int16_t)(rec.value6 & 0xFFFF));
        else if (!std::strcmp(rec.name, "JuxUpdate"))
            ok = JuxUpdate(obj);
        else if (!std::strcmp(rec.name, "jux_redraw_systemctrls_"))
            ok = jux_redraw_systemctrls_(obj);
        else {
            DBG_SETERR("jux_execute_piped_op_", "operation type not supported!");
            return 0;
        }
        if (!ok) {
            DBG_CALLERR("jux_execute_piped_op_");
            return 0;
        }
    }
}
