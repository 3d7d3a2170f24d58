// The library's message boxes: fixed captions and button sets, owned by
// the current window and modal for the whole task.
#include "jux_event_internal.h"

#include "win/windows.h"

using namespace jux;

// Shows the library's message boxes and turns the button pressed into a small result code. The
// Ok/Cancel and Yes/No wrappers give 1 or 0, the three-button ones 1, 2 or 3. The box has no owner
// when there is no Application, current window or window record.
extern "C" int16_t jux_message_box_(const char *text, const char *caption, uint32_t style) {
    uint16_t owner = 0;
    if (Jux_Application *a = app(); a && a->current_window)
        if (Jux_Window *w = window_rec(a->current_window, "jux_message_box_")) owner = w->hwnd;
    // Only the low 16 bits of style are used, and a null text shows as empty.
    return win::MessageBox(owner, text ? text : "", caption, (uint16_t)((style & 0xFFFF) | win::MB_TASKMODAL));
}

extern "C" int16_t JuxInfoBox_(const char *text) { return jux_message_box_(text, "Information", 0x40); }
extern "C" int16_t JuxWarningBox_(const char *text) { return jux_message_box_(text, "Warning", 0x30); }
extern "C" int16_t JuxErrorBox_(const char *text) {
    int16_t r = jux_message_box_(text, "Error", 0x10);
    // Looked up again after the box closes, because messages are handled while it is open.
    if (Jux_Application *a = app()) a->error_shown = 1;
    return r;
}
// Any result but IDOK gives 0, a box that could not be shown included.
extern "C" int16_t JuxWarningOkCancel_(const char *text) {
    return jux_message_box_(text, "Warning", 0x131) == win::IDOK ? 1 : 0;
}
extern "C" int16_t JuxQuestionYesNo_(const char *text) {
    return jux_message_box_(text, "Question", 0x24) == win::IDYES ? 1 : 0;
}
extern "C" int16_t JuxQuestionYesNoDefNo_(const char *text) {
    return jux_message_box_(text, "Question", 0x124) == win::IDYES ? 1 : 0;
}
extern "C" int16_t JuxQuestionOkCancel_(const char *text) {
    return jux_message_box_(text, "Question", 0x121) == win::IDOK ? 1 : 0;
}
// Yes is 1, No is 2; everything else, a failed box too, counts as cancel, 3.
static int16_t yes_no_cancel(int16_t r) { return r == win::IDYES ? 1 : r == win::IDNO ? 2 : 3; }
extern "C" int16_t JuxQuestionYesNoCancel_(const char *text) {
    return yes_no_cancel(jux_message_box_(text, "Question", 0x23));
}
extern "C" int16_t JuxQuestionYesNoCancelDefCancel_(const char *text) {
    return yes_no_cancel(jux_message_box_(text, "Question", 0x223));
}
