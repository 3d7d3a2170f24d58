/* str: string and number helpers on terminated strings in caller-provided
 * buffers.  Nothing allocates, nothing reports to the log. */
#ifndef KALM_STR_H
#define KALM_STR_H

#include "kalm_base.h"

KALM_BEGIN_DECLS

uint16_t str__len(const char *s);
uint32_t str__lenlong(const char *s);
int16_t str__equ(const char *a, const char *b);
char *str__cpy(char *dst, const char *src);
char *str__ncpy(char *dst, const char *src, int16_t n);
char *str__cat(char *dst, const char *src);
char *str__catnl(char *dst, const char *src);
char *str__catch(char *dst, char c);
int16_t str__numcat(char *dst, int32_t num, int16_t radix);
char *str__ch(const char *s, char c);
char *str__str(const char *s, const char *pattern);
char *str__chrepl(char *s, char oldc, char newc);
char *str__getcol(const char *s, char sep, int16_t column, char *dst);
char *str__delch(char *pos, int32_t count);
char *str__ins(char *pos, const char *text);
char *str__subst(char *s, const char *search, const char *repl);
char *str__eolswap2nl(char *s);
int16_t str__l2str(int32_t num, int16_t radix, char *buf);
int16_t str__i2str(int16_t num, int16_t radix, char *buf);
int16_t str__c2str(uint8_t num, int16_t radix, char *buf);
int16_t str__str2l(const char *text, int16_t radix, int32_t *out);
int16_t str__str2i(const char *text, int16_t radix, int16_t *out);
int16_t str__str2c(const char *text, int16_t radix, uint8_t *out);
char *str__reverse_str(char *s, int32_t length);

/* Bounded forms for callers that know their buffer: buf is the start of
 * the buffer of bufsize bytes that holds the string.  They return 0 and
 * leave the string unchanged when the result would not fit. */
int16_t str__ins_b(char *buf, uint32_t bufsize, char *pos, const char *text);
int16_t str__subst_b(char *buf, uint32_t bufsize, const char *search, const char *repl);

KALM_END_DECLS

#endif
