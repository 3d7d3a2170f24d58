// The C compiler of the tests: generated C compiled against kalmic.h and
// linked with the runtime, as a user of the translator builds it.
#pragma once

#include <string>

namespace kalmic::testing {

enum class CcMode {
    Link,        // compile and link with libkalmrt.a and libkalmbase.a into ./prog
    Object,      // compile only (-c)
    SyntaxOnly,  // check only (-fsyntax-only)
};

// Runs gcc -std=gnu11 -Wall -Werror=implicit-function-declaration over the
// C files (a space-separated list, in the current folder), with "." and
// the runtime's headers on the include path, the build's sanitizer flags
// and the extra flags.  The compiler's messages in *msg; true when it
// succeeds.
bool compile_c(const std::string &files, std::string *msg, CcMode mode = CcMode::Link,
               const std::string &flags = "");

}  // namespace kalmic::testing
