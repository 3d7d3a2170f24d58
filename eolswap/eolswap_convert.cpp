// The conversion core of eolswap: one pass over the buffer per step.
#include <cstring>

#include "eolswap.h"

namespace eolswap {

namespace {

constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;
constexpr unsigned char SUB = 0x1A;  // end-of-file mark of old text files
constexpr unsigned char BLANK = 0x20;

// 16 bytes at a time: one vector register of every 64-bit machine.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

Bytes16 all(unsigned char c) {
    Bytes16 v = {};
    return v + c;
}

// Every byte `from` becomes `to` and every SUB a blank (from is never SUB).
void replace_two(char *text, size_t len, unsigned char from, unsigned char to) {
    unsigned char *p = reinterpret_cast<unsigned char *>(text);
    const Bytes16 match = all(from), match_sub = all(SUB);
    const Bytes16 flip = all(from ^ to), flip_sub = all(SUB ^ BLANK);
    size_t i = 0;
    for (; i + sizeof(Bytes16) <= len; i += sizeof(Bytes16)) {
        Bytes16 v;
        std::memcpy(&v, p + i, sizeof v);
        Bytes16 hit = (Bytes16)(v == match);
        Bytes16 hit_sub = (Bytes16)(v == match_sub);
        v ^= (hit & flip) | (hit_sub & flip_sub);
        std::memcpy(p + i, &v, sizeof v);
    }
    for (; i < len; i++) {
        if (p[i] == from)
            p[i] = to;
        else if (p[i] == SUB)
            p[i] = BLANK;
    }
}

char *find(char *from, char *end, unsigned char c) {
    void *hit = std::memchr(from, c, static_cast<size_t>(end - from));
    return hit ? static_cast<char *>(hit) : end;
}

// Every CR LF pair becomes LF, a lone CR stays, every SUB becomes a blank.
// The text moves down between the pairs, one stretch per line.
size_t crlf_to_lf(char *text, size_t len) {
    char *end = text + len;
    char *r = text;
    char *w = text;
    char *sub = find(text, end, SUB);
    while (r < end) {
        char *cr = find(r, end, CR);
        for (; sub < cr; sub = find(sub + 1, end, SUB)) *sub = static_cast<char>(BLANK);
        size_t stretch = static_cast<size_t>(cr - r);
        if (w != r) std::memmove(w, r, stretch);
        w += stretch;
        r = cr;
        if (r == end) break;
        if (r + 1 < end && static_cast<unsigned char>(r[1]) == LF) {
            *w++ = static_cast<char>(LF);
            r += 2;
        } else {
            *w++ = static_cast<char>(CR);
            r += 1;
        }
    }
    return static_cast<size_t>(w - text);
}

}  // namespace

size_t convert(char *text, size_t len, char letter) {
    switch (letter) {
    case 'a': replace_two(text, len, CR, LF); return len;
    case 'b': replace_two(text, len, LF, CR); return len;
    case 'c': return crlf_to_lf(text, len);
    case 'd':
        len = crlf_to_lf(text, len);
        replace_two(text, len, LF, CR);
        return len;
    default: return len;
    }
}

char *convert(char *text, uint16_t letter) {
    size_t len = convert(text, my_strlen(text), static_cast<char>(letter & 0xFF));
    text[len] = '\0';
    return text;
}

uint32_t my_strlen(const char *text) { return static_cast<uint32_t>(std::strlen(text)); }

size_t convert_list(char *text, size_t len) {
    len = crlf_to_lf(text, len);
    replace_two(text, len, CR, LF);
    return len;
}

}  // namespace eolswap
