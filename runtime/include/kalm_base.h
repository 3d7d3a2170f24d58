/* Common definitions of the Kalmic base runtime headers.
 * Every public header of the runtime is plain C so that the C that kalm
 * generates can include it; C++ code sees the same declarations with
 * C linkage. */
#ifndef KALM_BASE_H
#define KALM_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KALM_BEGIN_DECLS extern "C" {
#define KALM_END_DECLS }
#else
#define KALM_BEGIN_DECLS
#define KALM_END_DECLS
#endif

#endif
