/* tab: growable tables of fixed-size entries, numbered from 0 across a
 * chain of sub-tabs; entries keep their address unless the tab grows its
 * block (growage > 0). */
#ifndef KALM_TAB_H
#define KALM_TAB_H

#include "kalm_base.h"
#include "bas.h"

KALM_BEGIN_DECLS

typedef uint16_t Tab_hdl;  /* names a tab */
typedef int32_t Tab_enr;   /* entry number from 0 */
typedef uint16_t Tab_ghdl; /* handle of a group's first tab */

/* Asked before an enlarged block replaces the old one; 0 refuses. */
typedef int16_t (*Tab_resizefunc)(Tab_hdl tab, void *oldblock, void *newblock);
/* Out-of-memory callback: nonzero means "try again". */
typedef int16_t (*Tab_nomemfunc)(void);

/* What tab_access_ gives of a tab's first sub-tab. */
typedef struct Tab_access {
    void *block;
    uint32_t count;
    Tab_hdl next;
    Tab_hdl first;
    uint16_t bytes;
    uint16_t size;
} Tab_access;

/* What tab_info_ gives of a tab's first sub-tab. */
typedef struct Tab_info {
    uint32_t count;
    uint16_t bytes;
    int16_t growage;
    int16_t align;
    uint32_t group;
    Tab_resizefunc callback;
} Tab_info;

/* Spool record, kept by the caller. */
typedef struct Tab_spool {
    uint32_t count;
    Memhdl memory;
    void **entries;
} Tab_spool;

int16_t tab_init_(void);
/* Gives every block back (the tabs still in use, the header table and its
 * master block); handles are unused afterwards; tab_init_ may run again. */
int16_t tab_uninit_(void);
uint32_t tab__blocklimit(uint32_t newlimit);
int16_t tab_new_(int16_t bytes, int16_t align, int16_t growage, const char *group, Tab_resizefunc callback,
                 Tab_hdl *out);
int16_t tab_free_(Tab_hdl tab);
int16_t tab_app_(Tab_hdl tab, const void *data);
void *tab__app(Tab_hdl tab, const void *data);
void *tab__elem(Tab_hdl tab, Tab_enr n);
int16_t tab_elems_(Tab_hdl tab, Tab_enr *out);
int16_t tab_access_(Tab_hdl tab, Tab_access *out);
int16_t tab_info_(Tab_hdl tab, Tab_info *out);
int16_t tab_lock_(Tab_hdl tab);
int16_t tab_unlock_(Tab_hdl tab);
int16_t tab_check_hdl_(Tab_hdl tab);
int16_t tab_groupname2long_(const char *name, uint32_t *out);
/* Groups are searched over all handles in increasing order (master slots
 * first, then 1203 and up). */
int16_t tab_first_of_group_(const char *name, Tab_ghdl *out);
int16_t tab_next_of_group_(Tab_hdl tab, Tab_ghdl *out);
/* Stores a 54-byte tab header record as tab_new_ builds it (its memory
 * field names a locked block); internal step of tab_new_. */
int16_t tab_app_hdr_(Tab_hdl *out, void *header);
int16_t tab_spool_beg_(Tab_hdl tab, int32_t limit, Tab_spool *spool, int16_t *done);
int16_t tab_spool_end_(Tab_spool *spool);
void tab__nomemfunc(Tab_nomemfunc func);

KALM_END_DECLS

#endif
