// What the tests of tab, tbl, dat and dll share: a fresh folder with the
// runtime's lower layers started in it, and the debug log read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bas.h"
#include "dat.h"
#include "dbg.h"
#include "dll.h"
#include "kalmic_testing.h"
#include "tab.h"
#include "tbl.h"

namespace kalmic::rttest {

// The start-up order of the object runtime: log, tables, block limit,
// data handles, lists.
class RtTest : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        dbg__init();
        ASSERT_EQ(tab_init_(), 1);
        tab__blocklimit(32768);
        if (start_dat_) {
            ASSERT_EQ(dat_init_(nullptr), 1);
        }
        ASSERT_EQ(dll_init_(), 1);
    }

    // Shut-down gives every block back, so that nothing is left at the end.
    void TearDown() override {
        dat_uninit_();
        tab_uninit_();
        TempDirTest::TearDown();
    }

    // The lines of the debug log after the banner, with every report's
    // line number replaced by "N": "[dat.cpp:N, dat__tmp] ...".
    std::vector<std::string> log() const {
        std::vector<std::string> lines = kalmic::testing::read_lines("dbgout.txt");
        if (!lines.empty() && lines[0] == " ******** DBGOUT ********") lines.erase(lines.begin());
        for (std::string &l : lines) {
            // "[file:123, " becomes "[file:N, ".
            size_t colon = l.find(':'), comma = l.find(", ");
            if (l.empty() || l[0] != '[' || colon == std::string::npos || comma == std::string::npos ||
                comma < colon)
                continue;
            std::string num = l.substr(colon + 1, comma - colon - 1);
            if (!num.empty() && num.find_first_not_of("-0123456789") == std::string::npos)
                l = l.substr(0, colon + 1) + "N" + l.substr(comma);
        }
        return lines;
    }

    // The log from line `from` on; then the log counts as read up to its end.
    std::vector<std::string> new_log() {
        std::vector<std::string> all = log();
        std::vector<std::string> out;
        if (seen_ < all.size()) out.assign(all.begin() + (long)seen_, all.end());
        seen_ = all.size();
        return out;
    }

    // The report text of a line: what follows "] ".
    static std::string message(const std::string &line) {
        size_t p = line.find("] ");
        return p == std::string::npos ? std::string() : line.substr(p + 2);
    }

    bool start_dat_ = true;
    size_t seen_ = 0;
};

}  // namespace kalmic::rttest
