// The built-in printer "Kalmic PDF": its DC draws on a raster page of the
// paper's size at the printer's resolution with the same engine as the
// screen; StartDoc, StartPage, EndPage and EndDoc turn the pages into one
// PDF in the print folder (or the file a DOCINFO or port names), and hand
// the finished file to $KALMIC_PRINT_COMMAND when it is set.
//
// A file name never reaches a shell: the document name is made safe for a
// file name, the print command runs as an argument vector.  A failed job
// leaves no partial file behind.
#include "printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dospath.h"
#include "gdi.h"

extern char **environ;

namespace win::detail {

namespace {

int16_t g_next_job = 1;
std::vector<pid_t> g_commands;  // print commands not reaped yet

bool iequal_s(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

std::string profile(const char *section, const char *key) {
    char buf[128];
    GetProfileString(section, key, "", buf, sizeof buf);
    std::string s = buf;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// The document name as a file name: letters, digits, ". _ -" and blanks
// stay, every other byte becomes '_'; a leading dot too (no hidden files).
std::string safe_name(const char *name) {
    std::string s;
    for (const char *p = name ? name : ""; *p && s.size() < 80; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool ok = (c < 0x80 && isalnum(c)) || c == '.' || c == '_' || c == ' ' || c == '-';
        s += ok ? char(c) : '_';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (!s.empty() && s[0] == '.') s[0] = '_';
    if (s.find_first_not_of(" ._") == std::string::npos) s = "Document";
    if (s.size() > 4 && strcasecmp(s.c_str() + s.size() - 4, ".pdf") == 0) s.resize(s.size() - 4);
    return s;
}

// The words of $KALMIC_PRINT_COMMAND: separated by blanks, a word may be
// quoted with '...' or "..." to hold blanks.  Nothing else is interpreted.
std::vector<std::string> command_words(const char *cmd) {
    std::vector<std::string> out;
    std::string cur;
    bool in = false;
    char quote = 0;
    for (const char *p = cmd; *p; ++p) {
        char c = *p;
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                cur += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            in = true;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (in) out.push_back(cur);
            cur.clear();
            in = false;
            continue;
        }
        cur += c;
        in = true;
    }
    if (in) out.push_back(cur);
    return out;
}

// Hands the finished file to the print command; false when it cannot start.
bool run_print_command(const std::string &file) {
    const char *cmd = getenv("KALMIC_PRINT_COMMAND");
    if (!cmd || !*cmd) return true;
    std::vector<std::string> words = command_words(cmd);
    if (words.empty()) return true;
    words.push_back(file);
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        fprintf(stderr, "kalmic: the print command \"%s\" could not be started: %s\n", argv[0], strerror(rc));
        return false;
    }
    g_commands.push_back(pid);
    return true;
}

int16_t fail_code(int err) {
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) return SP_OUTOFDISK;
    if (err == ENOMEM) return SP_OUTOFMEMORY;
    return SP_ERROR;
}

// Where a job's file goes: the folder of port FILE: with a free name, or
// the DOS path of the DOCINFO's output or of a port that names a file.
// Opens it; returns 1 or an SP_ code.
int16_t open_output(Printer &p, const char *docName, const char *output) {
    std::string dos = output && *output ? std::string(output) : std::string();
    if (dos.empty() && !p.port.empty() && p.port.back() != ':') dos = p.port;
    if (dos.empty()) {
        std::string folder = print_folder();
        if (!make_folders(folder)) {
            fprintf(stderr, "kalmic: cannot make the print folder \"%s\": %s\n", folder.c_str(), strerror(errno));
            return SP_ERROR;
        }
        std::string base = safe_name(docName);
        for (int n = 1; n < 10000; ++n) {
            std::string file = folder + "/" + base;
            if (n > 1) file.append("-").append(std::to_string(n));
            file.append(".pdf");
            int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                p.fd = fd;
                p.path = file;
                p.created = true;
                return 1;
            }
            if (errno != EEXIST) {
                fprintf(stderr, "kalmic: cannot write \"%s\": %s\n", file.c_str(), strerror(errno));
                return fail_code(errno);
            }
        }
        fprintf(stderr, "kalmic: no free file name for \"%s\" in \"%s\"\n", base.c_str(), folder.c_str());
        return SP_ERROR;
    }
    DosPath path;
    std::string why;
    if (!dos_parse(dos, dos_cwd(), &path, &why) || path.elems.empty()) {
        fprintf(stderr, "kalmic: the print output \"%s\" is refused: %s\n", dos.c_str(),
                why.empty() ? "it names no file" : why.c_str());
        return SP_ERROR;
    }
    std::string file = dos_native(path);
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // a device or a pipe: written as it is, nothing to remove afterwards;
        // a pipe nobody reads is refused at once instead of waiting for a reader
        int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            fprintf(stderr, "kalmic: cannot write \"%s\": %s\n", file.c_str(), strerror(errno));
            return fail_code(errno);
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        p.fd = fd;
        p.path = file;
        return 1;
    }
    bool exists = lstat(file.c_str(), &st) == 0;
    std::string target = file;
    if (exists) {
        // the old file stays whole until the new one is complete
        size_t slash = file.find_last_of('/');
        std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
        target = folder + "/.kalmic-print-XXXXXX";
        std::vector<char> tmpl(target.begin(), target.end());
        tmpl.push_back(0);
        int fd = mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0) {
            fprintf(stderr, "kalmic: cannot write into \"%s\": %s\n", folder.c_str(), strerror(errno));
            return fail_code(errno);
        }
        fchmod(fd, 0644);
        p.fd = fd;
        p.temp = tmpl.data();
        p.path = file;
        p.created = true;
        return 1;
    }
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        fprintf(stderr, "kalmic: cannot write \"%s\": %s\n", file.c_str(), strerror(errno));
        return fail_code(errno);
    }
    p.fd = fd;
    p.path = file;
    p.created = true;
    return 1;
}

// Ends the job; with keep the file stays (renamed into place), otherwise
// what the job made is removed.  Returns 1 or an SP_ code.
int16_t close_job(Printer &p, bool keep) {
    int16_t r = 1;
    if (p.fd >= 0) {
        if (keep && fsync(p.fd) != 0 && errno != EINVAL && errno != EROFS) r = fail_code(errno);
        if (close(p.fd) != 0 && keep && r == 1) r = fail_code(errno);
        p.fd = -1;
    }
    if (keep && r == 1 && !p.temp.empty() && rename(p.temp.c_str(), p.path.c_str()) != 0) r = fail_code(errno);
    if ((!keep || r != 1) && p.created) unlink((p.temp.empty() ? p.path : p.temp).c_str());
    p.temp.clear();
    p.created = false;
    p.px = nullptr;
    p.w = p.h = 0;
    p.state = Printer::idle;
    return r;
}

// A failure ends the job at once: the file goes, the code is the result
// and stays the job's until EndDoc.
// Pages that the print manager cancels (tests): each ends its job as
// the user's cancel there would.
int32_t g_cancel_pages = 0;

int16_t fail_job(Printer &p, int16_t code) {
    if (p.pdf) pdf_discard(p.pdf);
    p.pdf = nullptr;
    close_job(p, false);
    p.state = Printer::failed;
    p.failure = code;
    return code;
}

// Ends a job without keeping anything (AbortDoc, DeleteDC).
void drop_job(Printer &p) {
    fail_job(p, SP_ERROR);
    p.state = Printer::idle;
    p.failure = 0;
}

Printer *printer_of(HDC hdc, DC **out = nullptr) {
    DC *dc = get<DC>(hdc);
    if (out) *out = dc;
    return dc && dc->type == DC::printer && dc->prn ? dc->prn.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- settings
int32_t PrinterSetup::width_tenth_mm() const {
    int32_t w = paper == DMPAPER_LETTER ? 2159 : 2100, h = paper == DMPAPER_LETTER ? 2794 : 2970;
    return orientation == DMORIENT_LANDSCAPE ? h : w;
}
int32_t PrinterSetup::height_tenth_mm() const {
    int32_t w = paper == DMPAPER_LETTER ? 2159 : 2100, h = paper == DMPAPER_LETTER ? 2794 : 2970;
    return orientation == DMORIENT_LANDSCAPE ? w : h;
}
int32_t PrinterSetup::width_px() const { return int32_t(std::lround(width_tenth_mm() * dpi / 254.0)); }
int32_t PrinterSetup::height_px() const { return int32_t(std::lround(height_tenth_mm() * dpi / 254.0)); }

PrinterSetup printer_setup(const DEVMODE *dm) {
    PrinterSetup s;
    std::string paper = profile(kPrinterName, "paper");
    if (iequal_s(paper, "Letter")) s.paper = DMPAPER_LETTER;
    std::string orient = profile(kPrinterName, "orientation");
    if (iequal_s(orient, "landscape")) s.orientation = DMORIENT_LANDSCAPE;
    std::string dpi = profile(kPrinterName, "dpi");
    if (!dpi.empty()) {
        char *end = nullptr;
        long v = strtol(dpi.c_str(), &end, 10);
        if (end && !*end && v >= 72 && v <= 600) s.dpi = int16_t(v);
    }
    if (dm && dm->dmSize >= sizeof(DEVMODE) - 4) {
        if ((dm->dmFields & DM_PAPERSIZE) && (dm->dmPaperSize == DMPAPER_A4 || dm->dmPaperSize == DMPAPER_LETTER))
            s.paper = dm->dmPaperSize;
        if ((dm->dmFields & DM_ORIENTATION) &&
            (dm->dmOrientation == DMORIENT_PORTRAIT || dm->dmOrientation == DMORIENT_LANDSCAPE))
            s.orientation = dm->dmOrientation;
        if ((dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality >= 72 && dm->dmPrintQuality <= 600)
            s.dpi = dm->dmPrintQuality;
    }
    return s;
}

void printer_devmode(const PrinterSetup &s, DEVMODE *dm) {
    memset(dm, 0, sizeof *dm);
    strncpy(dm->dmDeviceName, kPrinterName, CCHDEVICENAME - 1);
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmDriverVersion = 0x0100;
    dm->dmSize = sizeof(DEVMODE);
    dm->dmDriverExtra = 0;
    dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION;
    dm->dmOrientation = s.orientation;
    dm->dmPaperSize = s.paper;
    dm->dmScale = 100;
    dm->dmCopies = 1;
    dm->dmPrintQuality = s.dpi;
    dm->dmColor = DMCOLOR_COLOR;
    dm->dmDuplex = 1;
    dm->dmYResolution = s.dpi;
}

std::string print_folder() {
    const char *env = getenv("KALMIC_PRINT_DIR");
    std::string f;
    if (env && *env)
        f = env;
    else {
        const char *h = getenv("HOME");
        f = std::string(h && *h ? h : ".") + "/.kalmic/print";
    }
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

Printer::~Printer() {
    printer_abandon(*this);
    free(buffer);
}

void printer_abandon(Printer &p) {
    if (p.state != Printer::idle || p.pdf || p.fd >= 0) drop_job(p);
}

void print_commands_reap() {
    for (size_t i = 0; i < g_commands.size();) {
        int st = 0;
        pid_t r = waitpid(g_commands[i], &st, WNOHANG);
        if (r == g_commands[i] || (r < 0 && errno == ECHILD)) {
            if (r > 0 && (!WIFEXITED(st) || WEXITSTATUS(st) != 0))
                fprintf(stderr, "kalmic: the print command ended with status %d\n",
                        WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
            g_commands.erase(g_commands.begin() + long(i));
        } else {
            ++i;
        }
    }
}

int16_t printer_caps(const Printer &p, int16_t i) {
    const PrinterSetup &s = p.setup;
    switch (i) {
    case DRIVERVERSION: return 0x0100;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return int16_t(s.width_tenth_mm() / 10);
    case VERTSIZE: return int16_t(s.height_tenth_mm() / 10);
    case HORZRES: return int16_t(s.width_px());
    case VERTRES: return int16_t(s.height_px());
    case LOGPIXELSX:
    case LOGPIXELSY: return s.dpi;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS:
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return s.dpi;
    case ASPECTXY: return int16_t(std::lround(s.dpi * std::sqrt(2.0)));
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT | RC_BIGFONT | RC_DI_BITMAP | RC_DIBTODEV;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

HDC printer_dc(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE *dm, bool infoOnly) {
    if (!driver) return 0;
    std::string drv = driver;
    if (drv.size() > 4 && strcasecmp(drv.c_str() + drv.size() - 4, ".DRV") == 0) drv.resize(drv.size() - 4);
    if (strcasecmp(drv.c_str(), kPrinterDriver) != 0) return 0;
    if (device && *device && strcasecmp(device, kPrinterName) != 0) return 0;
    auto prn = std::make_shared<Printer>();
    prn->setup = printer_setup(dm);
    prn->info_only = infoOnly;
    prn->port = port && *port ? port : kPrinterPort;
    HDC h = new_dc(DC::printer, 0);
    if (DC *dc = get<DC>(h)) dc->prn = std::move(prn);
    return h;
}

bool printer_surface(DC *dc, Surface &surf) {
    Printer *p = dc->prn.get();
    if (!p || p->state != Printer::page || !p->px) return false;
    surf = Surface{p->px, p->w, p->h, false};
    return true;
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init) {
    ensure_started();
    if (driver && strcasecmp(driver, "DISPLAY") == 0) return CreateDC(driver, device, output, init);
    return printer_dc(driver, device, output, static_cast<const DEVMODE *>(init), true);
}

int16_t StartDoc(HDC hdc, const DOCINFO *di) {
    print_commands_reap();
    Printer *p = printer_of(hdc);
    if (p && p->state == Printer::failed) {
        p->state = Printer::idle;  // the failed job was never ended: a new one may start
        p->failure = 0;
    }
    if (!p || p->info_only || p->state != Printer::idle || !di) return SP_ERROR;
    const char *name = static_cast<const char *>(LParamToPtr(LPARAM(di->lpszDocName)));
    const char *output = static_cast<const char *>(LParamToPtr(LPARAM(di->lpszOutput)));
    if (di->lpszOutput && !output) return SP_ERROR;  // a far pointer that is no longer valid
    if (open_output(*p, name, output) != 1) return SP_ERROR;
    PdfDoc *doc = nullptr;
    double wpt = p->setup.width_tenth_mm() * 72.0 / 254.0, hpt = p->setup.height_tenth_mm() * 72.0 / 254.0;
    if (pdf_open(p->fd, wpt, hpt, &doc) != 1) {
        drop_job(*p);
        return SP_ERROR;
    }
    p->pdf = doc;
    p->state = Printer::doc;
    p->job = g_next_job;
    g_next_job = int16_t(g_next_job == 0x7FFF ? 1 : g_next_job + 1);
    return p->job;
}

int16_t StartPage(HDC hdc) {
    DC *dc = nullptr;
    Printer *p = printer_of(hdc, &dc);
    if (!p || p->state == Printer::idle) return SP_ERROR;
    if (p->state == Printer::failed) return p->failure;
    if (p->state == Printer::page) return 1;  // the page already runs
    int32_t w = p->setup.width_px(), h = p->setup.height_px();
    size_t n = size_t(w) * size_t(h);
    if (p->buffer_px != n) {
        free(p->buffer);
        p->buffer = static_cast<uint32_t *>(malloc(n * sizeof(uint32_t)));
        p->buffer_px = p->buffer ? n : 0;
    }
    int16_t r = pdf_page_begin(p->pdf, p->buffer, w, h);
    if (r != 1) return fail_job(*p, r);
    p->px = p->buffer;
    p->w = w;
    p->h = h;
    p->state = Printer::page;
    dc_changed(dc);
    return 1;
}

int16_t EndPage(HDC hdc) {
    DC *dc = nullptr;
    Printer *p = printer_of(hdc, &dc);
    if (p && p->state == Printer::failed) return p->failure;
    if (!p || p->state != Printer::page) return SP_ERROR;
    if (p->abort && !p->abort(hdc, 0)) return fail_job(*p, SP_APPABORT);
    if ((p = printer_of(hdc)) == nullptr || p->state != Printer::page) return SP_ERROR;
    if (g_cancel_pages > 0) {
        --g_cancel_pages;
        return fail_job(*p, SP_USERABORT);
    }
    int16_t r = pdf_page_end(p->pdf, p->setup.dpi);
    p->px = nullptr;
    p->state = Printer::doc;
    dc_changed(dc);
    if (r != 1) return fail_job(*p, r);
    return 1;
}

int16_t EndDoc(HDC hdc) {
    Printer *p = printer_of(hdc);
    if (!p || p->state == Printer::idle) return SP_ERROR;
    if (p->state == Printer::failed) {
        p->state = Printer::idle;
        p->failure = 0;
        return SP_ERROR;
    }
    if (p->state == Printer::page) {
        // a page that was started and not ended is printed too
        int16_t r = EndPage(hdc);
        if (r < 0) return r;
    }
    int16_t r = pdf_close(p->pdf);
    p->pdf = nullptr;
    if (r != 1) return fail_job(*p, r);
    std::string file = p->path;
    r = close_job(*p, true);
    if (r != 1) return r;
    if (!run_print_command(file)) return SP_ERROR;
    return 1;
}

int16_t AbortDoc(HDC hdc) {
    Printer *p = printer_of(hdc);
    if (!p || p->state == Printer::idle) return SP_ERROR;
    drop_job(*p);
    return 1;
}

int16_t SetAbortProc(HDC hdc, ABORTPROC proc) {
    Printer *p = printer_of(hdc);
    if (!p) return SP_ERROR;
    p->abort = proc;
    return 1;
}

}  // namespace win

namespace win::host {
void printer_fail_next_pages(int32_t n) { win::detail::pdf_fail_next_pages(n); }
void printer_cancel_next_pages(int32_t n) { win::detail::g_cancel_pages = n; }
}  // namespace win::host
