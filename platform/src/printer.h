// The built-in printer: its settings, the page its DC draws on and the job
// that turns pages into one PDF (printer.cpp; the PDF itself is pdf.cpp).
#pragma once

#include <string>
#include <sys/types.h>

#include "internal.h"

namespace win::detail {

inline constexpr const char *kPrinterName = "Kalmic PDF";
inline constexpr const char *kPrinterDriver = "PDF";
inline constexpr const char *kPrinterPort = "FILE:";

// Paper, orientation and resolution of one printer DC.
struct PrinterSetup {
    int16_t paper = DMPAPER_A4;
    int16_t orientation = DMORIENT_PORTRAIT;
    int16_t dpi = 300;
    // Paper size in tenths of a millimetre, as it lies (after orientation).
    int32_t width_tenth_mm() const;
    int32_t height_tenth_mm() const;
    int32_t width_px() const;
    int32_t height_px() const;
};

// The settings of the profile's section [Kalmic PDF] (paper=A4|Letter,
// orientation=portrait|landscape, dpi=72..600) with a DEVMODE's fields on
// top; values outside these are left at their defaults.
PrinterSetup printer_setup(const DEVMODE *dm);
// The DEVMODE the driver gives for a setup.
void printer_devmode(const PrinterSetup &s, DEVMODE *dm);
// The folder of port FILE:, without a trailing '/'.
std::string print_folder();

struct PdfDoc;  // pdf.cpp

struct Printer {
    PrinterSetup setup;
    bool info_only = false;  // CreateIC: no drawing, no jobs
    std::string port;
    // the job
    // failed: a step of the job failed and ended it; the later steps give
    // its code (EndPage) or SP_ERROR (EndDoc, which makes the DC idle again)
    enum State : uint8_t { idle, doc, page, failed } state = idle;
    int16_t failure = 0;
    int16_t job = 0;
    ABORTPROC abort = nullptr;
    PdfDoc *pdf = nullptr;
    int fd = -1;
    std::string path;      // the file the PDF goes to
    std::string temp;      // written here first, renamed over path at the end
    bool created = false;  // path (or temp) was made by this job
    // the page: px is set while a page runs; buffer (of buffer_px pixels)
    // stays for the DC's next pages
    uint32_t *px = nullptr;
    int32_t w = 0, h = 0;
    uint32_t *buffer = nullptr;
    size_t buffer_px = 0;
    ~Printer();
};

// For GetDeviceCaps of a printer DC.
int16_t printer_caps(const Printer &p, int16_t index);
// A printer DC for the built-in driver, or 0 when driver or device are not
// the built-in ones.
HDC printer_dc(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE *dm, bool infoOnly);
// The page surface of a printer DC while a page runs; false otherwise.
bool printer_surface(DC *dc, Surface &surf);
// Ends a job that is still running (DeleteDC, shutdown): nothing is kept.
void printer_abandon(Printer &p);
// Reaps the print commands that have ended.
void print_commands_reap();

// ---- pdf.cpp: one PDF written to a file descriptor through cairo ----
// Each function returns 1, or the SP_ code of the failure (SP_OUTOFDISK for
// a full disk, SP_OUTOFMEMORY, SP_ERROR for other write errors).
int16_t pdf_open(int fd, double widthPt, double heightPt, PdfDoc **out);
// Starts a page whose image is buffer (w x h pixels 0x00RRGGBB, stride w),
// cleared to white; the buffer stays the caller's.
int16_t pdf_page_begin(PdfDoc *d, uint32_t *buffer, int32_t w, int32_t h);
// Places the page image on the paper (pixels at dpi) and writes the page.
int16_t pdf_page_end(PdfDoc *d, int16_t dpi);
// Finishes the file; the descriptor stays open.  pdf_close frees d either way.
int16_t pdf_close(PdfDoc *d);
void pdf_discard(PdfDoc *d);
// Test hook: the next n page images cannot be allocated.
void pdf_fail_next_pages(int32_t n);

}  // namespace win::detail
