// A program for the start tests: prints the start arguments WinMain gets
// ("instance 1 previous 0 show 1 line <text>") and, with "hold" as its
// first argument, keeps running until its standard input ends.
#include <cstdio>
#include <cstring>

#include "win/host.h"
#include "win/windows.h"

using namespace win;

static int16_t probe_main(HINSTANCE inst, HINSTANCE prev, LPSTR line, int16_t show) {
    printf("instance %d previous %d show %d line %s\n", inst != 0, prev != 0, show, line);
    fflush(stdout);
    if (strncmp(line, "hold", 4) == 0)
        while (getchar() != EOF) {
        }
    return prev ? 3 : 0;
}

int main(int argc, char **argv) { return win::host::run_winmain(probe_main, argc, argv); }
