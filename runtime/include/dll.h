/* dll: growable lists of 32-bit values in a chain of dats: a 16-byte
 * header followed by data blocks of at most 250 values. */
#ifndef KALM_DLL_H
#define KALM_DLL_H

#include "kalm_base.h"
#include "dat.h"

KALM_BEGIN_DECLS

int16_t dll_init_(void);
int16_t dll_new_(Dat_hdl *list);
int16_t dll_free_(Dat_hdl list);
int16_t dll_clr_(Dat_hdl list);
int16_t dll_appval_(Dat_hdl list, uint32_t value);
int16_t dll_app_(Dat_hdl list, int16_t count, const uint32_t *values);
int16_t dll_del_(Dat_hdl list, uint32_t value, Dat_hdl *block, Dat_hdl *before, int16_t *position, int16_t *freed);
int16_t dll_find_(Dat_hdl list, uint32_t value, int16_t *found);
int16_t dll_bytes_(Dat_hdl list, uint32_t *total);
int16_t dll_dup_(Dat_hdl list, Dat_hdl *copy);
int16_t dll_cat_(Dat_hdl dst, Dat_hdl src);
int16_t dll_next_(Dat_hdl block, Dat_hdl *next, uint16_t *used, uint32_t **values);
int16_t dll_nextdata_(Dat_hdl block, Dat_hdl *next, uint16_t *used, uint32_t **values);
int16_t dll_prev_(Dat_hdl block, Dat_hdl *prev, uint16_t *used, uint32_t **values);
int16_t dll_last_(Dat_hdl list, Dat_hdl *block);
int16_t dll_lastdata_(Dat_hdl list, Dat_hdl *block, uint32_t **values);
int16_t dll_set_user_(Dat_hdl list, uint32_t value);
int16_t dll_get_user_(Dat_hdl list, uint32_t *value);
/* Refused (out 0, result 1) for a header, a size above 1000 and a size
 * below the block's used bytes; a moved block is linked in on both sides. */
int16_t dll_resize_(Dat_hdl block, uint32_t *values, uint16_t size, Dat_hdl *out);

KALM_END_DECLS

#endif
