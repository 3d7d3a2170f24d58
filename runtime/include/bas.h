/* bas: memory, file and folder primitives.  Functions do no reporting of
 * their own (except for a refused over-long name); they return 1/0, or a
 * handle/address/stream that is 0 on failure, and leave reporting to the
 * caller.
 *
 * File names follow the DOS conventions of the original system and are
 * mapped onto Linux by bas__native_name: '\\' becomes '/', a leading
 * drive "X:" maps to $KALMIC_DRIVE_X (default $HOME/.kalmic/drive_x), and
 * an existing file that is read and whose exact name is missing is found
 * case-blind in its folder.  Names are never upper-cased on disk. */
#ifndef KALM_BAS_H
#define KALM_BAS_H

#include "kalm_base.h"

KALM_BEGIN_DECLS

typedef uint32_t Memhdl; /* handle of a global memory block, 0 = refused */
typedef void *Hdl;       /* stream or folder handle, 0 = failed */

/* Memory. */
Memhdl bas__alloc(uint32_t size);
void bas__free(Memhdl mem);
void *bas__lock(Memhdl mem);
void bas__unlock(Memhdl mem);
Memhdl bas__realloc(Memhdl mem, void *addr, uint32_t oldsize, uint32_t newsize);
void *bas__memcpy(const void *src, void *dst, uint32_t count);
void bas__longcopy(const void *src, void *dst, uint16_t count);
char *bas__strncpy(char *dst, const char *src, int16_t n);
char *bas__applname(const char *newname);
/* Test hook: the next n allocations of bas__alloc fail. */
void bas__fail_next_allocs(int32_t n);

/* Files.  Names longer than 1023 characters are refused (reported in
 * the debug log, errno ENAMETOOLONG).  Only the opening of an existing
 * file as it is finds it case-blind: bas__open with an "r" mode,
 * bas__open_read without exact, and bas__filetime; the "w" and "a" modes,
 * bas__create and bas__remove use the exact name. */
Hdl bas__open(const char *name, const char *mode);
/* Opens an existing regular file for reading ("rb"), under its exact name
 * when exact is set.  A pipe, a device or a folder is refused without
 * waiting for it.  *why (when not null) tells what happened. */
enum { BAS_OPEN_OK = 0, BAS_OPEN_MISSING = 1, BAS_OPEN_NOT_REGULAR = 2, BAS_OPEN_FAILED = 3 };
Hdl bas__open_read(const char *name, int16_t exact, int16_t *why);
int16_t bas__create(const char *name, uint32_t creator, uint32_t type);
int16_t bas__close(Hdl stream);
/* Both move the whole length asked (32 bits) and store the count moved.
 * bas__read: 1 unless the stream failed (the end of the file is no
 * failure: the count is then below the length).  bas__write: 1 when every
 * byte was written. */
int16_t bas__read(Hdl stream, void *buf, uint32_t length, uint32_t *count);
int16_t bas__write(Hdl stream, const void *buf, uint32_t length, uint32_t *count);
/* Hands what was written to the stream on to its file, so that readers of
 * the file see it while the stream stays open; 1, or 0. */
int16_t bas__flush(Hdl stream);
int16_t bas__remove(const char *name);
int16_t bas__filetime(const char *name, uint32_t *time);
void bas__err(void);
extern int16_t bas_lasterr;

/* Folders. */
int16_t bas__chdir(const char *path);
int16_t bas__getcwd(Hdl dir, int16_t size, char *buf);
Hdl bas__open_curdir(void);
void bas__closedir(Hdl dir);
int16_t bas__open_zebdir(void);
/* The Linux folder of the zeb folder ([zeb] path, default "c:\\zeb"),
 * without changing the current folder; 1, or 0 when it does not fit. */
int16_t bas__zebdir_name(char *out, uint32_t size);

/* Strings with a length byte. */
int16_t bas__cstr2pstr(const char *src, unsigned char *dst, int16_t maxsize);
int16_t bas__pstr2cstr(const unsigned char *src, char *dst, int16_t maxsize);

/* Linux mapping of DOS file names (see above).  for_create: the name is
 * used as given, no case-blind search.  Returns 1, or 0 when the result
 * does not fit into size bytes. */
int16_t bas__native_name(const char *name, int16_t for_create, char *out, uint32_t size);

/* The profile (WIN.INI): the file named by $KALMIC_WININI, default
 * $HOME/.kalmic/win.ini.  A missing file or key gives the default. */
int16_t bas__get_profile_string(const char *section, const char *key, const char *def, char *buf, int16_t size);
int16_t bas__write_profile_string(const char *section, const char *key, const char *value);

KALM_END_DECLS

#endif
