// eolswap: the line-end converter's console dialogue.  Command-line
// arguments are ignored.
#include <cstdio>

#include "eolswap.h"

int main() { return eolswap::run(stdin, stdout); }
