// kmappl: the IDE as a program of the platform layer.
#include "my_ide.h"

#include "win/host.h"

int main(int argc, char **argv) { return win::host::run_winmain(WinMain, argc, argv); }
