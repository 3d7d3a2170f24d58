// Printing: the default printer from the profile, the print dialog's
// answers, the page brackets, the window's printing flag, the end of a
// job and its error texts, and bad uses of a job record.
#include "jux_window_testing.h"

#include "jux_controls.h"

#include "jux_draw_internal.h"
#include "kalmic_testing.h"

#include "kalmic_png.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace jux::testing;
using kalmic::testing::write_file;
namespace host = win::host;

namespace {

class Print : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        print_dir_ = dir_ + "/print";
        setenv("KALMIC_PRINT_DIR", print_dir_.c_str(), 1);
        unsetenv("KALMIC_PRINT_COMMAND");
        w_ = make_window("ID-Print");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        host::clear_print_dialog_log();
        answer(host::PrintDialogAnswer::ok);
    }
    void TearDown() override {
        host::set_print_dialog_responder(nullptr);
        WindowTest::TearDown();
    }
    static void answer(host::PrintDialogAnswer::Kind k, uint32_t code = 0) {
        host::set_print_dialog_responder([=](const host::PrintDialogCall &) {
            return host::PrintDialogAnswer{k, code, 0};
        });
    }
    void profile(const std::string &windows_section) { write_file(dir_ + "/win.ini", windows_section); }
    std::vector<std::string> pdfs() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto &e : std::filesystem::directory_iterator(print_dir_, ec)) out.push_back(e.path().filename());
        return out;
    }
    Dat_hdl w_ = 0;
    std::string print_dir_;
};

// The default printer from [windows] device=: split into its three
// fields, the driver loaded only when all three are there.
TEST_F(Print, TheProfilesDeviceLine) {
    const std::string long_driver(60, 'D');
    struct Row {
        const char *name;
        std::string ini;  // the whole profile
        const char *error_text;
        bool dialog;
        const char *device, *driver, *port;
        bool library;  // the driver library was loaded (a module handle)
    };
    // The platform's dialog names the printer of the profile too; one it
    // does not know is its failure 0x100B, a driver it cannot load 0x1004.
    const char *not_found = "DlgPrint (commdlg.dll) printer not found in [devices] section of WIN.INI";
    const Row rows[] = {
        {"key present and empty", "[windows]\ndevice=\n", "Please select a default printer!", false, "", "", "",
         false},
        {"key missing", "[windows]\nload=\n", "", true, "", "", "", false},
        {"three fields", "[windows]\ndevice=Kalmic PDF,PDF,FILE:\n", "", true, "Kalmic PDF", "PDF", "FILE:", true},
        {"a blank splits the driver part", "[windows]\ndevice=Kalmic PDF,PDF X,FILE:\n",
         "DlgPrint (commdlg.dll) device driver of selected printer can't be loaded", true, "Kalmic PDF", "PDF",
         "X", false},
        {"a port behind a blank is empty", "[windows]\ndevice=Kalmic PDF,PDF, FILE:\n", "", true, "Kalmic PDF",
         "PDF", "", false},
        {"another printer", "[windows]\ndevice=HP LaserJet III,HPPCL5A,LPT1:\n", not_found, true,
         "HP LaserJet III", "HPPCL5A", "LPT1:", false},
        {"a driver name of 60 characters is cut to 49", "[windows]\ndevice=P," + long_driver + ",LPT1:\n",
         not_found, true, "P", "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD", "LPT1:", false},
    };
    for (const Row &r : rows) {
        profile(r.ini);
        host::clear_print_dialog_log();
        answer(host::PrintDialogAnswer::cancel);
        Jux_printjob job;
        std::memset(&job, 0x55, sizeof job);
        ASSERT_EQ(JuxBegPrint(w_, "Doc", 4.0f, 4.0f, &job), 1) << r.name;
        EXPECT_STREQ(job.error_text, r.error_text) << r.name;
        EXPECT_EQ(job.error, r.error_text[0] ? 1 : 0) << r.name;
        EXPECT_EQ(host::print_dialog_log().size(), r.dialog ? 1u : 0u) << r.name;
        EXPECT_STREQ(job.device_name, r.device) << r.name;
        EXPECT_STREQ(job.driver, r.driver) << r.name;
        EXPECT_STREQ(job.port, r.port) << r.name;
        if (r.library)
            EXPECT_GE(job.driver_library, 32) << r.name;
        else
            EXPECT_LT(job.driver_library, 32) << r.name;
        EXPECT_EQ(job.window, w_);
        EXPECT_EQ(job.printer_dc, 0) << r.name;
        char *text = nullptr;
        ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1) << r.name;
        EXPECT_EQ(text, job.error_text);
        EXPECT_EQ(job.driver_library, 0) << r.name;
        EXPECT_EQ(jux_application.data->print_job, nullptr);
    }
}

// The print dialog's answers: OK starts the document; Cancel and codes
// outside the table leave no error and no printer DC; a code of the table
// gives its text behind the prefix, cut to the 79 characters the record
// holds.
TEST_F(Print, TheDialogsAnswers) {
    profile("[windows]\ndevice=Kalmic PDF,PDF,FILE:\n");
    struct Row {
        const char *name;
        host::PrintDialogAnswer::Kind kind;
        uint32_t code;
        bool dc;
        const char *text;
    };
    const Row rows[] = {
        {"OK", host::PrintDialogAnswer::ok, 0, true, ""},
        {"Cancel", host::PrintDialogAnswer::cancel, 0, false, ""},
        {"no default printer", host::PrintDialogAnswer::failed, 0x1008, false,
         "DlgPrint (commdlg.dll) please select a default printer"},
        {"the text that does not fit", host::PrintDialogAnswer::failed, 0x1003, false,
         "DlgPrint (commdlg.dll) PD_RETURNDEFAULT flag set but hDevMode or hDevNames nonz"},
        {"a code outside the table", host::PrintDialogAnswer::failed, 0x3002, false, ""},
    };
    for (const Row &r : rows) {
        answer(r.kind, r.code);
        int16_t active = jux_application.data->print_active;
        Jux_printjob job = {};
        ASSERT_EQ(JuxBegPrint(w_, "Dialog rows", 4.0f, 4.0f, &job), 1) << r.name;
        EXPECT_EQ(job.printer_dc != 0, r.dc) << r.name;
        EXPECT_STREQ(job.error_text, r.text) << r.name;
        EXPECT_EQ(strlen(job.error_text) <= 79, true);
        EXPECT_EQ(job.error, r.text[0] ? 1 : 0) << r.name;
        EXPECT_EQ(jux_application.data->print_active, r.dc ? 1 : active) << r.name;
        EXPECT_EQ(rec(w_)->pos.printer_dc, job.printer_dc) << r.name;
        if (!r.dc) {
            // Nothing is printed, and nothing fails.
            EXPECT_EQ(JuxBegPrintPage(w_, &job), 1);
            EXPECT_EQ(JuxPrint(w_, w_, &job), 1);
            EXPECT_EQ(rec(w_)->pos.printing, 0);
            EXPECT_EQ(JuxEndPrintPage(w_, &job), 1);
        }
        char *text = nullptr;
        ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1) << r.name;
        EXPECT_STREQ(text, r.text) << r.name;
        EXPECT_EQ(jux_application.data->print_active, active) << r.name;
        EXPECT_EQ(rec(w_)->pos.printer_dc, 0) << r.name;
    }
    EXPECT_EQ(host::print_dialog_log().back().flags, win::PD_RETURNDC);
    EXPECT_EQ(host::print_dialog_log().back().owner, rec(w_)->hwnd);
}

// A page that the print manager cancels: its text, and the document is
// still ended (no file is left); a later failure keeps the first text.
TEST_F(Print, APageCancelledByThePrintManager) {
    Jux_printjob job = {};
    ASSERT_EQ(JuxBegPrint(w_, "Cancelled", 4.0f, 4.0f, &job), 1);
    ASSERT_NE(job.printer_dc, 0);
    ASSERT_EQ(JuxBegPrintPage(w_, &job), 1);
    host::printer_cancel_next_pages(1);
    char *text = nullptr;
    ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1);
    EXPECT_STREQ(text, "Print job canceled by Print Manager");
    EXPECT_EQ(job.error, 1);
    EXPECT_TRUE(pdfs().empty());
    EXPECT_EQ(jux_application.data->print_active, 0);
    EXPECT_EQ(jux_application.data->print_job, nullptr);

    // In the caller's order the page's own end meets the cancel; the end
    // of the job hands it back all the same.
    Jux_printjob again = {};
    ASSERT_EQ(JuxBegPrint(w_, "Cancelled", 4.0f, 4.0f, &again), 1);
    ASSERT_EQ(JuxBegPrintPage(w_, &again), 1);
    ASSERT_EQ(JuxPrint(w_, w_, &again), 1);
    host::printer_cancel_next_pages(1);
    ASSERT_EQ(JuxEndPrintPage(w_, &again), 1);
    ASSERT_EQ(JuxEndPrint(w_, &again, &text), 1);
    EXPECT_STREQ(text, "Print job canceled by Print Manager");
    EXPECT_TRUE(pdfs().empty());
}

// The window prints with its printing flag set, and only then; the scale
// applies from the start of the job to its end.
TEST_F(Print, ThePrintingFlagAndTheScale) {
    Jux_printjob job = {};
    ASSERT_EQ(JuxBegPrint(w_, "Flag", 4.0f, 2.9f, &job), 1);
    EXPECT_EQ(jux::scale_x(), 4);
    EXPECT_EQ(jux::scale_y(), 2);
    ASSERT_EQ(JuxBegPrintPage(w_, &job), 1);
    // The printer DC is the port's drawing DC only while the window prints.
    EXPECT_NE(jux_get_main_dc_(0), job.printer_dc);
    rec(w_)->pos.printing = 1;
    EXPECT_EQ(jux_get_main_dc_(0), job.printer_dc);
    rec(w_)->pos.printing = 0;
    ASSERT_EQ(JuxPrint(w_, w_, &job), 1);
    EXPECT_EQ(rec(w_)->pos.printing, 0);
    ASSERT_EQ(JuxEndPrintPage(w_, &job), 1);
    char *text = nullptr;
    ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(jux::scale_x(), 1);
    EXPECT_EQ(jux::scale_y(), 1);
    EXPECT_EQ(pdfs(), std::vector<std::string>{"Flag.pdf"});
}

// A body of JuxPrint that fails leaves the window's printing flag clear.
TEST_F(Print, AFailingPrintClearsThePrintingFlag) {
    Jux_printjob job = {};
    ASSERT_EQ(JuxBegPrint(w_, "Failing", 4.0f, 4.0f, &job), 1);
    ASSERT_EQ(JuxBegPrintPage(w_, &job), 1);
    // A Lst holding a freed object: its update fails.
    Dat_hdl lst = dat__new(sizeof(Jux_Lst), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Lst(lst), lst);
    Dat_hdl gone = dat__new(sizeof(Jux_Lst), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Lst(gone), gone);
    ASSERT_EQ(JuxAppF(lst, gone), 1);
    jux_free_f_(gone);
    host::set_box_responder([](const host::BoxRecord &) -> int16_t { return win::IDOK; });
    EXPECT_EQ(JuxPrint(lst, w_, &job), 0);
    host::set_box_responder(nullptr);
    EXPECT_EQ(rec(w_)->pos.printing, 0);
    char *text = nullptr;
    ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1);
    jux_free_(lst);
}

// JuxEndPrint without a window still lets go of the job: the Application
// no longer points at the record, the print-active flag is back, the
// printer DC is gone.  Ending twice, or using the record after its end,
// prints nothing and fails nothing.
TEST_F(Print, EndingWithoutAWindowTwiceAndAfterTheEnd) {
    {
        Jux_printjob job = {};
        ASSERT_EQ(JuxBegPrint(w_, "Orphan", 4.0f, 4.0f, &job), 1);
        ASSERT_NE(job.printer_dc, 0);
        int32_t dcs = host::counters().live_dcs;
        char *text = nullptr;
        ASSERT_EQ(JuxEndPrint(0, &job, &text), 1);
        EXPECT_EQ(jux_application.data->print_job, nullptr);
        EXPECT_EQ(jux_application.data->print_active, 0);
        EXPECT_EQ(job.printer_dc, 0);
        EXPECT_EQ(host::counters().live_dcs, dcs - 1);
        EXPECT_TRUE(pdfs().empty());
    }
    Jux_printjob job = {};
    ASSERT_EQ(JuxBegPrint(w_, "Twice", 4.0f, 4.0f, &job), 1);
    ASSERT_EQ(JuxBegPrintPage(w_, &job), 1);
    ASSERT_EQ(JuxEndPrintPage(w_, &job), 1);
    char *text = nullptr;
    ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(JuxEndPrint(w_, &job, &text), 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(JuxBegPrintPage(w_, &job), 1);
    EXPECT_EQ(JuxPrint(w_, w_, &job), 1);
    EXPECT_EQ(JuxEndPrintPage(w_, &job), 1);
    EXPECT_EQ(rec(w_)->pos.printing, 0);
    EXPECT_EQ(jux_application.data->print_active, 0);
    EXPECT_EQ(pdfs(), std::vector<std::string>{"Twice.pdf"});
    EXPECT_EQ(jux_cleanup_printer_(nullptr), 1);
}

// While the job runs a font is not selected: the application's hook does
// it, and the selected Font stays.
TEST_F(Print, FontsAreLeftToTheApplicationWhilePrinting) {
    Dat_hdl f0 = rec(w_)->fonts[0], f1 = rec(w_)->fonts[1];
    JuxSelectFont(f0);
    Jux_printjob job = {};
    ASSERT_EQ(JuxBegPrint(w_, "Fonts", 4.0f, 4.0f, &job), 1);
    JuxSelectFont(f1);
    Dat_hdl cur = 0;
    JuxGetSelectedFont(&cur);
    EXPECT_EQ(cur, f0);
    char *text = nullptr;
    ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1);
    JuxSelectFont(f1);
    JuxGetSelectedFont(&cur);
    EXPECT_EQ(cur, f1);
}


// A page as pdftoppm renders it.
using Page = kalmic::testing::Image;
using kalmic::testing::near_colour;

// The page of a window of shapes printed at 4.0 shows the window's pixels
// four times as large: the screen's pixel (x, y) at (4x, 4y) of the page.
TEST_F(Print, APageShowsTheWindowsPixelsScaledFourTimes) {
    if (system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
    auto colour = [](int16_t r, int16_t g, int16_t b) {
        Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Color(c, r, g, b, 0, 0, 0, 0), c);
        return c;
    };
    Dat_hdl red = colour(255, 0, 0), green = colour(0, 160, 0), blue = colour(0, 0, 255);
    auto shape = [&](Dat_hdl h) { EXPECT_NE(h, 0u); };
    Dat_hdl r1 = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    shape(_N_Rect(r1, "", w_, 0, {10, 60, 10, 40}, 0, 1, 1, red, 1));
    Dat_hdl r2 = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    shape(_N_Rect(r2, "", w_, 0, {80, 150, 10, 60}, 2, 1, 1, green, 1));
    Dat_hdl c1 = dat__new(sizeof(Jux_CRect), DAT_MARK_DATA, nullptr);
    shape(_N_CRect(c1, "", w_, 0, {20, 120, 80, 130}, blue, preset(0), preset(1), 0, preset(4), 0, 1));
    Dat_hdl l1 = dat__new(sizeof(Jux_HLine), DAT_MARK_DATA, nullptr);
    shape(_N_HLine(l1, "", w_, 1, 150, 10, 200, 1));
    // The screen as the window draws it.
    ASSERT_EQ(JuxUpdate(w_), 1);

    Jux_printjob job = {};
    ASSERT_EQ(JuxBegPrint(w_, "Shapes page", 4.0f, 4.0f, &job), 1);
    ASSERT_EQ(JuxBegPrintPage(w_, &job), 1);
    ASSERT_EQ(JuxPrint(w_, w_, &job), 1);
    ASSERT_EQ(JuxEndPrintPage(w_, &job), 1);
    char *text = nullptr;
    ASSERT_EQ(JuxEndPrint(w_, &job, &text), 1);
    ASSERT_STREQ(text, "");
    ASSERT_EQ(pdfs(), std::vector<std::string>{"Shapes page.pdf"});
    ASSERT_EQ(kalmic::testing::run("pdftoppm -r 300 -png '" + print_dir_ + "/Shapes page.pdf' '" + dir_ +
                                   "/page' 2>&1"),
              0);
    Page page;
    ASSERT_TRUE(kalmic::testing::read_png(dir_ + "/page-1.png", &page));
    struct Probe {
        int16_t x, y;
    };
    // Fills, the corners of bevels, the line's ends, the paper around: the
    // features a line of one device pixel (a frame's border scaled by 4 is
    // one device pixel wide) renders blurred, so they are found within a
    // pixel of their place, and the thin frames are left out.
    const Probe probes[] = {{30, 25},  {10, 10}, {60, 40},   {100, 30}, {80, 10},   {81, 11}, {150, 60},
                            {70, 100}, {22, 82}, {118, 128}, {50, 150}, {200, 150}, {5, 5},   {300, 200}};
    for (const Probe &p : probes) {
        uint32_t want = screen_at(w_, p.x, p.y);
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
                found = near_colour(page.at(4 * p.x + dx, 4 * p.y + dy), want);
        EXPECT_TRUE(found) << p.x << "," << p.y << " screen " << std::hex << want << " page "
                           << page.at(4 * p.x, 4 * p.y);
    }
    // Inside a fill every device pixel of the block has the colour.
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) EXPECT_TRUE(near_colour(page.at(4 * 30 + dx, 4 * 25 + dy), 0xFF0000u));
    // Nothing of the window lies beyond its shapes: white.
    EXPECT_TRUE(near_colour(page.at(4 * 300, 4 * 250), 0xFFFFFFu));
    jux_free_(red);
    jux_free_(green);
    jux_free_(blue);
}

}  // namespace
