// str: string and number helpers on terminated strings in buffers that the
// caller provides.  Nothing here allocates or writes to the log.
#include "str.h"

#include <cstring>

namespace {

// Indexed by value % radix, so write_number must hold the radix to 16 or less.
const char kDigits[] = "0123456789abcdef";

// Value of a digit character, -1 for anything else.  The value is not
// compared with the radix by the readers.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits of an unsigned value, least significant first, then reversed.
void write_unsigned(uint32_t value, uint32_t radix, char *buf) {
    // The loop body runs once even for 0, which gives "0". For 4660 in radix 16 the remainders 4,
    // 3, 2, 1 are stored as "4321" and reversed to "1234".
    char *p = buf;
    do {
        *p++ = kDigits[value % radix];
        value /= radix;
    } while (value != 0);
    *p = '\0';
    str__reverse_str(buf, (int32_t)(p - buf));
}

// Writes a signed value of the given bit width: radix 10 with a sign,
// other radixes as the unsigned two's-complement pattern of that width.
int16_t write_number(int32_t num, int16_t radix, char *buf, uint32_t mask) {
    // Checked before anything is stored, so a refused radix leaves the buffer's old text in place.
    if (buf == nullptr || radix > 16 || radix < 2) return 0;
    if (radix == 10 && num < 0) {
        *buf = '-';
        // Negating as unsigned also covers INT32_MIN, whose magnitude 2147483648 does not fit in
        // int32_t.
        write_unsigned((uint32_t)0 - (uint32_t)num, 10, buf + 1);
    } else {
        // The mask removes the sign extension of narrow types: an int16_t -1 arrives as 0xFFFFFFFF
        // and is written as "ffff" in radix 16.
        write_unsigned((uint32_t)num & mask, (uint32_t)radix, buf);
    }
    return 1;
}

// Reads a number: blanks, an optional sign with blanks after it, then
// digits read from the last one backwards.  Arithmetic wraps at the
// width given by mask.  *out holds the part read so far on failure.
int16_t read_number(const char *text, int16_t radix, uint32_t mask, uint32_t *out) {
    *out = 0;
    if (text == nullptr) return 0;
    while (*text == ' ') text++;
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = (*text == '-');
        text++;
        while (*text == ' ') text++;
    }
    // Trailing blanks are part of this length, so they fail as non-digits. A sign or blanks alone
    // leave n at 0.
    size_t n = std::strlen(text);
    if (n == 0) return 0;
    uint32_t result = 0, factor = 1;
    for (size_t i = n; i-- > 0;) {
        int d = digit_value(text[i]);
        // This return comes before the negation, so the partial value ignores a minus sign: "-1x2"
        // leaves 2.
        if (d < 0) {
            *out = result & mask;
            return 0;
        }
        result = (result + (uint32_t)d * factor) & mask;
        // factor is the weight of the next digit to the left. "1f" in radix 10 gives 15 * 1 + 1 *
        // 10 = 25; "300" under mask 0xFF gives 300 & 0xFF = 44.
        factor = (factor * (uint32_t)(int32_t)radix) & mask;
    }
    if (negative) result = ((uint32_t)0 - result) & mask;
    *out = result;
    return 1;
}

// The number of replacements str__subst makes, counted on the original
// string: a match at i lets the scan go on at i + length of the search
// text + 1, because the character right after a replacement is skipped.
uint32_t count_substs(const char *s, const char *search, size_t slen, size_t rlen) {
    // Must follow the same steps as the loop in str__subst, since str__subst_b sizes the result
    // from this count. In "aaa", searching "a" matches at 0 and 2, so the count is 2.
    uint32_t count = 0;
    size_t i = 0;
    while (s[i] != '\0') {
        if (std::strncmp(s + i, search, slen) == 0) {
            count++;
            if (rlen == 0) break;
            i += slen;
            // A match at the very end stops here; the i++ below would step past the terminator.
            if (s[i] == '\0') break;
        }
        i++;
    }
    return count;
}

}  // namespace

extern "C" {

// The length is reduced to 16 bits, so 65537 characters give 1; str__lenlong keeps 32 bits.
uint16_t str__len(const char *s) { return s ? (uint16_t)std::strlen(s) : 0; }

uint32_t str__lenlong(const char *s) { return s ? (uint32_t)std::strlen(s) : 0; }

int16_t str__equ(const char *a, const char *b) {
    // Two null pointers are equal, but null and an empty string are not.
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

char *str__cpy(char *dst, const char *src) {
    if (src == nullptr) {
        *dst = '\0';
        return dst;
    }
    // memmove lets src and dst overlap, so a string can be shifted within its own buffer.
    std::memmove(dst, src, std::strlen(src) + 1);
    return dst;
}

// dst needs n + 1 bytes, because position n is written even when src is shorter. Bytes between the
// two terminators keep their old content.
char *str__ncpy(char *dst, const char *src, int16_t n) {
    if (n < 0) n = 0;
    int16_t i = 0;
    if (src != nullptr)
        for (; i < n && src[i] != '\0'; i++) dst[i] = src[i];
    dst[i] = '\0';
    dst[n] = '\0';
    return dst;
}

char *str__cat(char *dst, const char *src) {
    if (src != nullptr) std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
    return dst;
}

char *str__catnl(char *dst, const char *src) {
    str__cat(dst, src);
    return str__cat(dst, "\n");
}

char *str__catch(char *dst, char c) {
    size_t n = std::strlen(dst);
    dst[n] = c;
    dst[n + 1] = '\0';
    return dst;
}

int16_t str__numcat(char *dst, int32_t num, int16_t radix) {
    // The longest result is 32 binary digits and a terminator. Converting here first keeps dst
    // unchanged when the radix is refused.
    char buf[40];
    if (dst == nullptr || !str__l2str(num, radix, buf)) return 0;
    str__cat(dst, buf);
    return 1;
}

char *str__ch(const char *s, char c) {
    // strchr would return the terminator's position for '\0', so that case is excluded first.
    if (s == nullptr || c == '\0') return nullptr;
    return (char *)std::strchr(s, c);
}

char *str__str(const char *s, const char *pattern) {
    if (s == nullptr || pattern == nullptr || *pattern == '\0') return nullptr;
    return (char *)std::strstr(s, pattern);
}

char *str__chrepl(char *s, char oldc, char newc) {
    if (s == nullptr) return s;
    for (char *p = s; *p; p++)
        if (*p == oldc) *p = newc;
    return s;
}

char *str__getcol(const char *s, char sep, int16_t column, char *dst) {
    if (s == nullptr || column < 0) return nullptr;
    const char *p = s;
    // Columns count from 0, and each pass leaves p just behind a separator. Running out of
    // separators returns null before dst is written.
    for (int16_t passed = 0; passed < column; passed++) {
        while (*p != '\0' && *p != sep) p++;
        if (*p == '\0') return nullptr;
        p++;
    }
    char *d = dst;
    while (*p != '\0' && *p != sep) *d++ = *p++;
    *d = '\0';
    return dst;
}

char *str__delch(char *pos, int32_t count) {
    if (count <= 0) return pos;
    size_t rest = std::strlen(pos);
    // Also keeps rest - count below from wrapping when count exceeds the remaining text.
    if ((size_t)count >= rest)
        *pos = '\0';
    else
        std::memmove(pos, pos + count, rest - (size_t)count + 1);
    return pos;
}

char *str__ins(char *pos, const char *text) {
    if (text == nullptr) return pos;
    size_t tlen = std::strlen(text);
    if (tlen == 0) return pos;
    // The tail and its terminator must move before text is copied in, or they would be
    // overwritten. The caller provides tlen spare bytes.
    std::memmove(pos + tlen, pos, std::strlen(pos) + 1);
    std::memcpy(pos, text, tlen);
    return pos;
}

char *str__subst(char *s, const char *search, const char *repl) {
    if (s == nullptr || search == nullptr) return s;
    size_t slen = std::strlen(search);
    if (slen == 0 || std::strlen(s) < slen) return s;
    if (repl == nullptr) repl = "";
    size_t rlen = std::strlen(repl);
    char *p = s;
    while (*p != '\0') {
        if (std::strncmp(p, search, slen) == 0) {
            str__delch(p, (int32_t)slen);
            if (rlen == 0) return s;
            str__ins(p, repl);
            // Stepping over the inserted text stops it from matching again: "ab" with "a" replaced
            // by "aa" ends as "aab".
            p += rlen;
            if (*p == '\0') break;
        }
        p++;
    }
    return s;
}

char *str__eolswap2nl(char *s) {
    if (s == nullptr) return s;
    char *r = s, *w = s;
    while (*r != '\0') {
        // Only a carriage return directly before a newline is dropped, so "\r\r\n" becomes "\r\n".
        // w never passes r, which makes the in-place copy work.
        if (r[0] == '\r' && r[1] == '\n') r++;
        *w++ = *r++;
    }
    *w = '\0';
    return s;
}

int16_t str__l2str(int32_t num, int16_t radix, char *buf) { return write_number(num, radix, buf, 0xFFFFFFFFu); }

int16_t str__i2str(int16_t num, int16_t radix, char *buf) { return write_number(num, radix, buf, 0xFFFFu); }

// A uint8_t widens to a non-negative value, so radix 10 never writes a minus sign here.
int16_t str__c2str(uint8_t num, int16_t radix, char *buf) { return write_number(num, radix, buf, 0xFFu); }

int16_t str__str2l(const char *text, int16_t radix, int32_t *out) {
    if (out == nullptr) return 0;
    uint32_t v;
    // read_number sets v before any return, so *out is stored on failure too.
    int16_t r = read_number(text, radix, 0xFFFFFFFFu, &v);
    *out = (int32_t)v;
    return r;
}

int16_t str__str2i(const char *text, int16_t radix, int16_t *out) {
    if (out == nullptr) return 0;
    uint32_t v;
    int16_t r = read_number(text, radix, 0xFFFFu, &v);
    *out = (int16_t)(uint16_t)v;
    return r;
}

int16_t str__str2c(const char *text, int16_t radix, uint8_t *out) {
    if (out == nullptr) return 0;
    uint32_t v;
    int16_t r = read_number(text, radix, 0xFFu, &v);
    *out = (uint8_t)v;
    return r;
}

char *str__reverse_str(char *s, int32_t length) {
    if (s == nullptr || length < 2) return s;
    for (int32_t i = 0, j = length - 1; i < j; i++, j--) {
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    return s;
}

int16_t str__ins_b(char *buf, uint32_t bufsize, char *pos, const char *text) {
    if (buf == nullptr || pos == nullptr || text == nullptr) return 0;
    size_t len = strnlen(buf, bufsize);
    // A length equal to bufsize means no terminator was found. pos may be the terminator itself,
    // which appends.
    if (len >= bufsize || pos < buf || pos > buf + len) return 0;
    if (len + std::strlen(text) + 1 > bufsize) return 0;
    str__ins(pos, text);
    return 1;
}

int16_t str__subst_b(char *buf, uint32_t bufsize, const char *search, const char *repl) {
    if (buf == nullptr || search == nullptr) return 0;
    size_t len = strnlen(buf, bufsize);
    if (len >= bufsize) return 0;
    if (repl == nullptr) repl = "";
    size_t slen = std::strlen(search), rlen = std::strlen(repl);
    // Only a longer replacement can outgrow the buffer, so other cases skip the count.
    if (slen != 0 && len >= slen && rlen > slen) {
        uint64_t grown = (uint64_t)count_substs(buf, search, slen, rlen) * (rlen - slen);
        if (len + grown + 1 > bufsize) return 0;
    }
    str__subst(buf, search, repl);
    // Also reached when nothing matched; 0 means the arguments or the buffer size were refused.
    return 1;
}

}  // extern "C"
