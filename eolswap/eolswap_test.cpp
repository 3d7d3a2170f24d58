// The conversion core and the dialogue run in-process: the table of
// conversions, the streaming of a file through a small file block, and a
// failing allocation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bas.h"
#include "eolswap.h"
#include "kalmic_testing.h"

namespace {

using kalmic::testing::read_file;
using kalmic::testing::write_file;

std::string converted(std::string text, char letter) {
    size_t len = eolswap::convert(text.data(), text.size(), letter);
    text.resize(len);
    return text;
}

struct Case {
    const char *name;
    std::string in;
    std::string a, b, c, d;
};

TEST(EolswapConvert, TableOfLineEnds) {
    using namespace std::string_literals;
    const Case cases[] = {
        {"crlf", "x\r\ny", "x\n\ny", "x\r\ry", "x\ny", "x\ry"},
        {"lone cr", "x\ry", "x\ny", "x\ry", "x\ry", "x\ry"},
        {"lf", "x\ny", "x\ny", "x\ry", "x\ny", "x\ry"},
        {"sub",
         "a\x1a"
         "b",
         "a b", "a b", "a b", "a b"},
        {"cr before sub", "x\r\x1a\n", "x\n \n", "x\r \r", "x\r \n", "x\r \r"},
        {"cr cr lf", "\r\r\n", "\n\n\n", "\r\r\r", "\r\n", "\r\r"},
        {"cr at end", "x\r", "x\n", "x\r", "x\r", "x\r"},
        {"cr lf at start and end", "\r\nx\r\n", "\n\nx\n\n", "\r\rx\r\r", "\nx\n", "\rx\r"},
        {"zero bytes stay", "a\0\r\n\0b"s, "a\0\n\n\0b"s, "a\0\r\r\0b"s, "a\0\n\0b"s, "a\0\r\0b"s},
        {"empty", "", "", "", "", ""},
        {"no line ends", "plain text", "plain text", "plain text", "plain text", "plain text"},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(converted(t.in, 'a'), t.a);
        EXPECT_EQ(converted(t.in, 'b'), t.b);
        EXPECT_EQ(converted(t.in, 'c'), t.c);
        EXPECT_EQ(converted(t.in, 'd'), t.d);
        // The form for terminated texts converts up to the first zero byte;
        // only the low byte of its letter counts.
        const std::string *want[] = {&t.a, &t.b, &t.c, &t.d};
        for (int i = 0; i < 4; i++) {
            std::string text = t.in.substr(0, t.in.find('\0'));
            std::vector<char> buf(text.begin(), text.end());
            buf.push_back('\0');
            EXPECT_EQ(eolswap::convert(buf.data(), static_cast<uint16_t>(0x0100 | ('a' + i))), buf.data());
            EXPECT_EQ(std::string(buf.data()), want[i]->substr(0, want[i]->find('\0')));
        }
    }
}

TEST(EolswapConvert, LongTextsAgreeWithByteByByteRules) {
    // Long enough for the wide loops and their tails; every byte that
    // matters, at every offset.
    std::mt19937 rng(7);
    const char alphabet[] = {'\r', '\n', '\x1a', '\0', 'x', 'y', ' '};
    for (size_t len : {31u, 32u, 33u, 100u, 4099u}) {
        std::string in;
        for (size_t i = 0; i < len; i++) in += alphabet[rng() % sizeof alphabet];
        std::string a, b, c;
        for (char ch : in) {
            if (ch == '\x1a') ch = ' ';
            a += ch == '\r' ? '\n' : ch;
            b += ch == '\n' ? '\r' : ch;
        }
        for (size_t i = 0; i < in.size(); i++) {
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
                c += '\n';
                i++;
            } else {
                c += in[i] == '\x1a' ? ' ' : in[i];
            }
        }
        std::string d = c;
        for (char &ch : d)
            if (ch == '\n') ch = '\r';
        EXPECT_EQ(converted(in, 'a'), a);
        EXPECT_EQ(converted(in, 'b'), b);
        EXPECT_EQ(converted(in, 'c'), c);
        EXPECT_EQ(converted(in, 'd'), d);
    }
}

TEST(EolswapConvert, ListTextGetsLfForEveryLineEnd) {
    std::string text = "a.m\r\n\r\nb.m\rc.m\n\x1a";
    text.resize(eolswap::convert_list(text.data(), text.size()));
    EXPECT_EQ(text, "a.m\n\nb.m\nc.m\n ");
}

// The dialogue with its console in memory.
class EolswapDialogue : public kalmic::testing::TempDirTest {
protected:
    int run(const std::string &input, uint32_t block_size = eolswap::kFileBlockSize) {
        FILE *in = fmemopen(const_cast<char *>(input.data()), input.size(), "r");
        char *buf = nullptr;
        size_t size = 0;
        FILE *out = open_memstream(&buf, &size);
        int rc = eolswap::run(in, out, block_size);
        fclose(in);
        fclose(out);
        output_.assign(buf, size);
        free(buf);
        return rc;
    }
    std::string output_;
};

TEST_F(EolswapDialogue, FilesStreamThroughSmallBlocksUnchanged) {
    // A CR at the end of a block must still pair with an LF at the start
    // of the next one.
    std::mt19937 rng(11);
    const char alphabet[] = {'\r', '\n', '\x1a', '\0', 'x'};
    std::string text;
    for (int i = 0; i < 3000; i++) text += alphabet[rng() % sizeof alphabet];
    text += "\r\r";
    for (char letter : {'a', 'b', 'c', 'd'}) {
        for (uint32_t block : {2u, 3u, 7u, 64u}) {
            SCOPED_TRACE(std::string(1, letter) + " block " + std::to_string(block));
            write_file("f.txt", text);
            ASSERT_EQ(run(std::string(1, letter) + "\nf.txt\n\n", block), 0);
            EXPECT_EQ(read_file("f.txt"), converted(text, letter));
        }
    }
}

TEST_F(EolswapDialogue, FailedAllocationConvertsNothing) {
    write_file("f.txt", "x\r\ny\r\n");
    bas__fail_next_allocs(1);
    EXPECT_EQ(run("c\nf.txt\n\n"), 1);
    EXPECT_NE(output_.find("         Sorry, not enough memory; nothing was converted\n"), std::string::npos)
        << output_;
    EXPECT_EQ(output_.find("Enter filename"), std::string::npos);
    EXPECT_EQ(read_file("f.txt"), "x\r\ny\r\n");
}

TEST_F(EolswapDialogue, ListLongerThanItsFirstBlock) {
    std::string list;
    for (int i = 0; i < 2000; i++) {
        std::string name = "file" + std::to_string(i) + ".txt";
        write_file(name, "a\r\nb\r\n");
        list += name + "\r\n";
    }
    ASSERT_GT(list.size(), eolswap::kListBlockSize * 2);
    write_file("all.lst", list);
    ASSERT_EQ(run("c\n!all.lst\n\n"), 0);
    EXPECT_NE(output_.find("         " + std::string(2000, '.') + "\n"), std::string::npos);
    EXPECT_EQ(read_file("file0.txt"), "a\nb\n");
    EXPECT_EQ(read_file("file1999.txt"), "a\nb\n");
}

// A session of the conversion core ('c') with its console in memory, a file
// block of 64 bytes and, when asked for, a list block of the first size.
struct MemorySession {
    eolswap::Session s;
    char *buf = nullptr;
    size_t size = 0;
    explicit MemorySession(bool with_list = false) {
        s.out = open_memstream(&buf, &size);
        s.letter = 'c';
        if (with_list) {
            s.list_size = eolswap::kListBlockSize;
            s.list_mem = bas__alloc(s.list_size);
            s.list_block = static_cast<char *>(bas__lock(s.list_mem));
        }
        s.file_size = 64;
        s.file_mem = bas__alloc(s.file_size);
        s.file_block = static_cast<char *>(bas__lock(s.file_mem));
    }
    ~MemorySession() {
        fclose(s.out);
        free(buf);
        bas__free(s.list_mem);
        bas__free(s.file_mem);
    }
    // What the session wrote to its console so far.
    std::string output() {
        fflush(s.out);
        return std::string(buf, size);
    }
};

TEST_F(EolswapDialogue, ListThatFindsNoMemoryConvertsNothing) {
    MemorySession m(true);
    eolswap::Session &s = m.s;
    std::string long_list;
    while (long_list.size() <= eolswap::kListBlockSize) long_list += "f.txt\n";
    write_file("long.lst", long_list);
    write_file("short.lst", "f.txt\n");
    write_file("f.txt", "x\r\n");
    // The list block cannot grow: nothing of the list is converted, and the
    // next list still finds its block.
    bas__fail_next_allocs(1);
    std::string name = "long.lst";
    eolswap::convert_listfile(s, name);
    EXPECT_EQ(read_file("f.txt"), "x\r\n");
    name = "short.lst";
    eolswap::convert_listfile(s, name);
    EXPECT_EQ(read_file("f.txt"), "x\n");
    EXPECT_EQ(m.output(),
              "         Sorry, not enough memory for the list file 'long.lst'\n"
              "         .");
}

TEST_F(EolswapDialogue, FileSavedOrRemovedMeanwhileIsLeftAsItIs) {
    // Another program saves the file while it is converted: in place, by
    // a rename over it, or removes it.  Its save stays, a removed file is
    // not made again, and the temporary file goes.
    struct Case {
        const char *what, *reason;
        void (*other)();
        const char *left;  // the file afterwards, null: missing
    } cases[] = {
        {"in place", "another program changed it meanwhile", [] { write_file("f.txt", "saved by the other\r\n"); },
         "saved by the other\r\n"},
        {"by a rename", "another program changed it meanwhile",
         [] {
             write_file("f.new", "x\r\ny\r\n");
             rename("f.new", "f.txt");
         },
         "x\r\ny\r\n"},
        {"removed", "it was removed meanwhile", [] { remove("f.txt"); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file("f.txt", "x\r\ny\r\n");
        MemorySession m;
        m.s.before_replace = c.other;
        std::string name = "f.txt";
        EXPECT_EQ(eolswap::convert_file(m.s, name), 0);
        EXPECT_TRUE(m.s.failed);
        EXPECT_EQ(m.output(), std::string("         Sorry, can't write file 'f.txt' (") + c.reason +
                                  "); it is left unchanged\n");
        if (c.left)
            EXPECT_EQ(read_file("f.txt"), c.left);
        else
            EXPECT_FALSE(kalmic::testing::exists("f.txt"));
        for (const auto &e : std::filesystem::directory_iterator("."))
            EXPECT_TRUE(e.path().filename() == "f.txt" || e.path().filename() == "dbgout.txt") << e.path();
    }
}

}  // namespace
