// Incremental translation, the driver's side: the reference files, the
// changed data classes of the include files, the changed declarations and
// method references of the translated method files, the decision which
// method files to translate, and the final phase.
#include <cstring>
#include <string_view>

#include "dbg.h"
#include "incr.h"

namespace {

// Loads a whole file of the translator's own (under its exact name) of
// any size; 0 when it is missing (reported with `report`) or cannot be read
// (always reported).
int16_t load_whole(const char *name, int16_t report, std::string &text) {
    text.clear();
    Hdl f = kalm_open_output_(name, report);
    if (!f) return 0;
    Memhdl mem = 0;
    uint32_t len = 0;
    char *buf = kalm_read_all_(f, &mem, &len);
    bas__close(f);
    if (!buf) {
        kalm_print3_("[Kalmic] read failed for file:", name, "\n");
        return 0;
    }
    text.assign(buf, len);
    kalm_free_(&mem);
    return 1;
}

bool save_whole(const std::string &name, const std::string &text) {
    return kalm_save_(name.c_str(), 0, 0, nullptr, text.data(), (uint32_t)text.size()) != 0;
}

// A line set over an existing text.
Kalm_lines lines_of(const std::string &text) {
    Kalm_lines l;
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        size_t e = nl == std::string::npos ? text.size() : nl;
        l.set.insert(text.substr(at, e - at));
        at = e + 1;
    }
    l.text = text;
    return l;
}

std::string strip_prefix(std::string name, const char *p) {
    if (name.compare(0, strlen(p), p) == 0) name.erase(0, strlen(p));
    return name;
}

// The class name of the data block whose "OBJ_BEGDAT" is at `beg`: the
// text after the next "OBJ_ENDDAT(" up to ")".  false when there is none.
bool block_name(const std::string &t, size_t beg, size_t *enddat, std::string *name) {
    size_t e = t.find("OBJ_ENDDAT(", beg);
    if (e == std::string::npos) return false;
    size_t close = t.find(')', e + 11);
    if (close == std::string::npos) return false;
    *enddat = e;
    *name = t.substr(e + 11, close - e - 11);
    return true;
}

// The OBJ_DECLNEW / OBJ_DECLMETH lines (from the keyword to the end of the
// line) of a declarations text.
std::vector<std::string> decl_lines(const std::string &t, const char *kw) {
    std::vector<std::string> r;
    for (size_t at = t.find(kw); at != std::string::npos; at = t.find(kw, at + 1)) {
        size_t nl = t.find('\n', at);
        r.push_back(t.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    }
    return r;
}

// "N:" / "M:" + the name after the keyword up to ",", prefix removed.
std::string decl_entry(const std::string &line, const char *kw, const char *tag) {
    size_t from = strlen(kw);
    size_t comma = line.find(',', from);
    std::string name = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    name = strip_prefix(strip_prefix(name, "_N_"), "_O_");
    return tag + name;
}

Obj_incr_lists lists_of(const Kalm_settings &s) {
    Obj_incr_lists l;
    l.nsources = s.nsources;
    l.sources = s.sources;
    l.kinds = s.kinds;
    l.nlfiles = s.nlfiles;
    l.lfiles = s.lfiles;
    l.nfolders = s.nfolders;
    l.folders = s.folders;
    return l;
}

}  // namespace

void Kalm_lines::add(const std::string &line) {
    if (set.insert(line).second) text += line + "\n";
}

int16_t kalm_scan_dat_(const char *name, const std::string &oldh, const std::string &newh, std::string &changed) {
    Kalm_lines l = lines_of(changed);
    int16_t r = kalm_scan_dat_(name, oldh, newh, l);
    changed = l.text;
    return r;
}

void kalm_decl_lines_(const char *name, const std::string &prevdecl, const std::string &newdecl,
                      std::string &changed) {
    Kalm_lines l = lines_of(changed);
    kalm_decl_lines_(name, prevdecl, newdecl, l);
    changed = l.text;
}

int16_t kalm_scan_dat_(const char *name, const std::string &oldh, const std::string &newh, Kalm_lines &changed) {
    auto missing = [&]() {
        kalm_print3_("[Kalmic] missing OBJ_ENDDAT in file '", name, "'!\n");
        return (int16_t)0;
    };
    for (size_t beg = newh.find("OBJ_BEGDAT"); beg != std::string::npos; beg = newh.find("OBJ_BEGDAT", beg)) {
        size_t enddat = 0;
        std::string cls;
        if (!block_name(newh, beg, &enddat, &cls)) return missing();
        size_t old = oldh.find("OBJ_ENDDAT(" + cls + ")");
        bool differs = true;
        if (old != std::string::npos) {
            size_t oldbeg = oldh.rfind("OBJ_BEGDAT", old);
            if (oldbeg != std::string::npos)
                differs = oldh.compare(oldbeg, old - oldbeg, newh, beg, enddat - beg) != 0;
        }
        if (differs) changed.add(strip_prefix(cls, "_O_"));
        beg = enddat;
    }
    for (size_t beg = oldh.find("OBJ_BEGDAT"); beg != std::string::npos; beg = oldh.find("OBJ_BEGDAT", beg + 10)) {
        size_t enddat = 0;
        std::string cls;
        if (!block_name(oldh, beg, &enddat, &cls)) return missing();
        if (newh.find("OBJ_ENDDAT(" + cls + ")") == std::string::npos) changed.add(strip_prefix(cls, "_O_"));
    }
    return 1;
}

void kalm_decl_lines_(const char *name, const std::string &prevdecl, const std::string &newdecl,
                      Kalm_lines &changed) {
    const std::string key = std::string("File ") + name + "\t";
    size_t at = prevdecl.find(key);
    const char *const kws[2] = {"OBJ_DECLNEW(", "OBJ_DECLMETH("};
    const char *const tags[2] = {"N:", "M:"};
    if (at == std::string::npos) {
        for (int k = 0; k < 2; k++)
            for (const std::string &l : decl_lines(newdecl, kws[k])) changed.add(decl_entry(l, kws[k], tags[k]));
        return;
    }
    size_t from = at + key.size();
    size_t to = prevdecl.find("/* File ", from);
    const std::string old = prevdecl.substr(from, to == std::string::npos ? std::string::npos : to - from);
    for (int k = 0; k < 2; k++) {
        for (const std::string &l : decl_lines(newdecl, kws[k]))
            if (old.find(l) == std::string::npos) changed.add(decl_entry(l, kws[k], tags[k]));
        for (const std::string &l : decl_lines(old, kws[k]))
            if (newdecl.find(l) == std::string::npos) changed.add(decl_entry(l, kws[k], tags[k]));
    }
}

void kalm_incr_begin_(Kalm_incr &z, int16_t module, int16_t nsources) {
    z.active = true;
    z.module = module;
    z.clrefname = "km_clref." + std::to_string(module);
    z.mrefname = "km_ref." + std::to_string(module);
    z.changed.clear();
    z.changeddecl.clear();
    z.translated.assign(nsources > 0 ? (size_t)nsources : 0, 0);
    z.tfiles.clear();
    // A file that cannot be loaded starts empty; the other keeps what it
    // holds (every file is translated, so each entry is rebuilt).
    bool good = load_whole(z.clrefname.c_str(), 0, z.clref);
    good = load_whole(z.mrefname.c_str(), 0, z.mref) && good;
    if (!good) KalmMakeClean = 1;
    // The precompiler is handed the text as a NUL-terminated buffer.
    z.clref.reserve(z.clref.size() + 1);
    obj_incr.clref = &z.clref;
}

char *kalm_incr_clref_(Kalm_incr &z) { return z.clref.data(); }

std::string kalm_incr_outname_(const char *name, int16_t z1) {
    std::string n = name;
    if (z1)
        kalm_chext_(n.data(), ".t", ".T");
    else
        kalm_chext_(n.data(), ".c", ".C");
    return n;
}

int16_t kalm_incr_need_(const Kalm_incr &z, const char *name) {
    // The file's list: from the second character after its key's "]" up
    // to the next "[" or the end.  A changed class counts when its line,
    // LF included, occurs anywhere in that list (so "C" also selects a
    // file that lists "ABC": one translation too many, never one too few).
    const std::string key = obj_incl_key_(name);
    size_t at = z.clref.find(key);
    if (at != std::string::npos && at + key.size() + 1 < z.clref.size()) {
        const size_t from = at + key.size() + 1;
        size_t to = z.clref.find('[', from);
        if (to == std::string::npos) to = z.clref.size();
        const std::string_view list(z.clref.data() + from, to - from);
        const std::string &ch = z.changed.text;
        for (size_t l = 0, nl; (nl = ch.find('\n', l)) != std::string::npos; l = nl + 1)
            if (list.find(std::string_view(ch.data() + l, nl + 1 - l)) != std::string_view::npos) return 1;
    }
    return kalm_outdated_(name, kalm_incr_outname_(name, 0).c_str());
}

int16_t kalm_incr_header_(Kalm_incr &z, const char *name, const char *oldh, const char *newh) {
    return kalm_scan_dat_(name, oldh ? oldh : "", newh ? newh : "", z.changed);
}

void kalm_incr_translated_(Kalm_incr &z, int16_t index, const char *name, int16_t ok, const char *prevdecl,
                           const char *newdecl, const char *incr) {
    if (index >= 0 && (size_t)index < z.translated.size()) z.translated[(size_t)index] = ok ? 1 : 0;
    if (ok) z.tfiles.push_back(kalm_incr_outname_(name, 1));
    kalm_decl_lines_(name, prevdecl ? prevdecl : "", newdecl ? newdecl : "", z.changeddecl);
    if (!incr || strlen(incr) <= 32) return;
    const std::string entry = mref_entry_(name);
    size_t at = z.mref.find(entry);
    if (at != std::string::npos) {
        size_t e = z.mref.find('@', at + 1);
        z.mref.erase(at, (e == std::string::npos ? z.mref.size() : e) - at);
    }
    // The block's lines: from the LF that ends its first marker line up
    // to its end marker.
    const char *lines = strstr(incr, "##BEG_INCR_COMP");
    lines = lines ? lines + 15 : incr;
    const char *end = strstr(lines, "##END_INCR_COMP");
    z.mref += entry;
    z.mref.append(lines, end ? (size_t)(end - lines) : strlen(lines));
}

int16_t kalm_incr_final_(Kalm_incr &z, const Kalm_settings &s, const char *decltext) {
    if (KalmVerbose) kalm_print_("incremental compiling...\n");
    KalmFileCount = 0;
    std::string decl = decltext ? decltext : "";
    kalm_lineends_(decl.data());
    decl.resize(strlen(decl.c_str()));
    obj_incr.g2 = s.gen.g2;
    obj_incr.clref = &z.clref;
    const Obj_incr_lists lists = lists_of(s);
    const int16_t total = (int16_t)(s.nsources + 1);
    std::string text, block, msg;

    for (int16_t i = 0; i < s.nsources; i++) {
        if (s.kinds[i]) continue;
        const char *name = s.sources[i];
        if (KalmVerbose) kalm_print3_("checking '", name, "...\n");
        const std::string tname = kalm_incr_outname_(name, 1);
        const std::string cname = kalm_incr_outname_(name, 0);
        KalmCompiling = 0;
        KalmFileCount--;
        kalm_progress_(tname.c_str(), (int16_t)-KalmFileCount, total);
        const std::string entry = mref_entry_(name);
        size_t at = z.mref.find(entry);
        if (at != std::string::npos) {
            size_t from = at + entry.size();
            size_t to = z.mref.find('@', from);
            const std::string tags = z.mref.substr(from, to == std::string::npos ? std::string::npos : to - from);
            for (size_t l = 0; l < tags.size() && !KalmCompiling;) {
                size_t nl = tags.find('\n', l);
                size_t e = nl == std::string::npos ? tags.size() : nl;
                // A line of the entry counts when it occurs anywhere in
                // the changed declarations ("M:Draw" also in "M:DrawAll").
                if (e > l && z.changeddecl.text.find(tags.data() + l, 0, e - l) != std::string::npos)
                    KalmCompiling = 1;
                l = e + 1;
            }
        }
        const bool translated = i < (int16_t)z.translated.size() && z.translated[(size_t)i];
        if (!translated && !KalmCompiling) continue;
        KalmCompiling = 1;
        kalm_progress_(tname.c_str(), (int16_t)-KalmFileCount, total);
        std::string shown;
        if (translated) {
            if (!load_whole(tname.c_str(), 1, text)) return KALM_INCR_FAIL;
            kalm_lineends_(text.data());
            text.resize(strlen(text.c_str()));
            if (KalmVerbose) kalm_print_("IC extracting declarations...\n");
            msg.clear();
            if (!obj_incremental_comp_(tname.c_str(), text, decl, s.declname, lists, block, s.bufsize, msg)) {
                DBG_CALLERR("kalm_");
                return KALM_INCR_INTERNAL;
            }
            bas__remove(tname.c_str());
            shown = tname;
            for (const std::string &w : obj_incr.whole)
                kalm_print4_(name, " : include file '", w.c_str(),
                             "' not found: included whole, without incremental declarations\n");
        } else {
            // A ".c" file that is missing is not made up from nothing.
            if (!load_whole(cname.c_str(), 0, text)) continue;
            kalm_lineends_(text.data());
            text.resize(strlen(text.c_str()));
            if (KalmVerbose) kalm_print_("IC updating declarations...\n");
            msg.clear();
            if (!obj_incremental_upd_(tname.c_str(), text, decl, s.declname, lists, z.mref, s.bufsize, msg)) {
                DBG_CALLERR("kalm_");
                return KALM_INCR_INTERNAL;
            }
            shown = cname;
        }
        if (!msg.empty()) {
            kalm_print4_("[Kalmic] ", shown.c_str(), msg.c_str(), "\n");
            continue;
        }
        if (!save_whole(cname, text)) return KALM_INCR_FAIL;
    }
    return KALM_INCR_OK;
}

int16_t kalm_incr_end_(Kalm_incr &z, int16_t result) {
    if (obj_incr.clref == &z.clref) obj_incr.clref = nullptr;
    if (!z.active) return 1;
    z.active = false;
    if (!result) {
        for (const std::string &t : z.tfiles) bas__remove(t.c_str());
        bas__remove(z.clrefname.c_str());
        bas__remove(z.mrefname.c_str());
        return 1;
    }
    size_t lead = z.clref.find_first_not_of('\n');
    const std::string clref = lead == std::string::npos ? std::string() : z.clref.substr(lead);
    bool good = save_whole(z.clrefname, clref);
    good = save_whole(z.mrefname, z.mref) && good;
    if (!good) {
        // A stale pair would skip files that need translating: without
        // both, the next command line translates everything.
        bas__remove(z.clrefname.c_str());
        bas__remove(z.mrefname.c_str());
        return 0;
    }
    return 1;
}
