// Documents and their files, and the file dialogs that make documents.
#include "jux_window_testing.h"

#include "jux_controls.h"
#include "kalmic_testing.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

using namespace jux::testing;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

// Drives documents and the file dialogs through the public calls and checks them against real
// files in the test folder and against the calls the dialog responder records. The base fixture
// makes documents and bare blocks; the dialog fixture further down adds a file spec and scripted
// answers. A document is made closed, opened, used and closed, and several tests reopen it to read
// back what they wrote. Throughout, a return of 1 only says that the call was carried out: whether
// the file took part shows in the error text, the byte count or the success mark.
class Documents : public WindowTest {
protected:
    // Allocates the record, then runs the constructor on it, which gives back the same handle. No
    // file is touched yet, so the name may be one that does not exist. The handle is the caller's
    // to free.
    Dat_hdl doc(const char *name, const char *folder) {
        Dat_hdl h = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Document(h, name, folder), h);
        return h;
    }
    // Casts without looking at the class, so the handle has to be a live document.
    static Jux_Document *of(Dat_hdl h) { return static_cast<Jux_Document *>(dat__tmp(h)); }
    // A block with no constructor run on it, which is why the tests give it back with dat_free_
    // and not with jux_free_.
    static Dat_hdl block(uint16_t size) { return dat__new(size, DAT_MARK_DATA, nullptr); }
};

// The two files share a name but not their content, so the bytes read tell which path was opened.
// The folder gets a slash only when it lacks one: "C:/WORK" and "C:/WORK/" both lead to
// "C:/WORK/a.txt", and an empty folder leaves the bare name.
TEST_F(Documents, TheFolderAndTheNameMakeThePath) {
    mkdir(path("WORK").c_str(), 0755);
    write_file(path("WORK/a.txt"), "in work");
    write_file(path("a.txt"), "at the root");
    struct Case {
        const char *folder;
        const char *content;
    } cases[] = {{"C:/WORK", "in work"}, {"C:/WORK/", "in work"}, {"", "at the root"}};
    for (const Case &c : cases) {
        Dat_hdl d = doc("a.txt", c.folder);
        // Starts non-empty, so that the empty text expected below proves the call cleared it.
        char error[64] = "x";
        ASSERT_EQ(JuxOpenFile(d, "rb", error), 1);
        EXPECT_STREQ(error, "") << c.folder;
        char buf[32] = {};
        uint32_t n = 0;
        // Asks for 31 bytes of a shorter file. The short read is no failure; n holds what came, 7
        // bytes for "in work" and 11 for "at the root", and the string is built from n.
        ASSERT_EQ(JuxReadData(d, buf, sizeof buf - 1, &n), 1);
        EXPECT_EQ(std::string(buf, n), c.content) << c.folder;
        // open again: refused, the open stream stays
        ASSERT_EQ(JuxOpenFile(d, "rb", error), 1);
        EXPECT_STREQ(error, "file already opened");
        EXPECT_EQ(of(d)->open, 1);
        EXPECT_EQ(JuxClose(d), 1);
        EXPECT_EQ(JuxClose(d), 1) << "closing a closed document does nothing";
        jux_free_(d);
    }
    Dat_hdl missing = doc("none.txt", "C:/WORK");
    char error[64] = "";
    // A missing file still returns 1. The caller has to look at the error text or the open field
    // to notice it.
    ASSERT_EQ(JuxOpenFile(missing, "rb", error), 1);
    EXPECT_STREQ(error, "can't open file");
    EXPECT_EQ(of(missing)->open, 0);
}

// The records carry no tags or lengths, so they can be read back only in the order they were
// written: 5 raw bytes, 2 for the class and 4 for the count make the 11 bytes expected below.
TEST_F(Documents, RecordsAreWrittenAndReadBackInOrder) {
    Dat_hdl d = doc("rec.bin", "");
    char error[64] = "";
    ASSERT_EQ(JuxOpenFile(d, "wb", error), 1);
    ASSERT_STREQ(error, "");
    Dat_hdl list = 0;
    ASSERT_EQ(obj_objsnew_(&list, 40), 1);
    Dat_hdl other = doc("other", "");
    // Only the number of elements reaches the file, not the objects, so their kinds do not matter
    // here.
    for (Dat_hdl x : {d, app_, other}) ASSERT_EQ(obj_objsapp_(list, x), 1);
    uint32_t n = 0;
    int16_t ok = 0;
    ASSERT_EQ(JuxWriteData(d, "hello", 5, &n), 1);
    EXPECT_EQ(n, 5u);
    ASSERT_EQ(JuxWriteClass(d, app_, &ok), 1);
    EXPECT_EQ(ok, 1);
    ASSERT_EQ(JuxWriteElems(d, list, &ok), 1);
    EXPECT_EQ(ok, 1);
    ASSERT_EQ(JuxClose(d), 1);
    std::string bytes = read_file(path("rec.bin"));
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes.substr(0, 5), "hello");
    EXPECT_EQ((uint8_t)bytes[5], 0x03);  // 0x2803, low byte first
    EXPECT_EQ((uint8_t)bytes[6], 0x28);
    // The length 4 is given because the literal holds zero bytes; without it the string would end
    // after the first byte.
    EXPECT_EQ(bytes.substr(7), std::string("\3\0\0\0", 4));

    ASSERT_EQ(JuxOpenFile(d, "rb", error), 1);
    char buf[8] = {};
    ASSERT_EQ(JuxReadData(d, buf, 5, &n), 1);
    EXPECT_EQ(std::string(buf, 5), "hello");
    uint16_t tv = 0;
    ASSERT_EQ(JuxReadClass(d, &tv, &ok), 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(tv, JUX_TV_APPLICATION);
    int32_t count = 0;
    ASSERT_EQ(JuxReadElems(d, &count, &ok), 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(count, 3);
    // at the end: a record that is not there whole is no success
    ASSERT_EQ(JuxReadElems(d, &count, &ok), 1);
    EXPECT_EQ(ok, 0);
    JuxClose(d);
    obj_objsfree_(list);
}

// The record's length follows from the block's capacity, not from the size asked for. A request
// for 50 bytes gets a block of 56, and 56 - 24 gives 32; one for 200 gets 248 and gives 224. A
// request for 20 gets 24, which leaves nothing: the write succeeds and the file stays empty.
TEST_F(Documents, AttributeRecordsTakeTheBlockFromByte24BySizeClass) {
    struct Case {
        uint16_t size;
        size_t bytes;
    } cases[] = {{20, 0}, {50, 32}, {100, 96}, {200, 224}, {400, 480}, {1000, 992}};
    for (const Case &c : cases) {
        Dat_hdl obj = block(c.size);
        auto *p = static_cast<unsigned char *>(dat__tmp(obj));
        // Neighbouring bytes differ, so a record taken from a wrong offset would show. Byte 24,
        // the first one written, holds 24 * 7 + 1 = 169.
        for (size_t i = 0; i < c.size; ++i) p[i] = (unsigned char)(i * 7 + 1);
        Dat_hdl d = doc("attr.bin", "");
        char error[64] = "";
        ASSERT_EQ(JuxOpenFile(d, "wb", error), 1);
        int16_t ok = 0;
        ASSERT_EQ(JuxWriteAttr(d, obj, &ok), 1);
        EXPECT_EQ(ok, 1) << c.size;
        JuxClose(d);
        std::string bytes = read_file(path("attr.bin"));
        ASSERT_EQ(bytes.size(), c.bytes) << c.size;
        if (c.bytes) {
            EXPECT_EQ((unsigned char)bytes[0], (unsigned char)(24 * 7 + 1));
            // read back into a cleared object
            Dat_hdl copy = block(c.size);
            // Clears just the part the record covers, so that the comparison below can pass only
            // through what the read brings in.
            std::memset(static_cast<char *>(dat__tmp(copy)) + 24, 0, c.bytes);
            ASSERT_EQ(JuxOpenFile(d, "rb", error), 1);
            ASSERT_EQ(JuxReadAttr(d, copy, &ok), 1);
            EXPECT_EQ(ok, 1);
            // Compares the whole record, including the bytes past the requested size: for 50 the
            // fill stops at byte 49, but the record runs on to byte 55.
            EXPECT_EQ(std::memcmp(static_cast<char *>(dat__tmp(copy)) + 24, p + 24, c.bytes), 0) << c.size;
            JuxClose(d);
            dat_free_(copy);
        }
        jux_free_(d);
        dat_free_(obj);
    }
    // a file that ends early: no success and the object keeps its bytes
    write_file(path("short.bin"), "abc");
    Dat_hdl d = doc("short.bin", "");
    Dat_hdl obj = block(50);
    auto *p = static_cast<unsigned char *>(dat__tmp(obj));
    // Fills the 32 attribute bytes of the 56-byte block. The file has only 3, and the read goes
    // through a copy that is dropped when it comes up short; read straight into the object, byte
    // 24 would become 'a'.
    std::memset(p + 24, 0x55, 32);
    char error[64] = "";
    ASSERT_EQ(JuxOpenFile(d, "rb", error), 1);
    // Starts at 1, so that the 0 below must have been written by the call.
    int16_t ok = 1;
    ASSERT_EQ(JuxReadAttr(d, obj, &ok), 1);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(p[24], 0x55);
    JuxClose(d);
}

// Each out value starts at a number of its own, which separates what a closed document resets (the
// byte count and the success mark) from what it leaves alone (the class and the element count).
TEST_F(Documents, AClosedDocumentTransfersNothing) {
    write_file(path("x.bin"), "0123456789");
    Dat_hdl d = doc("x.bin", "");
    char buf[16] = {};
    uint32_t n = 99;
    int16_t ok = 9;
    uint16_t tv = 7;
    int32_t count = 5;
    EXPECT_EQ(JuxReadData(d, buf, 4, &n), 1);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(JuxWriteData(d, "ab", 2, &n), 1);
    EXPECT_EQ(n, 0u);
    // The calls run while the array is initialised, from left to right, and share one success
    // mark. The list handle 0 is accepted because the closed stream is noticed before the list is
    // looked at.
    struct Op {
        const char *name;
        int16_t result;
    } ops[] = {
        {"WriteClass", JuxWriteClass(d, d, &ok)}, {"ReadClass", JuxReadClass(d, &tv, &ok)},
        {"WriteAttr", JuxWriteAttr(d, d, &ok)},   {"ReadAttr", JuxReadAttr(d, d, &ok)},
        {"WriteElems", JuxWriteElems(d, 0, &ok)}, {"ReadElems", JuxReadElems(d, &count, &ok)},
    };
    for (const Op &o : ops) EXPECT_EQ(o.result, 1) << o.name;
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(tv, 7);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(read_file(path("x.bin")), "0123456789");
}

// JuxOpen goes by the document's name alone: y.bin is found although both the document and the
// call name a folder "ignored". On an open document it fails with 0 and a log line, where
// JuxOpenFile returns 1 and an error text.
TEST_F(Documents, OpenRefusesAnOpenDocumentAndHidIsKept) {
    write_file(path("y.bin"), "y");
    Dat_hdl d = doc("y.bin", "ignored");
    ASSERT_EQ(JuxOpen(d, "ignored", "rb"), 1);
    EXPECT_EQ(of(d)->open, 1);
    EXPECT_EQ(JuxOpen(d, "", "rb"), 0);
    EXPECT_TRUE(logged("JuxOpen", "Document already opened!"));
    EXPECT_EQ(of(d)->open, 1);
    JuxClose(d);
    Dat_hdl none = doc("none.bin", "");
    // As with JuxOpenFile, a missing file is no failed call; here the open field is the only sign,
    // since there is no error text.
    EXPECT_EQ(JuxOpen(none, "", "rb"), 1);
    EXPECT_EQ(of(none)->open, 0);
    uint32_t hid = 0;
    ASSERT_EQ(JuxSetHid(d, 0xCAFE0001u), 1);
    ASSERT_EQ(JuxGetHid(d, &hid), 1);
    EXPECT_EQ(hid, 0xCAFE0001u);
    EXPECT_EQ(JuxGetHid(0, &hid), 1) << "a null document succeeds";
}

// Two documents on one stream: closing the first leaves the stream to the
// second, which writes on; the stream closes with the second.
TEST_F(Documents, AssignedDocumentsShareTheStreamUntilTheLastCloses) {
    Dat_hdl a = doc("shared.bin", "");
    Dat_hdl b = doc("other", "C:/ELSEWHERE");
    char error[64] = "";
    ASSERT_EQ(JuxOpenFile(a, "wb", error), 1);
    of(a)->app_words[0] = 3;
    of(a)->dirty = 1;
    ASSERT_EQ(JuxSetHid(b, 42), 1);
    // The stream's user count goes from 1 to 2. The destination was closed, so it has no stream of
    // its own to give up.
    ASSERT_EQ(JuxAssignDocuments(b, a), 1);
    EXPECT_STREQ(of(b)->name, "shared.bin");
    EXPECT_EQ(of(b)->open, 1);
    EXPECT_EQ(of(b)->file, of(a)->file);
    EXPECT_EQ(of(b)->app_words[0], 3);
    EXPECT_EQ(of(b)->dirty, 1);
    uint32_t hid = 0;
    JuxGetHid(b, &hid);
    EXPECT_EQ(hid, 42u) << "the hid stays";
    char *folder = nullptr;
    JuxGetPtr(of(b)->folder, reinterpret_cast<void **>(&folder));
    EXPECT_STREQ(folder, "C:/ELSEWHERE") << "the folder stays";
    uint32_t n = 0;
    ASSERT_EQ(JuxWriteData(a, "12", 2, &n), 1);
    // Lowers the count to 1 and marks only this document closed, so the stream remains for the
    // other one at its present position, and "34" lands right after "12".
    ASSERT_EQ(JuxClose(a), 1);
    ASSERT_EQ(JuxWriteData(b, "34", 2, &n), 1);
    EXPECT_EQ(n, 2u) << "the stream is still open for the second document";
    ASSERT_EQ(JuxClose(b), 1);
    // This document was marked closed by its first close, so the call returns before it gets to
    // the stream table and lowers no count a second time.
    EXPECT_EQ(JuxClose(a), 1);
    EXPECT_EQ(read_file(path("shared.bin")), "1234");
    // a new open after both closed gets a working stream
    ASSERT_EQ(JuxOpenFile(a, "rb", error), 1);
    char buf[8] = {};
    ASSERT_EQ(JuxReadData(a, buf, 4, &n), 1);
    EXPECT_EQ(std::string(buf, n), "1234");
    JuxClose(a);
}

// A freed handle and a handle of another class both make the call fail with 0, while the null
// handle is accepted and returns 1. Callers may therefore close a document they never made.
TEST_F(Documents, AStaleOrForeignHandleIsReported) {
    Dat_hdl d = doc("z", "");
    jux_free_(d);
    char error[64] = "";
    EXPECT_EQ(JuxOpenFile(d, "rb", error), 0);
    EXPECT_EQ(JuxClose(d), 0);
    EXPECT_EQ(JuxClose(app_), 0) << "an Application is no Document";
    EXPECT_EQ(JuxClose(0), 1);
}

// ---------------------------------------------------------------------
// The file dialogs, answered by the platform's responder.

class FileDialogs : public Documents {
protected:
    // The base set-up runs first, because the files and the file spec below are made with what it
    // provides.
    void SetUp() override {
        Documents::SetUp();
        mkdir(path("WORK").c_str(), 0755);
        write_file(path("WORK/A.TXT"), "a");
        write_file(path("A.TXT"), "a");
        file_kinds_ = dat__new(sizeof(Jux_FileSpec), DAT_MARK_DATA, nullptr);
        // The text lists pairs of description and pattern. The closing "|" starts no further pair,
        // so two types are expected.
        ASSERT_EQ(_N_FileSpec(file_kinds_, "Text File (*.TXT),*.txt|Method File (*.M),*.m|", 0, 0), file_kinds_);
        win::host::clear_file_dialog_log();
        // The list is static and outlives the fixture object of a single test, so calls left by an
        // earlier test have to be dropped here.
        calls_.clear();
    }
    // Takes the responder away before the base fixture goes, so that no later dialog is answered
    // by this test's script.
    void TearDown() override {
        win::host::set_file_dialog_responder(nullptr);
        Documents::TearDown();
    }
    // The answer is captured by value and the list of calls is static, so the responder holds no
    // pointer to the fixture or to the caller's string. It stays in force for every dialog until
    // it is replaced or removed.
    void answer(win::host::FileDialogAnswer::Kind kind, const std::string &path) {
        win::host::set_file_dialog_responder([kind, path](const win::host::FileDialogCall &c) {
            calls_.push_back(c);
            return win::host::FileDialogAnswer{kind, path, 0};
        });
    }
    static inline std::vector<win::host::FileDialogCall> calls_;
    Dat_hdl file_kinds_ = 0;
};

// The path is split at its last separator and backslashes become slashes in the folder. "C:\A.TXT"
// gives the folder "C:" with no slash; opening the document adds it again, for "C:/A.TXT".
TEST_F(FileDialogs, TheChosenPathGivesTheDocumentsFolderAndName) {
    struct Case {
        const char *typed;
        const char *name;
        const char *folder;
    } cases[] = {{"C:\\WORK\\A.TXT", "A.TXT", "C:/WORK"}, {"C:\\A.TXT", "A.TXT", "C:"}};
    for (const Case &c : cases) {
        // Emptied for each case, so that the size of 1 below counts this case's dialog alone.
        calls_.clear();
        answer(win::host::FileDialogAnswer::ok, c.typed);
        Dat_hdl d = 0;
        int16_t chosen = 0;
        ASSERT_EQ(JuxDlgOpenDoc_(file_kinds_, &d, &chosen), 1) << c.typed;
        ASSERT_EQ(chosen, 1) << c.typed;
        ASSERT_NE(d, 0u);
        EXPECT_STREQ(of(d)->name, c.name);
        char *folder = nullptr;
        JuxGetPtr(of(d)->folder, reinterpret_cast<void **>(&folder));
        EXPECT_STREQ(folder, c.folder) << c.typed;
        EXPECT_EQ(of(d)->dialog_mark, 0);
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_FALSE(calls_[0].save);
        EXPECT_EQ(calls_[0].flags, 0x1804u);
        EXPECT_EQ(calls_[0].filter_index, 1u);
        EXPECT_EQ(calls_[0].file, "");
        ASSERT_EQ(calls_[0].filters.size(), 2u);
        EXPECT_EQ(calls_[0].filters[0].first, "Text File (*.TXT)");
        EXPECT_EQ(calls_[0].filters[0].second, "*.txt");
        EXPECT_EQ(calls_[0].filters[1].first, "Method File (*.M)");
        EXPECT_EQ(calls_[0].filters[1].second, "*.m");
        jux_free_(d);
    }
}

// The proposed name only fills the dialog's file field; the document is named after the path that
// was answered. The mark of 1 tells it from a document made by the open dialog, which has 0.
TEST_F(FileDialogs, TheSaveDialogProposesTheNameAndMarksTheDocument) {
    answer(win::host::FileDialogAnswer::ok, "C:\\WORK\\NEW.TXT");
    Dat_hdl d = 0;
    int16_t chosen = 0;
    ASSERT_EQ(JuxDlgCreateDoc_(file_kinds_, "Save Project As", "proposed.txt", &d, &chosen), 1);
    ASSERT_EQ(chosen, 1);
    EXPECT_STREQ(of(d)->name, "NEW.TXT");
    EXPECT_EQ(of(d)->dialog_mark, 1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(calls_.back().save);
    EXPECT_EQ(calls_.back().flags, 0x8002u);
    EXPECT_EQ(calls_.back().title, "Save Project As");
    EXPECT_EQ(calls_.back().file, "proposed.txt");
}

// A cancel returns 1 like a choice does, so only the chosen value tells them apart. The start
// value of the document is an arbitrary number, not a handle, and must not be used or freed.
TEST_F(FileDialogs, ACancelChangesNothing) {
    for (bool save : {false, true}) {
        answer(win::host::FileDialogAnswer::cancel, "");
        Dat_hdl d = 0x12345678u;
        int16_t chosen = 7;
        int16_t r = save ? JuxDlgCreateDoc_(file_kinds_, "T", "n", &d, &chosen)
                         : JuxDlgOpenDoc_(file_kinds_, &d, &chosen);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(d, 0x12345678u) << "the caller's document stays";
    }
}

// The filter list: "," and "|" both separate; an empty text gives no
// types; a text of 255 characters is taken whole (its list ends within
// the buffer); a text without "," is one description without pattern.
TEST_F(FileDialogs, FilterTextsOfEveryShapeBecomeTheDialogsTypes) {
    // 5 characters and 250 make the 255 of the longest text.
    std::string longest = "Long," + std::string(250, 'x');
    struct Case {
        std::string filter;
        size_t types;
        const char *first_pattern;
    } cases[] = {
        {"Method File (*.M)|*.m|Include File (*.I)|*.i|", 2, "*.m"},
        {"", 0, ""},
        {longest, 1, nullptr},
        {"Everything", 0, ""},
    };
    for (const Case &c : cases) {
        auto *fs = static_cast<Jux_FileSpec *>(dat__tmp(file_kinds_));
        // The field is cleared whole because the copy below brings no terminator, and a shorter
        // text would otherwise keep the tail of the case before it.
        std::memset(fs->filter, 0, sizeof fs->filter);
        std::memcpy(fs->filter, c.filter.data(), c.filter.size());
        calls_.clear();
        // Only the types passed to the dialog matter here, and a cancel leaves no document to
        // free.
        answer(win::host::FileDialogAnswer::cancel, "");
        Dat_hdl d = 0;
        int16_t chosen = 0;
        ASSERT_EQ(JuxDlgOpenDoc_(file_kinds_, &d, &chosen), 1);
        ASSERT_EQ(calls_.size(), 1u) << c.filter;
        EXPECT_EQ(calls_[0].filters.size(), c.types) << c.filter;
        // The count check above does not stop the test, and a case without types has no first
        // entry to read. The longest text has a null pattern in the table and is compared on its
        // own below.
        if (c.types && c.first_pattern) {
            EXPECT_EQ(calls_[0].filters[0].second, c.first_pattern);
        }
        if (c.filter == longest) {
            EXPECT_EQ(calls_[0].filters[0].second, std::string(250, 'x'));
        }
    }
}

// The count is signed: 0 and -3 must leave the buffer alone, since -3 turned into an unsigned size
// would be enormous. With 4, the first four bytes become zero and "ef" stays. The buffer has no
// terminator, so the strings are built with a length.
TEST_F(FileDialogs, ClearBytesClearsOnlyAPositiveCount) {
    char buf[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    jux_clear_bytes_(buf, 0);
    jux_clear_bytes_(buf, -3);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
    jux_clear_bytes_(buf, 4);
    EXPECT_EQ(std::string(buf, 6), std::string("\0\0\0\0ef", 6));
}

}  // namespace
