// The file dialogs, headless: typed into as a user would (through the
// dialogs' idle hook), answered by the responder, and given bad records.
// The fixture folder is drive C: and the current folder.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "kalmic_testing.h"
#include "win/host.h"
#include "win/windows.h"

using namespace win;
using kalmic::testing::write_file;

namespace {

// The filter of the IDE's module settings window.
const char kFilter[] = "Method File (*.M)\0*.m\0Include File (*.I)\0*.i\0";

// Gives an empty text on failure, which no expected folder equals.
std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

std::vector<std::string> items(HWND list) {
    std::vector<std::string> out;
    LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXT is given no size, so the texts in these tests have to stay below 256
        // characters.
        char buf[256];
        SendMessage(list, LB_GETTEXT, WPARAM(i), PtrToLParam(buf));
        out.push_back(buf);
    }
    return out;
}

std::string text_of(HWND h) {
    char buf[512];
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

using Step = std::function<void(HWND dlg)>;

Step type(const std::string &t) {
    // The text is captured by value, since the step runs later, from inside the dialog's loop.
    return [t](HWND) { host::type_text(t); };
}

class FileDialog : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The names are picked for the checks: B.M tests matching and sorting without case, c.i
        // must not show under the first filter, and x.m can be reached only through sub.
        write_file(path("a.m"), "a");
        write_file(path("B.M"), "b");
        write_file(path("c.i"), "c");
        mkdir(path("sub").c_str(), 0755);
        write_file(path("sub/x.m"), "x");
        host::start_headless(640, 480);
        host::set_file_dialog_responder(nullptr);
        // Both logs belong to the process, so entries of an earlier test would upset the counts.
        host::clear_file_dialog_log();
        host::clear_box_log();
    }
    void TearDown() override {
        // The idle hook holds a pointer to this fixture, so it has to go before the fixture does.
        host::set_dialog_idle(nullptr);
        host::set_file_dialog_responder(nullptr);
        host::shutdown();
        TempDirTest::TearDown();
    }
    // Each step runs when the dialog has nothing left to do.
    void script(std::vector<Step> steps) {
        steps_ = std::move(steps);
        next_ = 0;
        host::set_dialog_idle([this](HWND dlg) {
            // next_ is advanced before the step runs, so an idle that comes up within a step goes
            // on to the next one instead of repeating it. Once the steps are used up the hook does
            // nothing.
            if (next_ < steps_.size()) steps_[next_++](dlg);
        });
    }
    OPENFILENAME record(DWORD flags, const char *initial = "") {
        OPENFILENAME o{};
        o.lStructSize = sizeof o;
        // strncpy fills the rest of the buffer with zeros, which wipes the answer of an earlier
        // call. The last byte is never written and keeps the text ended.
        strncpy(file_, initial, sizeof file_ - 1);
        o.lpstrFilter = FarPtr(kFilter);
        o.nFilterIndex = 1;
        // The answer goes straight into the fixture's buffers, so a test can have only one record
        // in use at a time.
        o.lpstrFile = FarPtr(file_);
        o.nMaxFile = sizeof file_;
        o.lpstrFileTitle = FarPtr(title_);
        o.nMaxFileTitle = sizeof title_;
        o.Flags = flags;
        return o;
    }
    std::vector<Step> steps_;
    size_t next_ = 0;
    char file_[256] = {};
    char title_[256] = {};
};

// The existence flags make a wrong name show a box instead of being returned, which is what the
// cases below look for.
constexpr DWORD kOpen = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;  // 0x1804
// Without the existence flags a new name passes, and a box comes up just for a file that is
// already there.
constexpr DWORD kSave = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;                // 0x8002

TEST_F(FileDialog, TypingAFolderThenAFileChoosesItAndMovesTheCurrentFolder) {
    std::vector<std::string> firstFiles, subFiles, firstFolders;
    std::string firstPath, subPath, shownName;
    script({
        [&](HWND dlg) {
            // The state is read before anything is typed, so these are the lists the dialog opened
            // with; the second step sees them after sub was entered.
            firstFiles = items(GetDlgItem(dlg, host::kFileList));
            firstFolders = items(GetDlgItem(dlg, host::kFolderList));
            firstPath = text_of(GetDlgItem(dlg, host::kFolderPath));
            shownName = text_of(GetDlgItem(dlg, host::kFileName));
            host::type_text("sub\r");
        },
        [&](HWND dlg) {
            subFiles = items(GetDlgItem(dlg, host::kFileList));
            subPath = text_of(GetDlgItem(dlg, host::kFolderPath));
            host::type_text("x.m\r");
        },
    });
    OPENFILENAME o = record(kOpen);
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Sorted by bytes, B.M would come first; c.i is left out by the filter's "*.m".
    EXPECT_EQ(firstFiles, (std::vector<std::string>{"a.m", "B.M"}));
    // The first line is the root, which is also the current folder here; its subfolder follows.
    EXPECT_EQ(firstFolders, (std::vector<std::string>{"C:\\", "sub"}));
    EXPECT_EQ(firstPath, "C:\\");
    EXPECT_EQ(shownName, "*.m");
    EXPECT_EQ(subFiles, (std::vector<std::string>{"x.m"}));
    EXPECT_EQ(subPath, "C:\\sub");
    EXPECT_STRCASEEQ(file_, "C:\\SUB\\X.M");
    EXPECT_STREQ(file_, "C:\\sub\\x.m") << "names keep their spelling on disk";
    EXPECT_STREQ(title_, "x.m");
    // Counted from 0 in C:\sub\x.m, the x is at 7 and the m at 9.
    EXPECT_EQ(o.nFileOffset, 7);
    EXPECT_EQ(o.nFileExtension, 9);
    EXPECT_EQ(cwd(), path("sub"));
    ASSERT_EQ(host::file_dialog_log().size(), 1u);
    // The log keeps the folder the call started in, not the one it ended in.
    EXPECT_EQ(host::file_dialog_log()[0].call.folder, "C:\\");
    EXPECT_EQ(host::file_dialog_log()[0].file_title, "x.m");
}

TEST_F(FileDialog, WhatIsTypedDoesWhatItDoesOnWindows) {
    // Each text is typed at one idle, and its "\r" presses OK. Where a box is expected, the next
    // text is Escape, because the dialog stays open after a refusal.
    struct Case {
        const char *what;
        std::vector<std::string> typed;  // one text per idle of the dialog
        BOOL result;
        const char *file;    // case-blind
        const char *folder;  // the current folder after, below the fixture
        const char *box;     // a box's text holds this
    } cases[] = {
        {"Escape", {"\x1b"}, FALSE, "", "", nullptr},
        {"a full DOS path", {"C:\\SUB\\X.M\r"}, TRUE, "C:\\sub\\x.m", "/sub", nullptr},
        {"a name in the list, case-blind", {"b.m\r"}, TRUE, "C:\\B.M", "", nullptr},
        {"a pattern, then a file it lists", {"*.i\r", "c.i\r"}, TRUE, "C:\\c.i", "", nullptr},
        {"a pattern behind a folder", {"sub\\*.*\r", "x.m\r"}, TRUE, "C:\\sub\\x.m", "/sub", nullptr},
        {"a folder and back up", {"sub\r", "..\r", "a.m\r"}, TRUE, "C:\\a.m", "", nullptr},
        {"the drive's root", {"sub\r", "C:\\\r", "a.m\r"}, TRUE, "C:\\a.m", "", nullptr},
        {"another drive alone", {"D:\r", "x.m\r"}, TRUE, "D:\\x.m", "/sub", nullptr},
        {"the same drive alone stays", {"sub\r", "C:\r", "x.m\r"}, TRUE, "C:\\sub\\x.m", "/sub", nullptr},
        {"above the drive's root", {"..\r", "\x1b"}, FALSE, "", "", "above the root of drive C:"},
        {"a drive that does not exist", {"Q:\\a.m\r", "\x1b"}, FALSE, "", "", "no drive Q:"},
        {"a file that does not exist", {"nope.m\r", "\x1b"}, FALSE, "", "", "This file does not exist."},
        {"a folder that does not exist", {"none\\x.m\r", "\x1b"}, FALSE, "", "", "This folder does not exist."},
        {"a name DOS cannot hold", {"a|b\r", "\x1b"}, FALSE, "", "", "not a valid"},
    };
    // D: is the sub folder itself. D:\x.m and C:\sub\x.m are therefore the same file, and choosing
    // either one leaves the process in sub.
    setenv("KALMIC_DRIVE_D", path("sub").c_str(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        host::clear_box_log();
        std::vector<Step> steps;
        for (const std::string &t : c.typed) steps.push_back(type(t));
        script(steps);
        OPENFILENAME o = record(kOpen);
        EXPECT_EQ(GetOpenFileName(&o), c.result);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        if (c.result) {
            EXPECT_STRCASEEQ(file_, c.file);
        }
        // Entering folders along the way must not move the process: after "sub", ".." and "a.m" it
        // is in the fixture folder, where a.m lies, and a cancelled case stays where it began.
        EXPECT_EQ(cwd(), dir_ + c.folder);
        if (c.box) {
            // Exactly one box: a refusal must not be reported twice, and its caption is the
            // dialog's default title.
            ASSERT_EQ(host::box_log().size(), 1u);
            EXPECT_NE(host::box_log()[0].text.find(c.box), std::string::npos) << host::box_log()[0].text;
            EXPECT_EQ(host::box_log()[0].caption, "Open");
        } else {
            EXPECT_TRUE(host::box_log().empty());
        }
    }
}

TEST_F(FileDialog, ListsAndDropDownsAnswerKeysAndTheMouse) {
    // the type list: Down chooses "Include File (*.I)", the files follow
    std::vector<std::string> listed;
    std::string name;
    script({
        [&](HWND) {
            // From the name, Tab goes to the files, the folders and then the types, where Down
            // moves from the first filter to the second.
            host::key_press(VK_TAB);
            host::key_press(VK_TAB);
            host::key_press(VK_TAB);
            host::key_press(VK_DOWN);
        },
        [&](HWND dlg) {
            listed = items(GetDlgItem(dlg, host::kFileList));
            name = text_of(GetDlgItem(dlg, host::kFileName));
            host::key_press(VK_ESCAPE);
        },
    });
    OPENFILENAME o = record(kOpen);
    // The call is cancelled, but what the lists showed before that is the point here.
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(listed, std::vector<std::string>{"c.i"});
    EXPECT_EQ(name, "*.i");
    // a double click on a folder enters it, one on a file chooses it
    auto dbl = [](HWND list, int16_t item) {
        RECT ir{}, wr{};
        SendMessage(list, LB_GETITEMRECT, WPARAM(item), PtrToLParam(&ir));
        GetWindowRect(list, &wr);
        // The item's rectangle is relative to the list, so the window's corner is added to get
        // screen coordinates; 20 and 4 more put the point inside the line. Two clicks on the same
        // spot make the double click.
        int16_t x = int16_t(wr.left + ir.left + 20), y = int16_t(wr.top + ir.top + 4);
        host::click(x, y);
        host::click(x, y);
    };
    script({
        [&](HWND dlg) { dbl(GetDlgItem(dlg, host::kFolderList), 1); },
        [&](HWND dlg) { dbl(GetDlgItem(dlg, host::kFileList), 0); },
    });
    o = record(kOpen);
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_STREQ(file_, "C:\\sub\\x.m");
    // arrows in the file list put the name into the edit; Enter there is OK
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // Nothing is selected at first, so the first Down takes a.m and the second B.M. Each puts its
    // name into the edit, and Enter then takes what stands there.
    script({[&](HWND) {
        host::key_press(VK_TAB);
        host::key_press(VK_DOWN);
        host::key_press(VK_DOWN);
        host::key_press(VK_RETURN);
    }});
    o = record(kOpen);
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_STREQ(file_, "C:\\B.M");
    EXPECT_EQ(o.nFilterIndex, 1u);
}

TEST_F(FileDialog, TheReadOnlyBoxShowsUnlessHiddenAndAPatternForTheNameLists) {
    // Starts as true so that the check below fails if the step never runs.
    bool hidden = true;
    script({[&](HWND dlg) {
        HWND box = GetDlgItem(dlg, host::kReadOnly);
        hidden = box == 0;
        SetFocus(box);
        host::key_press(VK_SPACE);
        // The check box is the last item, so Tab wraps around to the name.
        host::key_press(VK_TAB);  // on to the name
        host::type_text("a.m\r");
    }});
    // Without OFN_HIDEREADONLY, which kOpen has, the box is created.
    OPENFILENAME o = record(OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_FALSE(hidden);
    // OFN_READONLY was not passed in, so it can only come from the box that Space ticked.
    EXPECT_TRUE(o.Flags & OFN_READONLY);
    script({[&](HWND dlg) {
        hidden = GetDlgItem(dlg, host::kReadOnly) == 0;
        host::key_press(VK_ESCAPE);
    }});
    // Passing OFN_READONLY must not bring the box back when it is to be hidden.
    o = record(kOpen | OFN_READONLY);
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_TRUE(hidden);
    // a pattern in lpstrFile chooses what the list shows
    std::vector<std::string> listed;
    script({[&](HWND dlg) {
        listed = items(GetDlgItem(dlg, host::kFileList));
        host::key_press(VK_ESCAPE);
    }});
    // The record still selects the first filter, "*.m"; the pattern given as the name takes its
    // place.
    o = record(kOpen, "*.i");
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(listed, std::vector<std::string>{"c.i"});
    // an initial full path starts in its folder with its name
    std::string name, folder;
    script({[&](HWND dlg) {
        name = text_of(GetDlgItem(dlg, host::kFileName));
        folder = text_of(GetDlgItem(dlg, host::kFolderPath));
        host::key_press(VK_RETURN);
    }});
    o = record(kOpen, "C:\\SUB\\X.M");
    ASSERT_TRUE(GetOpenFileName(&o));
    // The path was given in capitals, and both parts are shown as they are spelled on disk. Enter
    // alone then accepts the name.
    EXPECT_EQ(name, "x.m");
    EXPECT_EQ(folder, "C:\\sub");
    EXPECT_STREQ(file_, "C:\\sub\\x.m");
}

TEST_F(FileDialog, TheSaveDialogAsksBeforeReplacingAndRefusesReadOnlyFiles) {
    // No keeps the dialog, Yes takes the file
    host::queue_box_answer(IDNO);
    // The same name is typed twice because No leaves the dialog open. The name is selected again
    // by then, so the second typing replaces the first instead of adding to it.
    script({type("a.m\r"), type("a.m\r")});
    OPENFILENAME o = record(kSave, "new.m");
    // Answers are used in the order they were queued: No for the first box, this Yes for the
    // second.
    host::queue_box_answer(IDYES);
    ASSERT_TRUE(GetSaveFileName(&o));
    EXPECT_STREQ(file_, "C:\\a.m");
    ASSERT_EQ(host::box_log().size(), 2u);
    EXPECT_EQ(host::box_log()[0].text, "C:\\a.m already exists.\nDo you want to replace it?");
    EXPECT_EQ(host::box_log()[0].caption, "Save As");
    // The low four bits of a box style hold its buttons; the icon lies in higher bits.
    EXPECT_EQ(host::box_log()[0].style & 0x0F, MB_YESNO);
    EXPECT_EQ(host::box_log()[0].answer, IDNO);
    // the proposed name is taken as it is; a new file needs no box
    host::clear_box_log();
    script({type("\r")});
    o = record(kSave, "new.m");
    ASSERT_TRUE(GetSaveFileName(&o));
    EXPECT_STREQ(file_, "C:\\new.m");
    EXPECT_STREQ(title_, "new.m");
    EXPECT_TRUE(host::box_log().empty());
    // a read-only file cannot be chosen
    write_file(path("ro.m"), "r");
    chmod(path("ro.m").c_str(), 0444);
    if (geteuid() != 0) {  // root may write anything: no file is read-only to it
        // The refusal keeps the dialog open, so the second step has to close it.
        script({type("ro.m\r"), type("\x1b")});
        o = record(kSave);
        EXPECT_FALSE(GetSaveFileName(&o));
        ASSERT_EQ(host::box_log().size(), 1u);
        EXPECT_NE(host::box_log()[0].text.find("read-only"), std::string::npos);
    }
    // the title and the dialog's own title
    script({type("\x1b")});
    o = record(kSave);
    o.lpstrTitle = FarPtr("Save Project As");
    std::string caption;
    // Set directly instead of through script, this hook replaces the one left from the step above.
    host::set_dialog_idle([&](HWND dlg) {
        caption = text_of(dlg);
        host::key_press(VK_ESCAPE);
    });
    EXPECT_FALSE(GetSaveFileName(&o));
    EXPECT_EQ(caption, "Save Project As");
}

TEST_F(FileDialog, TheResponderAnswersThroughTheSameChecksAndLogsEveryCall) {
    std::vector<host::FileDialogCall> calls;
    std::vector<std::string> answers = {"sub", "X.M"};
    host::set_file_dialog_responder([&](const host::FileDialogCall &c) {
        // The call is stored first, so the answer's index is the number of calls minus one: "sub"
        // for the first and "X.M" for the second.
        calls.push_back(c);
        return host::FileDialogAnswer{host::FileDialogAnswer::ok, answers[calls.size() - 1], 0};
    });
    OPENFILENAME o = record(kOpen);
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_STREQ(file_, "C:\\sub\\x.m");
    EXPECT_EQ(cwd(), path("sub"));
    // One dialog call, two questions: "sub" only entered the folder, so the responder was asked
    // again with the new folder and attempt 2.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].folder, "C:\\");
    EXPECT_EQ(calls[1].folder, "C:\\sub");
    EXPECT_EQ(calls[1].attempt, 2);
    EXPECT_FALSE(calls[0].save);
    EXPECT_EQ(calls[0].flags, kOpen);
    EXPECT_EQ(calls[0].filters.size(), 2u);
    EXPECT_EQ(calls[0].filters[1].second, "*.i");
    // a path above the root is refused with its box, then the responder cancels
    calls.clear();
    // The first call left the process in sub, so one ".." reaches the root and the second would go
    // above it.
    answers = {"..\\..\\etc\\passwd"};
    host::set_file_dialog_responder([&](const host::FileDialogCall &c) {
        calls.push_back(c);
        // Without this cancel the same refused answer would be given for all ten attempts, with a
        // box each time.
        if (c.attempt > 1) return host::FileDialogAnswer{host::FileDialogAnswer::cancel, "", 0};
        return host::FileDialogAnswer{host::FileDialogAnswer::ok, answers[0], 0};
    });
    host::clear_box_log();
    host::queue_box_answer(IDOK);
    o = record(kOpen);
    EXPECT_FALSE(GetOpenFileName(&o));
    // A cancel also returns FALSE; the error of 0 is what tells it from a failure.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(cwd(), path("sub")) << "a cancel leaves the folder";
    EXPECT_EQ(calls.size(), 2u);
    ASSERT_EQ(host::box_log().size(), 1u);
    // an error code ends the call with it
    host::set_file_dialog_responder([](const host::FileDialogCall &) {
        return host::FileDialogAnswer{host::FileDialogAnswer::failed, "", CDERR_MEMALLOCFAILURE};
    });
    // The record of the cancelled call can be used again, as a cancel writes nothing into it.
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_MEMALLOCFAILURE);
    const auto &log = host::file_dialog_log();
    // The log counts calls, not attempts: the two calls that asked the responder twice have one
    // entry each.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].result);
    EXPECT_EQ(log[0].file, "C:\\sub\\x.m");
    EXPECT_FALSE(log[1].result);
    EXPECT_EQ(log[2].error, CDERR_MEMALLOCFAILURE);
}

TEST_F(FileDialog, BadRecordsFailWithTheDocumentedCodes) {
    host::set_file_dialog_responder([](const host::FileDialogCall &) {
        return host::FileDialogAnswer{host::FileDialogAnswer::ok, "sub\\x.m", 0};
    });
    // a buffer too small for the path: its size in the first two bytes
    OPENFILENAME o = record(kOpen);
    o.nMaxFile = 8;
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD need = 0;
    memcpy(&need, file_, 2);
    // C:\sub\x.m takes 10 characters and a zero byte. The number is stored as a WORD in the
    // buffer, so it is read with memcpy and not as text.
    EXPECT_EQ(need, 11);
    EXPECT_EQ(cwd(), dir_) << "nothing was chosen";
    // a title buffer too small is cut
    o = record(kOpen);
    // Room for two characters and the zero byte, so x.m is cut to "x."; the call still succeeds.
    o.nMaxFileTitle = 3;
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_STREQ(title_, "x.");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // a filter list that does not end
    static char endless[3000];
    memset(endless, 'x', sizeof endless - 1);
    // Nine bytes make one good pair, "Desc" and "*.m". The 2990 x's after it read as a description
    // longer than 1024, where the reader gives up.
    memcpy(endless, "Desc\0*.m\0", 9);
    o = record(kOpen);
    o.lpstrFilter = FarPtr(endless);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GetOpenFileName(&o));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    EXPECT_NE(err.find("two zero bytes"), std::string::npos) << err;
    struct Case {
        const char *what;
        // Each function changes one thing in a record that would otherwise succeed, so the error
        // can come from nothing else.
        std::function<void(OPENFILENAME &)> spoil;
        DWORD error;
    } cases[] = {
        {"wrong size", [](OPENFILENAME &r) { r.lStructSize = 76; }, CDERR_STRUCTSIZE},
        {"no file buffer", [](OPENFILENAME &r) { r.lpstrFile = 0; }, CDERR_INITIALIZATION},
        {"a stale owner", [](OPENFILENAME &r) { r.hwndOwner = 0x7777; }, CDERR_INITIALIZATION},
        {"a hook", [](OPENFILENAME &r) { r.Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
        {"a template", [](OPENFILENAME &r) { r.Flags |= OFN_ENABLETEMPLATE; }, CDERR_NOHINSTANCE},
        {"an initial name DOS cannot hold",
         [](OPENFILENAME &r) { strcpy(static_cast<char *>(LParamToPtr(LPARAM(r.lpstrFile))), "a<b"); },
         FNERR_INVALIDFILENAME},
        {"an initial path above the root",
         [](OPENFILENAME &r) { strcpy(static_cast<char *>(LParamToPtr(LPARAM(r.lpstrFile))), "..\\x.m"); },
         FNERR_INVALIDFILENAME},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, also because some of them write a bad name into the shared
        // file buffer.
        o = record(kOpen);
        c.spoil(o);
        EXPECT_FALSE(GetOpenFileName(&o));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
    EXPECT_FALSE(GetOpenFileName(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    // The responder would answer with a good file, so an unmoved folder shows that the bad records
    // were turned down before it counted.
    EXPECT_EQ(cwd(), dir_);
}

TEST_F(FileDialog, WithNobodyToAnswerTheDialogIsCancelledAtOnce) {
    // There is neither a script nor a responder here, so nothing would ever end the dialog from
    // outside.
    OPENFILENAME o = record(kOpen);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GetOpenFileName(&o));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_NE(err.find("\"Open\" got no answer"), std::string::npos) << err;
    // The dialog and its items have to be destroyed on this way out too.
    EXPECT_EQ(host::counters().live_windows, 0);
}

// Root reads every folder; without its capability to do so the permission
// bits count, as for any user.
bool drop_read_override() {
    __user_cap_header_struct hdr{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 spreads the capabilities over two blocks of 32 bits, so the kernel fills two
    // entries. Both bits cleared below are under 32 and lie in the first.
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &hdr, data) != 0) return false;
    // Clearing the effective set is enough, since that is the one the kernel checks file access
    // against.
    for (int bit : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[0].effective &= ~(1u << bit);
    return syscall(SYS_capset, &hdr, data) == 0;
}

TEST_F(FileDialog, AFolderThatCannotBeReadIsNotEnteredAndSaysWhy) {
    mkdir(path("locked").c_str(), 0755);
    write_file(path("locked/secret.m"), "s");
    chmod(path("locked").c_str(), 0);
    // Capabilities cannot simply be given back to the test run, so the child process drops them
    // and the parent keeps its own.
    pid_t pid = fork();
    if (pid == 0) {
        // Exit code 2 tells a failed setup from a failed check, which is 1.
        if (geteuid() == 0 && !drop_read_override()) _exit(2);
        host::clear_box_log();
        script({type("locked\r"), type("\x1b")});
        OPENFILENAME o = record(kOpen);
        BOOL r = GetOpenFileName(&o);
        // A failed EXPECT in the child would not reach the parent, so the outcome travels as the
        // exit code.
        bool ok = !r && host::box_log().size() == 1 &&
                  host::box_log()[0].text.find("C:\\locked\nThis folder cannot be read") == 0;
        // _exit leaves without the usual cleanup, so the child neither removes the fixture folder
        // nor goes on to run further tests.
        _exit(ok ? 0 : 1);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // The rights come back before the checks, because a failed ASSERT returns at once and the
    // folder must be readable to be removed.
    chmod(path("locked").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

}  // namespace
