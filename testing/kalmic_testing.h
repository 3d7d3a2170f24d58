// Shared helpers of the test suites.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmic::testing {

// A fresh folder per test: it becomes the current folder, $HOME, the
// profile file's folder ($KALMIC_WININI) and drive C: ($KALMIC_DRIVE_C).
// Each test case runs in its own process, so changing the folder is safe.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of a name inside the folder.
    std::string path(const std::string &name) const;

    std::string dir_;
    std::string oldcwd_;
};

// Whole file as bytes; empty when missing (check exists() for that).
std::string read_file(const std::string &name);
bool exists(const std::string &name);
void write_file(const std::string &name, const std::string &bytes);
// The file split at '\n' (a final line end does not start a new line).
std::vector<std::string> read_lines(const std::string &name);
// Sets the modification time of a file (seconds since the epoch).
void set_mtime(const std::string &name, long seconds);
// Runs a shell command, returns its exit status; stdout into *out when given.
int run(const std::string &command, std::string *out = nullptr);

// True when KALMIC_UPDATE_GOLDEN=1 is set: golden files are rewritten
// from what the tests produce instead of compared.
bool update_golden();
// Compares a text with a golden file (its path); with update_golden() the
// file is written with the text instead.
void expect_golden(const std::string &path, const std::string &text);

}  // namespace kalmic::testing
