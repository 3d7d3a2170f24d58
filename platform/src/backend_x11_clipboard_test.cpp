// The clipboard as the CLIPBOARD selection under Xvfb, against xclip: the
// program's text reaches other programs as UTF-8, theirs comes back as
// Windows-1252 with CR LF, and no owner, a silent owner, too much text or
// an owner that ends never leave anything waiting.
#include <csignal>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "x11_testing.h"

namespace {

using x11_test::spawn;
using x11_test::wait_for;
using x11_test::wait_for_line;

std::string hex(const std::string &s) {
    static const char d[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

class X11Clipboard : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!x11_test::have("xclip")) GTEST_SKIP() << "xclip is not installed";
    }
    // A probe that put the text on the clipboard and serves it.
    pid_t put(const std::string &cp1252, const std::string &extra = "") {
        std::vector<std::string> args{probe(), "clip-put", hex(cp1252)};
        if (!extra.empty()) {
            args.push_back("--linger");
            args.push_back(extra);
        }
        pid_t p = spawn(args, dir_ + "/put.txt");
        started_.push_back(p);
        EXPECT_TRUE(wait_for_line(dir_ + "/put.txt", "ready", 10000))
            << kalmic::testing::read_file(dir_ + "/put.txt");
        return p;
    }
    // What a probe reads from the clipboard: "text HEX" or "none MS".
    std::string get() {
        pid_t p = spawn({probe(), "clip-get"}, dir_ + "/get.txt");
        EXPECT_EQ(wait_for(p, 10000), 0);
        auto lines = kalmic::testing::read_lines(dir_ + "/get.txt");
        return lines.empty() ? "" : lines[0];
    }
    std::string xclip_out(const std::string &target = "") {
        std::string out;
        std::string t = target.empty() ? "" : " -t " + target;
        EXPECT_EQ(sh("timeout 5 xclip -o -selection clipboard" + t, &out), 0);
        return out;
    }
};

TEST_F(X11Clipboard, TheProgramsTextReachesXclipAsUtf8WithLfLineEnds) {
    put("Gr\xfc\xdf"
        "e \x80\r\nzwei");
    EXPECT_EQ(xclip_out(),
              "Gr\xc3\xbc\xc3\x9f"
              "e \xe2\x82\xac\nzwei");
    EXPECT_EQ(xclip_out("UTF8_STRING"),
              "Gr\xc3\xbc\xc3\x9f"
              "e \xe2\x82\xac\nzwei");
    EXPECT_EQ(xclip_out("STRING"),
              "Gr\xfc\xdf"
              "e ?\nzwei")
        << "Latin-1 has no euro sign";
    std::string targets = xclip_out("TARGETS");
    for (const char *t : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_NE(targets.find(t), std::string::npos) << t << " in " << targets;
}

TEST_F(X11Clipboard, XclipsTextArrivesAs1252WithCrLfAndWhat1252LacksAsQuestionMarks) {
    ASSERT_EQ(sh("printf 'a\\nb' | xclip -selection clipboard -i >/dev/null 2>&1"), 0);
    EXPECT_EQ(get(), "text " + hex("a\r\nb"));
    ASSERT_EQ(sh("printf '\\303\\244\\342\\202\\254\\344\\270\\255\\r\\n' | xclip -selection clipboard -i "
                 ">/dev/null 2>&1"),
              0);
    EXPECT_EQ(get(), "text " + hex("\xe4\x80?\r\n"));
}

TEST_F(X11Clipboard, NoOwnerASilentOwnerAndTooMuchTextGiveNothingWithinTheWait) {
    std::string r = get();
    ASSERT_EQ(r.compare(0, 5, "none "), 0) << r;
    EXPECT_LT(std::stoi(r.substr(5)), 100) << "no owner: no wait at all";
    // an owner that never answers (stopped) is waited for about half a second
    pid_t owner = put("x");
    kill(owner, SIGSTOP);
    r = get();
    kill(owner, SIGCONT);
    ASSERT_EQ(r.compare(0, 5, "none "), 0) << r;
    EXPECT_GE(std::stoi(r.substr(5)), 400);
    EXPECT_LT(std::stoi(r.substr(5)), 1500);
    // two megabytes come in chunks, and are more than a text block holds
    ASSERT_EQ(sh("head -c 2000000 /dev/zero | tr '\\0' 'x' | xclip -selection clipboard -i >/dev/null 2>&1"), 0);
    r = get();
    EXPECT_EQ(r.compare(0, 5, "none "), 0) << r.substr(0, 40);
}

TEST_F(X11Clipboard, AProgramThatEndsWhileItOwnsTheClipboardLeavesNothingWaiting) {
    pid_t p = put("bye", "300");
    EXPECT_EQ(wait_for(p, 5000), 0);
    std::string out;
    auto t0 = std::chrono::steady_clock::now();
    int st = sh("timeout 5 xclip -o -selection clipboard 2>/dev/null", &out);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_NE(st, 124) << "xclip waited for an owner that is gone";
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(out, "");
}

}  // namespace
