/* dat: small data blocks (up to 1016 bytes) named by checked 32-bit
 * handles: size class in bits 28-31, generation 1-15 in bits 24-27,
 * entry number in bits 0-23. */
#ifndef KALM_DAT_H
#define KALM_DAT_H

#include "kalm_base.h"
#include "tab.h"
#include "tbl.h"

KALM_BEGIN_DECLS

typedef uint32_t Dat_hdl;

#define DAT_EMPTY ((Dat_hdl)0x01000001u) /* the empty handle: no dat */
#define DAT_MARK_DATA ((uint16_t)0xABCD) /* objects and ordinary data */
#define DAT_MARK_LIST ((uint16_t)0x1234) /* list blocks */

int16_t dat_init_(Tab_resizefunc callback);
int16_t dat_uninit_(void);
Dat_hdl dat__new(uint16_t size, uint16_t marker, void **data);
void *dat__tmp(Dat_hdl hdl);
void *dat__info(Dat_hdl hdl, uint16_t *size);
uint16_t dat__size(Dat_hdl hdl);
int16_t dat_free_(Dat_hdl hdl);
/* Within the dat's size class the handle stays; into a larger class the
 * data moves to a new dat (marker kept) and the old dat is freed: the old
 * handle is then reported like any freed one.  The handle is checked in
 * full (generation included) before its header is touched. */
int16_t dat_resize_(Dat_hdl hdl, uint16_t size, Dat_hdl *out);
/* The copy's generation comes from a counter of its own. */
int16_t dat_dup_(Dat_hdl hdl, Dat_hdl *out);
int16_t dat_copy_(Dat_hdl src, Dat_hdl *dst);
int16_t dat_compact_(Dat_hdl *hdl);
int16_t dat_copycomp_(Dat_hdl src, Dat_hdl *dst);
int16_t dat_valid_(Dat_hdl hdl);
/* The data of a live handle as dat__tmp gives it, null for any other
 * handle; nothing is reported (for lookups whose caller reports). */
void *dat__peek(Dat_hdl hdl);

/* Configuration item 0 of the object runtime (unchecked mode).  An
 * unchecked handle would be the entry's own address, which does not fit
 * into 32 bits on this platform, so handles always stay checked: 0 is
 * accepted (1), any other value is refused with a report (0). */
int16_t dat__set_unchecked(int16_t on);

/* The reusable-entry table of size class 0..5 (entries of 32 << cls bytes:
 * the 8-byte entry header, then the data), for readers that walk every
 * dat (tbl_is_used_, tab__elem on its entries tab); null for another
 * class or before dat_init_.  Entries 0 and 1 are reserved. */
Tbl_rec *dat__table(int16_t cls);

KALM_END_DECLS

#endif
