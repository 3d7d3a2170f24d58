// The programs' text is Windows-1252 with CR LF line ends; other programs
// on the screen speak UTF-8 (or Latin-1) with LF.  These conversions serve
// the clipboard and the keyboard.
#include "internal.h"

namespace win::detail {

namespace {
// 0x80..0x9F of Windows-1252; the five codes it leaves free keep their C1 value
const uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void put_utf8(std::string &out, uint32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// Appends one character of the program's text, a lone LF becoming CR LF
// and an existing CR LF staying as it is.
void put_crlf(std::string &out, char c, char prev) {
    if (c == '\n' && prev != '\r') out += '\r';
    out += c;
}
}  // namespace

uint32_t cp1252_to_unicode(uint8_t c) { return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c; }

int16_t unicode_to_cp1252(uint32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int16_t(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return int16_t(0x80 + i);
    return -1;
}

std::string cp1252_to_utf8_lf(const char *s, size_t n) {
    std::string out;
    out.reserve(n + n / 8);
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = uint8_t(s[i]);
        if (c == '\r' && i + 1 < n && s[i + 1] == '\n') continue;
        put_utf8(out, cp1252_to_unicode(c));
    }
    return out;
}

std::string cp1252_to_latin1_lf(const char *s, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = uint8_t(s[i]);
        if (c == '\r' && i + 1 < n && s[i + 1] == '\n') continue;
        uint32_t u = cp1252_to_unicode(c);
        out += u <= 0xFF ? char(u) : '?';
    }
    return out;
}

std::string utf8_to_cp1252_crlf(const std::string &in) {
    std::string out;
    out.reserve(in.size() + in.size() / 8);
    size_t i = 0, n = in.size();
    char prev = 0;
    while (i < n) {
        uint8_t c = uint8_t(in[i]);
        uint32_t u = 0;
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        if (ok) {
            u = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t k = 1; k < len; ++k) {
                uint8_t cc = uint8_t(in[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                u = (u << 6) | (cc & 0x3F);
            }
            // overlong forms and surrogates are not characters
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && (u < kMin[len] || (u >= 0xD800 && u < 0xE000) || u > 0x10FFFF)) ok = false;
        }
        if (!ok) len = 1;
        if (ok && u == 0) break;  // the text ends at a zero
        int16_t b = ok ? unicode_to_cp1252(u) : -1;
        char ch = b < 0 ? '?' : char(b);
        put_crlf(out, ch, prev);
        prev = ch;
        i += len;
    }
    return out;
}

std::string latin1_to_cp1252_crlf(const std::string &in) {
    std::string out;
    out.reserve(in.size() + in.size() / 8);
    char prev = 0;
    for (char c0 : in) {
        uint8_t c = uint8_t(c0);
        if (c == 0) break;
        int16_t b = unicode_to_cp1252(c);  // C1 controls have no 1252 code
        char ch = b < 0 ? '?' : char(b);
        put_crlf(out, ch, prev);
        prev = ch;
    }
    return out;
}

}  // namespace win::detail
