// The built-in printer: its device caps, the PDF a job writes (rendered
// back with pdftoppm and compared with where the drawing belongs), the
// results of a failing job, file names made safe, the print command and
// the driver library.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <png.h>

#include "kalmic_testing.h"
#include "win/host.h"
#include "win/windows.h"

using namespace win;
namespace fs = std::filesystem;
using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

// Fixture that gives each test a headless host and an empty print setup. The tests count on the
// default print folder being .kalmic/print under the temporary directory, and on the drive C: of
// DOS paths being that directory itself.
class Printer : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Some tests below set these variables and do not unset them. Clearing them here, before
        // the host starts, keeps one test's folder or command, or the developer's own, out of the
        // next test.
        unsetenv("KALMIC_PRINT_DIR");
        unsetenv("KALMIC_PRINT_COMMAND");
        host::start_headless(640, 480);
        print_dir_ = dir_ + "/.kalmic/print";
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the host stops while the temporary directory
        // still exists.
        host::shutdown();
        TempDirTest::TearDown();
    }
    // The caller owns the DC and ends it with DeleteDC. Without a DEVMODE the paper, orientation
    // and resolution are the printer's defaults.
    HDC printer(const DEVMODE *dm = nullptr) { return CreateDC("PDF", "Kalmic PDF", "FILE:", dm); }
    // With no output name the job goes to the print folder or to the file the DC's port names. The
    // structure holds pointers, so the strings must live as long as it is used.
    static DOCINFO doc(const char *name, const char *output = nullptr) {
        DOCINFO di{};
        di.cbSize = sizeof di;
        di.lpszDocName = FarPtr(name);
        di.lpszOutput = FarPtr(output);
        return di;
    }
    // The iterator takes an error code, so a folder that was never made gives an empty list and
    // not an exception. The names are sorted because a directory has no fixed order.
    std::vector<std::string> print_files() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto &e : fs::directory_iterator(print_dir_, ec)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string print_dir_;
};

// A page as pdftoppm renders it: 8-bit grey values.
struct Raster {
    // One byte for each pixel, rows from the top without padding; at() checks no bounds, so
    // callers keep x below w and y below h.
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    uint8_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Asks libpng to turn whatever format the file has into one grey byte per pixel. Returns false
// when the file cannot be opened or libpng reports an error.
bool read_png_grey(const std::string &file, Raster *out) {
    FILE *f = fopen(file.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back to this point, where setjmp then returns
    // nonzero. The file and the read structures are released here because the normal path is never
    // reached.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_palette_to_rgb(png);
    // The colour type is still the file's own here, and a palette image carries the colour bit
    // too, so it is also turned to grey. The 1 converts without warnings; the negative weights
    // select libpng's defaults.
    if (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) png_set_rgb_to_gray_fixed(png, 1, -1, -1);
    png_set_strip_alpha(png);
    // Must follow the requested conversions and precede the reading of rows: it is what makes them
    // take effect.
    png_read_update_info(png, info);
    out->w = int(png_get_image_width(png, info));
    out->h = int(png_get_image_height(png, info));
    out->px.assign(size_t(out->w) * size_t(out->h), 0);
    std::vector<png_bytep> rows(size_t(out->h));
    // Each row pointer steps by w bytes, which is right only because the conversions above leave
    // one byte per pixel. A wider format would write past its row.
    for (int y = 0; y < out->h; ++y) rows[size_t(y)] = out->px.data() + size_t(y) * size_t(out->w);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return true;
}

// The expected dots are the paper size times the resolution: A4 is 210 mm wide, 210 / 25.4 * 300 =
// 2480, and at 150 dpi 1240. Sizes in millimetres are cut, not rounded: Letter's 215.9 becomes
// 215.
TEST_F(Printer, DeviceCapsDescribeThePaperAtItsResolution) {
    struct Case {
        const char *what;
        // A zero in these three means the case leaves that field unset.
        int16_t paper, orient, dpi;
        int16_t horzres, vertres, horzsize, vertsize, logpixels;
    } cases[] = {
        {"default A4", 0, 0, 0, 2480, 3508, 210, 297, 300},
        {"Letter", DMPAPER_LETTER, 0, 0, 2550, 3300, 215, 279, 300},
        {"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 0, 3508, 2480, 297, 210, 300},
        {"A4 at 150 dpi", DMPAPER_A4, 0, 150, 1240, 1754, 210, 297, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODE dm{};
        dm.dmSize = sizeof dm;
        // A DEVMODE field counts only when its bit is in dmFields, so value and bit are set
        // together.
        if (c.paper) dm.dmFields |= DM_PAPERSIZE, dm.dmPaperSize = c.paper;
        if (c.orient) dm.dmFields |= DM_ORIENTATION, dm.dmOrientation = c.orient;
        if (c.dpi) dm.dmFields |= DM_PRINTQUALITY, dm.dmPrintQuality = c.dpi;
        // The first case sets no field and passes no DEVMODE at all, which tests the defaults.
        HDC dc = printer(dm.dmFields ? &dm : nullptr);
        ASSERT_NE(dc, 0);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzres);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertres);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzsize);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertsize);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.logpixels);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.logpixels);
        EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT);
        EXPECT_TRUE(DeleteDC(dc));
    }
    // the profile's section of the printer gives the default paper
    WriteProfileString("Kalmic PDF", "paper", "Letter");
    HDC dc = printer();
    // 2550 is Letter's width at 300 dpi; 2480 would mean that the profile was not consulted.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
    DeleteDC(dc);
    // other drivers and devices are not there
    EXPECT_EQ(CreateDC("HPPCL", "HP LaserJet", "LPT1:", nullptr), 0);
    // The right driver name is not enough: the device name must match as well.
    EXPECT_EQ(CreateDC("PDF", "Other Printer", "FILE:", nullptr), 0);
}

TEST_F(Printer, AJobWritesOnePdfWhosePageShowsTheDrawingWhereItBelongs) {
    // The page can be judged only after rendering, so without the renderer the test is skipped and
    // does not fail.
    if (system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
    // the DC as a program gets it: from the print dialog, answered OK
    host::set_print_dialog_responder([](const host::PrintDialogCall &) { return host::PrintDialogAnswer{}; });
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd));
    host::set_print_dialog_responder(nullptr);
    // The dialog hands over these two blocks along with the DC. They are the caller's to free, and
    // the DC goes on working without them.
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    HDC dc = pd.hDC;
    ASSERT_NE(dc, 0);
    DOCINFO di = doc("Shapes");
    int16_t job = StartDoc(dc, &di);
    EXPECT_GT(job, 0);
    EXPECT_GT(StartPage(dc), 0);
    // a rectangle 1 inch in from the left and top, 2 by 1 inches, pen 12 px
    HPEN pen = CreatePen(PS_SOLID, 12, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The right and bottom coordinates lie just outside the figure, so the outline covers columns
    // 300 to 899 and rows 300 to 599. At 300 dpi, 300 dots are one inch.
    EXPECT_TRUE(Rectangle(dc, 300, 300, 900, 600));
    // The old objects go back into the DC before the pen is deleted, since an object must not be
    // deleted while a DC has it selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    // a line of text at the print scale (about 12 points)
    HFONT font = CreateFont(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const char *text = "Kalmic prints";
    EXPECT_TRUE(TextOut(dc, 300, 1000, text, int16_t(strlen(text))));
    // Extent and metrics are those of the selected font, so they are taken before the old font
    // returns. They give the box in which the ink is looked for later.
    DWORD ext = GetTextExtent(dc, text, int16_t(strlen(text)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    EXPECT_GT(EndPage(dc), 0);
    // a second page starts white and keeps only its own drawing
    EXPECT_GT(StartPage(dc), 0);
    RECT sq{1200, 1200, 1400, 1400};
    FillRect(dc, &sq, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    ASSERT_EQ(print_files(), std::vector<std::string>{"Shapes.pdf"});
    std::string pdf = print_dir_ + "/Shapes.pdf";
    EXPECT_EQ(read_file(pdf).substr(0, 5), "%PDF-");
    // Rendering at the printer's own 300 dpi makes one pixel of the picture one dot of the page,
    // so the coordinates used for drawing can be looked up directly in the rasters.
    ASSERT_EQ(kalmic::testing::run("pdftoppm -r 300 -png '" + pdf + "' '" + dir_ + "/page' 2>&1"), 0);
    Raster r, r2;
    ASSERT_TRUE(read_png_grey(dir_ + "/page-1.png", &r));
    ASSERT_TRUE(read_png_grey(dir_ + "/page-2.png", &r2));
    EXPECT_FALSE(exists(dir_ + "/page-3.png"));
    ASSERT_EQ(r2.w, r.w);
    // (1300, 1300) is the middle of the second page's square, so it must be dark there and white
    // on the first page. (300, 450) lies on the left edge of the first page's rectangle.
    EXPECT_LT(r2.at(1300, 1300), 128);
    EXPECT_GT(r.at(1300, 1300), 128);
    EXPECT_GT(r2.at(300, 450), 128) << "the first page's drawing is gone";
    // A4 proportions: 210 by 297 mm
    EXPECT_NEAR(double(r.h) / r.w, 297.0 / 210.0, 0.002);
    // Two pixels of tolerance leave room for the rounding of the page size on its way through the
    // PDF.
    EXPECT_NEAR(r.w, 2480, 2);
    auto dark = [&](int x, int y) { return r.at(x, y) < 128; };
    // the left edge of the rectangle's pen: dark from 300 (the pen lies inside
    // from the edge) within a pixel, white just outside
    int y = 450;
    // The scan starts 20 pixels outside the edge and moves inward, so the first dark pixel is the
    // outer side of the pen. If none is found the value stays -1 and the comparison fails.
    int first = -1;
    for (int x = 280; x < 330 && first < 0; ++x)
        if (dark(x, y)) first = x;
    EXPECT_NEAR(first, 300, 1);
    // The same scan from the right: the edge at 900 is exclusive, so the outermost dark column is
    // 899.
    int last = -1;
    for (int x = 920; x > 870 && last < 0; --x)
        if (dark(x, y)) last = x;
    EXPECT_NEAR(last, 899, 1);
    int top = -1;
    // Column 600 is halfway between the sides, clear of the vertical strokes.
    for (int yy = 280; yy < 330 && top < 0; ++yy)
        if (dark(600, yy)) top = yy;
    EXPECT_NEAR(top, 300, 1);
    EXPECT_FALSE(dark(600, 450)) << "the rectangle is hollow";
    // the text's ink lies inside its box, and there is ink
    int inkIn = 0, inkOut = 0;
    // GetTextExtent packs the width into the low word and the height into the high word; the
    // height used here comes from the metrics.
    int tw = LOWORD(ext), th = tm.tmHeight;
    // The search reaches 40 pixels beyond the text box on all sides, so stray ink near the text is
    // counted too.
    for (int yy = 960; yy < 1000 + th + 40; ++yy)
        for (int x = 260; x < 300 + tw + 40; ++x) {
            if (!dark(x, yy)) continue;
            // One pixel of slack at the left and top allows for the smoothing of glyph edges by
            // the renderer.
            bool in = x >= 299 && x <= 300 + tw && yy >= 999 && yy <= 1000 + th;
            (in ? inkIn : inkOut)++;
        }
    EXPECT_GT(inkIn, 500);
    EXPECT_EQ(inkOut, 0);
}

// The cases run in order and share one folder, so the second "Shapes" finds the first file and
// takes the suffix -2. Slashes and shell characters become underscores, a leading dot as well,
// while spaces, hyphens and inner dots stay.
TEST_F(Printer, DocumentNamesBecomeSafeFileNamesInThePrintFolder) {
    struct Case {
        const char *doc;
        const char *file;
    } cases[] = {
        {"Shapes", "Shapes.pdf"},
        {"Shapes", "Shapes-2.pdf"},
        {"../../etc/passwd", "_._.._etc_passwd.pdf"},
        {"a;b$(rm -rf x)|c", "a_b__rm -rf x__c.pdf"},
        {"", "Document.pdf"},
        {"Report.PDF", "Report.pdf"},
    };
    HDC dc = printer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doc);
        DOCINFO di = doc(c.doc);
        ASSERT_GT(StartDoc(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(exists(print_dir_ + "/" + c.file));
    }
    DeleteDC(dc);
    // One file for each case shows that no job overwrote another and that no working file is left.
    EXPECT_EQ(print_files().size(), std::size(cases));
    // From the print folder, "../../etc" would lead to this directory, so its absence shows that
    // the name did not climb out.
    EXPECT_FALSE(exists(dir_ + "/etc"));
}

TEST_F(Printer, AFullDiskEndsThePageWithItsCodeAndLeavesNoFile) {
    // Makes only the parent, .kalmic, by cutting the last component off print_dir_.
    ASSERT_EQ(mkdir(print_dir_.substr(0, print_dir_.rfind('/')).c_str(), 0755), 0);
    // Linux's /dev/full can be opened but fails every write with "no space left", which imitates a
    // full disk without filling one.
    ASSERT_EQ(symlink("/dev/full", (dir_ + "/full.pdf").c_str()), 0);
    HDC dc = printer();
    DOCINFO di = doc("Shapes", "C:\\full.pdf");
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    Rectangle(dc, 100, 100, 400, 400);
    EXPECT_EQ(EndPage(dc), SP_OUTOFDISK);
    // The page reports the specific code; the document that follows it reports only the general
    // error.
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_TRUE(print_files().empty());
    struct stat st;
    // lstat looks at the link itself and not at the device behind it, so it notices if the cleanup
    // removed the link.
    EXPECT_EQ(lstat((dir_ + "/full.pdf").c_str(), &st), 0) << "the link is the user's and stays";
    // the port may name the file too
    WriteProfileString("windows", "device", "Kalmic PDF,PDF,C:\\full.pdf");
    // This time the document names no output, so the file can come only from the port given to
    // CreateDC.
    dc = CreateDC("PDF", "Kalmic PDF", "C:\\full.pdf", nullptr);
    di = doc("Shapes");
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EXPECT_EQ(EndPage(dc), SP_OUTOFDISK);
    // The job is still open here; deleting the DC is what ends it.
    DeleteDC(dc);
    EXPECT_TRUE(print_files().empty());
}

TEST_F(Printer, APipeWhoseReaderLeftIsAWriteErrorAndNoPipeReaderNoWait) {
    std::string fifo = dir_ + "/lp.pdf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    HDC dc = printer();
    DOCINFO di = doc("Shapes", "C:\\lp.pdf");
    // Opening a pipe for writing normally waits for a reader. An immediate refusal means that a
    // program printing to an unread pipe does not hang.
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR) << "nobody reads the pipe: refused at once";
    // Non-blocking, because opening the reading end would otherwise wait for a writer that this
    // same thread has yet to start.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GT(StartDoc(dc, &di), 0);
    // The reader goes after the job has opened the pipe, so it is writing the page that fails.
    // That is expected as SP_ERROR and not as a full disk.
    close(reader);
    ASSERT_GT(StartPage(dc), 0);
    Rectangle(dc, 100, 100, 400, 400);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_TRUE(print_files().empty());
}

TEST_F(Printer, FailuresGiveTheirCodesAndKeepNothing) {
    HDC dc = printer();
    DOCINFO di = doc("Memo");
    // no page can be allocated
    host::printer_fail_next_pages(1);
    ASSERT_GT(StartDoc(dc, &di), 0);
    EXPECT_EQ(StartPage(dc), SP_OUTOFMEMORY);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10)) << "nothing to draw on";
    // EndPage repeats the code of the failed StartPage, so a program that checks only EndPage
    // still learns the cause.
    EXPECT_EQ(EndPage(dc), SP_OUTOFMEMORY);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_TRUE(print_files().empty());
    // the abort procedure cancels at the end of the page
    static int asked = 0;
    // The abort procedure is a plain function pointer, so the lambda can capture nothing and its
    // counter has to be static. Returning FALSE asks for the job to be cancelled.
    SetAbortProc(dc, [](HDC, int16_t) -> BOOL {
        ++asked;
        return FALSE;
    });
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_TRUE(print_files().empty());
    SetAbortProc(dc, nullptr);
    // out of order: a page without a document, a second document
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    ASSERT_GT(StartDoc(dc, &di), 0);
    // The second start is refused but leaves the first document open: AbortDoc below still
    // succeeds on it.
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
    // AbortDoc and DeleteDC during a job leave nothing
    StartPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_TRUE(print_files().empty());
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(print_files().empty());
    // an information context draws nothing and starts no job
    HDC ic = CreateIC("PDF", "Kalmic PDF", "FILE:", nullptr);
    ASSERT_NE(ic, 0);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2480);
    EXPECT_EQ(StartDoc(ic, &di), SP_ERROR);
    DeleteDC(ic);
    // a stale DC
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
}

// A page the print manager cancels ends the job with SP_USERABORT, which
// every later EndPage repeats; nothing is kept.
TEST_F(Printer, APageCancelledInThePrintManagerEndsTheJob) {
    HDC dc = printer();
    DOCINFO di = doc("Cancelled");
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    // Set after StartPage, so the cancellation meets a page already begun and shows up at its
    // EndPage.
    host::printer_cancel_next_pages(1);
    EXPECT_EQ(EndPage(dc), SP_USERABORT);
    EXPECT_EQ(EndPage(dc), SP_USERABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_TRUE(print_files().empty());
    DeleteDC(dc);
}

TEST_F(Printer, APrintFolderThatCannotBeMadeFailsTheStart) {
    // A plain file stands where a parent folder would be needed, so making the print folder fails
    // whatever rights the user has.
    write_file(dir_ + "/afile", "x");
    setenv("KALMIC_PRINT_DIR", (dir_ + "/afile/print").c_str(), 1);
    HDC dc = printer();
    DOCINFO di = doc("Shapes");
    testing::internal::CaptureStderr();
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot make the print folder"), std::string::npos) << err;
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    // a DOS output above the drive's root is refused, nothing is written
    dc = printer();
    DOCINFO up = doc("x", "C:\\..\\escaped.pdf");
    testing::internal::CaptureStderr();
    EXPECT_EQ(StartDoc(dc, &up), SP_ERROR);
    err = testing::internal::GetCapturedStderr();
    // The print folder is still unusable at this point, so it is the message that shows the path
    // itself was refused.
    EXPECT_NE(err.find("above the root"), std::string::npos) << err;
    DeleteDC(dc);
    // Looks in the parent of the temporary directory, where the name would lead if ".." were
    // followed above the drive's root.
    EXPECT_FALSE(exists(fs::path(dir_).parent_path().string() + "/escaped.pdf"));
}

TEST_F(Printer, AnOutputFileThatExistsIsReplacedOnlyByAFinishedDocument) {
    write_file(dir_ + "/old.pdf", "old contents");
    HDC dc = printer();
    DOCINFO di = doc("x", "C:\\OLD.PDF");  // found case-blind
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    AbortDoc(dc);
    // Starting and aborting a job leaves the old file untouched; only the EndDoc further down puts
    // the PDF in its place.
    EXPECT_EQ(read_file(dir_ + "/old.pdf"), "old contents");
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(read_file(dir_ + "/old.pdf").substr(0, 5), "%PDF-");
    // A finished or aborted job must leave none of its working files next to the output.
    for (auto &e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".kalmic-print"), std::string::npos);
}

TEST_F(Printer, ThePrintCommandGetsTheFileAsOneArgument) {
    std::string out = dir_ + "/spool dir";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    // With -t the folder comes first and cp takes the file as its last argument. Both names
    // contain a space: the quotes protect the folder, and a file name split in two would make cp
    // fail.
    setenv("KALMIC_PRINT_COMMAND", ("cp -t '" + out + "'").c_str(), 1);
    HDC dc = printer();
    DOCINFO di = doc("My Shapes");
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::string copy = out + "/My Shapes.pdf";
    // The command runs on its own: its copy may exist before it is whole.
    std::string printed = read_file(print_dir_ + "/My Shapes.pdf");
    // Waits at most 500 * 10 ms, five seconds, and compares whole contents, since the copy's mere
    // existence does not show that it is finished.
    for (int i = 0; i < 500 && read_file(copy) != printed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_file(copy), printed);
    // a command that cannot start: the file is written, EndDoc says it failed
    setenv("KALMIC_PRINT_COMMAND", "/nonexistent/lp -d office", 1);
    dc = printer();
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    testing::internal::CaptureStderr();
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not be started"), std::string::npos) << err;
    DeleteDC(dc);
    // The first job's file is still there, so the second gets -2. It stays although its command
    // failed.
    EXPECT_TRUE(exists(print_dir_ + "/My Shapes-2.pdf"));
}

TEST_F(Printer, PagesPrintExactlyAsTheyDrawIncludingBitBlt) {
    // the same drawing on a memory DC and on the page gives the same pixels
    HDC mem = CreateCompatibleDC(0);
    HBITMAP bm = CreateCompatibleBitmap(mem, 64, 48);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT all{0, 0, 64, 48};
    // A new bitmap's contents are not defined, so it is painted white before anything is compared.
    FillRect(mem, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    SelectObject(mem, red);
    Ellipse(mem, 4, 4, 60, 44);
    TextOut(mem, 10, 16, "Ab", 2);
    HDC dc = printer();
    DOCINFO di = doc("Blt");
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_TRUE(BitBlt(dc, 1000, 2000, 64, 48, mem, 0, 0, SRCCOPY));
    int diff = 0;
    for (int16_t y = 0; y < 48; ++y)
        for (int16_t x = 0; x < 64; ++x)
            if (GetPixel(dc, int16_t(1000 + x), int16_t(2000 + y)) != GetPixel(mem, x, y)) ++diff;
    // The page's pixels can be read back while the page is open, so the comparison needs no PDF.
    EXPECT_EQ(diff, 0);
    // The column just left of the copied block must still be blank paper.
    EXPECT_EQ(GetPixel(dc, 999, 2000), RGB(255, 255, 255));
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteObject(red);
    DeleteDC(mem);
}

TEST_F(Printer, LoadLibraryKnowsOnlyTheBuiltInDriver) {
    HINSTANCE a = LoadLibrary("PDF.DRV");
    // Values below 32 are error codes, not handles.
    EXPECT_GE(a, 32);
    EXPECT_EQ(LoadLibrary("pdf.drv"), a) << "the same library, used twice";
    struct Case {
        const char *name;
    } refused[] = {
        {"PDF"}, {"HPPCL.DRV"}, {"C:\\WINDOWS\\SYSTEM\\PDF.DRV"}, {"./PDF.DRV"}, {""}, {"libc.so.6"},
    };
    // 2 is the "file not found" code. A path, a missing extension and a real system library are
    // all refused: only the bare driver name in either case is known.
    for (const Case &c : refused) EXPECT_EQ(LoadLibrary(c.name), 2) << c.name;
    EXPECT_EQ(LoadLibrary(nullptr), 2);
    FreeLibrary(a);
    FreeLibrary(a);
    FreeLibrary(a);  // once too often: nothing happens
    FreeLibrary(5);  // an error code owns nothing
    // The surplus release above must not have upset the use count: the driver still loads.
    HINSTANCE b = LoadLibrary("PDF.DRV");
    EXPECT_GE(b, 32);
    FreeLibrary(b);
}

}  // namespace
