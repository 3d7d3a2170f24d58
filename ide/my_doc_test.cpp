// The IDE's documents: which owner a document gets, loading a project
// into its MyDoc, saving (which writes nothing), the header rewrite and
// the project's folder.
#include "my_ide_fixture.h"
#include "my_test_support.h"

#include "bas.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace my_test;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

const char kAirport[] =
    "Kalm Project v2.5 'Database' :40:400:60:260:\n"
    "1:Update:cmdfile.999:Update All Modules\n"
    "2:Utils:cmdfile.3:3:UT\n"
    "2:Database:cmdfile.7:007:DB\n";

Dat_hdl new_document(const char *name, const char *folder = "") {
    Dat_hdl d = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    return d && _N_Document(d, name, folder) ? d : 0;
}

Dat_hdl owner_of(Dat_hdl doc) {
    Dat_hdl o = 0;
    return JuxGetOwner(doc, &o) ? o : (Dat_hdl)-1;
}

uint16_t typeval(Dat_hdl h) {
    void *d = h ? dat__peek(h) : nullptr;
    return d ? static_cast<Jux_objhead *>(d)->typeval : 0;
}

}  // namespace

class MyDocTest : public IdeTest {
protected:
    // A project document with its MyDoc, loaded; the MyDoc.
    Dat_hdl open_project(const char *name) {
        doc_ = new_document(name);
        if (!doc_ || !JuxCreateDocOwner_(doc_)) return 0;
        Dat_hdl owner = owner_of(doc_);
        if (typeval(owner) != MY_TV_DOC || !JuxLoadDoc(owner, doc_)) return 0;
        my_app.data->project = owner;
        return owner;
    }
    void TearDown() override {
        if (doc_ && dat__peek(doc_)) jux_free_(doc_);
        IdeTest::TearDown();
    }
    Dat_hdl doc_ = 0;
};

// The owner of a document: an untitled one gets a MyMainDoc while there
// is no main window and a MyDoc afterwards; a named one a MyDoc when its
// first 49 bytes hold "Kalm Project", else none.
TEST_F(MyDocTest, TheOwnerFollowsTheFileAndTheMainWindow) {
    struct Case {
        const char *name;
        std::string bytes;
        uint16_t owner;  // 0: none
    };
    std::string pad(37, 'x');
    std::vector<Case> cases = {
        {"p.kmp", kAirport, MY_TV_DOC},
        // The mark ending at byte 49, and one byte later.
        {"end49.kmp", pad + "Kalm Project\n", MY_TV_DOC},
        {"end50.kmp", pad + "xKalm Project\n", 0},
        {"at60.kmp", std::string(60, 'y') + "Kalm Project v2.5 'Update' :1:2:3:4:\n", 0},
        {"nul.kmp", std::string("\0\0\0Kalm Project v2.5 'Update' :1:2:3:4:\n", 41), MY_TV_DOC},
        {"text.kmp", "just a text file\n", 0},
        {"empty.kmp", "", 0},
    };
    for (const Case &c : cases) {
        write_file(path(c.name), c.bytes);
        Dat_hdl d = new_document(c.name);
        ASSERT_EQ(JuxCreateDocOwner_(d), 1) << c.name;
        EXPECT_EQ(typeval(owner_of(d)), c.owner) << c.name;
        EXPECT_EQ(jux_free_(d), 1);
    }
    EXPECT_TRUE(win::host::box_log().empty());
    // The untitled document of File New.
    Dat_hdl first = new_document("");
    ASSERT_EQ(JuxCreateDocOwner_(first), 1);
    auto *fd = static_cast<Jux_Document *>(dat__tmp(first));
    EXPECT_STREQ(fd->name, "Untitled.kmp");
    EXPECT_EQ(fd->app_words[0], MY_DOC_UNTITLED);
    EXPECT_EQ(typeval(owner_of(first)), MY_TV_MAINDOC);
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler");
    my_app.data->main_window = w;
    Dat_hdl later = new_document("");
    ASSERT_EQ(JuxCreateDocOwner_(later), 1);
    EXPECT_EQ(typeval(owner_of(later)), MY_TV_DOC);
    my_app.data->main_window = 0;
    EXPECT_EQ(jux_free_(later), 1);
    EXPECT_EQ(jux_free_(first), 1);
}

// A file that cannot be read is named in an information box and gets no
// owner; nothing else happens.
TEST_F(MyDocTest, AnUnreadableFileGetsNoOwnerAndABox) {
    ASSERT_EQ(mkdir(path("x.kmp").c_str(), 0755), 0);
    for (const char *name : {"x.kmp", "missing.kmp"}) {
        win::host::clear_box_log();
        Dat_hdl d = new_document(name);
        ASSERT_EQ(JuxCreateDocOwner_(d), 1) << name;
        EXPECT_EQ(owner_of(d), 0u) << name;
        ASSERT_EQ(win::host::box_log().size(), 1u) << name;
        EXPECT_NE(win::host::box_log()[0].text.find(name), std::string::npos);
        EXPECT_EQ(win::host::box_log()[0].caption, "Information");
        EXPECT_EQ(jux_free_(d), 1);
    }
}

TEST_F(MyDocTest, LoadingFillsTheEntriesAndTheSavedBounds) {
    write_file(path("Airport.KMP"), kAirport);
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler - Old.KMP");
    my_app.data->main_window = w;
    Dat_hdl owner = open_project("Airport.KMP");
    ASSERT_NE(owner, 0u) << log();
    auto *m = static_cast<My_Doc *>(dat__tmp(owner));
    EXPECT_EQ(str_texts(m->masters), (std::vector<std::string>{"Update:cmdfile.999"}));
    EXPECT_EQ(str_texts(m->modules), (std::vector<std::string>{"Utils:cmdfile.3:UT", "Database:cmdfile.7:DB"}));
    My_Application *a = my_app.data;
    EXPECT_STREQ(a->entry, "Database");
    EXPECT_STREQ(a->master_entry, "");
    EXPECT_EQ(a->bounds_valid, 1);
    EXPECT_EQ(a->saved_bounds.left, 40);
    EXPECT_EQ(a->saved_bounds.right, 400);
    EXPECT_EQ(a->saved_bounds.top, 60);
    EXPECT_EQ(a->saved_bounds.bottom, 260);
    // The folder is the current one, the title names the project.
    char cwd[1024] = {};
    ASSERT_EQ(bas__getcwd(0, sizeof cwd, cwd), 1);
    char folder[1024] = {};
    ASSERT_EQ(JuxGetStr(m->folder, folder), 1);
    EXPECT_STREQ(folder, cwd);
    EXPECT_EQ(title_of(w), "Kalmic Compiler - Airport.KMP");
    // A reload rebuilds the lists; a header naming the master entry sets
    // master_entry too; a small frame is widened to the minimum.
    write_file(path("Airport.KMP"), "Kalm Project v2.5 'Update' :0:100:0:50:\r\n1:Update:cmdfile.999:Update All\r\n");
    ASSERT_EQ(JuxLoadDoc(owner, doc_), 1);
    EXPECT_EQ(str_texts(m->modules), std::vector<std::string>{});
    EXPECT_EQ(str_texts(m->masters), (std::vector<std::string>{"Update:cmdfile.999"}));
    EXPECT_STREQ(a->entry, "Update");
    EXPECT_STREQ(a->master_entry, "Update");
    int16_t mw = 0, mh = 0;
    my_min_window_size_(&mw, &mh);
    EXPECT_EQ(mw, 344);
    EXPECT_EQ(mh, 155 + win::GetSystemMetrics(win::SM_CYCAPTION) + win::GetSystemMetrics(win::SM_CYMENU) - 38);
    EXPECT_EQ(a->saved_bounds.right, 344);
    EXPECT_EQ(a->saved_bounds.bottom, mh);
    // A header without the four bounds leaves them unset.
    write_file(path("Airport.KMP"), "Kalm Project v2.5 'Utils' :abc:99999:-40000:\n");
    ASSERT_EQ(JuxLoadDoc(owner, doc_), 1);
    EXPECT_EQ(a->bounds_valid, 0);
    EXPECT_STREQ(a->entry, "Utils");
    my_app.data->main_window = 0;
}

TEST_F(MyDocTest, LoadingServesOnlyTheIdesOwners) {
    EXPECT_EQ(JuxLoadDoc(0, 0), 1);
    EXPECT_EQ(JuxSaveDoc(0, 0), 1);
    Dat_hdl d = new_document("a.kmp");
    EXPECT_EQ(JuxLoadDoc(d, d), 0);
    EXPECT_NE(log().find("JuxLoadDoc"), std::string::npos);
    EXPECT_EQ(jux_free_(d), 1);
}

// The untitled document is never read, even when a file of its name is in
// the folder.
TEST_F(MyDocTest, TheUntitledDocumentIsNeverRead) {
    write_file(path("Untitled.kmp"), kAirport);
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler");
    my_app.data->main_window = w;
    Dat_hdl d = new_document("");
    ASSERT_EQ(JuxCreateDocOwner_(d), 1);
    Dat_hdl owner = owner_of(d);
    ASSERT_EQ(typeval(owner), MY_TV_DOC);
    ASSERT_EQ(JuxLoadDoc(owner, d), 1);
    auto *m = static_cast<My_Doc *>(dat__tmp(owner));
    EXPECT_TRUE(str_texts(m->modules).empty());
    EXPECT_STREQ(my_app.data->entry, "");
    my_app.data->main_window = 0;
    EXPECT_EQ(jux_free_(d), 1);
}

// Saving through the owners writes nothing: the project keeps its bytes.
TEST_F(MyDocTest, SavingWritesNothing) {
    write_file(path("p.kmp"), kAirport);
    Dat_hdl owner = open_project("p.kmp");
    ASSERT_NE(owner, 0u);
    static_cast<Jux_Document *>(dat__tmp(doc_))->dirty = 1;
    EXPECT_EQ(JuxSaveDoc(owner, doc_), 1);
    EXPECT_EQ(static_cast<Jux_Document *>(dat__tmp(doc_))->dirty, 0);
    EXPECT_EQ(read_file(path("p.kmp")), kAirport);
}

// The header rewrite: the entry and the main window's frame, every other
// byte kept (also beyond the 32000 bytes a reader takes).
TEST_F(MyDocTest, TheHeaderRewriteKeepsTheRestOfTheFile) {
    std::string tail;
    while (tail.size() < 40000) tail += "2:Mod" + std::to_string(tail.size() % 1000) + ":cmdfile.9:9:M\n";
    write_file(path("big.kmp"), std::string(kAirport) + tail);
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler", 30, 374, 50, 205);
    my_app.data->main_window = w;
    ASSERT_NE(open_project("big.kmp"), 0u);
    std::strcpy(my_app.data->entry, "Utils");
    Jux_bounds f{};
    ASSERT_EQ(JuxGetBoundsFrame(w, &f), 1);
    ASSERT_EQ(MySaveProject_(), 1);
    std::string header = "Kalm Project v2.5 'Utils' :" + std::to_string(f.left) + ":" + std::to_string(f.right) + ":" +
                         std::to_string(f.top) + ":" + std::to_string(f.bottom) + ":";
    std::string want = std::string(kAirport);
    want = header + want.substr(want.find('\n')) + tail;
    EXPECT_EQ(read_file(path("big.kmp")), want);
    my_app.data->main_window = 0;
}

// A project that cannot be written, or whose folder went away, is left as
// it is and nothing is said; no project at all is no work.
TEST_F(MyDocTest, AProjectThatCannotBeWrittenStaysSilently) {
    size_t from = log().size();
    EXPECT_EQ(MySaveProject_(), 1);
    write_file(path("ro.kmp"), kAirport);
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler");
    my_app.data->main_window = w;
    ASSERT_NE(open_project("ro.kmp"), 0u);
    {
        ReadOnly ro(path("ro.kmp"));
        if (ro.ok()) {
            EXPECT_EQ(MySaveProject_(), 1);
            EXPECT_EQ(read_file(path("ro.kmp")), kAirport);
        }
    }
    ASSERT_EQ(unlink(path("ro.kmp").c_str()), 0);
    EXPECT_EQ(MySaveProject_(), 1);
    EXPECT_TRUE(win::host::box_log().empty());
    EXPECT_EQ(log_since(from), "");
    my_app.data->main_window = 0;
}

TEST_F(MyDocTest, TheProjectsFolderBecomesTheCurrentFolder) {
    ASSERT_EQ(mkdir(path("proj").c_str(), 0755), 0);
    write_file(path("proj/p.kmp"), kAirport);
    ASSERT_EQ(chdir(path("proj").c_str()), 0);
    ASSERT_NE(open_project("p.kmp"), 0u);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    EXPECT_EQ(my_chdir_project_(), 1);
    char cwd[1024] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), path("proj"));
}

// Freeing the owners: the application forgets them; a second free and a
// clone do nothing.
TEST_F(MyDocTest, TheOwnersAreFreedOnceAndNeverCloned) {
    write_file(path("p.kmp"), kAirport);
    Dat_hdl owner = open_project("p.kmp");
    ASSERT_NE(owner, 0u);
    // The runtime hands the clone function the copy's record.
    My_Doc copy = *static_cast<My_Doc *>(dat__tmp(owner));
    EXPECT_EQ(_C_MyDoc(0, owner, &copy), 0);
    EXPECT_NE(log().find("not impl"), std::string::npos);
    ASSERT_EQ(jux_free_(doc_), 1);
    doc_ = 0;
    EXPECT_EQ(my_app.data->project, 0u);
}
