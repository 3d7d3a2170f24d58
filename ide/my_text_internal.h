// What the IDE's text files share inside the library.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dbg.h"
#include "my_text.h"

namespace my {

// Appends bytes to a text (keeps the NUL after them); false when memory
// is refused.
bool put(My_text *t, const char *bytes, uint32_t len);
bool put(My_text *t, std::string_view s);
// The text becomes s; false (after a report under func) when memory is
// refused.
bool take(My_text *t, const std::string &s, const char *func);

// Every CR LF and every lone CR as LF.
std::string lf_text(const char *bytes, uint32_t len);
// The text split at LF; a final LF starts no further line.
std::vector<std::string_view> split_lines(std::string_view text);

bool name_char(char c);
// The names' rules: up to max characters of the names' set, not
// beginning with a digit; the empty text only when may_be_empty.
bool name_ok(std::string_view s, size_t max, bool may_be_empty);
// min to max characters, all digits.
bool digits(std::string_view s, size_t min, size_t max);

// The whole-file load and save (see my_text.h).
bool load(const char *name, My_text *out, int16_t *why);
bool save(const char *name, const char *bytes, uint32_t len, int16_t *why);

// Runs a text change on a file: loads it whole, calls change with its
// text, and saves the result when change says the text changed.  1 when
// the file holds the result (also when nothing changed); 0 with *why
// when it stays as it was.
template <class Change>
int16_t rewrite(const char *file, int16_t *why, Change change) {
    My_text in{}, out{};
    int16_t local = MY_FILE_OK;
    if (!why) why = &local;
    bool changed = false;
    int16_t result = 0;
    if (load(file, &in, why)) {
        if (!change(in.data, in.len, &out, &changed)) {
            *why = MY_FILE_FAILED;
        } else if (!changed) {
            result = 1;
        } else {
            result = save(file, out.data, out.len, why);
        }
    }
    my_text_free_(&in);
    my_text_free_(&out);
    return result;
}

}  // namespace my

namespace my {

// Runs f, a function of the C interface, with a refused memory request
// (std::bad_alloc of a std::string or std::vector) reported under func
// and given as 0: no function of the interface throws.
template <class F>
int16_t guarded(const char *func, F f) {
    try {
        return f();
    } catch (const std::bad_alloc &) {
        DBG_SETERR(func, "no memory for the text!");
        return 0;
    } catch (const std::length_error &) {
        DBG_SETERR(func, "text too long!");
        return 0;
    }
}

}  // namespace my
