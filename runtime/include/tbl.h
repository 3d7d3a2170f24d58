/* tbl: a tab whose entries can be given back and handed out again, with a
 * bitmap of free flags (a set bit = free). */
#ifndef KALM_TBL_H
#define KALM_TBL_H

#include "kalm_base.h"
#include "tab.h"

KALM_BEGIN_DECLS

typedef struct Tbl_rec {
    Tab_hdl entries;    /* the tab of entries */
    Tab_hdl flags;      /* the tab of flag blocks; 0 up to 320 entries */
    uint32_t count;     /* entries ever appended */
    uint32_t cache[10]; /* cached flag block: 320 flags ... */
    uint32_t cacheno;   /* ... and its block number */
    uint32_t blocks;    /* flag blocks in the flag tab */
    uint32_t search;    /* while nonzero, tbl__use appends */
} Tbl_rec;

int16_t tbl_new_(int16_t bytes, int16_t align, int16_t growage, const char *group, Tab_resizefunc callback,
                 Tbl_rec *rec);
int16_t tbl_free_(Tbl_rec *rec);
void *tbl__use(Tbl_rec *rec, Tab_enr *out);
int16_t tbl_unuse_(Tbl_rec *rec, Tab_enr n);
int16_t tbl_app_(Tbl_rec *rec);
void *tbl__app(Tbl_rec *rec);
int16_t tbl_find_free_(Tbl_rec *rec, Tab_enr *out);
int16_t tbl_is_used_(Tbl_rec *rec, Tab_enr n);

KALM_END_DECLS

#endif
