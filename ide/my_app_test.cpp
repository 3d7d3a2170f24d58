// The IDE's start: the application object, the runtime's hooks, the
// bitmaps, the hooks that replace the library's defaults, and a second
// kmappl.
#include "my_ide_fixture.h"

#include "jux_ops.h"
#include "kalm.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>
#include <thread>

using namespace my_test;
using kalmic::testing::exists;
using kalmic::testing::read_file;

namespace {

std::string str_of(Dat_hdl s) {
    char buf[256] = {};
    return JuxGetStr(s, buf) ? buf : "?";
}

}  // namespace

TEST_F(IdeTest, TheApplicationObjectStartsAsTheIdeNeedsIt) {
    My_Application *m = my_app.data;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(my_app.hdl, app_);
    EXPECT_EQ(m->hdr.typeval, MY_TV_APPLICATION);
    // Its part is the library's Application, owned by it.
    Jux_Application *a = jux_application.data;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m->application, jux_application.hdl);
    EXPECT_EQ(a->owner, app_);
    EXPECT_EQ(str_of(a->name), "Kalmic");
    EXPECT_EQ(str_of(a->version), "2.7.1");
    EXPECT_EQ(a->creator_value, 0x8000u);
    EXPECT_EQ(a->screenbuf_width, 300);
    auto *file_kinds = static_cast<Jux_FileSpec *>(dat__tmp(a->file_spec));
    ASSERT_NE(file_kinds, nullptr);
    EXPECT_STREQ(file_kinds->filter, "Project Files (*.KMP),*.kmp|");
    EXPECT_EQ(m->bg_color, a->preset[2]);
    EXPECT_EQ(m->white_color, a->preset[1]);
    EXPECT_EQ(m->main_doc, 0u);
    EXPECT_EQ(m->main_window, 0u);
    EXPECT_EQ(m->project, 0u);
    EXPECT_EQ(m->compact, 1);
    EXPECT_EQ(m->msgs_open, 0);
    EXPECT_EQ(m->opt_mplus, 1);
    EXPECT_EQ(m->opt_g1, 1);
    EXPECT_EQ(m->opt_k, 0);
    EXPECT_EQ(m->opt_i, 0);
    EXPECT_EQ(m->opt_b, 65000);
    EXPECT_EQ(m->bounds_valid, 0);
    EXPECT_STREQ(m->entry, "");
    EXPECT_STREQ(m->master_entry, "");
    uint32_t n = 99;
    ASSERT_EQ(obj_objs_num_(m->objects, &n), 1);
    EXPECT_EQ(n, 0u);
}

TEST_F(IdeTest, TheApplicationObjectIsFreedOnceAndNeverCloned) {
    void *data = dat__tmp(app_);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(_C_MyApplication(0, app_, data), 0);
    EXPECT_NE(log().find("not supported!"), std::string::npos);
    ASSERT_EQ(jux_free_(app_), 1);
    EXPECT_EQ(my_app.hdl, 0u);
    EXPECT_EQ(my_app.data, nullptr);
    EXPECT_EQ(jux_application.hdl, 0u);
    app_ = 0;
    ASSERT_EQ(jux_free_(jux_root.hdl), 1);
    obj_uninitall_();
}

// The free hook takes a freed object out of every registered Stack, also
// out of the registry when the object is a registered Stack itself.
TEST_F(IdeTest, AFreedObjectLeavesEveryRegisteredStack) {
    auto stack = [] {
        Dat_hdl s = dat__new(jux_class_size_(JUX_TV_STACK), DAT_MARK_DATA, 0);
        return s && _N_Stack(s, 1, 1) ? s : 0;
    };
    auto values = [](Dat_hdl s) {
        std::multiset<uint32_t> v;
        Jux_pos p{};
        int16_t more = 0;
        JuxFirst(s, &p, &more);
        while (more) {
            uint32_t x = 0;
            JuxGet(s, &p, &x);
            v.insert(x);
            more = 0;
            JuxNext(s, &p, &more);
        }
        return v;
    };
    size_t from = log().size();
    Dat_hdl a = stack(), b = stack(), victim = stack();
    ASSERT_TRUE(a && b && victim);
    Dat_hdl obj = dat__new(jux_class_size_(JUX_TV_STR), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Str(obj, "x", 0), obj);
    for (uint32_t v : {7u, (uint32_t)obj, 8u, (uint32_t)obj, 9u, (uint32_t)obj}) ASSERT_EQ(JuxPush(a, v), 1);
    for (uint32_t v : {(uint32_t)obj, 5u}) ASSERT_EQ(JuxPush(b, v), 1);
    ASSERT_EQ(jux_free_(obj), 1);
    EXPECT_EQ(values(a), (std::multiset<uint32_t>{7, 8, 9}));
    EXPECT_EQ(values(b), (std::multiset<uint32_t>{5}));
    // A registered Stack that is freed leaves the registry: the next free
    // meets no stale handle there.
    ASSERT_EQ(jux_free_(victim), 1);
    EXPECT_EQ(values(jux_root.data->registered_stacks).count(victim), 0u);
    Dat_hdl other = dat__new(jux_class_size_(JUX_TV_STR), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Str(other, "y", 0), other);
    ASSERT_EQ(jux_free_(other), 1);
    EXPECT_EQ(log_since(from), "");
}

TEST_F(IdeTest, AnEmptyFreeWatchAsksNothing) {
    Dat_hdl obj = dat__new(jux_class_size_(JUX_TV_STR), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Str(obj, "x", 0), obj);
    ASSERT_EQ(jux_free_(obj), 1);
    EXPECT_TRUE(win::host::box_log().empty());
    EXPECT_EQ(log().find("jux_zebfree"), std::string::npos);
}

// The first error report of the run shows the fatal box once; the program
// goes on.
TEST_F(IdeTest, TheFatalBoxComesOncePerRun) {
    // As at the start of a run: no report yet.
    DbgIsFatal = 0;
    DBG_SETERR("test", "first");
    DBG_SETERR("test", "second");
    EXPECT_EQ(boxes_with("Sorry, a fatal programming error occured! Please inspect DbgOut-file after program "
                         "termination for more details."),
              1);
    EXPECT_NE(my_app.data, nullptr);
}

// The IDE's own hooks are object files of the program: they, not the
// library's defaults, serve.
TEST_F(IdeTest, TheIdesHooksReplaceTheLibrarysDefaults) {
    const char *names[48] = {};
    int16_t n = jux_default_hooks_(names, 48);
    std::set<std::string> defaults(names, names + (n < 48 ? n : 48));
    for (const char *mine :
         {"JuxMsgKey_", "JuxMsgMouse_", "JuxMsgMouseMove_", "JuxMsgUpdate_", "JuxMsgUpdateCtrl_",
          "JuxMsgActivate_", "JuxMsgTimer_", "JuxMsgDblClick_", "JuxMsgPictOfTfHit_",
          "JuxMsgDrawTextFieldSpecial_", "JuxMsgMouseUpDrag_", "JuxScalePrinterFont_", "JuxUserBreak_",
          "JuxMsgStateChanged_", "JuxCreateDocOwner_", "JuxLoadDoc", "jux_users_gc_", "jux_users_trace_"})
        EXPECT_EQ(defaults.count(mine), 0u) << mine;
    // Each hook still served by a default is named in the log at the start.
    std::string l = log();
    for (const std::string &d : defaults)
        EXPECT_NE(l.find("kmappl: hook served by the library's default: " + d), std::string::npos) << d;
}

TEST_F(IdeTest, TheSmallHooks) {
    int16_t used = 5;
    EXPECT_EQ(JuxMsgKey_(0, 0x1F4, 0, &used), 1);
    EXPECT_EQ(used, 0);
    KalmUserBreak = 0;
    EXPECT_EQ(JuxUserBreak_(), 1);
    EXPECT_EQ(KalmUserBreak, 1);
    Jux_printjob job{};
    EXPECT_EQ(JuxScalePrinterFont_(0, 0, &job), 1);
    EXPECT_EQ(jux_application.data->print_job, &job);
    jux_application.data->print_job = nullptr;
    char buffer[8] = "abc";
    EXPECT_EQ(jux_users_trace_(buffer), 1);
    EXPECT_STREQ(buffer, "");
    // A "%#" code of a text field draws nothing; the handle must be one.
    EXPECT_EQ(JuxMsgDrawTextFieldSpecial_(app_, "%#xx"), 0);
}

// A click outside any control closes the About window; in any other
// window it does nothing.
TEST_F(IdeTest, AClickIntoTheAboutWindowClosesIt) {
    Dat_hdl other = make_window("ID-Other", "Other");
    Dat_hdl about = make_window("About", "About", 100, 606, 100, 451);
    ASSERT_TRUE(other && about);
    pump();
    uint16_t hwnd = 0;
    ASSERT_EQ(JuxGetHwnd(about, &hwnd), 1);
    EXPECT_EQ(JuxMsgMouse_(other, 0, 10, 10), 1);
    EXPECT_NE(dat__peek(other), nullptr);
    EXPECT_EQ(JuxMsgMouse_(about, 0, 10, 10), 1);
    EXPECT_FALSE(win::IsWindow(hwnd));
    uint16_t other_hwnd = 0;
    EXPECT_EQ(JuxGetHwnd(other, &other_hwnd), 1);
    EXPECT_TRUE(win::IsWindow(other_hwnd));
}

// Every bitmap of the IDE at the size its controls give it.
TEST_F(IdeTest, TheBitmapsAreThereAtTheirSizes) {
    struct Size {
        int id, w, h;
    };
    std::vector<Size> sizes = {{128, 15, 13},    {130, 15, 12},   {131, 15, 12},
                               {5002, 500, 326}, {5003, 340, 90}, {5004, 371, 421}};
    for (int id = 132; id <= 143; ++id) sizes.push_back({id, 21, 20});
    for (int base : {1027, 1057, 1091, 1097})
        for (int k = 0; k < 3; ++k) sizes.push_back({base + k, 21, 20});
    for (int base : {530, 540})
        for (int k = 0; k < 4; ++k) sizes.push_back({base + k, 16, 16});
    for (const Size &s : sizes) {
        win::HBITMAP bm = win::LoadBitmap(jux_instance, win::MAKEINTRESOURCE(s.id));
        ASSERT_NE(bm, 0) << s.id;
        win::BITMAP info{};
        ASSERT_NE(win::GetObject(bm, sizeof info, &info), 0) << s.id;
        EXPECT_EQ(info.bmWidth, s.w) << s.id;
        EXPECT_EQ(info.bmHeight, s.h) << s.id;
        win::DeleteObject(bm);
    }
}

// A second kmappl ends at once with 0: no window, no debug log.  The
// first copy is this test, holding the lock a running kmappl holds (a
// headless kmappl with nothing to do would end at once).
TEST(Kmappl, ASecondInstanceEndsAtOnce) {
    std::string kmappl = KMAPPL_BIN;
    char tmpl[] = "/tmp/kmappl-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    setenv("KALMIC_HEADLESS", "1", 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    std::string lock = dir + "/kalmic-kmappl.lock";
    int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t second = fork();
    if (second == 0) {
        if (chdir(dir.c_str()) != 0) _exit(3);
        execl(kmappl.c_str(), "kmappl", (char *)nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 2000);
    EXPECT_FALSE(exists(dir + "/dbgout.txt"));
    flock(fd, LOCK_UN);
    close(fd);
}
