// libFuzzer target: arbitrary bytes through the project reader and the
// command-file readers, and through the rewrites that follow them.  Every
// run must end with a result, never a crash, a hang or an overrun, and
// what the writers make of a text must read back:
// - a header rewrite changes no master or module entry;
// - removing a module's line takes one entry of that name away, adding
//   one puts it at the end;
// - the settings that a module command file reads to, built again, read
//   back to the same settings; so does a master command file's list.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "my_text.h"

namespace {

struct Entries {
    std::vector<std::string> masters, modules;
    bool operator==(const Entries &o) const { return masters == o.masters && modules == o.modules; }
};

Entries entries(const My_text &t, My_project *p) {
    if (!my_project_read_(t.data, t.len, MY_MIN_WIDTH, 155, p)) abort();
    Entries e;
    char buf[64];
    for (uint32_t i = 0; i < p->nmasters; i++) {
        if (!my_project_entry_text_(&p->masters[i], 0, buf, sizeof buf)) abort();
        e.masters.push_back(buf);
    }
    for (uint32_t i = 0; i < p->nmodules; i++) {
        if (!my_project_entry_text_(&p->modules[i], 1, buf, sizeof buf)) abort();
        e.modules.push_back(buf);
    }
    return e;
}

size_t count_named(const My_project &p, const char *name) {
    size_t n = 0;
    for (uint32_t i = 0; i < p.nmodules; i++) n += strcmp(p.modules[i].name, name) == 0;
    return n;
}

void project(const char *data, uint32_t size) {
    (void)my_project_is_project_(data, size);
    My_project p{};
    My_text in{}, out{};
    if (!my_text_set_(&in, data, size)) abort();
    Entries before = entries(in, &p);
    if (strlen(p.entry) >= MY_ENTRY_SIZE || (p.bounds_valid && (p.bounds.right - p.bounds.left < MY_MIN_WIDTH ||
                                                                p.bounds.bottom - p.bounds.top < 155)))
        abort();
    // Far enough from the parse limit that no rewrite moves a line over it.
    const bool small = size < MY_PROJECT_LIMIT - 1000;
    My_bounds b = {-7, 400, 12, 300};
    if (!my_project_set_header_(data, size, p.entry, &b, &out)) abort();
    My_project q{};
    if (small && !(entries(out, &q) == before)) abort();
    if (p.nmodules) {
        std::string name = p.modules[0].name;
        size_t had = count_named(p, name.c_str());
        int16_t found = 0;
        if (!my_project_remove_module_(data, size, name.c_str(), &out, &found) || !found) abort();
        entries(out, &q);
        if (small && count_named(q, name.c_str()) != had - 1) abort();
    }
    if (!my_project_add_module_(data, size, "Fuzz", "042", "FZ", &out)) abort();
    Entries added = entries(out, &q);
    // (Added to an empty text the line would be the header.)
    if (small && size > 0 &&
        (added.modules.size() != before.modules.size() + 1 || added.modules.back() != "Fuzz:cmdfile.42:FZ"))
        abort();
    my_project_free_(&p);
    my_project_free_(&q);
    my_text_free_(&in);
    my_text_free_(&out);
}

std::vector<std::string> list(const My_texts &l) { return std::vector<std::string>(l.items, l.items + l.count); }

bool same(const My_module_cmd &a, const My_module_cmd &b) {
    return memcmp(&a.opt, &b.opt, sizeof a.opt) == 0 && list(a.folders) == list(b.folders) &&
           list(a.used) == list(b.used) && list(a.files) == list(b.files);
}

void module_cmdfile(const char *data, uint32_t size) {
    My_module_cmd c{}, back{};
    my_cmd_options_start_(&c.opt);
    int16_t has = 0;
    if (!my_cmdfile_read_module_(data, size, &c, &has)) abort();
    My_text t{};
    if (c.files.count && my_cmdfile_build_module_("Fuzz", "FZ", 42, &c, &t)) {
        my_cmd_options_start_(&back.opt);
        if (!my_cmdfile_read_module_(t.data, t.len, &back, &has) || !has || !same(c, back)) abort();
    }
    const char *shortcuts[] = {"UT", "DB", "FZ"};
    int16_t checked[3];
    my_cmdfile_mark_used_(&c, shortcuts, 3, checked);
    uint32_t count = 0;
    if (!my_cmdfile_drop_use_(data, size, "UT", &t, &count)) abort();
    if (count && my_cmdfile_drop_use_(t.data, t.len, "UT", &t, &count) && count) abort();
    my_module_cmd_free_(&c);
    my_module_cmd_free_(&back);
    my_text_free_(&t);
}

void master_cmdfile(const char *data, uint32_t size) {
    My_master_cmd m{}, back{};
    if (!my_cmdfile_read_master_(data, size, &m) || m.names.count != m.numbers.count) abort();
    My_text t{};
    if (my_cmdfile_build_master_(&m, &t)) {
        if (!my_cmdfile_read_master_(t.data, t.len, &back) || list(back.names) != list(m.names) ||
            list(back.numbers) != list(m.numbers))
            abort();
    }
    if (m.names.count) {
        int16_t found = 0;
        if (!my_cmdfile_remove_block_(data, size, m.names.items[0], &t, &found)) abort();
    }
    if (!my_cmdfile_add_block_(data, size, "Fuzz", 42, &t)) abort();
    my_master_cmd_free_(&m);
    my_master_cmd_free_(&back);
    my_text_free_(&t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = false;
    if (!started) {
        dbg__disable_all();
        started = true;
    }
    if (size > 200000) return 0;
    const char *text = reinterpret_cast<const char *>(data);
    const uint32_t len = static_cast<uint32_t>(size);
    project(text, len);
    module_cmdfile(text, len);
    master_cmdfile(text, len);
    return 0;
}
