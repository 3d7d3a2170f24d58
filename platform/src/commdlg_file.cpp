// The file dialogs GetOpenFileName and GetSaveFileName in the Windows 3.1
// layout: the name over the files of the chosen type, the current folder
// with its folders, the types and the drives, OK and Cancel.
//
// What is typed into the name does what it does on Windows: a pattern
// lists the files it matches (with a folder in front, in that folder), a
// folder or a drive is entered, a file name (relative or a full DOS path)
// is checked against the OFN_ flags and chosen.  Paths stay on the drives:
// ".." above a drive's root is refused like any name DOS cannot hold.
// Only OK changes the current folder, to the chosen file's.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "commdlg.h"
#include "dlg.h"
#include "dospath.h"
#include "win/host.h"

namespace win::detail {

namespace {

// Empty unless a caller installs one. When it is set, file_dialog asks it for the answer and
// creates no dialog window.
host::FileDialogResponder g_responder;
// finish appends one record for each call, failed and cancelled ones too. The log is shared by the
// whole process and grows until clear_file_dialog_log.
std::vector<host::FileDialogRecord> g_log;

using Filters = std::vector<std::pair<std::string, std::string>>;

// Both lists are sorted without regard to case. When err is not zero they are empty, so a caller
// that must tell an empty folder from an unreadable one has to look at err.
struct Listing {
    std::vector<std::string> files, folders;
    int err = 0;  // errno when the folder cannot be read
};

bool dos_name_ok(const char *n) {
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and be
    // refused as a control character.
    for (const char *p = n; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || strchr("<>:\"\\|?*", *p)) return false;
    return true;
}

// The patterns are split at ';', blanks around each piece are dropped, and one match is enough:
// with "*.m; *.i" the name c.i fails the first piece and matches the second.
bool matches(const std::string &patterns, const std::string &name) {
    size_t i = 0;
    // The test is <= so that an empty last piece still ends cleanly: for "*.m;" the second round
    // starts at 4, finds an empty piece, skips it and moves i to 5. An empty list of patterns
    // matches nothing.
    while (i <= patterns.size()) {
        size_t e = patterns.find(';', i);
        if (e == std::string::npos) e = patterns.size();
        std::string p = patterns.substr(i, e - i);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty() && dos_match(p, name)) return true;
        i = e + 1;
    }
    return false;
}

bool case_less(const std::string &a, const std::string &b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    // Linux can hold a.m and A.M side by side. They compare equal without case, so the byte order
    // decides and the list keeps a fixed order.
    return c != 0 ? c < 0 : a < b;
}

// The folders and the files matching the patterns; names Linux keeps
// hidden (a leading '.') and names DOS cannot hold are left out.
Listing list_folder(const std::string &native, const std::string &patterns) {
    Listing out;
    DIR *d = opendir(native.c_str());
    if (!d) {
        out.err = errno;
        return out;
    }
    while (struct dirent *e = readdir(d)) {
        const char *n = e->d_name;
        // The test for a leading dot also drops the entries "." and "..", so the parent folder is
        // not listed among the subfolders.
        if (n[0] == '.' || !dos_name_ok(n)) continue;
        bool dir = e->d_type == DT_DIR;
        // Some file systems give no type, and for a link the type says nothing about its target.
        // stat follows the link, so a link to a folder is listed as a folder, and one that leads
        // nowhere is skipped.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            std::string p = native + "/" + n;
            if (stat(p.c_str(), &st) != 0) continue;
            dir = S_ISDIR(st.st_mode);
        }
        // The patterns apply to files alone; folders are listed whatever the pattern, or "*.m"
        // would leave no way down into sub.
        if (dir)
            out.folders.push_back(n);
        else if (matches(patterns, n))
            out.files.push_back(n);
    }
    closedir(d);
    std::sort(out.files.begin(), out.files.end(), case_less);
    std::sort(out.folders.begin(), out.folders.end(), case_less);
    return out;
}

bool is_folder(const DosPath &p) {
    struct stat st;
    return stat(dos_native(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// stat can succeed on a folder whose contents may not be listed, so is_folder is not enough here;
// opening the folder is the real test.
bool readable_folder(const DosPath &p) {
    DIR *d = opendir(dos_native(p).c_str());
    if (!d) return false;
    closedir(d);
    return true;
}

DosPath parent_of(const DosPath &p) {
    DosPath q = p;
    // A drive's root has no elements and is its own parent.
    if (!q.elems.empty()) q.elems.pop_back();
    return q;
}

std::string strip(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

std::string capital(std::string s) {
    // toupper is undefined for negative values other than EOF, hence the cast for bytes from 0x80
    // up.
    if (!s.empty()) s[0] = char(toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// What the dialog keeps while it runs.
struct FileDlg {
    bool save = false;
    // A copy of the caller's flags, so the checks don't depend on the record while the dialog
    // runs.
    DWORD flags = 0;
    std::string title;
    // At most three characters and no dot; check_file puts the dot in. Empty means no extension is
    // added.
    std::string def_ext;
    Filters filters;
    // Counted from 0, while nFilterIndex in the record counts from 1.
    int32_t type = 0;  // the chosen filter
    std::string patterns = "*.*";
    // Relative names are parsed against this folder, not against the process's current one, which
    // stays put until a file has been chosen.
    DosPath folder;
    bool readonly = false;  // the check box
    // the answer
    DosPath chosen;
    // Set together with chosen in check_file. file_dialog wants both this and IDOK before it reads
    // chosen.
    bool done = false;
    // the dialog's windows (0 for a responder)
    Modal m;
    // check also stays 0 when OFN_HIDEREADONLY leaves the box out.
    HWND edit = 0, files = 0, folders = 0, path = 0, types = 0, drives = 0, check = 0;
    std::vector<char> drive_letters;  // the drive list's, in its order
    int32_t folder_items = 0;         // the folder list's lines above the subfolders
};

int16_t box(FileDlg &d, const std::string &text, UINT style) {
    return MessageBox(d.m.hwnd ? d.m.hwnd : 0, text.c_str(), d.title.c_str(), style);
}

void set_name(FileDlg &d, const std::string &t) {
    // A responder has no edit field, and take_text calls this for it too.
    if (!d.edit) return;
    SetWindowText(d.edit, t.c_str());
    // Selects the whole text, start 0 in the low word and end 0xFFFF in the high one, so that the
    // next typing replaces it.
    SendMessage(d.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// Shows the folder: its path, its folders as a tree from the root, its
// matching files.  False when it cannot be read (nothing changes then).
bool show_folder(FileDlg &d, const DosPath &f, bool tell) {
    // The listing comes before any change to d or the windows; that is what lets a failure leave
    // the old folder in place.
    Listing l = list_folder(dos_native(f), d.patterns);
    if (l.err) {
        if (tell)
            box(d, dos_text(f) + "\nThis folder cannot be read (" + strerror(l.err) + ").",
                MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    d.folder = f;
    // For a responder moving the folder is all there is to do; its next attempt is told the new
    // one.
    if (!d.m.hwnd) return true;
    SetWindowText(d.path, dos_text(f).c_str());
    std::vector<std::string> names;
    std::vector<LONG> data;
    names.push_back(std::string(1, f.drive) + ":\\");
    // Each line's number is its depth, with kFolderOpen added for the root, the ancestors and the
    // current folder. In C:\a\b the root has 0, a has 1 and b has 2, folder_items is 3, and the
    // subfolders of b get 3 without the flag.
    data.push_back(kFolderOpen);
    for (size_t i = 0; i < f.elems.size(); ++i) {
        names.push_back(f.elems[i]);
        data.push_back(LONG(kFolderOpen | (i + 1)));
    }
    d.folder_items = int32_t(names.size());
    for (std::string &s : l.folders) {
        names.push_back(std::move(s));
        data.push_back(LONG(f.elems.size() + 1));
    }
    list_set(d.folders, std::move(names), data);
    // The last of the open lines is the current folder itself.
    SendMessage(d.folders, LB_SETCURSEL, WPARAM(d.folder_items - 1), 0);
    list_set(d.files, std::move(l.files), {});
    for (size_t i = 0; i < d.drive_letters.size(); ++i)
        if (d.drive_letters[i] == f.drive) SendMessage(d.drives, CB_SETCURSEL, WPARAM(i), 0);
    return true;
}

// Used when the patterns change but the folder does not. An error is not looked at: the file list
// is then simply empty.
void refresh_files(FileDlg &d) {
    if (!d.m.hwnd) return;
    Listing l = list_folder(dos_native(d.folder), d.patterns);
    list_set(d.files, std::move(l.files), {});
}

enum class Step { stay, chosen };

// The OFN_ checks of a chosen file; stay when a box refused it.
Step check_file(FileDlg &d, DosPath p) {
    // p must have at least one element. take_text sees to that by entering a drive's root as a
    // folder before it gets here.
    std::string name = p.elems.back();
    // A dot anywhere in the name keeps the extension off: with "txt" as default, report becomes
    // report.txt and report.old stays. The longer name is resolved again, since the earlier
    // resolving looked for the name without its extension.
    if (!d.def_ext.empty() && name.find('.') == std::string::npos) {
        p.elems.back() = name + "." + d.def_ext;
        DosPath with = p;
        dos_resolve(&with);
        p = with;
    }
    std::string text = dos_text(p);
    DosPath parent = parent_of(p);
    bool parentOk = is_folder(parent);
    // OFN_FILEMUSTEXIST implies the folder check, so a file in a missing folder is reported by its
    // folder. With neither flag such a path passes here.
    if (!parentOk && (d.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))) {
        box(d, dos_text(parent) + "\nThis folder does not exist.\nCheck the path and try again.",
            MB_OK | MB_ICONEXCLAMATION);
        return Step::stay;
    }
    std::string native = dos_native(p);
    struct stat st;
    bool exists = stat(native.c_str(), &st) == 0;
    if (!exists && (d.flags & OFN_FILEMUSTEXIST)) {
        box(d, text + "\nThis file does not exist.\nCheck the name and try again.", MB_OK | MB_ICONEXCLAMATION);
        return Step::stay;
    }
    if (!exists && !d.save && (d.flags & OFN_CREATEPROMPT) &&
        box(d, text + "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
        return Step::stay;
    // This comes before the question about replacing, so the user is not asked to replace a file
    // that would then be refused.
    if (exists && (d.flags & OFN_NOREADONLYRETURN) && access(native.c_str(), W_OK) != 0) {
        box(d, text + "\nThis file is read-only.\nChoose another name.", MB_OK | MB_ICONEXCLAMATION);
        return Step::stay;
    }
    if (exists && d.save && (d.flags & OFN_OVERWRITEPROMPT) &&
        box(d, text + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return Step::stay;
    d.chosen = p;
    d.done = true;
    return Step::chosen;
}

// What OK does with a text typed into the name (or given by a responder).
Step take_text(FileDlg &d, const std::string &typed) {
    std::string t = strip(typed);
    if (t.empty()) return Step::stay;
    if (has_wildcard(t)) {
        // a pattern, perhaps behind a folder: that folder, listed by it
        size_t cut = t.find_last_of("\\/");
        // "d:*.m" has no separator, so the cut falls on the colon: folder "d:", pattern "*.m". For
        // "sub\*.m" the cut is at 3 and gives "sub\" and "*.m".
        if (cut == std::string::npos && t.size() >= 2 && t[1] == ':') cut = 1;
        std::string folderPart = cut == std::string::npos ? "" : t.substr(0, cut + 1);
        std::string pat = cut == std::string::npos ? t : t.substr(cut + 1);
        // A semicolon is let through, so "*.m;*.i" can be typed as one pattern.
        if (pat.find_first_of("<>:\"|") != std::string::npos) {
            box(d, t + "\nThis is not a valid file name.", MB_OK | MB_ICONEXCLAMATION);
            return Step::stay;
        }
        DosPath f = d.folder;
        std::string why;
        if (!folderPart.empty()) {
            if (!dos_parse(folderPart, d.folder, &f, &why)) {
                box(d, t + "\n" + capital(why) + ".", MB_OK | MB_ICONEXCLAMATION);
                return Step::stay;
            }
            dos_resolve(&f);
            if (!is_folder(f)) {
                box(d, dos_text(f) + "\nThis folder does not exist.\nCheck the path and try again.",
                    MB_OK | MB_ICONEXCLAMATION);
                return Step::stay;
            }
        }
        // show_folder lists by d.patterns, so the new pattern has to be in place before the call
        // and the old one put back when the folder cannot be read.
        std::string old = d.patterns;
        d.patterns = pat;
        if (!show_folder(d, f, true)) {
            d.patterns = old;
            return Step::stay;
        }
        set_name(d, pat);
        return Step::stay;
    }
    DosPath p;
    std::string why;
    if (!dos_parse(t, d.folder, &p, &why)) {
        box(d, t + "\n" + capital(why) + ".", MB_OK | MB_ICONEXCLAMATION);
        return Step::stay;
    }
    dos_resolve(&p);
    // An empty path is a drive's root, which counts as a folder even when stat fails; show_folder
    // then tells why it cannot be read.
    if (p.elems.empty() || is_folder(p)) {
        // a folder or a drive: entered, and the name shows the pattern again
        if (show_folder(d, p, true)) set_name(d, d.patterns);
        return Step::stay;
    }
    return check_file(d, p);
}

void choose_type(FileDlg &d, int32_t i) {
    // A list with nothing selected answers -1, which ends here as well.
    if (i < 0 || i >= int32_t(d.filters.size())) return;
    d.type = i;
    d.patterns = d.filters[size_t(i)].second;
    refresh_files(d);
    set_name(d, d.patterns);
}

std::string list_text(HWND list, int32_t i) {
    LRESULT n = SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0);
    if (n < 0) return "";
    // LB_GETTEXT writes a zero byte after the text, so the buffer is one longer than the length
    // and is cut back afterwards. The length is negative for a line that does not exist.
    std::string s(size_t(n) + 1, '\0');
    SendMessage(list, LB_GETTEXT, WPARAM(i), PtrToLParam(s.data()));
    s.resize(size_t(n));
    return s;
}

// The folder list's line i: an ancestor (or the current folder) above,
// a subfolder below.
void open_folder_line(FileDlg &d, int32_t i) {
    if (i < 0) return;
    DosPath f = d.folder;
    if (i < d.folder_items)
        f.elems.resize(size_t(i));
    else
        f.elems.push_back(list_text(d.folders, i));
    if (show_folder(d, f, true)) set_name(d, d.patterns);
}

bool on_command(FileDlg &d, int16_t id, WORD code, HWND) {
    switch (id) {
    case IDOK: {
        if (code != BN_CLICKED) return true;
        // With the focus in the folder list, OK opens the selected line and the name is not looked
        // at, so Enter can walk through folders without choosing the file named above.
        if (GetFocus() == d.folders) {
            open_folder_line(d, int32_t(SendMessage(d.folders, LB_GETCURSEL, 0, 0)));
            return true;
        }
        char buf[1024];
        GetWindowText(d.edit, buf, sizeof buf);
        if (take_text(d, buf) == Step::chosen)
            dlg_end(d.m, IDOK);
        else if (IsWindow(d.edit)) {
            // After a refusal or a change of folder the user goes on typing in the name. The
            // window is tested first because take_text may have shown a message box, during which
            // the dialog could have gone away.
            SetFocus(d.edit);
            SendMessage(d.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        }
        return true;
    }
    case IDCANCEL:
        if (code == BN_CLICKED) dlg_end(d.m, IDCANCEL);
        return true;
    case host::kFileList: {
        int32_t i = int32_t(SendMessage(d.files, LB_GETCURSEL, 0, 0));
        if (i < 0) return true;
        // Moving through the list only copies the name into the edit; nothing is checked until OK
        // or a double click.
        if (code == LBN_SELCHANGE) set_name(d, list_text(d.files, i));
        if (code == LBN_DBLCLK) {
            set_name(d, list_text(d.files, i));
            if (take_text(d, list_text(d.files, i)) == Step::chosen) dlg_end(d.m, IDOK);
        }
        return true;
    }
    case host::kFolderList:
        if (code == LBN_DBLCLK) open_folder_line(d, int32_t(SendMessage(d.folders, LB_GETCURSEL, 0, 0)));
        return true;
    case host::kFileTypes:
        if (code == CBN_SELCHANGE) choose_type(d, int32_t(SendMessage(d.types, CB_GETCURSEL, 0, 0)));
        return true;
    case host::kDrives:
        if (code == CBN_SELCHANGE) {
            LRESULT i = SendMessage(d.drives, CB_GETCURSEL, 0, 0);
            if (i < 0 || size_t(i) >= d.drive_letters.size()) return true;
            // Choosing a drive goes to its root, not to a folder remembered for that drive.
            DosPath root;
            root.drive = d.drive_letters[size_t(i)];
            if (show_folder(d, root, true))
                set_name(d, d.patterns);
            else
                show_folder(d, d.folder, false);  // the drive list shows the folder's drive again
        }
        return true;
    case host::kReadOnly:
        // Kept at each click, because file_dialog reads the state when the dialog has ended.
        if (code == BN_CLICKED) d.readonly = SendMessage(d.check, BM_GETCHECK, 0, 0) != 0;
        return true;
    default: return false;
    }
}

// The dialog on the screen; IDOK when a file was chosen.
int16_t run_dialog(FileDlg &d, HWND owner, const std::string &initialName) {
    Modal &m = d.m;
    m.what = d.title;
    int16_t lh = dlg_line_height();
    // All heights follow from the line height. With 16 the list is 130 high and a box 24, which
    // puts yBox at 28, yList at 58, yType at 196, yCombo at 216 and makes the client area 436 by
    // 250.
    int16_t listH = int16_t(8 * lh + 2), boxH = int16_t(lh + 8);
    int16_t x1 = 10, w1 = 150, x2 = 172, w2 = 160, x3 = 346, w3 = 80;
    int16_t yName = 8, yBox = int16_t(yName + lh + 4), yList = int16_t(yBox + boxH + 6);
    int16_t yType = int16_t(yList + listH + 8), yCombo = int16_t(yType + lh + 4);
    int16_t cw = int16_t(x3 + w3 + 10), ch = int16_t(yCombo + boxH + 10);
    HWND dlg = dlg_create(m, d.title.c_str(), cw, ch, owner);
    // 0 is not IDOK, so file_dialog ends the call as it does a cancel, with error 0.
    if (!dlg) return 0;
    // The items are created in the order Tab visits them: name, files, folders, types, drives,
    // buttons, check box. The key tests count their Tabs by it.
    dlg_item(dlg, kStaticClass, "File &Name:", 0, x1, yName, w1, lh, -1);
    d.edit = dlg_item(dlg, "edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, x1, yBox, w1, boxH,
                      host::kFileName);
    d.files = dlg_item(dlg, kListClass, "", WS_TABSTOP, x1, yList, w1, listH, host::kFileList);
    dlg_item(dlg, kStaticClass, "&Directories:", 0, x2, yName, w2, lh, -1);
    d.path = dlg_item(dlg, kStaticClass, "", 0, x2, int16_t(yBox + 4), w2, lh, host::kFolderPath);
    d.folders = dlg_item(dlg, kListClass, "", WS_TABSTOP | kListFolders, x2, yList, w2, listH, host::kFolderList);
    dlg_item(dlg, kStaticClass, d.save ? "Save File as &Type:" : "List Files of &Type:", 0, x1, yType, w1, lh, -1);
    d.types = dlg_item(dlg, kComboClass, "", WS_TABSTOP, x1, yCombo, w1, boxH, host::kFileTypes);
    dlg_item(dlg, kStaticClass, "Dri&ves:", 0, x2, yType, w2, lh, -1);
    d.drives = dlg_item(dlg, kComboClass, "", WS_TABSTOP, x2, yCombo, w2, boxH, host::kDrives);
    dlg_item(dlg, kButtonClass, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, x3, yBox, w3, 26, IDOK);
    dlg_item(dlg, kButtonClass, "Cancel", WS_TABSTOP, x3, int16_t(yBox + 34), w3, 26, IDCANCEL);
    if (!(d.flags & OFN_HIDEREADONLY)) {
        d.check = dlg_item(dlg, kCheckClass, "&Read Only", WS_TABSTOP, x3, int16_t(yList + listH - lh - 4),
                           int16_t(w3 + 4), int16_t(lh + 4), host::kReadOnly);
        SendMessage(d.check, BM_SETCHECK, d.readonly ? 1 : 0, 0);
    }
    for (const auto &f : d.filters) SendMessage(d.types, CB_ADDSTRING, 0, PtrToLParam(f.first.c_str()));
    if (!d.filters.empty()) SendMessage(d.types, CB_SETCURSEL, WPARAM(d.type), 0);
    // This must be filled before show_folder, which finds the drive's line through it. The combo
    // box gets its lines in the same order, so a selected line is also an index here.
    d.drive_letters = dos_drives();
    for (char c : d.drive_letters) {
        std::string item = std::string(1, c) + ":  " + drive_folder_of(c);
        SendMessage(d.drives, CB_ADDSTRING, 0, PtrToLParam(item.c_str()));
    }
    // No box is shown for a folder that cannot be read at this point; the lists just stay empty.
    show_folder(d, d.folder, false);
    set_name(d, initialName.empty() ? d.patterns : initialName);
    // The handler holds d by reference. d lives in file_dialog until the dialog has ended, so it
    // outlasts the handler's use.
    m.on_command = [&d](Modal &, int16_t id, WORD code, HWND c) { return on_command(d, id, code, c); };
    return dlg_run(m, d.edit);
}

// The responder in place of the dialog; IDOK when a file was chosen.
int16_t run_responder(FileDlg &d, host::FileDialogCall call, DWORD *error) {
    for (int32_t attempt = 1; attempt <= 10; ++attempt) {
        call.attempt = attempt;
        // d keeps its state between attempts. An answer "sub" enters that folder, the next attempt
        // is told C:\sub, and an answer "x.m" is then looked for there.
        call.folder = dos_text(d.folder);
        host::FileDialogAnswer a = g_responder(call);
        if (a.kind == host::FileDialogAnswer::cancel) return IDCANCEL;
        if (a.kind == host::FileDialogAnswer::failed) {
            *error = a.error ? a.error : CDERR_DIALOGFAILURE;
            return IDCANCEL;
        }
        if (take_text(d, a.path) == Step::chosen) return IDOK;
    }
    fprintf(stderr, "kalmic: the file dialog's responder gave no file it would take in 10 answers; cancelled\n");
    return IDCANCEL;
}

// The filter list: pairs of strings ended by an empty one.  A list that
// does not end within 64 pairs of at most 1024 characters each has lost
// its double zero byte.
bool read_filters(const char *p, Filters *out) {
    if (!p) return true;
    for (int pair = 0; pair < 64; ++pair) {
        // Looking at 1025 bytes tells a text of exactly 1024 from a longer one without reading
        // further through memory that may have no end.
        size_t dl = strnlen(p, 1025);
        if (dl == 0) return true;
        if (dl > 1024) return false;
        std::string desc(p, dl);
        p += dl + 1;
        size_t pl = strnlen(p, 1025);
        if (pl > 1024) return false;
        if (pl == 0) return true;  // a description without its pattern ends the list
        out->emplace_back(desc, std::string(p, pl));
        p += pl + 1;
    }
    return false;
}

const char *far_text(SEGPTR p) { return static_cast<const char *>(LParamToPtr(LPARAM(p))); }

// file_dialog returns through here each time, so that the extended error, the log and the result
// cannot disagree.
BOOL finish(host::FileDialogRecord &rec, BOOL result, DWORD error) {
    commdlg_set_error(error);
    rec.result = result;
    rec.error = error;
    g_log.push_back(rec);
    return result;
}

BOOL file_dialog(OPENFILENAME *ofn, bool save) {
    ensure_started();
    commdlg_set_error(0);
    // Filled in as the checks go on, so the log entry of a rejected call holds what was known by
    // then.
    host::FileDialogRecord rec;
    rec.call.save = save;
    if (!ofn) return finish(rec, FALSE, CDERR_INITIALIZATION);
    rec.call.owner = ofn->hwndOwner;
    rec.call.flags = ofn->Flags;
    rec.call.filter_index = ofn->nFilterIndex;
    if (ofn->lStructSize != sizeof(OPENFILENAME)) return finish(rec, FALSE, CDERR_STRUCTSIZE);
    if (ofn->Flags & OFN_ENABLEHOOK) return finish(rec, FALSE, CDERR_NOHOOK);
    if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) return finish(rec, FALSE, CDERR_NOTEMPLATE);
    // Templates are refused in both cases; the code depends on whether the caller gave an instance
    // to look for one in.
    if (ofn->Flags & OFN_ENABLETEMPLATE)
        return finish(rec, FALSE, ofn->hInstance ? CDERR_FINDRESFAILURE : CDERR_NOHINSTANCE);
    if (ofn->hwndOwner && !IsWindow(ofn->hwndOwner)) return finish(rec, FALSE, CDERR_INITIALIZATION);
    // the far pointers, read now: they are tokens that later calls may expire
    char *file = static_cast<char *>(LParamToPtr(LPARAM(ofn->lpstrFile)));
    char *fileTitle = static_cast<char *>(LParamToPtr(LPARAM(ofn->lpstrFileTitle)));
    const char *filter = far_text(ofn->lpstrFilter);
    const char *initialDir = far_text(ofn->lpstrInitialDir);
    const char *title = far_text(ofn->lpstrTitle);
    const char *defExt = far_text(ofn->lpstrDefExt);
    // The title buffer is optional and the file buffer is not. A filter pointer that is set but
    // leads nowhere is an error rather than "no filters".
    if (!file || ofn->nMaxFile == 0 || (ofn->lpstrFilter && !filter))
        return finish(rec, FALSE, CDERR_INITIALIZATION);
    FileDlg d;
    d.save = save;
    d.flags = ofn->Flags;
    d.title = title && *title ? title : save ? "Save As" : "Open";
    if (defExt) d.def_ext = std::string(defExt, strnlen(defExt, 3));
    d.readonly = (ofn->Flags & OFN_READONLY) != 0;
    if (!read_filters(filter, &d.filters)) {
        fprintf(stderr, "kalmic: the file dialog's filter list does not end with two zero bytes\n");
        return finish(rec, FALSE, CDERR_INITIALIZATION);
    }
    if (!d.filters.empty()) {
        DWORD fi = ofn->nFilterIndex;
        // An index of 0 or beyond the list falls back to the first filter: of two filters, 2 gives
        // type 1, while 0 and 5 give type 0.
        d.type = fi >= 1 && fi <= d.filters.size() ? int32_t(fi - 1) : 0;
        d.patterns = d.filters[size_t(d.type)].second;
    }
    rec.call.title = d.title;
    rec.call.filters = d.filters;
    rec.call.filter_index = DWORD(d.type + 1);
    // the folder to start in: the initial file's, the initial folder, the current one
    std::string given(file, strnlen(file, ofn->nMaxFile));
    rec.call.file = given;
    d.folder = dos_cwd();
    if (initialDir && *initialDir) {
        DosPath f;
        // A bad initial folder is not an error; the dialog then starts in the current one.
        if (dos_parse(initialDir, d.folder, &f, nullptr)) {
            dos_resolve(&f);
            if (is_folder(f)) d.folder = f;
        }
    }
    std::string initialName = strip(given);
    // A pattern with a folder in front matches neither branch: it stays in the name as given and
    // takes effect when OK is pressed.
    if (has_wildcard(initialName) && initialName.find_first_of("\\/:") == std::string::npos) {
        d.patterns = initialName;  // a pattern given for the name lists the files it matches
    } else if (!initialName.empty() && !has_wildcard(initialName)) {
        DosPath p;
        // A name that cannot be parsed, or one that is just a drive's root, fails the call before
        // anything is shown.
        if (!dos_parse(initialName, d.folder, &p, nullptr) || p.elems.empty())
            return finish(rec, FALSE, FNERR_INVALIDFILENAME);
        dos_resolve(&p);
        // "C:\SUB\X.M" starts in C:\sub with x.m as the name. If the folder is missing, the whole
        // text stays in the name, where OK checks it.
        if (initialName.find_first_of("\\/:") != std::string::npos && is_folder(parent_of(p))) {
            d.folder = parent_of(p);
            initialName = p.elems.back();
        }
    }
    // a folder that cannot be read: the nearest one above that can
    while (!d.folder.elems.empty() && !readable_folder(d.folder)) d.folder.elems.pop_back();
    rec.call.folder = dos_text(d.folder);

    DWORD error = 0;
    int16_t r;
    if (g_responder) {
        r = run_responder(d, rec.call, &error);
    } else {
        r = run_dialog(d, ofn->hwndOwner, initialName);
        // IDOK alone is no answer: without a file from check_file, chosen is empty and must not be
        // read below.
        if (!d.done && r == IDOK) r = IDCANCEL;
    }
    if (r != IDOK || !d.done) return finish(rec, FALSE, error);

    // the answer, as a DOS path with its title and offsets
    std::string path = dos_text(d.chosen);
    // The zero byte counts too: C:\sub\x.m has 10 characters and needs 11. Failing here leaves the
    // offsets, the flags and the current folder as they were.
    if (path.size() + 1 > ofn->nMaxFile) {
        // the size it needs in the first two bytes, as Windows does
        if (ofn->nMaxFile >= 2) {
            WORD need = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
            // The caller's buffer need not be aligned for a WORD, so the bytes are copied.
            memcpy(file, &need, 2);
        } else {
            file[0] = 0;
        }
        return finish(rec, FALSE, FNERR_BUFFERTOOSMALL);
    }
    memcpy(file, path.c_str(), path.size() + 1);
    const std::string &name = d.chosen.elems.back();
    // For C:\sub\x.m the offset is 10 - 3 = 7 and the extension starts at 7 + 1 + 1 = 9. Without a
    // dot the extension offset points at the closing zero byte.
    size_t offset = path.size() - name.size();
    size_t dot = name.find_last_of('.');
    ofn->nFileOffset = UINT(offset);
    ofn->nFileExtension = UINT(dot == std::string::npos ? path.size() : offset + dot + 1);
    if (fileTitle && ofn->nMaxFileTitle > 0) {
        size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
        memcpy(fileTitle, name.data(), n);
        fileTitle[n] = 0;
    }
    ofn->nFilterIndex = d.filters.empty() ? ofn->nFilterIndex : DWORD(d.type + 1);
    // Both flags are answers as well as input, so what the caller passed in is cleared before they
    // are set anew.
    ofn->Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (d.readonly && !(d.flags & OFN_HIDEREADONLY)) ofn->Flags |= OFN_READONLY;
    if (!d.def_ext.empty()) {
        std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
        if (strcasecmp(ext.c_str(), d.def_ext.c_str()) != 0) ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    }
    if (!(d.flags & OFN_NOCHANGEDIR)) {
        std::string folder = dos_native(parent_of(d.chosen));
        // A failure is reported on stderr but does not fail the call: the file has been chosen and
        // the record is already filled in.
        if (chdir(folder.c_str()) != 0)
            fprintf(stderr, "kalmic: cannot make \"%s\" the current folder: %s\n", folder.c_str(),
                    strerror(errno));
    }
    rec.file = path;
    rec.file_title = name;
    return finish(rec, TRUE, 0);
}

}  // namespace

}  // namespace win::detail

namespace win {

BOOL GetOpenFileName(OPENFILENAME *ofn) { return detail::file_dialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME *ofn) { return detail::file_dialog(ofn, true); }

}  // namespace win

namespace win::host {

// An empty function brings the dialog on the screen back.
void set_file_dialog_responder(FileDialogResponder r) { win::detail::g_responder = std::move(r); }
// This is the live log, not a copy: later calls append to it and clearing empties it, so
// references to its entries do not last.
const std::vector<FileDialogRecord> &file_dialog_log() { return win::detail::g_log; }
void clear_file_dialog_log() { win::detail::g_log.clear(); }

}  // namespace win::host
