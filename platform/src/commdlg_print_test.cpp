// The print dialog: the printer from the profile, the results in global
// memory and the printer DC, the documented failure codes, the dialog on
// the headless screen answered by keys, and the responder with its log.
#include <filesystem>

#include "kalmic_testing.h"
#include "win/host.h"
#include "win/windows.h"

using namespace win;
using kalmic::testing::exists;

namespace {

// Gives each test a fresh headless screen, an empty log and no callbacks. The helpers build a
// request, script the answer and free what PrintDlg handed out.
class PrintDialog : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Values from the surrounding environment must not leak in: the tests expect files under
        // .kalmic/print in the temporary directory.
        unsetenv("KALMIC_PRINT_DIR");
        unsetenv("KALMIC_PRINT_COMMAND");
        host::start_headless(640, 480);
        host::set_print_dialog_responder(nullptr);
        host::set_dialog_idle(nullptr);
        host::clear_print_dialog_log();
    }
    void TearDown() override {
        // The callbacks go first because a test's idle handler may hold references to locals that
        // no longer exist by now.
        host::set_print_dialog_responder(nullptr);
        host::set_dialog_idle(nullptr);
        host::shutdown();
        TempDirTest::TearDown();
    }
    // A zeroed record with the right size: no owner, no DEVMODE or DEVNAMES, and nCopies 0, so
    // PrintDlg picks the default printer.
    static PRINTDLG dialog(DWORD flags = PD_RETURNDC) {
        PRINTDLG pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = flags;
        return pd;
    }
    static void answer(host::PrintDialogAnswer::Kind k, DWORD err = 0, int16_t paper = 0) {
        // Captures by value, since the responder outlives this call. Paper 0 means no change of
        // paper, and err matters just for the failed kind.
        host::set_print_dialog_responder([=](const host::PrintDialogCall &) {
            return host::PrintDialogAnswer{k, err, paper};
        });
    }
    // Skips null handles, so it also suits a record whose PrintDlg call was cancelled. GlobalFree
    // returns 0 on success, which turns a bad or already freed handle into a test failure.
    static void release(PRINTDLG &pd) {
        if (pd.hDC) DeleteDC(pd.hDC);
        if (pd.hDevMode) {
            EXPECT_EQ(GlobalFree(pd.hDevMode), 0);
        }
        if (pd.hDevNames) {
            EXPECT_EQ(GlobalFree(pd.hDevNames), 0);
        }
    }
    struct Names {
        std::string driver, device, port;
        WORD def;
    };
    // Needs a valid handle, as the lock result is not checked. The strings are copied into Names
    // before the unlock, so the result does not depend on the block.
    static Names names(HGLOBAL h) {
        auto *p = static_cast<const char *>(GlobalLock(h));
        auto *dn = reinterpret_cast<const DEVNAMES *>(p);
        Names n{p + dn->wDriverOffset, p + dn->wDeviceOffset, p + dn->wOutputOffset, dn->wDefault};
        GlobalUnlock(h);
        return n;
    }
};

TEST_F(PrintDialog, OkGivesThePrinterDcAndItsSettingsInGlobalMemory) {
    answer(host::PrintDialogAnswer::ok);
    PRINTDLG pd = dialog();
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ASSERT_NE(pd.hDC, 0);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
    // A4 is 210 mm wide: 210 / 25.4 * 300 dpi gives 2480 pixels.
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2480);
    // The record went in with 0 copies, which PrintDlg turns into 1.
    EXPECT_EQ(pd.nCopies, 1);
    Names n = names(pd.hDevNames);
    EXPECT_EQ(n.driver, "PDF");
    EXPECT_EQ(n.device, "Kalmic PDF");
    EXPECT_EQ(n.port, "FILE:");
    // No DEVNAMES was passed, so the printer came from the default and is flagged as such.
    EXPECT_EQ(n.def, DN_DEFAULTPRN);
    auto *dm = static_cast<DEVMODE *>(GlobalLock(pd.hDevMode));
    ASSERT_NE(dm, nullptr);
    EXPECT_STREQ(dm->dmDeviceName, "Kalmic PDF");
    EXPECT_EQ(dm->dmSize, sizeof(DEVMODE));
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm->dmPrintQuality, 300);
    GlobalUnlock(pd.hDevMode);
    // the DC prints: a document named "Shapes" lands in the print folder
    DOCINFO di{10, FarPtr("Shapes"), 0};
    ASSERT_GT(StartDoc(pd.hDC, &di), 0);
    ASSERT_GT(StartPage(pd.hDC), 0);
    Rectangle(pd.hDC, 300, 300, 900, 600);
    TextOut(pd.hDC, 300, 700, "Shapes", 6);
    EXPECT_GT(EndPage(pd.hDC), 0);
    EXPECT_GT(EndDoc(pd.hDC), 0);
    // The file takes its name from the document name given to StartDoc.
    EXPECT_TRUE(exists(dir_ + "/.kalmic/print/Shapes.pdf"));
    release(pd);
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(host::print_dialog_log().size(), 1u);
    EXPECT_TRUE(host::print_dialog_log()[0].asked);
    EXPECT_TRUE(host::print_dialog_log()[0].result);
    EXPECT_EQ(host::print_dialog_log()[0].device, "Kalmic PDF");
}

TEST_F(PrintDialog, ThePrinterComesFromTheProfileOrFailsWithItsCode) {
    struct Case {
        const char *what;
        // Null leaves the key out and selects the built-in printer, while "" writes an empty key,
        // which is an error. The two must not be mixed up.
        const char *device;   // [windows] device, null: no key
        // For another printer this column decides the code: without an entry it is not found, with
        // one its driver cannot be loaded. For the built-in name, "PDF,LPT1:" supplies the missing
        // parts and "PDF" alone is a parse failure.
        const char *devices;  // [devices] of that device's name, null: none
        const char *name;     // the device name the [devices] key has
        DWORD error;
        const char *port;
    } cases[] = {
        {"no key: the built-in printer", nullptr, nullptr, nullptr, 0, "FILE:"},
        {"the built-in printer named", "Kalmic PDF,PDF,FILE:", nullptr, nullptr, 0, "FILE:"},
        {"a file port", "Kalmic PDF,PDF,C:\\OUT.PDF", nullptr, nullptr, 0, "C:\\OUT.PDF"},
        {"driver and port from [devices]", "Kalmic PDF", "PDF,LPT1:", "Kalmic PDF", 0, "LPT1:"},
        {"present but empty", "", nullptr, nullptr, PDERR_NODEFAULTPRN, nullptr},
        {"blanks only", "  ,", nullptr, nullptr, PDERR_NODEFAULTPRN, nullptr},
        {"another printer, not installed", "HP LaserJet,HPPCL,LPT1:", nullptr, nullptr, PDERR_PRINTERNOTFOUND,
         nullptr},
        {"another printer's driver", "HP LaserJet,HPPCL,LPT1:", "HPPCL,LPT1:", "HP LaserJet", PDERR_LOADDRVFAILURE,
         nullptr},
        {"a wrong [devices] line", "Kalmic PDF", "PDF", "Kalmic PDF", PDERR_PARSEFAILURE, nullptr},
        {"our name with another driver", "Kalmic PDF,HPPCL,LPT1:", nullptr, nullptr, PDERR_LOADDRVFAILURE,
         nullptr},
    };
    answer(host::PrintDialogAnswer::ok);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the keys of the case before; otherwise a [devices] entry could carry over into a
        // case that expects none. A missing file is no error here.
        std::filesystem::remove(dir_ + "/win.ini");
        if (c.device) WriteProfileString("windows", "device", c.device);
        if (c.devices) WriteProfileString("devices", c.name, c.devices);
        PRINTDLG pd = dialog();
        BOOL ok = PrintDlg(&pd);
        EXPECT_EQ(ok, c.error == 0);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        if (ok) {
            EXPECT_EQ(names(pd.hDevNames).port, c.port);
            release(pd);
        } else {
            // The record started with null handles and a failed call must not leave anything in
            // them.
            EXPECT_EQ(pd.hDC, 0);
            EXPECT_EQ(pd.hDevMode, 0);
            EXPECT_EQ(pd.hDevNames, 0);
        }
    }
    // Covers the failing cases too: a block left behind on an error path would show up here, as
    // release() runs just after successes.
    EXPECT_EQ(host::live_global_blocks(), 0);
}

TEST_F(PrintDialog, RecordsFlagsAndMemoryFailuresGiveTheDocumentedCodes) {
    answer(host::PrintDialogAnswer::ok);
    struct Case {
        const char *what;
        // 52 is the size PrintDlg accepts, so those cases get past the size test and reach the
        // flag under test; 50 stops at the size.
        DWORD size;
        DWORD flags;
        bool devmode;
        DWORD error;
    } cases[] = {
        {"wrong size", 50, PD_RETURNDC, false, CDERR_STRUCTSIZE},
        {"a print hook", 52, PD_ENABLEPRINTHOOK, false, CDERR_NOHOOK},
        {"a template without instance", 52, PD_ENABLEPRINTTEMPLATE, false, CDERR_NOHINSTANCE},
        {"a template handle", 52, PD_ENABLESETUPTEMPLATEHANDLE, false, CDERR_NOTEMPLATE},
        {"return default with a DEVMODE", 52, PD_RETURNDEFAULT, true, PDERR_RETDEFFAILURE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PRINTDLG pd = dialog(c.flags);
        pd.lStructSize = c.size;
        // The content does not matter: PD_RETURNDEFAULT with any block is refused before the block
        // is locked.
        if (c.devmode) pd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
        EXPECT_FALSE(PrintDlg(&pd));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        // The failed call left the block with the caller, who still has to free it.
        if (c.devmode) GlobalFree(pd.hDevMode);
    }
    EXPECT_FALSE(PrintDlg(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    // no memory for the DEVMODE
    PRINTDLG pd = dialog();
    // With hDevMode null, the DEVMODE is the first block PrintDlg itself allocates.
    host::fail_global_allocs(1);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_MEMALLOCFAILURE);
    EXPECT_EQ(pd.hDC, 0);
    EXPECT_EQ(host::live_global_blocks(), 0);
    // a DEVNAMES that points outside itself
    pd = dialog();
    // Room for the 8-byte header and 4 zero bytes. Offset 8 is therefore a valid empty string,
    // while 500 lies past the end, so the device name is what makes the block unusable.
    pd.hDevNames = GlobalAlloc(GHND, 12);
    auto *dn = static_cast<DEVNAMES *>(GlobalLock(pd.hDevNames));
    *dn = DEVNAMES{8, 500, 8, 0};
    GlobalUnlock(pd.hDevNames);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_INITFAILURE);
    // PrintDlg frees a passed DEVNAMES on success alone, so this one is still the test's to free.
    GlobalFree(pd.hDevNames);
    // a stale DEVMODE handle
    pd = dialog();
    // Allocated and freed at once, to get a handle that looks real but can no longer be locked.
    // That must give the lock error and not the one for a DEVMODE that is too small.
    HGLOBAL stale = GlobalAlloc(GHND, sizeof(DEVMODE));
    GlobalFree(stale);
    pd.hDevMode = stale;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_MEMLOCKFAILURE);
    // PD_RETURNDEFAULT asks nobody and gives the default printer's blocks
    host::clear_print_dialog_log();
    // The responder set at the top is still in place, so asked being false shows that it was
    // passed over. Neither DC flag is set, hence the null hDC.
    pd = dialog(PD_RETURNDEFAULT);
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, 0);
    EXPECT_EQ(names(pd.hDevNames).device, "Kalmic PDF");
    EXPECT_FALSE(host::print_dialog_log().back().asked);
    release(pd);
}

TEST_F(PrintDialog, CancelAndErrorsOfTheResponderEndTheCallAsTheDialogWould) {
    answer(host::PrintDialogAnswer::cancel);
    PRINTDLG pd = dialog();
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDC, 0);
    answer(host::PrintDialogAnswer::failed, PDERR_NODEFAULTPRN);
    // The same record can be used again, because the cancelled call left its handles null.
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    // Letter on request: the DC and the DEVMODE follow
    answer(host::PrintDialogAnswer::ok, 0, DMPAPER_LETTER);
    ASSERT_TRUE(PrintDlg(&pd));
    // Letter is 8.5 by 11 inches: 8.5 * 300 is 2550 pixels across, and 11 * 25.4 is 279 mm down.
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2550);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTSIZE), 279);
    auto *dm = static_cast<DEVMODE *>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
    GlobalUnlock(pd.hDevMode);
    // the blocks given back are used again: their settings stay
    DeleteDC(pd.hDC);
    // The DC is gone, so its handle is cleared; the two memory blocks stay in the record on
    // purpose and feed the next call.
    pd.hDC = 0;
    answer(host::PrintDialogAnswer::ok);
    // The answer names no paper this time, so Letter can come just from the DEVMODE passed back
    // in. The call also frees the old DEVNAMES and stores a new one, which release() then frees.
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2550);
    release(pd);
    const auto &log = host::print_dialog_log();
    // One entry per call in order: the cancel, the failure and the two successes.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_FALSE(log[0].result);
    EXPECT_EQ(log[0].error, 0u);
    EXPECT_EQ(log[1].error, PDERR_NODEFAULTPRN);
    EXPECT_TRUE(log[2].result);
}

// The dialog on the screen: what it names, and the keys that answer it.
TEST_F(PrintDialog, TheDialogNamesThePrinterAndTheFolderAndAnswersKeys) {
    // A real owner window is needed to see that the dialog disables it while open and enables it
    // again afterwards.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Owner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("Owner", "App", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0,
                              nullptr);
    std::vector<std::string> texts;
    bool ownerDisabled = false;
    int step = 0;
    struct Case {
        // Pressed in order once the dialog is up. OK has the focus first and there are two tab
        // stops, so two Tabs lead back to OK and Space presses it.
        std::vector<WPARAM> keys;
        BOOL ok;
    } cases[] = {
        {{VK_RETURN}, TRUE},
        {{VK_ESCAPE}, FALSE},
        {{VK_TAB, VK_RETURN}, FALSE},  // Tab moves to Cancel, Enter presses it
        {{VK_TAB, VK_TAB, VK_SPACE}, TRUE},
    };
    for (const Case &c : cases) {
        step = 0;
        host::set_dialog_idle([&](HWND dlg) {
            // The handler can run more than once per dialog; the keys must go in just the first
            // time. step is reset for each case.
            if (step++ > 0) return;
            // Has to be sampled here, while the dialog is open, since the owner is enabled again
            // by the time PrintDlg returns.
            ownerDisabled = !IsWindowEnabled(owner);
            texts.clear();
            // Walks the dialog's children, so texts collects the labels, the values and the button
            // captions.
            for (HWND k = GetWindow(dlg, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
                char buf[512];
                GetWindowText(k, buf, sizeof buf);
                texts.push_back(buf);
            }
            for (WPARAM k : c.keys) host::key_press(k);
        });
        PRINTDLG pd = dialog();
        pd.hwndOwner = owner;
        EXPECT_EQ(PrintDlg(&pd), c.ok);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
        release(pd);
    }
    // Looks at the texts of the last case, as each dialog clears the list before filling it.
    auto has = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Kalmic PDF on FILE:"));
    // The port "FILE:" ends in a colon, so the output row shows the print folder and not the port.
    EXPECT_TRUE(has(dir_ + "/.kalmic/print"));
    EXPECT_TRUE(has("A4, portrait, 300 dpi"));
    // headless with nobody to answer: cancelled, never a hang
    host::set_dialog_idle(nullptr);
    PRINTDLG pd = dialog();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PrintDlg(&pd));
    std::string err = testing::internal::GetCapturedStderr();
    // Code 0 shows that the unanswered dialog ended as a cancel and not as a failure.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_NE(err.find("\"Print\" got no answer"), std::string::npos) << err;
    // The one window left is the owner.
    EXPECT_EQ(host::counters().live_windows, 1) << "the dialog is gone";
}

}  // namespace
