// eolswap: converts the line ends of text files between Mac (CR), Unix (LF)
// and DOS (CR LF), for one file at a time or for every file named in a list
// file.  The conversion core works on byte buffers of any content (zero
// bytes included); the dialogue reads its lines from one stream and writes
// to another, so tests can drive it in-process as well as through a pipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "bas.h"

namespace eolswap {

// The four conversions, chosen by their letter:
//   'a' every CR becomes LF;
//   'b' every LF becomes CR;
//   'c' every CR LF pair becomes LF, a CR that no LF follows stays;
//   'd' as 'c', then every LF becomes CR.
// After each of them every 0x1A byte becomes a blank.  Converts len bytes
// of text in place and returns the new length (never more than len).  Any
// other letter leaves the text as it is.
size_t convert(char *text, size_t len, char letter);

// The same for a terminated text (the conversion letter in the low byte):
// converts the text before its zero byte in place, ends it anew and
// returns it.
char *convert(char *text, uint16_t letter);

// The number of bytes before the terminating zero.
uint32_t my_strlen(const char *text);

// The conversion a list file gets before its entries are taken: CR LF and
// a lone CR become LF, 0x1A becomes a blank.  Returns the new length.
size_t convert_list(char *text, size_t len);

// Size of the file block through which a file is streamed.
constexpr uint32_t kFileBlockSize = 1u << 20;
// First size of the list block; it grows to hold a list of any length.
constexpr uint32_t kListBlockSize = 10000;

// The state of one run: the conversion chosen, the two blocks, and
// whether a file could not be converted.
struct Session {
    FILE *out = nullptr;  // the console
    char letter = 0;
    Memhdl file_mem = 0;
    char *file_block = nullptr;
    uint32_t file_size = 0;
    Memhdl list_mem = 0;
    char *list_block = nullptr;
    uint32_t list_size = 0;
    bool failed = false;  // a file or a list could not be converted
    // Runs when a file has been read and converted, just before it is
    // replaced (tests use it to play a program that saves the file
    // meanwhile).
    std::function<void()> before_replace;
};

// Converts one file and writes it back.  A name that cannot be opened is
// tried once more with ".M" appended (the name is changed in place); when
// that fails too, "         Sorry, can't open file '<name>'" is shown (a
// file that is there but cannot be opened is named with the reason
// first).  The converted text goes to a temporary file in the file's
// folder, which then replaces the file, unless the file was changed,
// replaced or removed by another program meanwhile; on any failure the
// file is left as it was, the temporary file is removed and a message
// names the file.  Returns 1 when the file was converted, else 0 (and
// s.failed is set).
int16_t convert_file(Session &s, std::string &name);

// Converts every file named in the list file (the name after the "!"):
// prints nine blanks, then one dot per non-empty entry.  A list file that
// cannot be read converts nothing.
void convert_listfile(Session &s, std::string &listname);

// The whole dialogue.  block_size is the file block's size (at least 2;
// tests pass small ones to exercise the streaming).  Returns the exit code:
// 0, or 1 when the blocks could not be allocated or a file or a list
// could not be converted.
int run(FILE *in, FILE *out, uint32_t block_size = kFileBlockSize);

}  // namespace eolswap
