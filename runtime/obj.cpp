// obj: classes, typevals, configuration, start-up and shut-down, the
// dispatch of generic operations over parent parts, object free and clone.
// Object lists and the for-each records are in obj_list.cpp.
//
// Every object starts with the Obj_header of kalmic.h.  Typevals index the
// class tables directly; a typeval read from an object header is checked
// against the table size before it is used, so a corrupted header or a
// handle of some other dat never calls through a stray table slot.

#include "obj_internal.h"

#include <cstdio>
#include <cstring>

#include "bas.h"
#include "dbg.h"
#include "str.h"
#include "tab.h"

// Configuration.
int16_t obj_unchecked = 0;
int32_t obj_maxmodules = 10;
// Seeds the table in make_modlimits. Once that table exists, a new value here leaves its entries
// as they are.
int32_t obj_deflistlimit = 5000;
int16_t obj_fastfree = 1;
uint32_t obj_warnflags = 0;
int16_t obj_fornestlimit = 100;
int32_t obj_dispatchsize = 2000;
int32_t *obj_modlimits = nullptr;
uint16_t obj_warncount = 0;

namespace obj_rt {

State g;

// The block is locked for as long as it exists, so addr can be kept as a plain pointer. A request
// for 0 bytes still takes 4, so that a null result only ever means failure. An earlier block is
// not given back here: release() must come first.
void *Block::alloc(uint32_t bytes) {
    mem = bas__alloc(bytes ? bytes : 4);
    if (!mem) return nullptr;
    addr = bas__lock(mem);
    if (!addr) {
        bas__free(mem);
        mem = 0;
        return nullptr;
    }
    std::memset(addr, 0, bytes);
    return addr;
}

// Harmless on a block that was never allocated or is already released, since mem is 0 then. The
// failure path of obj_init_ relies on this.
void Block::release() {
    if (mem) {
        bas__unlock(mem);
        bas__free(mem);
    }
    mem = 0;
    addr = nullptr;
}

// Typeval 0 means "no class", so slot 0 of the class tables is never accepted as a class.
bool typeval_in_range(uint32_t t) { return t != 0 && t < table_size(); }

Obj_header *resolve_object(Dat_hdl h) { return (Obj_header *)dat__tmp(h); }

// An object header stores its own handle. A mismatch shows that the block is no object or that the
// handle belongs to something else, and then its typeval must not index a table.
bool header_is_object(Dat_hdl h, const Obj_header *hd) { return hd->own == h && typeval_in_range(hd->typeval); }

}  // namespace obj_rt

using namespace obj_rt;

namespace {

constexpr const char *kTooFewModules = "max number of modules is too low! (use obj_init_())";
constexpr const char *kTooManyClasses = "max number of classes per module is OBJ_MODULECLASSES - 2!";
constexpr const char *kUndefinedNew = "undefinedNew";

// A report built from a text and a decimal number.
void seterr_num(const char *func, const char *text, int32_t value, const char *text2 = nullptr,
                int32_t value2 = 0) {
    char buf[200];
    if (text2)
        std::snprintf(buf, sizeof buf, "%s%ld%s%ld", text, (long)value, text2, (long)value2);
    else
        std::snprintf(buf, sizeof buf, "%s%ld", text, (long)value);
    DBG_SETERR(func, buf);
}

// The high byte of a typeval is the module, the low byte the class. 0x01FE (module 1, class 254)
// passes when the table reaches that far; 0x01FF is refused.
bool check_typeval(uint16_t t, const char *func) {
    if (t == 0 || (uint32_t)t >= table_size()) {
        DBG_SETERR(func, kTooFewModules);
        return false;
    }
    if ((t & 0xFF) > 254) {
        DBG_SETERR(func, kTooManyClasses);
        return false;
    }
    return true;
}

// Fills the table only when there is none yet, so limits set through obj__config before start-up
// survive the second call from obj_init_. With 256 entries, a low byte can index it without a
// check.
bool make_modlimits() {
    if (obj_modlimits) return true;
    obj_modlimits = (int32_t *)g.modlimits.alloc(256 * sizeof(int32_t));
    if (!obj_modlimits) return false;
    for (int i = 0; i < 256; i++) obj_modlimits[i] = obj_deflistlimit;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------
// Configuration, start-up and shut-down.

int16_t obj__config(uint8_t item, int32_t value) {
    if (item > 7) {
        DBG_SETERR("obj__config", "unknown config-value!");
        return 0;
    }
    // The module count, the for-each records and the dispatch buffers size
    // tables that start-up makes once: changed later, the variable would
    // no longer describe the tables that exist.
    if (g.initialised && (item == 1 || item == 5 || item == 6)) {
        dbg__long("item", item);
        dbg__long("newval", value);
        DBG_SETERR("obj__config", "this item sizes the runtime's tables: set it before obj_initall_()!");
        return 0;
    }
    // Configuration may come before obj_init_, so the table that item 7 writes to has to be made
    // here.
    DBG_TRY(make_modlimits(), "obj__config");
    switch (item) {
    case 0:
        // The dat layer is switched first; obj_unchecked changes only when that succeeded, which
        // keeps the two in step.
        DBG_TRY(dat__set_unchecked(value != 0), "obj__config");
        obj_unchecked = value != 0;
        break;
    case 1: obj_maxmodules = value; break;
    case 2: obj_deflistlimit = value; break;
    case 3: obj_fastfree = value == 1; break;
    case 4: obj_warnflags = (uint32_t)value; break;
    case 5: obj_fornestlimit = (int16_t)value; break;
    case 6: obj_dispatchsize = value; break;
    case 7: {
        // The value packs two things: the low byte picks the entry, the rest is the limit, which
        // is therefore a multiple of 256. For example 5123 (0x1403) sets entry 3 to 5120. Values
        // below 256 leave a limit of 0 or less; they are logged, the table keeps its entry and the
        // call still returns 1.
        int32_t limit = (int32_t)((uint32_t)value & ~0xFFu);
        if (limit <= 0) {
            dbg__long("[obj__config] OBJ_CONFIG_MAXGROUPS_MODULE bad 'newval'", value);
            break;
        }
        obj_modlimits[value & 0xFF] = limit;
        break;
    }
    }
    return 1;
}

// Starts the layers from the bottom up: obj_init_ creates a tab, so tab_init_ has to run before
// it. The first step that fails ends the start-up, and steps already done are not undone here.
int16_t obj_initall_(void) {
    dbg__init();
    if (!tab_init_()) goto fail;
    tab__blocklimit(32768);
    if (!obj_p0_init_()) goto fail;
    if (!dat_init_(obj_resizefunc_)) goto fail;
    if (!dll_init_()) goto fail;
    if (!obj_init_(obj_maxmodules, obj_deflistlimit, obj_fornestlimit)) goto fail;
    return 1;
fail:
    DBG_CALLERR("obj_initall_");
    return 0;
}

// Takes the object layer down first, because obj_uninit_ still needs the tab functions to free
// g.zebtab; tab_uninit_ therefore comes last. The chain stops at the first step that fails, and
// the later ones do not run.
int16_t obj_uninitall_(void) {
    DBG_TRY(obj_uninit_() && dll_init_() && dat_uninit_() && obj_p0_uninit_() && tab_uninit_(), "obj_uninitall_");
    return 1;
}

int16_t obj_init_(int32_t modules, int32_t limit, int32_t fors) {
    (void)limit;
    if (modules < 1 || modules > 255) {
        dbg__long("max_modules", modules);
        DBG_SETERR("obj_init_", "max_modules must be between 1..255");
        return 0;
    }
    // A repeated start succeeds and keeps the existing tables, even when it asks for another
    // number of modules.
    if (g.initialised) return 1;
    // Set before anything is allocated: obj_uninit_ does nothing while this is false, and the
    // failure paths below call it to give back what was already made.
    g.initialised = true;
    obj_lasthdl = 0;
    obj_lastdata = nullptr;
    obj_warncount = 0;
    obj_fastfree = 1;
    obj_deflistlimit = 5000;
    obj_fornestlimit = 100;
    obj_maxmodules = modules;
    g.modules = (uint32_t)modules;

    const uint32_t n = table_size();
    // Kept within 1..32767 because obj_formax is an int16_t. The dispatch buffers below need at
    // least 2 entries: one handle and the end mark.
    int32_t records = fors < 1 ? 1 : (fors > 0x7FFF ? 0x7FFF : fors);
    int32_t dispatch = obj_dispatchsize < 2 ? 2 : obj_dispatchsize;
    bool ok = make_modlimits();
    ok = ok && (obj_forrecs = (Obj_forrec *)g.forrecs.alloc((uint32_t)records * sizeof(Obj_forrec)));
    ok = ok && (obj_mixedlists = (Dat_hdl *)g.mixed.alloc(OBJ_MIXED_MAX * sizeof(Dat_hdl)));
    ok = ok && (obj_modlists = (Dat_hdl **)g.modlists.alloc(n / 256 * sizeof(Dat_hdl *)));
    // The Block array lives in zeroed memory and no constructor runs for it. All zero is the state
    // that Block::release() treats as empty, so unused modules need no special case at shut-down.
    ok = ok && (g.modblocks = (Block *)g.modblockmem.alloc(n / 256 * sizeof(Block)));
    ok = ok && (obj_modcount = (uint16_t *)g.modcount.alloc(n / 256 * sizeof(uint16_t)));
    // One entry more than there are modules, for the OBJ_TYPE_NONE that ends the list.
    ok = ok && (obj_modsused = (uint16_t *)g.modsused.alloc((n / 256 + 1) * sizeof(uint16_t)));
    ok = ok && (g.freefuncs = (Obj_freefunc *)g.freemem.alloc(n * sizeof(Obj_freefunc)));
    ok = ok && (g.clonefuncs = (Obj_clonefunc *)g.clonemem.alloc(n * sizeof(Obj_clonefunc)));
    ok = ok && (g.names = (const char **)g.namemem.alloc(n * sizeof(const char *)));
    ok = ok && (g.parents = (const int16_t **)g.parentmem.alloc(n * sizeof(const int16_t *)));
    ok = ok && (g.level[0] = (Dat_hdl *)g.levelmem[0].alloc((uint32_t)dispatch * sizeof(Dat_hdl)));
    ok = ok && (g.level[1] = (Dat_hdl *)g.levelmem[1].alloc((uint32_t)dispatch * sizeof(Dat_hdl)));
    if (!ok) {
        DBG_SETERR("obj_init_", "no memory for the object runtime's tables!");
        obj_uninit_();
        return 0;
    }
    obj_formax = (int16_t)records;
    obj_fornest = 0;
    obj_mixedcount = 0;
    obj_modsused[0] = OBJ_TYPE_NONE;
    g.modsusedcount = 0;
    g.dispatchsize = (uint32_t)dispatch;
    g.direction = 1;
    g.modcap.assign(n / 256, 0);
    // Unregistered classes get functions that report and return 0, so callers may call through the
    // table without a null test. g.parents stays null from the zero fill, and its readers test for
    // that.
    for (uint32_t i = 0; i < n; i++) {
        g.freefuncs[i] = obj_badfree_;
        g.clonefuncs[i] = obj_badclone_;
        g.names[i] = kUndefinedNew;
    }
    // An entry is the 16-byte record of eight words that obj__add_funcs writes. Its entry number
    // is the typeval.
    if (!tab_new_(16, 4, 0, "zeb", nullptr, &g.zebtab)) {
        DBG_CALLERR("unknown function");
        obj_uninit_();
        return 0;
    }
    return 1;
}

int32_t obj__modules(void) { return g.initialised ? (int32_t)g.modules : 0; }

int16_t obj_uninit_(void) {
    if (!g.initialised) return 1;
    g.initialised = false;
    obj_lasthdl = 0;
    obj_lastdata = nullptr;
    g.modlimits.release();
    obj_modlimits = nullptr;
    g.forrecs.release();
    obj_forrecs = nullptr;
    obj_formax = 0;
    obj_fornest = 0;
    g.mixed.release();
    obj_mixedlists = nullptr;
    obj_mixedcount = 0;
    g.freemem.release();
    g.clonemem.release();
    g.namemem.release();
    g.parentmem.release();
    g.freefuncs = nullptr;
    g.clonefuncs = nullptr;
    g.names = nullptr;
    g.parents = nullptr;
    // The inner blocks go first, since their memory handles are stored in the array that is
    // released next. The array is null when start-up failed before making it.
    if (g.modblocks)
        for (uint32_t m = 0; m < g.modules; m++) g.modblocks[m].release();
    g.modblockmem.release();
    g.modblocks = nullptr;
    g.modlists.release();
    obj_modlists = nullptr;
    g.modcount.release();
    obj_modcount = nullptr;
    g.modsused.release();
    obj_modsused = nullptr;
    g.levelmem[0].release();
    g.levelmem[1].release();
    g.level[0] = g.level[1] = nullptr;
    g.zebrefs.clear();
    g.modcap.clear();
    g.modules = 0;
    // Done last, because a failing tab_free_ returns at once and would skip whatever followed. The
    // handle is cleared beforehand, so a later call cannot free the same tab again.
    if (g.zebtab) {
        Tab_hdl zeb = g.zebtab;
        g.zebtab = 0;
        DBG_TRY(tab_free_(zeb), "obj_uninit_");
    }
    return 1;
}

// ---------------------------------------------------------------------
// Classes.

int16_t obj__add_funcs(Obj_freefunc freefunc, Obj_clonefunc clonefunc, const char *name, uint16_t w1, uint16_t w2,
                       uint16_t w3, uint16_t w4, uint16_t w5, uint16_t w6, uint16_t w7, uint16_t w8,
                       uint16_t typeval) {
    if (!g.initialised) {
        DBG_SETERR("obj__add_funcs", "object runtime not started (use obj_initall_())!");
        return 0;
    }
    if (!check_typeval(typeval, "obj__add_funcs")) return 0;
    g.freefuncs[typeval] = freefunc ? freefunc : obj_badfree_;
    g.clonefuncs[typeval] = clonefunc ? clonefunc : obj_badclone_;
    g.names[typeval] = name ? name : kUndefinedNew;
    Tab_enr count = 0;
    DBG_TRY(tab_elems_(g.zebtab, &count), "obj__add_funcs");
    static const uint16_t zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // Tabs grow only at the end, so the gap up to this typeval is filled with zero records. With 3
    // entries and typeval 257, 255 records are appended. If the class already has a record,
    // nothing is appended and that record is overwritten.
    for (; count <= (Tab_enr)typeval; count++) {
        DBG_TRY(tab_app_(g.zebtab, zero), "obj__add_funcs");
    }
    uint16_t *rec = (uint16_t *)tab__elem(g.zebtab, typeval);
    DBG_TRY(rec, "obj__add_funcs");
    // The record order differs from the parameter order: w4 and w5 come before w2 and w3. As
    // obj__construct passes them, the record holds the zeb count, the names reference, the offsets
    // reference, the size and the sizes reference, with the low word of a reference first.
    const uint16_t words[8] = {w1, w4, w5, w2, w3, w6, w7, w8};
    std::memcpy(rec, words, sizeof words);
    return 1;
}

int16_t obj__add_parents(uint16_t typeval, const int16_t *parents) {
    if (!g.initialised || !typeval_in_range(typeval)) {
        DBG_SETERR("obj__add_parents", kTooFewModules);
        return 0;
    }
    // Only the pointer is stored, so the list must outlive the runtime. obj__construct also
    // compares this pointer to tell whether the class is registered.
    g.parents[typeval] = parents;
    return 1;
}

// Swaps an address for a number from 1 up that fits into two 16-bit words of a zeb record, where a
// 64-bit pointer would not. 0 stands for null. The same address passed twice gets two numbers.
// obj_uninit_ clears the list, so numbers do not survive a restart.
uint32_t obj__zebref(const void *address) {
    if (!address) return 0;
    g.zebrefs.push_back(address);
    return (uint32_t)g.zebrefs.size();
}

const void *obj__zebptr(uint32_t ref) {
    if (ref == 0 || ref > g.zebrefs.size()) return nullptr;
    return g.zebrefs[ref - 1];
}

const int16_t *obj__parentlist(uint32_t ref) {
    if (!g.initialised || ref >= table_size()) return nullptr;
    return g.parents[ref];
}

int16_t obj_get_classname_(uint16_t typeval, char *buffer) {
    // Written first, so the buffer holds a valid text even when the call returns 0.
    str__cpy(buffer, "undefined");
    if (!g.initialised) {
        DBG_SETERR("obj_get_classname_", kTooFewModules);
        return 0;
    }
    if (!check_typeval(typeval, "obj_get_classname_")) return 0;
    // The buffer holds 33 bytes: at most 32 characters of the name.
    str__ncpy(buffer, g.names[typeval], 32);
    buffer[32] = '\0';
    size_t len = std::strlen(buffer);
    // Drops a three-character prefix of the form _x_, or else a trailing New: "_N_Filler" becomes
    // "Filler" and "CircleNew" becomes "Circle". The move covers len - 2 bytes to take the
    // terminator along. A name that is just "New" stays whole.
    if (buffer[0] == '_' && len >= 3 && buffer[2] == '_')
        std::memmove(buffer, buffer + 3, len - 2);
    else if (len > 3 && std::strcmp(buffer + len - 3, "New") == 0)
        buffer[len - 3] = '\0';
    return 1;
}

int16_t obj_get_zebinfo_(uint16_t typeval, void *buffer) {
    if (!g.initialised || (uint32_t)typeval >= table_size()) {
        DBG_SETERR("obj_get_zebinfo_", kTooFewModules);
        return 0;
    }
    Tab_enr count = 0;
    DBG_TRY(tab_elems_(g.zebtab, &count), "obj_get_zebinfo_");
    // The tab reaches only up to the highest typeval registered so far, so a typeval can be valid
    // for the class tables and still have no record. A skipped typeval below that point yields a
    // record of zeros.
    if ((Tab_enr)typeval >= count) {
        seterr_num("obj_get_zebinfo_", "no zeb record for typeval ", typeval);
        return 0;
    }
    const void *rec = tab__elem(g.zebtab, typeval);
    DBG_TRY(rec, "obj_get_zebinfo_");
    std::memcpy(buffer, rec, 16);
    return 1;
}

int16_t obj_unsupported_(const char *funcname) {
    DBG_SETERR(funcname, "Method was called with an unsupported type!");
    return 0;
}

// Returning 0 makes free_object stop before dat_free_, so the block of an object with an
// unregistered class stays allocated.
int16_t obj_badfree_(void *data) {
    seterr_num("obj_badfree_",
               "Free was called before first New for Class typenr:", ((Obj_header *)data)->typeval);
    return 0;
}

int16_t obj_badclone_(Dat_hdl newobj, Dat_hdl oldobj, void *data) {
    (void)oldobj;
    seterr_num("obj_badclone_",
               "Clone was called before first New for Class typenr:", ((Obj_header *)data)->typeval,
               " and obj:", (int32_t)newobj);
    return 0;
}

// Handed to dat_init_ as the resize callback. Returning 0 refuses to let an enlarged block replace
// the old one, which would invalidate raw data pointers held by callers.
int16_t obj_resizefunc_(Tab_hdl tab, void *oldblock, void *newblock) {
    (void)tab;
    (void)oldblock;
    (void)newblock;
    DBG_SETERR("obj_resizefunc_", "Resize not supported!");
    return 0;
}

// The lists are int16_t, so typevals from 0x8000 up are stored as negative numbers: 0xC801 reads
// as -14335. Both comparisons therefore cast to uint16_t first.
int16_t obj__in_typelist(const int16_t *list, uint16_t typeval) {
    for (; (uint16_t)*list != OBJ_TYPE_NONE; list++)
        if ((uint16_t)*list == typeval) return 1;
    return 0;
}

// ---------------------------------------------------------------------
// Construction.

Dat_hdl obj__alloc(uint32_t size) {
    // Tested before the cast to uint16_t below; otherwise a size of 65540 would wrap to 4 and give
    // a far too small block.
    if (size > 1016) {
        DBG_SETERR("obj__alloc", "object is too big for a dat!");
        return 0;
    }
    Dat_hdl h = dat__new((uint16_t)size, DAT_MARK_DATA, nullptr);
    if (!h) DBG_CALLERR("obj__alloc");
    return h;
}

// Turns a block from obj__alloc into an object: checks the size, registers the class if needed,
// then writes the header and an empty part array. It returns the data address, or null after a
// report. The part slots are still 0 on return, and filling them is left to the caller.
void *obj__construct(Dat_hdl obj, int16_t *registered, const int16_t *parents, uint16_t typeval,
                     Obj_freefunc freefunc, Obj_clonefunc clonefunc, const char *name, uint16_t size,
                     uint16_t nparts, int16_t zebcount, const void *zeboffsets, const void *zebnames,
                     const void *zebsizes) {
    if (!obj) {
        DBG_SETERR(name, "no object block (null handle)!");
        return nullptr;
    }
    char *data = (char *)dat__tmp(obj);
    DBG_TRY(data, name);
    if (dat__size(obj) < size) {
        seterr_num(name, "object block too small for its class, bytes:", dat__size(obj), " needed:", size);
        return nullptr;
    }
    Obj_header *hd = (Obj_header *)data;
    hd->own = obj;
    // The flag lives in the constructor; after a restart of the runtime the
    // tables are new, so a class registers again.
    if (!*registered || !g.initialised || !typeval_in_range(typeval) || g.parents[typeval] != parents) {
        uint16_t n = 0;
        while ((uint16_t)parents[n] != OBJ_TYPE_NONE && n <= nparts) n++;
        // The count stops at nparts + 1, so a longer list is noticed without reading on to its
        // end. The check matters because a position in the parent list is also the position in the
        // part array.
        if (n != nparts) {
            DBG_SETERR(name, "parent list and part handles of the class differ!");
            return nullptr;
        }
        uint32_t offs = obj__zebref(zeboffsets), names = obj__zebref(zebnames), sizes = obj__zebref(zebsizes);
        if (!obj__add_funcs(freefunc, clonefunc, name, (uint16_t)zebcount, (uint16_t)offs, (uint16_t)(offs >> 16),
                            (uint16_t)names, (uint16_t)(names >> 16), zebcount ? size : 0, (uint16_t)sizes,
                            (uint16_t)(sizes >> 16), typeval) ||
            !obj__add_parents(typeval, parents)) {
            DBG_CALLERR(name);
            return nullptr;
        }
        *registered = 1;
    }
    hd->typeval = typeval;
    hd->flags = 0;
    hd->spare = 0;
    // Holds the index into g.parents rather than an address, so readers can check it against the
    // table size before they use it.
    hd->parents = typeval;
    Dat_hdl *parts = OBJ__PARTS(data);
    // Empty slots are skipped by obj__select and obj__freeparts, so an object whose construction
    // stops halfway can still be freed. The block needs room for nparts handles plus the end mark.
    for (uint16_t i = 0; i < nparts; i++) parts[i] = 0;
    parts[nparts] = OBJ_HANDLES_END;
    return data;
}

// ---------------------------------------------------------------------
// Dispatch and parent parts.

Dat_hdl *obj__parentptr(void *data, uint16_t typeval) {
    // The n-th entry of the parent list belongs to the n-th part slot: with the list 0x0101,
    // 0x0102, typeval 0x0102 gives the second slot. Only direct parents are found, not parents of
    // parents.
    if (!data || !g.initialised) return nullptr;
    uint32_t ref = OBJ__HDR(data)->parents;
    if (ref >= table_size() || !g.parents[ref]) return nullptr;
    const int16_t *list = g.parents[ref];
    for (uint32_t i = 0; (uint16_t)list[i] != OBJ_TYPE_NONE; i++)
        if ((uint16_t)list[i] == typeval) return OBJ__PARTS(data) + i;
    return nullptr;
}

// Like obj__parentptr but never null: an unknown parent is reported and the caller gets a dummy
// slot holding 0. That slot is shared and cleared at the next failure, so nothing written to it
// lasts.
Dat_hdl *obj__parslot(void *data, uint16_t typeval) {
    static Dat_hdl scratch;
    Dat_hdl *slot = obj__parentptr(data, typeval);
    if (slot) return slot;
    seterr_num("obj__parslot", "class has no such parent, typeval:", typeval);
    scratch = 0;
    return &scratch;
}

// Returns a static buffer that the next call overwrites. The text splits the typeval, so 0x0203
// reads as Class 3 from Module 2.
char *obj__unsupported_text(Dat_hdl obj) {
    static char buf[120];
    char name[40];
    Obj_header *hd = resolve_object(obj);
    uint16_t t = hd ? hd->typeval : 0;
    if (!typeval_in_range(t) || !obj_get_classname_(t, name)) str__cpy(name, "undefined");
    std::snprintf(buf, sizeof buf, "class '%s' %u (Class %u from Module %u) is not supported!", name, (unsigned)t,
                  (unsigned)(t & 0xFF), (unsigned)(t >> 8));
    return buf;
}

// The result is wider than a typeval so that -1 can mean failure without clashing with one. A null
// handle is no error and gives OBJ_TYPE_NONE.
int32_t obj__typeof(Dat_hdl obj) {
    if (!obj) return OBJ_TYPE_NONE;
    Obj_header *hd = resolve_object(obj);
    if (!hd) {
        DBG_CALLERR("obj__typeof");
        return -1;
    }
    if (!header_is_object(obj, hd)) {
        DBG_SETERR("obj__typeof", kNoObject);
        return -1;
    }
    return hd->typeval;
}

Dat_hdl obj_lasthdl = 0;
void *obj_lastdata = nullptr;

// Remembers the handle and address of the last successful lookup. A failed one leaves the earlier
// pair in place.
void *obj__tmp_slow(Dat_hdl obj) {
    void *data = dat__tmp(obj);
    if (data) {
        obj_lasthdl = obj;
        obj_lastdata = data;
    }
    return data;
}

// Searches level by level: the object itself, then its parts, then their parts, so the nearest
// supporting object wins. On success *obj is replaced by that object and the module number is
// returned; on -1 *obj is unchanged. A Ring whose operation only Shape supports passes through its
// Circle part and ends at the Shape inside it. The two level buffers are shared by every search.
int16_t(obj__select)(const char *name, Dat_hdl *obj, int16_t *const *cl, const int16_t *mod) {
    Dat_hdl first = *obj;
    if (!g.initialised) {
        if (obj__tmp(first)) DBG_SETERR(name, "object runtime not started (use obj_initall_())!");
        return -1;
    }
    Dat_hdl *cur = g.level[0], *next = g.level[1];
    const uint32_t room = g.dispatchsize - 1;  // one entry for the end mark
    cur[0] = first;
    cur[1] = OBJ_HANDLES_END;
    for (;;) {
        uint32_t n = 0;
        for (uint32_t k = 0; cur[k] != OBJ_HANDLES_END; k++) {
            Dat_hdl h = cur[k];
            Obj_header *oh = (Obj_header *)obj__tmp(h);
            if (!oh) return -1;
            uint16_t t = oh->typeval, m = (uint16_t)(t >> 8);
            if (t == 0 || m >= g.modules || oh->own != h) {
                DBG_SETERR(name, "bad obj or parent of obj (typ > maxmodules)!");
                dbg__long("initial obj", (int32_t)first);
                dbg__long("bad obj (maybe parent)", (int32_t)h);
                return -1;
            }
            // mod and cl run in parallel: cl[i] lists the classes that module mod[i] supports, and
            // a null cl[i] is passed over.
            for (int i = 0; (uint16_t)mod[i] != OBJ_TYPE_NONE; i++) {
                if ((uint16_t)mod[i] == m && cl[i] && obj__in_typelist(cl[i], t)) {
                    *obj = h;
                    return mod[i];
                }
            }
            // The part handles end at 0xFFFFFFFF: at most one per entry of the
            // class's parent list, and never beyond the block.
            uint32_t slots;
            const int16_t *parents = oh->parents < table_size() ? g.parents[oh->parents] : nullptr;
            if (parents) {
                for (slots = 0; (uint16_t)parents[slots] != OBJ_TYPE_NONE; slots++) {
                }
            } else {
                // Without a parent list, the block size bounds the scan: as many 4-byte handles as
                // fit behind the header.
                uint32_t size = dat__size(h);
                slots = size > sizeof(Obj_header) ? (size - (uint32_t)sizeof(Obj_header)) / 4 : 0;
            }
            const Dat_hdl *parts = OBJ__PARTS(oh);
            for (uint32_t i = 0; i < slots && parts[i] != OBJ_HANDLES_END; i++) {
                // An empty slot does not end the part array; later slots may still be filled.
                if (!parts[i]) continue;
                if (n >= room) {
                    DBG_SETERR(name, "too many parts in one level of the dispatch (obj__config item 6)!");
                    return -1;
                }
                next[n++] = parts[i];
            }
        }
        // No parts are left to look at, so no class on the way supports the operation. The report
        // names the object the caller passed, not the part reached last.
        if (n == 0) {
            DBG_SETERR(name, obj__unsupported_text(first));
            return -1;
        }
        next[n] = OBJ_HANDLES_END;
        Dat_hdl *t = cur;
        cur = next;
        next = t;
    }
}

// ---------------------------------------------------------------------
// Free and clone.

namespace {

// The header of an object that is about to be freed or cloned, checked:
// null after a report.
Obj_header *checked_object(Dat_hdl h, const char *func) {
    Obj_header *hd = resolve_object(h);
    DBG_TRY(hd, func);
    if (!g.initialised || !header_is_object(h, hd)) {
        DBG_SETERR(func, kNoObject);
        return nullptr;
    }
    return hd;
}

// The order matters: the object leaves its lists while its header is still valid, then the class's
// free function runs on the data, and only then is the block given back. A failure at one step
// skips the rest. A null handle counts as success.
int16_t free_object(Dat_hdl h, bool lists, const char *func) {
    if (!h) return 1;
    Obj_header *hd = checked_object(h, func);
    if (!hd) return 0;
    if (lists && (hd->flags & OBJ_FLAG_INLIST) && !obj_objsfreeobj(h)) {
        DBG_CALLERR(func);
        return 0;
    }
    DBG_TRY(g.freefuncs[hd->typeval](hd) && dat_free_(h), func);
    return 1;
}

// Frees every object of a list (the list keeps the class marker 0xFFFD
// while it runs, so that deleting from lists passes over it), then empties
// the list.
int16_t free_all(Dat_hdl list, bool lists, const char *func) {
    uint32_t user = 0;
    // Only the low 16 bits of the list's user word are replaced by the marker; the upper half is
    // kept.
    DBG_TRY(dll_get_user_(list, &user) && dll_set_user_(list, (user & 0xFFFF0000u) | OBJ_CLASS_FREEALL), func);
    if (!obj::walk_values(list, func, [&](uint32_t h) {
            return h && !free_object(h, lists, func) ? obj::Walk::Fail : obj::Walk::Next;
        }))
        return 0;
    DBG_TRY(obj_objsclr_(list), func);
    return 1;
}

}  // namespace

int16_t obj_free_(Dat_hdl obj) { return free_object(obj, true, "obj_free_"); }

// With obj_fastfree on, the object is not taken out of lists that still hold it. The caller must
// make sure that no such list is used with the stale handle afterwards.
int16_t obj_free_f_(Dat_hdl obj) { return free_object(obj, obj_fastfree == 0, "obj_free_"); }

int16_t obj_freeall_(Dat_hdl list) { return free_all(list, true, "obj_freeall_"); }

int16_t obj_freeall_f_(Dat_hdl list) {
    if (obj_fastfree == 0) {
        DBG_TRY(obj_freeall_(list), "obj_freeall_f_");
        return 1;
    }
    return free_all(list, false, "obj_freeall_f_");
}

// Duplicates the block, then lets the class's clone function finish the copy. Until that function
// runs obj__cloneparts, the copied part slots still name the original's parts.
Dat_hdl obj__clone(Dat_hdl obj) {
    if (!obj) return 0;
    if (!checked_object(obj, "obj__clone")) return 0;
    Dat_hdl copy = 0;
    DBG_TRY(dat_dup_(obj, &copy), "obj__clone");
    Obj_header *hd = resolve_object(copy);
    DBG_TRY(hd && g.clonefuncs[hd->typeval](copy, obj, hd), "obj__clone");
    return copy;
}

int16_t obj_cloneall_(Dat_hdl list, Dat_hdl *out) {
    *out = list;
    DBG_TRY(obj_objsclone_(out), "obj_cloneall_");
    // The value is taken by reference, so the assignment puts the new handle into the copied list.
    // The original list keeps its own handles, and null entries stay null.
    return obj::walk_values(*out, "obj_cloneall_", [](uint32_t &v) {
        if (v) v = obj__clone(v);
        return obj::Walk::Next;
    });
}

// Returns 1 the first time and 0 once the object is marked, so a free function that is entered
// again for the same object can leave without repeating its work.
int16_t obj__freebeg(void *data) {
    Obj_header *hd = OBJ__HDR(data);
    if (hd->flags & OBJ_FLAG_FREED) return 0;
    hd->flags |= OBJ_FLAG_FREED;
    return 1;
}

namespace {

// Number of part slots of an object: the entries of its class's parent list.
uint32_t part_count(void *data) {
    uint32_t ref = OBJ__HDR(data)->parents;
    if (!g.initialised || ref >= table_size() || !g.parents[ref]) return 0;
    uint32_t n = 0;
    while ((uint16_t)g.parents[ref][n] != OBJ_TYPE_NONE) n++;
    return n;
}

}  // namespace

int16_t obj__freeparts(void *data) {
    Dat_hdl *parts = OBJ__PARTS(data);
    uint32_t n = part_count(data);
    for (uint32_t i = 0; i < n; i++) {
        Dat_hdl part = parts[i];
        if (!part) continue;
        // Cleared before the part is freed, so a second run over the same object cannot free it
        // twice.
        parts[i] = 0;
        DBG_TRY(jux_free_(part), "obj__freeparts");
    }
    return 1;
}

int16_t obj__cloneparts(void *data) {
    Dat_hdl *parts = OBJ__PARTS(data);
    uint32_t n = part_count(data);
    for (uint32_t i = 0; i < n; i++) {
        if (!parts[i]) continue;
        // The slot still holds the original's part, because data is a plain duplicate. If the
        // second of three parts fails, slot 0 holds a finished clone and slots 1 and 2 are 0.
        Dat_hdl copy = obj__clone(parts[i]);
        if (!copy) {
            // The copy must not share the original's remaining parts.
            for (uint32_t k = i; k < n; k++) parts[k] = 0;
            DBG_CALLERR("obj__cloneparts");
            return 0;
        }
        parts[i] = copy;
    }
    return 1;
}

// ---------------------------------------------------------------------
// Weak forms of what the translator and the class library provide.

extern "C" {

// The default reports success, so the start-up chain goes on when the program defines no function
// of its own. A strong definition replaces it at link time.
__attribute__((weak)) int16_t obj_p0_init_(void) { return 1; }

__attribute__((weak)) int16_t obj_p0_uninit_(void) { return 1; }

__attribute__((weak)) int16_t jux_trace_(const char *text, Dat_hdl obj) {
    (void)text;
    (void)obj;
    return 1;
}

__attribute__((weak)) int16_t jux_trace_on = 0;
__attribute__((weak)) int16_t jux_trace_hook_on = 0;

__attribute__((weak)) void *jux_ptr_(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file,
                                     int16_t line) {
    Obj_header *hd = resolve_object(obj);
    // Compares the exact class only: an object that merely has this class as a parent is reported
    // as a mismatch.
    if (hd && hd->typeval == typeval) return hd;
    if (!hd)
        dbg__long("bad obj", (int32_t)obj);
    else {
        dbg__long("Bad ptr(Class, obj, objp) statement for obj", (int32_t)obj);
        dbg__long("obj typeval   ", hd->typeval);
        dbg__long("Class typeval ", typeval);
    }
    dbg__seterr(file, classname,
                "The object handle used in a ptr-statement was invalid. Detailed description  listed "
                "in DbgOut (please kill application)!",
                line);
    // The report does not stop the caller. It gets the data of the object of another class, or
    // null when the handle could not be resolved.
    return hd;
}

__attribute__((weak)) int16_t jux_free_(Dat_hdl obj) {
    DBG_TRY(obj_free_(obj), "jux_free_");
    return 1;
}

__attribute__((weak)) int16_t jux_free_f_(Dat_hdl obj) {
    DBG_TRY(obj_free_f_(obj), "jux_free_f_");
    return 1;
}

}  // extern "C"
