/*
 * Puts together one gcc command for the chosen mode, runs it through the shell and gathers its
 * output for the caller.
 */
#include "kalmic_cc.h"

#include <sys/wait.h>

#include <cstdio>

namespace kalmic::testing {

bool compile_c(const std::string &files, std::string *msg, CcMode mode, const std::string &flags) {
    std::string cmd = std::string("gcc -std=gnu11 -Wall -Werror=implicit-function-declaration -I. -I") +
                      KALMIC_CC_INCLUDE + " " + KALMIC_CC_SANFLAGS + " " + flags + " ";
    switch (mode) {
    case CcMode::Link:
        // The libraries follow the sources because the linker resolves symbols from left to right.
        cmd += files + " -o prog " KALMIC_CC_LIBDIR "/libkalmrt.a " KALMIC_CC_LIBDIR "/libkalmbase.a -lstdc++ -lm";
        break;
    case CcMode::Object: cmd += "-c " + files; break;
    case CcMode::SyntaxOnly: cmd += "-fsyntax-only " + files; break;
    }
    // popen reads standard output only, and gcc writes its messages to standard error.
    cmd += " 2>&1";
    std::string text;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) {
        if (msg) *msg = "cannot run: " + cmd;
        return false;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = pclose(p);
    if (msg) *msg = text;
    // Warnings alone still count as success; death by a signal does not.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kalmic::testing
