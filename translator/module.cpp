// Module dispatch code and the external methods read from -l files.
#include "module.h"

#include <cstring>

#include "dbg.h"
#include "pre_text.h"

// Collects the method names that other modules declare and writes the C text that lets one
// operation run bodies spread over several modules. obj_add_externals_ appends the names to a
// table; obj_find_external_ walks the direct-access array of such a table, and obj_write_dispatch_
// calls it in a loop to write one case per match. obj_write_clslist_ writes the counterpart for an
// added method, the class list that the dispatching module imports, so both writers must form the
// same "_cl<k>_<name>". Both take the own module number from the shared obj_file and append to the
// caller's string.
int16_t obj_add_externals_(Tab_hdl ext, uint32_t bufsize, Hdl file, int16_t *parsed) {
    *parsed = 0;
    if (bufsize < 3) {
        DBG_SETERR("obj_add_externals_", "buffer size too small!");
        return 0;
    }
    Memhdl mem = bas__alloc(bufsize);
    char *buf = mem ? (char *)bas__lock(mem) : nullptr;
    if (!buf) {
        if (mem) bas__free(mem);
        DBG_SETERR("obj_add_externals_", "alloc failed!");
        return 0;
    }
    auto release = [&]() {
        bas__unlock(mem);
        bas__free(mem);
    };
    uint32_t got = 0;
    if (!file || !bas__read(file, buf, bufsize - 2, &got)) {
        release();
        return 1;  // the caller reports the file as unparsable
    }
    // got is at most bufsize - 2, so the terminator fits and strstr stops at the end of the text.
    buf[got] = 0;

    static const char KEY[] = "OBJ_DECLMETH";
    const char *p = buf;
    while ((p = strstr(p, KEY)) != nullptr) {
        // sizeof KEY is 13: the 12 letters plus the terminating zero, which stands in for the "(".
        const char *name = p + sizeof KEY;  // past the "("
        // With the key as the very last text, name would point one past the terminator, where
        // nothing was read.
        if (name > buf + got) break;
        size_t n = 0;
        while (name[n] && name[n] != ',' && n < OBJ_EXTNAME_SIZE) n++;
        // The scan stops at 40, so a 39-character name passes with n = 39 and keeps a zero in its
        // entry, while a longer one ends here, cut to 39 characters for the message.
        if (n >= OBJ_EXTNAME_SIZE) {
            char head[OBJ_EXTNAME_SIZE];
            memcpy(head, name, OBJ_EXTNAME_SIZE - 1);
            head[OBJ_EXTNAME_SIZE - 1] = 0;
            dbg__text("Methodname=", head);
            DBG_SETERR("obj__add_externals", "Methodname is too long!");
            release();
            return 0;
        }
        char entry[OBJ_EXTNAME_SIZE];
        memset(entry, 0, sizeof entry);
        memcpy(entry, name, n);
        // Names appended before a failure stay in the table; nothing is rolled back.
        if (!tab_app_(ext, entry)) {
            DBG_CALLERR("obj_add_externals_");
            release();
            return 0;
        }
        p = name;
    }
    release();
    *parsed = 1;
    return 1;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

int16_t obj_find_external_(const Tab_spool *ext, const char *ident, int16_t *module, int32_t *pos) {
    // This exit leaves *module untouched; a search that runs to the end sets it to 0.
    if (!ext || !ext->entries || *pos < 0 || (uint32_t)*pos >= ext->count) return 0;
    *module = 0;
    for (; (uint32_t)*pos < ext->count; (*pos)++) {
        const char *s = (const char *)ext->entries[*pos];
        if (!s) continue;
        // Entries are 40-byte records; a name fills at most 39 of them.
        char e[OBJ_EXTNAME_SIZE];
        memcpy(e, s, OBJ_EXTNAME_SIZE - 1);
        e[OBJ_EXTNAME_SIZE - 1] = 0;
        const char *t = e;
        // Skipping three characters turns "_O_m5Draw" into "m5Draw", so both spellings take the
        // same path below.
        if (strncmp(t, "_O_m", 4) == 0 && is_digit(t[4])) t += 3;
        if (t[0] != 'm' || !is_digit(t[1])) continue;
        const char *d = t + 1;
        int32_t k = 0;
        while (is_digit(*d)) {
            // The limit keeps k at 999999 or less, so int32_t cannot overflow; further digits are
            // still skipped to reach the name.
            if (k < 100000) k = k * 10 + (*d - '0');
            d++;
        }
        // The whole rest must match: "m3Drawing" leaves "Drawing" and is not found for "Draw".
        if (strcmp(d, ident) == 0) {
            *module = (int16_t)k;
            return 1;
        }
    }
    return 0;
}

void obj_write_clslist_(const char *ident, const std::string &header, const std::string &argnames, int16_t count,
                        const std::string &supported, std::string *m) {
    (void)argnames;
    // "m3Draw" -> "Draw": the first character and the digits after it.
    const char *n = ident[0] ? ident + 1 : ident;
    while (is_digit(*n)) n++;
    *m += "VAR_APPL Int _cl" + std::to_string(obj_file.module) + "_" + n + "[" + std::to_string(count + 1) +
          "] = {" + supported + "OBJ_NOCLASS};\n";
    *m += header;
}

void obj_write_dispatch_(const Tab_spool *ext, const char *ident, const std::string &header,
                         const std::string &argnames, int16_t count, const std::string &supported,
                         std::string *m) {
    std::string names = argnames;
    // Drops a trailing ", " so that "obj, x, " becomes "obj, x" and the generated call has no
    // empty last argument.
    if (names.size() >= 2 && names[names.size() - 2] == ',') names.resize(names.size() - 2);
    const std::string own = std::to_string(obj_file.module);

    // n sizes the generated arrays: _cl holds the own list plus n others, and _mod also needs the
    // closing -1. Both are filled in the same order, so equal indexes mean the same module.
    int32_t n = 0;
    std::string imports, cases, list, assigns;
    int32_t pos = 0;
    int16_t k = 0;
    while (obj_find_external_(ext, ident, &k, &pos)) {
        // The "_O_" of the call below follows this file's g2 setting, not the spelling of the
        // table entry.
        const std::string ks = std::to_string(k);
        imports += "IMPORT Int _cl" + ks + "_" + ident + "[];\n";
        list += ks + ",";
        assigns += "\t\t*p++ = (Int_ptr)_cl" + ks + "_" + ident + ";\n";
        cases += "\tcase " + ks + ":\treturn (OBJ_METHC(" + (obj_file.gen.g2 ? "_O_" : "") + "m" + ks + ident +
                 ", (" + names + ")));\n";
        // The other module's method is called here: with -z1 its
        // declaration is inserted like that of any method the file calls.
        if (obj_file.gen.z1) {
            const std::string called = "m" + ks + ident;
            obj_methlist_add_("M:", called.c_str(), (uint32_t)called.size());
        }
        n++;
        // The search starts at *pos itself, so without this step it would return the same entry
        // forever.
        pos++;
    }
    *m += imports;
    *m += "VAR_APPL Int _cl" + own + "_" + ident + "[" + std::to_string(count + 1) + "] = {" + supported +
          "OBJ_NOCLASS};\n";
    *m += header;
    *m += "\tstatic Int _init = 0;\n";
    *m += "\tstatic Int\t_mod[" + std::to_string(n + 2) + "] = {" + own + "," + list + "-1};\n";
    *m += "\tstatic Int_ptr _cl[" + std::to_string(n + 1) + "];\n\n";
    *m += "\tif (!_init) { Int_2ptr p = _cl; _init = 1;\n";
    *m += "\t\t*p++ = (Int_ptr)_cl" + own + "_" + ident + ";\n";
    *m += assigns;
    *m += "\t}\n";
    *m += "\tswitch (obj__select(OBJ_FNAME, &obj, _cl, _mod))\n\t{\n";
    *m += "\tcase " + own + ": goto mstart;\n";
    *m += cases;
    *m += "\tdefault: return (FA);\n\t}\nmstart:\n";
}
