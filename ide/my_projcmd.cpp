// The Project menu's commands on the entry chosen in the module pull-down:
// Make and Make Clean, Settings..., and Delete Module, which takes a module
// out of the project: its command file and translator files go, its line
// leaves the project file, its block the master command file, and no other
// module reads its declarations header any more.  The module's own method
// and include files stay.
//
// Every file is read whole and rewritten through a temporary file by the
// text layer (my_text.h), so a file that may not be written stays as it
// is; the files are found in the project's folder, which is made current
// first (a settings window's file dialog may have moved the current
// folder anywhere).
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_ops.h"
#include "jux_props.h"

#include "bas.h"

#include <string>
#include <vector>

using namespace jux;
using my::app;

namespace {

// A module entry of the project: its Str, its name and its command file.
struct ModuleEntry {
    Dat_hdl str;
    std::string name, cmdfile;
};

// The fields of an entry text "name:cmdfile.n[:shortcut]".
ModuleEntry entry_of(Dat_hdl str) {
    std::string t = my::str_text(str);
    ModuleEntry e{str, {}, {}};
    size_t p1 = t.find(':');
    e.name = t.substr(0, p1);
    if (p1 != std::string::npos) {
        size_t p2 = t.find(':', p1 + 1);
        e.cmdfile = t.substr(p1 + 1, p2 == std::string::npos ? std::string::npos : p2 - p1 - 1);
    }
    return e;
}

// The names of files that could not be rewritten, for the user.
std::string joined(const std::vector<std::string> &names) {
    std::string s;
    for (const std::string &n : names) {
        if (s.size() + n.size() > 160) {
            s += ", ...";
            break;
        }
        s += (s.empty() ? "" : ", ") + n;
    }
    return s;
}

bool kept(int16_t why) { return why != MY_FILE_MISSING; }

// After the deletion the pull-down loses the module's line and shows the
// entry now selected in its place; with no selection (the entry came from
// the project's header) it shows the first entry it lists.  That entry is
// then the entry; with no line left there is none and the pull-down is
// dimmed.
int16_t update_pulldown(const std::string &deleted) {
    JUX_NAMED("MyMenuHandlerProject_");
    Dat_hdl pd = app()->pulldown;
    Dat_hdl button = 0, list = 0, shadow_colour = 0;
    int16_t shadow = 0;
    JUX_TRY(JuxGetInfoPopLBox(pd, &button, &list, &shadow, &shadow_colour));
    int32_t line = 0;
    int16_t found = 0;
    JUX_TRY(JuxFindString(list, deleted.c_str(), 0, &line, &found));
    if (found) {
        int16_t gone = 0;
        JUX_TRY(JuxDelLine(list, line, 0, &gone));
    }
    char caption[MY_ENTRY_SIZE] = {};
    int32_t need = 0;
    JUX_TRY(JuxGetText(pd, sizeof caption, caption, &need));
    if (!caption[0] || deleted == caption) {
        Dat_hdl obj = 0, cell = 0;
        uint32_t attr = 0;
        int16_t selected = 0, check = 0;
        JUX_TRY(JuxGetLBoxObj(list, 0, 0, &obj, &attr, &cell, &selected, &check));
        caption[0] = 0;
        if (obj) JUX_TRY(JuxGetText(obj, sizeof caption, caption, &need));
        JUX_TRY(JuxSetText(pd, caption[0] ? caption : " "));
        JUX_TRY(JuxSetDimmed(pd, caption[0] ? 0 : 1));
    }
    JUX_TRY(JuxUpdate(pd));
    caption[0] = 0;
    JUX_TRY(JuxGetText(pd, sizeof caption, caption, &need));
    my::copy(app()->entry, std::strcmp(caption, " ") ? caption : "", MY_ENTRY_SIZE - 1);
    return 1;
}

int16_t delete_module() {
    JUX_NAMED("MyMenuHandlerProject_");
    My_Application *a = app();
    if (!a || !a->entry[0]) return 1;
    const std::string entry = a->entry;
    std::string question = "Do you really want to destroy the cmdfile and all related entries\nof module '" +
                           entry + "' (this does not deletes any m/i files) ?";
    if (!JuxQuestionYesNoDefNo_(question.c_str())) return 1;

    char shortcut[MY_SHORTCUT_MAX + 1] = {}, number[4] = {};
    int16_t module = 0;
    JUX_TRY(jux_is_module_exec_(entry.c_str(), shortcut, &module, number));
    if (!module || !number[0]) {
        JuxErrorBox_("Sorry, this is no module cmdfile!");
        return 1;
    }
    auto *doc = my::live<My_Doc>(app()->project);
    if (!doc) JUX_FAIL("the project is gone");
    Dat_hdl modules = doc->modules, document = doc->document;
    std::string folder = my::str_text(doc->folder);
    char project_path[1024] = {};
    if (!my_doc_path_(document, project_path, sizeof project_path)) JUX_FAIL("no project file name");
    std::string project_name = project_path;
    if (auto *d = my::live<Jux_Document>(document)) project_name = d->name;

    // The files are named relative to the project's folder; a folder that
    // cannot be made current (removed meanwhile) changes nothing.
    if (!my_chdir_project_()) {
        std::string text = "Sorry, the project's folder '" + folder + "' can't be made the current directory!";
        JuxErrorBox_(text.c_str());
        return 1;
    }

    std::vector<ModuleEntry> entries;
    JUX_TRY(for_each(modules, [&](Dat_hdl s) {
        entries.push_back(entry_of(s));
        return Walk::Next;
    }));
    size_t matches = 0;
    for (const ModuleEntry &e : entries) matches += e.name == entry;

    // The project line first: a project file that may not be written keeps
    // the module whole, with all its files.
    for (size_t k = 0; k < matches; ++k) {
        int16_t found = 0, why = MY_FILE_OK;
        if (my_project_delete_module_(project_path, entry.c_str(), &found, &why) || !kept(why)) continue;
        if (k > 0) break;
        std::string text = "Sorry, open failed for file '" + project_name + "'!";
        JuxErrorBox_(text.c_str());
        return 1;
    }

    const std::string n = number;
    for (const std::string &f : {"cmdfile." + n, "kalmsym." + n, "m" + n + ".exp"}) bas__remove(f.c_str());

    std::vector<std::string> unchanged;
    char master_sc[MY_SHORTCUT_MAX + 1] = {}, master[4] = {};
    int16_t master_module = 0;
    JUX_TRY(jux_is_module_exec_("Update", master_sc, &master_module, master));
    const std::string master_file = master[0] && !master_module ? "cmdfile." + std::string(master) : "";
    for (const ModuleEntry &e : entries) {
        int16_t why = MY_FILE_OK;
        if (e.name == entry) {
            // The master command file's block of the module.
            int16_t found = 0;
            if (!master_file.empty() &&
                !my_cmdfile_delete_block_(master_file.c_str(), entry.c_str(), &found, &why) && kept(why))
                unchanged.push_back(master_file);
        } else if (shortcut[0] && !e.cmdfile.empty()) {
            // No other module reads the deleted module's header.
            uint32_t count = 0;
            if (!my_cmdfile_delete_use_(e.cmdfile.c_str(), shortcut, &count, &why) && kept(why))
                unchanged.push_back(e.cmdfile);
        }
    }
    // The entries leave the project's list once its walk is over.
    for (const ModuleEntry &e : entries)
        if (e.name == entry) JUX_TRY(jux_free_(e.str));

    if (my::live<Jux_Window>(app()->main_window) && app()->pulldown) {
        JUX_TRY(update_pulldown(entry));
    } else {
        app()->entry[0] = 0;
    }
    if (!unchanged.empty()) {
        std::string text = "Sorry, module '" + entry +
                           "' is still named in files that can't be written: " + joined(unchanged) + "!";
        JuxErrorBox_(text.c_str());
    }
    return 1;
}

}  // namespace

// The item is compared with the menu's fields in the order Make, Make
// Clean, Delete Module, Settings...; an item that is none of them does
// nothing.
extern "C" int16_t MyMenuHandlerProject_(Dat_hdl menu, Dat_hdl item, Dat_hdl, Dat_hdl) {
    JUX_NAMED("MyMenuHandlerProject_");
    auto *m = my::live<My_MenuProject>(menu);
    if (!m || !item) return 1;
    My_MenuProject p = *m;
    if (item == p.make_item || item == p.make_clean_item) {
        // The translation run reads make_clean.
        My_Application *a = app();
        if (!a || !a->entry[0]) return 1;
        a->make_clean = item == p.make_clean_item ? 1 : 0;
        const std::string entry = a->entry;
        JUX_TRY(kalmplus__execute_(entry.c_str()));
    } else if (item == p.delete_module_item) {
        JUX_TRY(delete_module());
    } else if (item == p.settings_item) {
        if (app() && app()->entry[0]) JUX_TRY(MyDialogBox_(0));
    }
    return 1;
}
