// The coded form of a text field's text: plain runs behind "%:", a tab as
// "%#tab", a percent sign as "%#perc", and the format codes "%#<name>" or
// "%#<name>=<value>" that the painter and the editing engine read; the
// preparation of a plain text into that form and its expansion back, and
// the decimal values of the codes.
#include "jux_controls_internal.h"

#include <cstring>
#include <string>

namespace {

// The coded form may grow to this many characters; a longer one is
// refused and the text keeps its plain form.
constexpr size_t kCodedLimit = 64000;

bool starts(const char *p, const char *prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

// The coded form of a plain text, in one walk: a run of other characters
// (line feeds included) starts with "%:" and ends at every code written.
std::string encode(const char *text) {
    std::string out;
    size_t n = std::strlen(text);
    out.reserve(n + n / 8 + 8);
    bool in_run = false;
    for (const char *p = text; *p; ++p) {
        if (*p == '%') {
            out += "%#perc";
            in_run = false;
        } else if (*p == '\t') {
            out += "%#tab";
            in_run = false;
        } else {
            if (!in_run) out += "%:";
            in_run = true;
            out += *p;
        }
    }
    return out;
}

bool grows(uint16_t typeval) { return typeval == JUX_TV_STR || typeval == JUX_TV_TEXT; }

}  // namespace

extern "C" int16_t jux_tf_is_code_(const char *text) {
    if (!text) return 0;
    while (*text == '\n') ++text;
    return text[0] == '%' && (text[1] == '#' || text[1] == ':') ? 1 : 0;
}

// One walk, writing behind the reading position (every piece becomes
// shorter or goes): "%#tab" gives a tab, "%#perc" a percent sign, "%:"
// goes, and every other code goes with its value, which ends at the next
// "%" of the coded text, at a line feed or at the end (a tab or percent
// sign written back is never part of a value, and a line feed behind a
// code stays, so that the lines around it are not joined).  A "%" that
// starts no piece stays as it is.
extern "C" int16_t jux_tf_expand_codes_(char *text) {
    JUX_NAMED("jux_tf_expand_codes_");
    if (!text) JUX_FAIL("no text given");
    const char *r = text;
    char *w = text;
    while (*r) {
        if (r[0] == '%' && r[1] == '#') {
            if (starts(r, "%#tab")) {
                *w++ = '\t';
                r += 5;
            } else if (starts(r, "%#perc")) {
                *w++ = '%';
                r += 6;
            } else {
                r += 2;
                while (*r && *r != '%' && *r != '\n') ++r;
            }
        } else if (r[0] == '%' && r[1] == ':') {
            r += 2;
        } else {
            *w++ = *r++;
        }
    }
    *w = 0;
    return 1;
}

// The object keeps its capacity when the coded text fits below it; a Str
// or a Text otherwise grows to the coded text (its compacted size), and a
// fixed string that cannot hold it is refused, as is a coded text of more
// than 64000 characters: the object then keeps its plain text.
extern "C" int16_t jux_prepare_for_textfield_(Dat_hdl text) {
    JUX_NAMED("jux_prepare_for_textfield_");
    if (!text) return 1;
    if (jux::typeval_of(text) == JUX_TV_MEMORY) JUX_FAIL("Sorry, a Memory holds no text");
    void *p = nullptr;
    JUX_TRY(JuxGetPtr(text, &p));
    if (!p || jux_tf_is_code_(static_cast<const char *>(p))) return 1;
    std::string coded = encode(static_cast<const char *>(p));
    if (coded.size() > kCodedLimit) {
        dbg__long("len = ", (int32_t)coded.size());
        JUX_FAIL("Sorry, the coded text would be longer than 64000 bytes");
    }
    int32_t capacity = 0;
    JUX_TRY(JuxGetSize(text, &capacity));
    bool fits = coded.size() < (size_t)capacity;
    if (!fits && grows(jux::typeval_of(text))) {
        JUX_TRY(JuxSetSize(text, (int32_t)coded.size() + 1));
        JUX_TRY(JuxGetPtr(text, &p));
        fits = p != nullptr;
    } else if (!fits && coded.size() == (size_t)capacity) {
        fits = true;  // a fixed string holds its capacity and the terminator
    }
    if (!fits) {
        dbg__long("len = ", (int32_t)coded.size());
        dbg__long("maxsize = ", capacity);
        JUX_FAIL("Sorry, the string isn't able to store the coded text");
    }
    std::memcpy(p, coded.c_str(), coded.size() + 1);
    return 1;
}

extern "C" int16_t jux_str_to_long_(const char *text, int32_t *out) {
    if (!text || !out) return 0;
    const char *p = text;
    bool negative = *p == '-';
    if (negative) ++p;
    if (!*p) return 0;
    // A handle written as an unsigned value (up to 4294967295) reads back
    // as the same 32 bits.
    uint64_t v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > (negative ? 2147483648u : 4294967295u)) return 0;
    }
    *out = (int32_t)(uint32_t)(negative ? (0 - v) : v);
    return 1;
}

extern "C" int16_t jux_long_to_str_(int32_t value, char *buffer) {
    if (!buffer) return 0;
    std::string s = std::to_string(value);
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return 1;
}
