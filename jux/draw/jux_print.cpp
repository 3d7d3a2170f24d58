// Printing: a window is printed by drawing it once more with the same
// painters, into the printer's device context.  The caller owns the job
// record and keeps it from JuxBegPrint to JuxEndPrint; the Application
// points at it meanwhile, and every primitive scales by its factors.  A
// caller runs JuxBegPrint; per page JuxBegPrintPage, JuxPrint ...,
// JuxEndPrintPage; then always JuxEndPrint, which hands back the text of
// the job's first failure (empty when there was none).
#include "jux_upper.h"

#include "jux_props.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

namespace {

// The one print-dialog record of the program, cleared before each use.
win::PRINTDLG g_print_dialog;

// A text into a fixed field of the job: cut to the field and terminated.
template <size_t N>
void set_field(char (&field)[N], const char *text) {
    size_t n = text ? strnlen(text, N - 1) : 0;
    std::memcpy(field, text, n);
    field[n] = 0;
}
template <size_t N>
void set_field(char (&field)[N], const char *text, size_t len) {
    size_t n = len < N - 1 ? len : N - 1;
    std::memcpy(field, text, n);
    field[n] = 0;
}

// The first failure of a job: its flag and, unless an earlier failure
// gave one, its text.
void fail_job(Jux_printjob *job, const char *text) {
    if (!job->error) set_field(job->error_text, text);
    job->error = 1;
}

// The texts of the print dialog's failure codes.
const char *dialog_error_text(uint32_t code) {
    switch (code) {
    case 0x0001: return "bad lStructSize member";
    case 0x0002: return "init failed - maybe out of memory";
    case 0x0003: return "ENABLETEMPLATE flag set but no template found";
    case 0x0004: return "no hInst for ENABLETEMPLATE mode";
    case 0x0005: return "can't load string";
    case 0x0006: return "resource not found";
    case 0x0007: return "can't load or lock resource";
    case 0x0008: return "can't load or lock resource";
    case 0x0009: return "can't alloc or lock memory";
    case 0x000A: return "can't alloc or lock memory";
    case 0x000B: return "ENABLEHOOK flag set but no hook-procedure found";
    case 0x000C: return "RegisterWindowMessage() returns error";
    case 0x1001: return "can't load or lock resource";
    case 0x1002: return "wrong [devices] section in WIN.INI";
    case 0x1003: return "PD_RETURNDEFAULT flag set but hDevMode or hDevNames nonzero";
    case 0x1004: return "device driver of selected printer can't be loaded";
    case 0x1005: return "printer driver can't init DEVMODE structure";
    case 0x1006: return "init failed - maybe out of memory";
    case 0x1007: return "printer drivers not found";
    case 0x1008: return "please select a default printer";
    case 0x1009: return "DEVMODE and DEVNAMES are descr. two diff. printers";
    case 0x100A: return "attempt to create information context failed";
    case 0x100B: return "printer not found in [devices] section of WIN.INI";
    case 0x100C: return "default printer of control panel conflicts with DEVNAMES";
    default: return nullptr;
    }
}

// The fields of the profile's device string "name,driver,port": the name
// is everything before the first comma (blanks and all); the driver and
// the port are the next two fields, where a blank separates as a comma
// does.  A missing field is empty; each holds at most 49 characters.
constexpr char kSep = (char)0xFA;
void split_device(Jux_printjob *job) {
    char s[JUX_PRINT_TEXT];
    set_field(s, job->device_string);
    for (char *p = s; *p; ++p)
        if (*p == ',') *p = kSep;
    const char *end = std::strchr(s, kSep);
    size_t name_len = end ? (size_t)(end - s) : std::strlen(s);
    set_field(job->device_name, s, name_len);
    char *rest = s + name_len;
    for (char *p = rest; *p; ++p)
        if (*p == ' ') *p = kSep;
    // rest begins at the separator behind the name (or is empty): the
    // driver is the field after it, the port the one after that.
    const char *fields[3] = {rest, nullptr, nullptr};
    size_t lens[3] = {0, 0, 0};
    for (int i = 0; i < 3 && fields[i]; ++i) {
        const char *sep = std::strchr(fields[i], kSep);
        lens[i] = sep ? (size_t)(sep - fields[i]) : std::strlen(fields[i]);
        if (i < 2) fields[i + 1] = sep ? sep + 1 : nullptr;
    }
    if (fields[1])
        set_field(job->driver, fields[1], lens[1]);
    else
        job->driver[0] = 0;
    if (fields[2])
        set_field(job->port, fields[2], lens[2]);
    else
        job->port[0] = 0;
}

// The page of the running job.  The printer ends a page once: EndPage
// outside a page is its error.  So the end of the job ends the page only
// when one is still open, and otherwise takes the result that the page's
// own EndPage gave (a job that the print manager cancelled there ends
// with that cancel).
struct PageState {
    uint16_t dc = 0;
    bool open = false;
    int16_t result = 1;
};
PageState g_page;
int16_t end_the_page(uint16_t dc) {
    int16_t r = win::EndPage(dc);
    g_page = {dc, false, r};
    return r;
}

// The port Window's printing flag (0 when there is no port).
void set_port_printing(int16_t flag) {
    if (Jux_Window *w = port()) w->pos.printing = flag;
}

}  // namespace

// Releases what a job holds of the printer: the printer DC, the dialog's
// settings and names, the driver library (a handle below 32 is a loader
// error and owns nothing); the drawing port no longer prints.
extern "C" int16_t jux_cleanup_printer_(Jux_printjob *job) {
    set_port_printing(0);
    if (!job) return 1;
    if (job->printer_dc) {
        win::DeleteDC(job->printer_dc);
        if (g_page.dc == job->printer_dc) g_page = {};
    }
    if (job->devmode) win::GlobalFree(job->devmode);
    if (job->devnames) win::GlobalFree(job->devnames);
    if (job->driver_library >= 32) win::FreeLibrary(job->driver_library);
    job->printer_dc = 0;
    job->driver_library = 0;
    job->devmode = 0;
    job->devnames = 0;
    return 1;
}

// ---------------------------------------------------------------------
// The start of a job.

static int16_t beg_print(Jux_Window *w, const char *name, float fx, float fy, Jux_printjob *job) {
    Jux_Application *a = app();
    if (!job) JUX_FAIL("no print job record");
    if (!a) JUX_FAIL("no Application");
    job->window = self(w);
    job->object = 0;
    job->x_factor = fx;
    job->y_factor = fy;
    set_field(job->document_name, name);
    job->error_text[0] = 0;
    job->error = 0;
    job->printer_dc = 0;
    job->driver_library = 0;
    job->device_string[0] = 0;
    job->device_name[0] = job->driver[0] = job->port[0] = 0;
    job->saved_print_active = 0;
    job->devmode = 0;
    job->devnames = 0;
    a->print_job = job;

    win::GetProfileString("windows", "device", ",,,", job->device_string, JUX_PRINT_TEXT);
    if (!job->device_string[0]) {
        fail_job(job, "Please select a default printer!");
        jux_cleanup_printer_(job);
        return 1;
    }
    split_device(job);
    if (job->device_name[0] && job->driver[0] && job->port[0]) {
        // The library's name in a buffer of its own: the driver field
        // holds 49 characters, ".DRV" does not fit behind them there.
        char library[JUX_PRINT_NAME + 8];
        std::snprintf(library, sizeof library, "%s.DRV", job->driver);
        job->driver_library = win::LoadLibrary(library);
    }

    win::PRINTDLG &pd = g_print_dialog;
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    uint16_t owner = 0;
    if (!call(JuxGetHwnd(jux_application.hdl, &owner))) return 0;
    pd.hwndOwner = owner;
    pd.Flags = win::PD_RETURNDC;
    if (win::PrintDlg(&pd)) {
        job->printer_dc = pd.hDC;
        job->devmode = pd.hDevMode;
        job->devnames = pd.hDevNames;
        win::DOCINFO di = {};
        di.cbSize = sizeof di;
        di.lpszDocName = win::FarPtr(name ? name : "");
        di.lpszOutput = 0;
        if (win::StartDoc(job->printer_dc, &di) == -1) {
            fail_job(job, "StartDoc() failed");
            jux_cleanup_printer_(job);
            return 1;
        }
        w->pos.printer_dc = job->printer_dc;
        g_page = {job->printer_dc, false, 1};  // no page yet, none to end
        job->saved_print_active = a->print_active;
        a->print_active = 1;
        return 1;
    }
    uint32_t code = win::CommDlgExtendedError();
    if (const char *text = dialog_error_text(code)) {
        char full[JUX_PRINT_TEXT + 80];
        std::snprintf(full, sizeof full, "DlgPrint (commdlg.dll) %s", text);
        fail_job(job, full);
        jux_cleanup_printer_(job);
    }
    return 1;
}

static int16_t beg_page(Jux_Window *, Jux_printjob *job) {
    if (!job || job->error || !job->printer_dc) return 1;
    win::StartPage(job->printer_dc);
    g_page = {job->printer_dc, true, 1};
    return 1;
}
static int16_t end_page(Jux_Window *, Jux_printjob *job) {
    if (job && !job->error && job->printer_dc) end_the_page(job->printer_dc);
    return 1;
}

// ---------------------------------------------------------------------
// The end of a job.

static const char *end_page_text(int16_t result) {
    switch (result) {
    case -1: return "General printing error at 'EndPage()'";
    case -2: return "Print job canceled";
    case -3: return "Print job canceled by Print Manager";
    case -4: return "Print job aborted (not enough disk space)";
    case -5: return "Print job aborted (not enough memory)";
    default: return "";
    }
}

static int16_t end_print(Jux_Window *w, Jux_printjob *job, char **out) {
    Jux_Application *a = app();
    if (!job) JUX_FAIL("no print job record");
    if (job->printer_dc) {
        bool ended = g_page.dc == job->printer_dc && !g_page.open;
        int16_t r = ended ? g_page.result : end_the_page(job->printer_dc);
        if (r < 0) fail_job(job, end_page_text(r));
        if (win::EndDoc(job->printer_dc) < 0) fail_job(job, "General printing error at 'EndDoc()'");
        if (a) a->print_active = job->saved_print_active;
    }
    w->pos.printer_dc = 0;
    if (out) *out = job->error_text;
    if (a && a->print_job == job) a->print_job = nullptr;
    jux_cleanup_printer_(job);
    if (a && !call(JuxUpdate(a->main_menu_bar))) return 0;
    return 1;
}

// A job ended without its window: nothing more is printed, but the
// Application no longer points at the record (often on the caller's
// stack), the print-active flag is what it was, and the job's printer
// resources go.
static void end_print_orphan(Jux_printjob *job, char **out) {
    if (!job) return;
    Jux_Application *a = app();
    if (a && job->printer_dc) a->print_active = job->saved_print_active;
    if (a && a->print_job == job) a->print_job = nullptr;
    jux_cleanup_printer_(job);
    if (out) *out = job->error_text;
}

// ---------------------------------------------------------------------
// Printing an object: the window's printing flag is set while the body
// runs and cleared on every path.

static int16_t print_window(Jux_Window *w, Dat_hdl window, Jux_printjob *job) {
    if (!w->ctrl_group) return 1;
    return call(JuxPrint(w->ctrl_group, window, job));
}
static int16_t print_group(Jux_CtrlGroup *g, Dat_hdl, Jux_printjob *) { return call(JuxUpdate(self(g))); }
static int16_t print_list(Jux_Lst *l, Dat_hdl, Jux_printjob *) {
    if (!l->list) return 1;
    return for_each(l->list, [](Dat_hdl e) { return call(JuxUpdate(e)) ? Walk::Next : Walk::Fail; });
}

namespace jux::op {
OneClass<Jux_Window, const char *, float, float, Jux_printjob *> JuxBegPrint{"JuxBegPrint", beg_print};
OneClass<Jux_Window, Jux_printjob *> JuxBegPrintPage{"JuxBegPrintPage", beg_page};
OneClass<Jux_Window, Jux_printjob *> JuxEndPrintPage{"JuxEndPrintPage", end_page};
OneClass<Jux_Window, Jux_printjob *, char **> JuxEndPrint{"JuxEndPrint", end_print};
Operation<Dat_hdl, Jux_printjob *> JuxPrint{"JuxPrint",
                                            {JUX_BODY(print_window), JUX_BODY(print_group), JUX_BODY(print_list)}};
}  // namespace jux::op

extern "C" int16_t JuxBegPrint(Dat_hdl window, const char *name, float x_factor, float y_factor,
                               Jux_printjob *job) {
    return jux::op::JuxBegPrint(window, name, x_factor, y_factor, job);
}
extern "C" int16_t JuxBegPrintPage(Dat_hdl window, Jux_printjob *job) {
    return jux::op::JuxBegPrintPage(window, job);
}
extern "C" int16_t JuxEndPrintPage(Dat_hdl window, Jux_printjob *job) {
    return jux::op::JuxEndPrintPage(window, job);
}
extern "C" int16_t JuxEndPrint(Dat_hdl window, Jux_printjob *job, char **text) {
    int16_t r = jux::op::JuxEndPrint(window, job, text);
    if (r && !window) end_print_orphan(job, text);
    return r;
}

extern "C" int16_t JuxPrint(Dat_hdl obj, Dat_hdl window, Jux_printjob *job) {
    auto &op = jux::op::JuxPrint;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    if (!job || job->error || !job->printer_dc) return 1;
    Jux_Window *w = JUX_PTR_OF(Jux_Window, window);
    if (!w) return 0;
    w->pos.printing = 1;
    int16_t r = op.dispatch(c, window, job);
    // The flag is cleared also when the body failed: the window must not
    // go on drawing into a printer DC that the end of the job deletes.
    if (Jux_Window *again = static_cast<Jux_Window *>(dat__peek(window)); again && again == w) w->pos.printing = 0;
    return r;
}
