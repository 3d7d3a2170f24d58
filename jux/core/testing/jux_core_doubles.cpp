// Test doubles of the core (see jux_core_doubles.h).
#include "jux_core_doubles.h"

#include "jux_frame.h"
#include "jux_classes.h"
#include "obj.h"

#include <algorithm>
#include <cstring>

// -- the Window stand-in ----------------------------------------------
// The record of a Window (the window layer reads the fonts from it),
// without its parts and its native window.
using WindowStub = Jux_Window;

namespace jux::testing {

// The record is built on the first call and lives until the program ends, so the C hooks at the
// foot of the file and the tests share one object. install_doubles assigns over it, which keeps
// references taken earlier valid.
Hooks &hooks() {
    static Hooks h;
    return h;
}

Boxes &boxes() {
    static Boxes b;
    return b;
}

Brushes &brushes() {
    static Brushes b;
    return b;
}

static int16_t error_box(const char *text) {
    boxes().errors.push_back(text);
    return 1;
}

// Scripted answers are used up from the front, one a question. With answers {1, 2} and
// default_answer 0, three questions get 1, 2 and 0.
static int16_t question(const char *text) {
    Boxes &b = boxes();
    b.questions.push_back(text);
    if (b.answers.empty()) return b.default_answer;
    int16_t a = b.answers.front();
    b.answers.pop_front();
    return a;
}

static uint16_t create_brush(uint32_t rgb) {
    Brushes &b = brushes();
    // The handle comes from the count before it is raised: the first brush is 100, the second 101.
    // Deleting does not lower the count, so a freed handle is not handed out again before the
    // 16-bit value wraps.
    uint16_t h = (uint16_t)(100 + b.created++);
    b.live.insert(h);
    b.colours.push_back(rgb);
    return h;
}

static int16_t delete_object(uint16_t h) {
    Brushes &b = brushes();
    // erase gives the number of handles removed, so an unknown handle or a second delete returns 0
    // and leaves the deleted count as it was.
    if (!b.live.erase(h)) return 0;
    ++b.deleted;
    return 1;
}

void install_doubles() {
    hooks() = Hooks{};
    boxes() = Boxes{};
    brushes() = Brushes{};
    Jux_seams s = {error_box, question, create_brush, delete_object};
    jux_set_seams_(&s);
}

static int16_t free_window(void *data) { return jux::free_once(data), (int16_t)1; }
static int16_t clone_window(Dat_hdl newhdl, Dat_hdl, void *data) {
    jux::clone_prologue(newhdl, data);
    return 1;
}

Dat_hdl make_window(const Dat_hdl fonts[6]) {
    static const jux::ClassDef def = jux::class_def<WindowStub>(free_window, clone_window);
    Dat_hdl h = dat__new(sizeof(WindowStub), DAT_MARK_DATA, nullptr);
    auto *w = jux::construct<WindowStub>(def, h);
    if (!w) return 0;
    // The size must come from the record's array: the parameter is only a pointer despite its [6],
    // so its own sizeof would be a pointer's. The caller has to supply that many handles.
    std::memcpy(w->fonts, fonts, sizeof w->fonts);
    return h;
}

// -- the log ------------------------------------------------------------
// The log's lines after its banner, which the first report of a run writes
// in front of it: a count of lines then means reports, whether or not the
// run wrote one before.
std::vector<std::string> log_lines() {
    std::vector<std::string> lines = kalmic::testing::read_lines(std::string(DbgPath) + "/" + DbgOut);
    if (!lines.empty() && lines.front().find("******** DBGOUT ********") != std::string::npos)
        lines.erase(lines.begin());
    return lines;
}

std::string report_line(const std::string &function, const std::string &message) {
    // Matching the end of a line leaves file and line number open: for "f" and "m" the tail is ",
    // f] m", which fits "[a.cpp:12, f] m". The length test in the loop comes first because the
    // unsigned subtraction would wrap on a shorter line.
    std::string tail = ", " + function + "] " + message;
    for (const auto &l : log_lines())
        if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0 && l[0] == '[')
            return l;
    return "";
}

bool logged(const std::string &function, const std::string &message) {
    return !report_line(function, message).empty();
}

bool has_line(const std::string &line) {
    for (const auto &l : log_lines())
        if (l == line) return true;
    return false;
}

int count_reports(const std::string &function) {
    int n = 0;
    // The separators on both sides make the whole name count: "step" does not match a report of
    // "for_each_step".
    std::string key = ", " + function + "] ";
    for (const auto &l : log_lines())
        if (!l.empty() && l[0] == '[' && l.find(key) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> log_from(const std::string &text) {
    std::vector<std::string> all = log_lines(), out;
    bool on = false;
    for (const auto &l : all) {
        if (!on && l.find(text) != std::string::npos) on = true;
        if (on) out.push_back(l);
    }
    return out;
}

// -- the fixture --------------------------------------------------------
void CoreTest::SetUp() {
    kalmic::testing::TempDirTest::SetUp();
    install_doubles();
    ASSERT_EQ(obj__config(1, 45), 1);
    ASSERT_EQ(obj_initall_(), 1);
    Dat_hdl root = alloc(JUX_TV_JUX);
    ASSERT_NE(root, 0u);
    ASSERT_EQ(_N_JUX(root, 45), root);
}

void CoreTest::TearDown() {
    // The root goes before the runtime it lives in. A test that has freed it leaves jux_root.hdl
    // at 0, so it is not freed twice.
    if (keep_root_ && jux_root.hdl) jux_free_(jux_root.hdl);
    obj_uninitall_();
    kalmic::testing::TempDirTest::TearDown();
}

Dat_hdl CoreTest::alloc(uint16_t typeval) { return dat__new(jux_class_size_(typeval), DAT_MARK_DATA, nullptr); }

Dat_hdl CoreTest::str32(const char *text) {
    Dat_hdl s = alloc(JUX_TV_STR32);
    // An ASSERT cannot stand in a function that returns a value, so a failure is recorded here and
    // the test runs on with the handle.
    EXPECT_EQ(_N_Str32(s, text, 0), s);
    return s;
}

std::vector<std::string> CoreTest::trace() {
    // The root must still exist here, since the file is reached through its data. Clearing the
    // pointer afterwards keeps the closed file from being used again.
    bas__close(jux_root.data->trace_file);
    jux_root.data->trace_file = nullptr;
    return kalmic::testing::read_lines("JuxTrace.txt");
}

}  // namespace jux::testing

using namespace jux::testing;

// -- the application's hooks ------------------------------------------
extern "C" int16_t jux_users_gc_(Dat_hdl obj) {
    Hooks &h = hooks();
    ++h.gc_calls;
    h.gc_objects.push_back(obj);
    return h.gc_result;
}

extern "C" int16_t jux_users_trace_(char *buffer) {
    Hooks &h = hooks();
    ++h.trace_calls;
    // The text and its terminator only: a caller's buffer may be smaller
    // than the hook's room when the text is short.
    size_t n = std::min(h.trace_text.size(), (size_t)JUX_TRACE_HOOK_SIZE - 1);
    std::memcpy(buffer, h.trace_text.data(), n);
    buffer[n] = 0;
    // Only the one call fails: with trace_fail_at 3, calls 1, 2 and 4 return trace_result and call
    // 3 returns 0, its buffer already filled. 0 turns this off.
    if (h.trace_fail_at && h.trace_calls == h.trace_fail_at) return 0;
    return h.trace_result;
}
