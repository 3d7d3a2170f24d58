// The host side of the platform layer: choosing the backend, driving it
// from tests (virtual clock, scripted input, pixel reads, snapshots) and the
// counters and message log that tests check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/windows.h"

namespace win::host {

enum class Backend { none, headless, x11 };

// Starts the layer once.  With no argument the backend is chosen from the
// environment: headless when KALMIC_HEADLESS=1, X11 when DISPLAY is set;
// neither prints "kalmic: no display (set DISPLAY, or KALMIC_HEADLESS=1 for
// the headless screen)" to stderr and exits with status 1.  Every platform
// call starts the layer on first use.
void start();
// Starts the headless backend explicitly (tests).  The screen size comes
// from $KALMIC_SCREEN ("WxH") unless width and height are given.
void start_headless(int16_t width = 0, int16_t height = 0);
Backend backend();
// Ends the layer: destroys every window, deletes every object, closes the
// display.  start() may be called again afterwards.
void shutdown();

// ---- The program's start ----
// The four start arguments of WinMain.  instance is the program's instance
// handle; previous is not 0 when another copy of the same program runs (it
// holds the lock "kalmic-<program>.lock" in $XDG_RUNTIME_DIR, else in
// $HOME/.kalmic, until it ends); command_line is argv[1..] joined by
// blanks; show comes from $KALMIC_SHOW (normal, maximized, minimized,
// hidden or a number 0 to 9; default SW_SHOWNORMAL).  The first call
// decides; later calls give the same values.
struct StartArgs {
    HINSTANCE instance;
    HINSTANCE previous;
    std::string command_line;
    int16_t show;
    bool previous_runs;
};
StartArgs start_program(int argc, char **argv);
using WinMainProc = int16_t (*)(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int16_t show);
// Starts the layer and calls WinMain with the start arguments; its result.
int run_winmain(WinMainProc winMain, int argc, char **argv);

// The application's main window: closing the X window sends it WM_CLOSE.
// Defaults to the first top-level window created.
void set_main_window(HWND hwnd);
HWND main_window();

// ---- The program's resources ----
// A picture drawn in the source as rows of characters, a character a pixel,
// each standing for a colour of its palette (0xRRGGBB; kClear marks the
// transparent colour of an icon).
constexpr uint32_t kClear = 0xFF000000u;
struct ArtColor {
    char key;
    uint32_t rgb;
};
struct PixelArt {
    int16_t width, height;
    uint16_t bits;  // of the packed DIB made from it: 1, 4, 8 or 24
    const ArtColor *colors;
    int16_t ncolors;
    const char *const *rows;  // height rows of width characters, top row first
};
// A resource: its type (RT_BITMAP, RT_ICON, ...) and name (MAKEINTRESOURCE
// or a text), drawn (art) or given as bytes (data, size) when art is null.
struct ResourceDef {
    LPCSTR type;
    LPCSTR name;
    const PixelArt *art;
    const void *data;
    DWORD size;
};
// Registers resources under an instance.  A drawn bitmap becomes a packed
// DIB (header, colour table of its palette, rows bottom-up), a drawn icon
// the same with its AND mask after the rows (the height doubled, as Windows
// keeps icon images).  A drawing that does not match its sizes or palette
// is refused with a line on standard error naming it, and nothing is
// registered: 0; else 1.  A name registered again replaces the resource.
int16_t add_resources(HINSTANCE instance, const ResourceDef *defs, size_t count);

// ---- Virtual clock (headless) ----
// GetTickCount of the headless backend; starts at 1000 and moves only when
// the tests advance it or a blocking GetMessage waits for a timer.
void advance_clock(DWORD ms);

// ---- Scripted input (headless; also used by the X11 backend) ----
// Coordinates are screen coordinates.  Each call queues the input message
// for the window under the point (or the capture), as the mouse would.
void mouse_move(int16_t x, int16_t y);
void mouse_down(int16_t x, int16_t y);
void mouse_up(int16_t x, int16_t y);
void click(int16_t x, int16_t y);
// A key goes to the focus window.  ch is the character the key produces
// with the current layout (0 for none), which TranslateMessage turns into
// WM_CHAR.  repeat > 1 queues auto-repeated key-downs.
void key_down(WPARAM vk, char ch = 0, int16_t repeat = 1);
void key_up(WPARAM vk);
void key_press(WPARAM vk, char ch = 0);
// Types a text: key-down (with its character) and key-up for each byte.
void type_text(const std::string &text);
// Asks the main window to close, as the window manager's close button does.
void request_close();
// The screen's window takes a new size, as when the user resizes the X
// window: SM_CXSCREEN and SM_CYSCREEN follow, everything is drawn again and
// maximized windows get WM_SIZE (when the queue takes it).
void resize_screen(int16_t width, int16_t height);
// The program's window gets (true) or loses the display's keyboard focus:
// its active window is activated or deactivated (WM_ACTIVATEAPP,
// WM_NCACTIVATE, WM_ACTIVATE, the focus).
void focus_display(bool in);

// Dispatches every message that is waiting (posted, input, quit aside,
// paints, due timers) until none is left.  A window whose WM_PAINT leaves
// it invalid is not painted again in the same pump, so this never hangs.
// Returns the number of messages dispatched.  Stops early after a WM_QUIT
// (which it leaves in the queue).
int32_t pump_until_idle();

// ---- The screen ----
int16_t screen_width();
int16_t screen_height();
// 0x00RRGGBB of a screen pixel (0 outside).
uint32_t screen_pixel(int16_t x, int16_t y);
// The same as a COLORREF (0x00BBGGRR), as GetPixel gives it.
COLORREF screen_color(int16_t x, int16_t y);
// Writes the screen (or a part of it) as a PNG; 1 on success.
int16_t snapshot_png(const std::string &file);
int16_t snapshot_png(const std::string &file, const RECT &part);
// Number of distinct pixels of a colour inside a screen rectangle.
int32_t count_color(const RECT &screenRect, COLORREF color);

// ---- Message log ----
// Every message handed to a window procedure (sent, or dispatched after it
// was posted) is logged while logging is on.
struct LoggedMsg {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;  // came through DispatchMessage
};
void log_messages(bool on);
const std::vector<LoggedMsg> &message_log();
void clear_message_log();
// Message name for readable test failures ("WM_CREATE" or "0x1234").
std::string message_name(UINT message);

// ---- Message boxes ----
// Every MessageBox is logged with its answer (0: it got none).  A box takes
// its answer, as soon as it is on the screen, from the queue of answers
// (first in, first out), else from the responder (which may also queue
// input and return 0); with neither, scripted keys and clicks answer it
// through its own message loop.  An answer that is none of the box's
// buttons is reported on standard error and not taken.  A box that can
// get no answer any more (headless: no input, no timer, or timers alone
// for a minute of virtual time) returns 0 at once with a line on standard
// error naming its caption and text.
struct BoxRecord {
    HWND owner;  // as given (0 when it was no window)
    HWND box;    // the box's window while it is up
    std::string caption, text;
    UINT style;      // as given; the box adds nothing to it
    int16_t answer;  // IDOK ... IDNO, or 0
};
void queue_box_answer(int16_t answer);
using BoxResponder = std::function<int16_t(const BoxRecord &)>;
void set_box_responder(BoxResponder responder);  // an empty function removes it
const std::vector<BoxRecord> &box_log();
void clear_box_log();
// The screen rectangle of a button (IDOK, IDYES, ...) of an open box;
// empty when the box has no such button.
RECT box_button_rect(HWND box, int16_t id);

// ---- Counters ----
struct Counters {
    int32_t beeps;
    int32_t flashes;
    int32_t bitblts;
    int32_t live_pens, live_brushes, live_fonts, live_bitmaps, live_regions, live_palettes, live_dcs;
    int32_t live_windows;
};
Counters counters();
// The live objects of one kind (OBJ_PEN, OBJ_BRUSH, ...) not counting stock objects.
int32_t live_objects(int16_t objKind);
// Live global memory blocks (GlobalAlloc, the clipboard's, loaded resources).
int32_t live_global_blocks();
// The next n GlobalAlloc calls fail as out of memory (0: none fails).
void fail_global_allocs(int32_t n);
// The system cursor currently shown (the IDC_ resource number, 0 for none).
uint16_t cursor_shape();

// ---- The common dialogs ----
// Called whenever one of the layer's dialogs has nothing left to do (its
// queue is empty), with the dialog's window: a test may look at the
// dialog, type into it or click it (type_text, key_press, click), or leave
// it alone; then the dialog waits for input, and headless, where none can
// come, it ends as cancelled with a line on standard error.  Null: no hook.
void set_dialog_idle(std::function<void(HWND dialog)> fn);

// The print dialog's responder answers in place of the dialog (which is
// then not shown); its answers go through the same steps as the dialog's.
// Every PrintDlg call is logged, answered or not.
struct PrintDialogAnswer {
    enum Kind { ok, cancel, failed } kind = ok;
    DWORD error = 0;    // the CommDlgExtendedError code when failed
    int16_t paper = 0;  // DMPAPER_A4 or DMPAPER_LETTER; 0 keeps the printer's
};
struct PrintDialogCall {
    HWND owner = 0;
    DWORD flags = 0;
    std::string device, driver, port;  // the printer the dialog named
    bool asked = false;                // the dialog (or the responder) was asked
    BOOL result = FALSE;
    DWORD error = 0;
};
using PrintDialogResponder = std::function<PrintDialogAnswer(const PrintDialogCall &)>;
void set_print_dialog_responder(PrintDialogResponder responder);
const std::vector<PrintDialogCall> &print_dialog_log();
void clear_print_dialog_log();

// The file dialogs' controls, for GetDlgItem on the dialog: the name
// ("edit"), the files and the folders (lists: LB_GETCOUNT, LB_GETTEXT,
// LB_GETCURSEL), the current folder's DOS path (its window text), the
// types and the drives (drop-down lists: CB_GETCURSEL, CB_GETLBTEXT), the
// read-only check box.
inline constexpr int16_t kFileName = 100;
inline constexpr int16_t kFileList = 101;
inline constexpr int16_t kFolderList = 102;
inline constexpr int16_t kFolderPath = 103;
inline constexpr int16_t kFileTypes = 104;
inline constexpr int16_t kDrives = 105;
inline constexpr int16_t kReadOnly = 106;

// The file dialogs' responder answers in place of the dialog (which is then
// not shown).  Its path (a DOS path, full or relative to the dialog's
// folder, a folder or a pattern as one would type them) goes through the
// dialog's checks, boxes and change of folder; when the dialog would stay
// open (a box refused it, a folder or pattern was given) the responder is
// asked again with attempt one higher, at most 10 times.
struct FileDialogCall {
    bool save = false;
    HWND owner = 0;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    DWORD filter_index = 0;  // of the type the dialog starts with, 1 for the first
    std::string file;        // lpstrFile as given
    std::string folder;      // the dialog's DOS folder when asked
    DWORD flags = 0;
    int32_t attempt = 1;
};
struct FileDialogAnswer {
    enum Kind { ok, cancel, failed } kind = ok;
    std::string path;
    DWORD error = 0;  // the CommDlgExtendedError code when failed
};
using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogCall &)>;
void set_file_dialog_responder(FileDialogResponder responder);
// Every GetOpenFileName and GetSaveFileName call, answered or not.
struct FileDialogRecord {
    FileDialogCall call;  // as the dialog started
    BOOL result = FALSE;
    DWORD error = 0;
    std::string file, file_title;  // what OK gave
};
const std::vector<FileDialogRecord> &file_dialog_log();
void clear_file_dialog_log();

// ---- The printer ----
// The next n pages of the built-in printer cannot be allocated (StartPage
// fails as out of memory, EndPage gives SP_OUTOFMEMORY).
void printer_fail_next_pages(int32_t n);
// The next n pages are cancelled as the user's cancel in the print
// manager does: EndPage gives SP_USERABORT and the job keeps nothing.
void printer_cancel_next_pages(int32_t n);
// ---- System metrics ----
// Makes GetSystemMetrics(index) answer value (0 gives the layer's own value
// back), as a display with other metrics would; shutdown() clears it.
void set_system_metric(int16_t index, int16_t value);

// ---- X11 ----
// Handles the X events that are waiting and shows the dirty part of the
// screen; the message functions do this themselves.
void x11_flush();

}  // namespace win::host
