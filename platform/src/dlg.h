// The layer's own modal dialogs (the common dialogs): a dialog window with
// push buttons, check boxes, static texts, lists and drop-down lists in
// the Windows 3.1 look, and the modal loop that runs it (Tab moves the
// focus, Enter presses the default button, Escape cancels).
#pragma once

#include <functional>
#include <string>

#include "internal.h"

namespace win::detail {

inline constexpr const char *kDialogClass = "KalmicDialog";
inline constexpr const char *kButtonClass = "KalmicButton";   // BS_DEFPUSHBUTTON marks the default
inline constexpr const char *kCheckClass = "KalmicCheckBox";  // BM_GETCHECK, BM_SETCHECK
inline constexpr const char *kStaticClass = "KalmicStatic";   // its window text, left aligned
inline constexpr const char *kListClass = "KalmicList";       // LB_ messages, LBN_ notifications
inline constexpr const char *kComboClass = "KalmicDropList";  // CB_ messages, CBN_SELCHANGE

inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
// A list item's data (LB_SETITEMDATA) in the folder list: the indent level
// in the low byte, kFolderOpen when the folder is one of the current path.
inline constexpr LONG kFolderOpen = 0x100;
// LBS_ styles of our list: items drawn with folder icons.
inline constexpr DWORD kListFolders = 0x0001;

struct Modal {
    HWND hwnd = 0;
    HWND owner = 0;  // the top-level window that is disabled meanwhile
    bool done = false;
    int16_t result = 0;
    bool no_answer = false;  // the loop ended because no input can arrive
    bool quit = false;       // a WM_QUIT ended it (posted again for the outer loop)
    // WM_COMMAND of a control or of the keys (IDOK, IDCANCEL); returns true
    // when it handled the command.  Without it IDOK and IDCANCEL end the
    // dialog with their id.
    std::function<bool(Modal &, int16_t id, WORD code, HWND ctl)> on_command;
    std::string what;  // for the line on standard error when no answer can come
};

// Registers the dialog and control classes (once per start of the layer).
void dlg_register();
// A dialog with a caption, a client of w x h, centred over the owner (or
// the screen); hidden until dlg_run.
HWND dlg_create(Modal &m, const char *title, int16_t w, int16_t h, HWND owner);
HWND dlg_item(HWND dlg, const char *cls, const char *text, DWORD style, int16_t x, int16_t y, int16_t w, int16_t h,
              int16_t id);
// Shows the dialog, runs the modal loop until dlg_end and destroys it;
// gives the result.
int16_t dlg_run(Modal &m, HWND focus);
void dlg_end(Modal &m, int16_t result);
// The caller's line height for the dialogs' font.
int16_t dlg_line_height();

// Replaces the items of a list at once (lists of many files).
void list_set(HWND list, std::vector<std::string> texts, const std::vector<LONG> &data);

// The host's idle hook of the dialogs (tests), called when a dialog's
// queue is empty.
void dlg_idle(HWND dlg);

}  // namespace win::detail
