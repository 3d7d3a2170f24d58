// What the core's tests put in place of the application and of the
// library's upper layers, and a fixture that starts the runtime and the
// root object.
#pragma once

#include "jux.h"
#include "kalmic_testing.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace jux::testing {

// The application's hooks: every call is counted and recorded, and the
// hook returns the chosen result.
struct Hooks {
    int gc_calls = 0;
    int16_t gc_result = 1;
    std::vector<Dat_hdl> gc_objects;
    int trace_calls = 0;
    int16_t trace_result = 1;
    int trace_fail_at = 0;   // the call of that number (from 1) fails, whatever trace_result says
    std::string trace_text;  // what the trace hook writes into its buffer
};
Hooks &hooks();

// The scripted responder of the message boxes: the texts shown, and the
// answers to give to the questions in turn (then default_answer).
struct Boxes {
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::deque<int16_t> answers;
    int16_t default_answer = 0;
};
Boxes &boxes();

// Brushes made and deleted through the seams; handles count up from 100.
struct Brushes {
    int created = 0;
    int deleted = 0;
    std::set<uint16_t> live;
    std::vector<uint32_t> colours;  // the RGB of every brush made
};
Brushes &brushes();

// Installs the responder and the brush counter as the core's seams and
// resets every record above.
void install_doubles();

// A stand-in of the Window class (typeval 0x2804) with its six Fonts; the
// fonts are plain handles chosen by the test.
Dat_hdl make_window(const Dat_hdl fonts[6]);

// The debug log of the run, line by line.
std::vector<std::string> log_lines();
// A report line "[<file>:<line>, <function>] <message>" is in the log.
bool logged(const std::string &function, const std::string &message);
// The first report line "[<file>:<line>, <function>] <message>" ("" when
// there is none).
std::string report_line(const std::string &function, const std::string &message);
// The log holds exactly this line.
bool has_line(const std::string &line);
// Number of report lines naming the function.
int count_reports(const std::string &function);
// The log's lines from the first one that contains text.
std::vector<std::string> log_from(const std::string &text);

// The runtime started with 45 modules and the root object built.
class CoreTest : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // An object of a core class: a fresh dat of the class's size.
    static Dat_hdl alloc(uint16_t typeval);
    // A Str32 holding text.
    static Dat_hdl str32(const char *text = "");
    // The call trace written so far (JuxTrace.txt, closed first), line by line.
    static std::vector<std::string> trace();
    bool keep_root_ = true;  // TearDown frees the root when it still exists
};

}  // namespace jux::testing
