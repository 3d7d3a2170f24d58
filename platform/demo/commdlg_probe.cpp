// platform-commdlg-probe: what the X11 tests drive with xdotool.  It opens
// the open dialog (--save: the save dialog) with the filter of the IDE's
// module settings and prints, whenever the dialog waits with something
// new to show, "idle <folder> files <name> <name> ..."; at the end
// "file <path> title <title> cwd <folder>" or "cancel cwd <folder>", and
// "box <text>" for every message box that came up meanwhile.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/host.h"
#include "win/windows.h"

using namespace win;

int main(int argc, char **argv) {
    bool save = argc > 1 && strcmp(argv[1], "--save") == 0;
    host::start();
    std::string last;
    host::set_dialog_idle([&](HWND dlg) {
        char buf[512];
        GetWindowText(GetDlgItem(dlg, host::kFolderPath), buf, sizeof buf);
        std::string line = std::string("idle ") + buf + " files";
        HWND list = GetDlgItem(dlg, host::kFileList);
        for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
            SendMessage(list, LB_GETTEXT, WPARAM(i), PtrToLParam(buf));
            line += std::string(" ") + buf;
        }
        if (line == last) return;
        last = line;
        printf("%s\n", line.c_str());
        fflush(stdout);
    });
    static const char filter[] = "Method File (*.M)\0*.m\0Include File (*.I)\0*.i\0";
    char file[256] = {}, title[256] = {};
    OPENFILENAME o{};
    o.lStructSize = sizeof o;
    o.lpstrFilter = FarPtr(filter);
    o.nFilterIndex = 1;
    o.lpstrFile = FarPtr(file);
    o.nMaxFile = sizeof file;
    o.lpstrFileTitle = FarPtr(title);
    o.nMaxFileTitle = sizeof title;
    o.Flags = save ? OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN
                   : OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    BOOL ok = save ? GetSaveFileName(&o) : GetOpenFileName(&o);
    char cwd[4096] = {};
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    if (ok)
        printf("file %s title %s cwd %s\n", file, title, cwd);
    else
        printf("cancel cwd %s error %u\n", cwd, unsigned(CommDlgExtendedError()));
    for (const host::BoxRecord &b : host::box_log()) printf("box %s\n", b.text.c_str());
    fflush(stdout);
    host::shutdown();
    return 0;
}
