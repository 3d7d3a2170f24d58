// Test harness of pass 2: one translation run over several files of one
// module, with the module's class table, the external-methods table (as
// read from -l files) and the declarations and expansion texts, the way
// the translator main hands them to the precompile driver.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kalmic_testing.h"
#include "pass2.h"
#include "pre.h"
#include "tab.h"

namespace p2test {

struct Options {
    int16_t module = 1;
    Obj_codegen gen;
    int16_t nlimit = 98;
    uint32_t bufsize = 65000;
    std::vector<std::string> externals;  // entries of the -l files
};

struct FileResult {
    std::string name;
    int16_t result = 0;
    int16_t ok = 0;
    std::string output;
    std::string report;
};

struct Run {
    std::vector<FileResult> files;
    std::string decl;
    std::string expansion;
    std::vector<std::string> classes;
    bool good = false;  // every step of the harness worked
};

// Translates the files in order (".i" files as include files) in one run.
inline Run translate(const std::vector<std::pair<std::string, std::string>> &sources, const Options &o) {
    Run run;
    Tab_hdl cla = 0, ext = 0;
    if (!tab_new_(32, 1, 16, "cla", nullptr, &cla) || !tab_new_(40, 1, 16, "ext", nullptr, &ext)) return run;
    for (const std::string &e : o.externals) {
        char rec[40] = {0};
        strncpy(rec, e.c_str(), 39);
        if (!tab_app_(ext, rec)) return run;
    }
    Tab_spool spool{};
    int16_t done = 0;
    if (!tab_spool_beg_(ext, -1, &spool, &done) || !done) return run;
    if (!obj_beg_precompile_("$")) return run;
    std::string decl(o.bufsize + 1, '\0'), exp(o.bufsize + 1, '\0');
    bool good = true;
    for (const auto &[name, src] : sources) {
        FileResult fr;
        fr.name = name;
        std::string output(o.bufsize + 1, '\0'), report(2000, '\0');
        Obj_precomp a{};
        a.fname = name.c_str();
        a.source = src.c_str();
        a.special = "$";
        a.module = o.module;
        a.include = name.size() > 2 && name.compare(name.size() - 2, 2, ".i") == 0;
        a.bufsize = o.bufsize;
        a.pass = -1;
        a.upto = -1;
        a.externals = &spool;
        a.classes = cla;
        a.output = output.data();
        a.outsize = o.bufsize;
        a.decl = decl.data() + strlen(decl.c_str());
        a.declsize = o.bufsize - (uint32_t)strlen(decl.c_str());
        a.expansion = exp.data();
        a.expsize = o.bufsize;
        a.report = report.data();
        a.reportsize = (uint32_t)report.size();
        a.gen = o.gen;
        a.nlimit = o.nlimit;
        char *incr = nullptr;
        fr.result = obj_precompile_(&a, &incr, &fr.ok);
        if (!fr.result) good = false;
        fr.output = output.c_str();
        fr.report = report.c_str();
        run.files.push_back(fr);
    }
    run.decl = decl.c_str();
    run.expansion = exp.c_str();
    Tab_enr n = 0;
    tab_elems_(cla, &n);
    for (Tab_enr i = 0; i < n; i++)
        run.classes.push_back(
            std::string((const char *)tab__elem(cla, i), strnlen((const char *)tab__elem(cla, i), 32)));
    if (!obj_end_precompile_()) good = false;
    tab_spool_end_(&spool);
    tab_free_(cla);
    tab_free_(ext);
    run.good = good;
    return run;
}

// A test with the runtime's tables and the translator's word size set, in
// a fresh folder; the identifier text starts afresh.
class Pass2Test : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(tab_init_(), 1);
        def_set_dessize_(20);
        optn_ident_reset_();
    }
    void TearDown() override {
        tab_uninit_();
        TempDirTest::TearDown();
    }
    // One method file of module 1 (or o.module).
    FileResult one(const std::string &src, const Options &o = {}, p2test::Run *all = nullptr) {
        p2test::Run r = translate({{"test.m", src}}, o);
        EXPECT_TRUE(r.good);
        if (all) *all = r;
        return r.files.empty() ? FileResult{} : r.files[0];
    }
};

// The folder of the golden files.
inline std::string testdata(const std::string &name) {
    return std::string(P2_SOURCE_DIR) + "/translator/testdata/pass2/" + name;
}

// Compares a text with a golden file of the folder; with
// KALMIC_UPDATE_GOLDEN=1 the file is written instead.
inline void expect_golden(const std::string &name, const std::string &text) {
    kalmic::testing::expect_golden(testdata(name), text);
}

}  // namespace p2test
