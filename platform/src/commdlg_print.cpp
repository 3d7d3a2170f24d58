// The print dialog: finds the printer (the profile's default, or the one a
// DEVNAMES block names), shows a small modal window naming the printer and
// where its files go, and hands back DEVMODE and DEVNAMES as global memory
// and, with PD_RETURNDC, the printer's DC.  Every failure is one of the
// documented CommDlgExtendedError codes.
#include <cstring>
#include <strings.h>

#include "commdlg.h"
#include "dlg.h"
#include "printer.h"

namespace win::detail {

namespace {

// What CommDlgExtendedError reports. PrintDlg zeroes it on entry and fail() sets it, so a FALSE
// result with 0 here means the user cancelled, while a nonzero code means a real failure.
DWORD g_error = 0;
host::PrintDialogResponder g_responder;
// Gets one entry per PrintDlg call, whether it succeeded, failed or was cancelled.
std::vector<host::PrintDialogCall> g_log;

struct Choice {
    std::string device, driver, port;
};

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// Splits at commas and trims each part. Even empty text yields one empty field, so callers may
// read f[0] without a size check. "PDF, LPT1:" gives "PDF" and "LPT1:".
std::vector<std::string> fields(const char *text) {
    std::vector<std::string> out;
    std::string cur;
    for (const char *p = text; *p; ++p) {
        if (*p == ',') {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += *p;
        }
    }
    out.push_back(trim(cur));
    return out;
}

// Compares without regard to case after dropping a ".DRV" ending, so "pdf.drv" matches "PDF". A
// name that is nothing but ".DRV" keeps its text because of the length test.
bool is_driver(const std::string &d) {
    std::string n = d;
    if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".DRV") == 0) n.resize(n.size() - 4);
    return strcasecmp(n.c_str(), kPrinterDriver) == 0;
}

// Fills in driver and port from [devices] and checks that the layer has
// the printer; 0 or the error code.
DWORD complete(Choice &c) {
    if (c.device.empty()) return PDERR_NODEFAULTPRN;
    char buf[256];
    // The default "\x01" marks a missing key. An empty default could not be told apart from a key
    // that is present with an empty value.
    GetProfileString("devices", c.device.c_str(), "\x01", buf, sizeof buf);
    bool listed = strcmp(buf, "\x01") != 0;
    bool ours = strcasecmp(c.device.c_str(), kPrinterName) == 0;
    // Parts the caller already has win over [devices], and the entry is parsed just when one of
    // them is blank. With both given, a malformed entry goes unnoticed.
    if (c.driver.empty() || c.port.empty()) {
        if (!listed) {
            if (!ours) return PDERR_PRINTERNOTFOUND;
            if (c.driver.empty()) c.driver = kPrinterDriver;
            if (c.port.empty()) c.port = kPrinterPort;
        } else {
            std::vector<std::string> f = fields(buf);
            // The entry must name both parts even if one is needed: "PDF" without a port is a
            // parse failure.
            if (f.size() < 2 || f[0].empty() || f[1].empty()) return PDERR_PARSEFAILURE;
            if (c.driver.empty()) c.driver = f[0];
            if (c.port.empty()) c.port = f[1];
        }
    }
    // Another printer's name ends here at the latest. If [devices] lists it, the printer is known
    // but this layer has no driver for it; if not, it does not exist.
    if (!ours) return listed ? PDERR_LOADDRVFAILURE : PDERR_PRINTERNOTFOUND;
    if (!is_driver(c.driver)) return PDERR_LOADDRVFAILURE;
    // The comparisons ignored case and a ".DRV" ending, so the fixed spellings replace the
    // caller's before they reach DEVNAMES, the log and CreateDC.
    c.device = kPrinterName;
    c.driver = kPrinterDriver;
    return 0;
}

DWORD default_printer(Choice &c) {
    char buf[256];
    GetProfileString("windows", "device", "\x01", buf, sizeof buf);
    if (strcmp(buf, "\x01") == 0) {
        // no printer named at all: the built-in one is the default
        c = Choice{kPrinterName, kPrinterDriver, kPrinterPort};
        return 0;
    }
    std::vector<std::string> f = fields(buf);
    // Missing trailing parts become empty strings, which complete() then fills: a value with just
    // the device name takes driver and port from [devices] or the built-in ones.
    c = Choice{f[0], f.size() > 1 ? f[1] : "", f.size() > 2 ? f[2] : ""};
    if (c.device.empty()) return PDERR_NODEFAULTPRN;
    return complete(c);
}

// The printer a DEVNAMES block names; 0 or the error code.
DWORD from_devnames(HGLOBAL h, Choice &c, bool &isDefault) {
    auto *p = static_cast<const char *>(GlobalLock(h));
    if (!p) return CDERR_MEMLOCKFAILURE;
    DWORD size = GlobalSize(h);
    const auto *dn = reinterpret_cast<const DEVNAMES *>(p);
    // Copies the string at a byte offset counted from the start of the block. Offsets inside the
    // 8-byte header or past the end are refused before any byte is read, and strnlen keeps the
    // scan inside the block.
    auto str = [&](WORD off, std::string &out) {
        if (off < sizeof(DEVNAMES) || off >= size) return false;
        size_t n = strnlen(p + off, size - off);
        if (n == size - off) return false;  // not terminated inside the block
        out.assign(p + off, n);
        return true;
    };
    bool ok = size >= sizeof(DEVNAMES) && str(dn->wDriverOffset, c.driver) && str(dn->wDeviceOffset, c.device) &&
              str(dn->wOutputOffset, c.port);
    // Has to be read before the unlock, since dn points into the block; the three strings are
    // copies by then.
    isDefault = ok && (dn->wDefault & DN_DEFAULTPRN);
    GlobalUnlock(h);
    if (!ok) return PDERR_INITFAILURE;
    return complete(c);
}

HGLOBAL make_devnames(const Choice &c, bool isDefault) {
    // Header plus each string with its terminator. Driver "PDF", a 10-character device name and
    // port "FILE:" need 8 + 4 + 11 + 6 = 29 bytes, with the strings at offsets 8, 12 and 23.
    size_t n = sizeof(DEVNAMES) + c.driver.size() + 1 + c.device.size() + 1 + c.port.size() + 1;
    HGLOBAL h = GlobalAlloc(GHND, DWORD(n));
    auto *p = static_cast<char *>(GlobalLock(h));
    if (!p) {
        if (h) GlobalFree(h);
        return 0;
    }
    auto *dn = reinterpret_cast<DEVNAMES *>(p);
    WORD off = sizeof(DEVNAMES);
    auto put = [&](const std::string &s) {
        WORD at = off;
        memcpy(p + off, s.c_str(), s.size() + 1);
        off = WORD(off + s.size() + 1);
        return at;
    };
    dn->wDriverOffset = put(c.driver);
    dn->wDeviceOffset = put(c.device);
    dn->wOutputOffset = put(c.port);
    dn->wDefault = isDefault ? DN_DEFAULTPRN : 0;
    GlobalUnlock(h);
    return h;
}

std::string output_text(const Choice &c) {
    // A port ending in a colon, such as "FILE:" or "LPT1:", is a device and its output goes to the
    // print folder; "C:\OUT.PDF" is itself the target and is shown as it stands.
    if (!c.port.empty() && c.port.back() != ':') return c.port;
    return print_folder();
}

// The dialog on the screen: the printer, the paper, where files go.
host::PrintDialogAnswer show_dialog(HWND owner, const Choice &c, const PrinterSetup &s, bool setup) {
    Modal m;
    m.what = setup ? "Print Setup" : "Print";
    int16_t lh = dlg_line_height();
    int16_t w = 420, row = int16_t(lh + 6);
    // Top margin, three rows, gap, button height and bottom margin. The 3 must match the number of
    // entries in rows below. With a line height of 16, row is 22 and h is 126.
    int16_t h = int16_t(12 + 3 * row + 12 + 26 + 10);
    HWND dlg = dlg_create(m, setup ? "Print Setup" : "Print", w, h, owner);
    if (!dlg) return host::PrintDialogAnswer{host::PrintDialogAnswer::failed, CDERR_INITIALIZATION, 0};
    std::string paper = std::string(s.paper == DMPAPER_LETTER ? "Letter" : "A4") +
                        (s.orientation == DMORIENT_LANDSCAPE ? ", landscape" : ", portrait") + ", " +
                        std::to_string(s.dpi) + " dpi";
    struct Row {
        const char *label;
        std::string value;
    } rows[] = {
        {"Printer:", c.device + " on " + c.port},
        {"Paper:", paper},
        {"Output:", output_text(c)},
    };
    int16_t y = 12;
    for (const Row &r : rows) {
        dlg_item(dlg, kStaticClass, r.label, 0, 12, y, 70, lh, -1);
        dlg_item(dlg, kStaticClass, r.value.c_str(), 0, 84, y, int16_t(w - 96), lh, -1);
        y = int16_t(y + row);
    }
    y = int16_t(y + 12);
    // OK spans 236 to 316 and Cancel 328 to 408, which leaves 12 between them and 12 at the right
    // edge of the 420 wide window.
    HWND ok = dlg_item(dlg, kButtonClass, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, int16_t(w - 184), y, 80, 26, IDOK);
    dlg_item(dlg, kButtonClass, "Cancel", WS_TABSTOP, int16_t(w - 92), y, 80, 26, IDCANCEL);
    // A result other than IDOK counts as a cancel. The paper of 0 in the answer leaves the setup
    // unchanged.
    int16_t r = dlg_run(m, ok);
    return host::PrintDialogAnswer{r == IDOK ? host::PrintDialogAnswer::ok : host::PrintDialogAnswer::cancel, 0,
                                   0};
}

// The common exit for failures and cancels: stores the code, completes the log entry and returns
// FALSE so that callers can return its result directly. Code 0 is the cancel.
BOOL fail(host::PrintDialogCall &call, DWORD code) {
    g_error = code;
    call.result = FALSE;
    call.error = code;
    g_log.push_back(call);
    return FALSE;
}

}  // namespace

void commdlg_set_error(DWORD code) { g_error = code; }

}  // namespace win::detail

namespace win {
using namespace detail;

DWORD CommDlgExtendedError() { return g_error; }

// Checks the record, settles the printer and its settings, asks, then builds the results. The
// handles in pd are replaced at the very end, so after a failure they are still the ones the
// caller passed and must free.
BOOL PrintDlg(PRINTDLG *pd) {
    ensure_started();
    g_error = 0;
    host::PrintDialogCall call;
    if (!pd) return fail(call, CDERR_INITIALIZATION);
    call.owner = pd->hwndOwner;
    call.flags = pd->Flags;
    if (pd->lStructSize != sizeof(PRINTDLG)) return fail(call, CDERR_STRUCTSIZE);
    if (pd->hwndOwner && !IsWindow(pd->hwndOwner)) return fail(call, CDERR_INITIALIZATION);
    DWORD f = pd->Flags;
    if (f & (PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK)) return fail(call, CDERR_NOHOOK);
    if (f & (PD_ENABLEPRINTTEMPLATEHANDLE | PD_ENABLESETUPTEMPLATEHANDLE)) return fail(call, CDERR_NOTEMPLATE);
    // Custom templates are refused either way; hInstance just decides which code says so.
    if (f & (PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE))
        return fail(call, pd->hInstance ? CDERR_FINDRESFAILURE : CDERR_NOHINSTANCE);
    if ((f & PD_RETURNDEFAULT) && (pd->hDevMode || pd->hDevNames)) return fail(call, PDERR_RETDEFFAILURE);

    // the printer
    Choice c;
    bool isDefault = true;
    DWORD err = pd->hDevNames ? from_devnames(pd->hDevNames, c, isDefault) : default_printer(c);
    // Recorded before the error test, so that the log shows which printer a failed call was after.
    call.device = c.device;
    call.driver = c.driver;
    call.port = c.port;
    if (err) return fail(call, err);
    // its settings: the caller's DEVMODE on top of the printer's own
    DEVMODE given{};
    bool haveGiven = false;
    if (pd->hDevMode) {
        auto *dm = static_cast<const DEVMODE *>(GlobalLock(pd->hDevMode));
        if (!dm) return fail(call, CDERR_MEMLOCKFAILURE);
        if (GlobalSize(pd->hDevMode) >= sizeof(DEVMODE)) {
            // A copy, so the block can be unlocked before the dialog runs.
            given = *dm;
            haveGiven = true;
        }
        GlobalUnlock(pd->hDevMode);
        if (!haveGiven) return fail(call, PDERR_GETDEVMODEFAIL);
        // When the caller passes both blocks they must name the same printer. A DEVMODE on its own
        // is not checked for its name.
        if (pd->hDevNames && strncasecmp(given.dmDeviceName, c.device.c_str(), CCHDEVICENAME) != 0)
            return fail(call, PDERR_DNDMMISMATCH);
    }
    PrinterSetup setup = printer_setup(haveGiven ? &given : nullptr);

    if (!(f & PD_RETURNDEFAULT)) {
        call.asked = true;
        // The responder stands in for the window and sees the owner, flags and printer already
        // filled in.
        host::PrintDialogAnswer a = g_responder ? g_responder(call)
                                                : show_dialog(pd->hwndOwner, c, setup, f & PD_PRINTSETUP);
        if (a.kind == host::PrintDialogAnswer::cancel) return fail(call, 0);
        // A failure without a code gets a general one, because 0 would read as a cancel.
        if (a.kind == host::PrintDialogAnswer::failed) return fail(call, a.error ? a.error : CDERR_DIALOGFAILURE);
        if (a.paper == DMPAPER_A4 || a.paper == DMPAPER_LETTER) setup.paper = a.paper;
    }

    // the results: DEVMODE and DEVNAMES, then the DC
    DEVMODE dm;
    printer_devmode(setup, &dm);
    // A block the caller passed is reused and keeps its handle; the error paths below free hdm
    // just when it was allocated here.
    HGLOBAL hdm = pd->hDevMode;
    if (!hdm) hdm = GlobalAlloc(GHND, sizeof(DEVMODE));
    auto *dmp = static_cast<DEVMODE *>(GlobalLock(hdm));
    if (!dmp) {
        if (hdm && hdm != pd->hDevMode) GlobalFree(hdm);
        return fail(call, hdm ? CDERR_MEMLOCKFAILURE : CDERR_MEMALLOCFAILURE);
    }
    *dmp = dm;
    GlobalUnlock(hdm);
    HGLOBAL hdn = make_devnames(c, isDefault);
    if (!hdn) {
        if (hdm != pd->hDevMode) GlobalFree(hdm);
        return fail(call, CDERR_MEMALLOCFAILURE);
    }
    HDC dc = 0;
    if (f & (PD_RETURNDC | PD_RETURNIC)) {
        // With both flags set, PD_RETURNDC wins over PD_RETURNIC.
        dc = (f & PD_RETURNDC) ? CreateDC(c.driver.c_str(), c.device.c_str(), c.port.c_str(), &dm)
                               : CreateIC(c.driver.c_str(), c.device.c_str(), c.port.c_str(), &dm);
        if (!dc) {
            if (hdm != pd->hDevMode) GlobalFree(hdm);
            GlobalFree(hdn);
            return fail(call, PDERR_CREATEICFAILURE);
        }
    }
    // The old DEVNAMES is freed once nothing can fail any more. Its handle is dead for the caller
    // from here on, and pd carries the new one.
    if (pd->hDevNames) GlobalFree(pd->hDevNames);
    pd->hDevMode = hdm;
    pd->hDevNames = hdn;
    if (dc) pd->hDC = dc;
    if (!pd->nCopies) pd->nCopies = 1;
    call.result = TRUE;
    g_log.push_back(call);
    return TRUE;
}

}  // namespace win

namespace win::host {
using namespace win::detail;

// An empty responder brings the window back.
void set_print_dialog_responder(PrintDialogResponder r) { g_responder = std::move(r); }
const std::vector<PrintDialogCall> &print_dialog_log() { return g_log; }
void clear_print_dialog_log() { g_log.clear(); }

}  // namespace win::host
