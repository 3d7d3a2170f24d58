/* A C program on the library's C interface: it defines the application's
 * hooks (and nothing of the library's upper layers, whose defaults the core
 * has), starts the runtime and the root, uses strings and memory blocks
 * and frees everything again.  Exit status 0 when all went as expected. */
#include "jux.h"
#include "obj.h"

#include <stdio.h>
#include <string.h>

static int gc_calls;

int16_t jux_users_gc_(Dat_hdl obj) {
    (void)obj;
    ++gc_calls;
    return 1;
}
int16_t jux_users_trace_(char *buffer) {
    buffer[0] = 0;
    return 1;
}
static Dat_hdl new_obj(uint16_t typeval) { return dat__new(jux_class_size_(typeval), DAT_MARK_DATA, NULL); }

#define CHECK(cond)                                                           \
    do {                                                                      \
        if (!(cond)) {                                                        \
            fprintf(stderr, "%s:%d: %s failed\n", __FILE__, __LINE__, #cond); \
            return 1;                                                         \
        }                                                                     \
    } while (0)

int main(void) {
    Dat_hdl root, s, str, mem, o1, o2, text;
    void *p = NULL;
    int32_t size = 0;
    CHECK(obj__config(1, 45) == 1);
    CHECK(obj_initall_() == 1);
    root = new_obj(JUX_TV_JUX);
    CHECK(_N_JUX(root, 45) == root);
    CHECK(jux_root.hdl == root);

    s = new_obj(JUX_TV_STR64);
    CHECK(_N_Str64(s, "from C", 0) == s);
    CHECK(JuxGetPtr(s, &p) == 1 && strcmp((char *)p, "from C") == 0);
    CHECK(JuxGetSize(s, &size) == 1 && size == 64);

    str = new_obj(JUX_TV_STR);
    CHECK(_N_Str(str, "an unbounded text", 7) == str);
    CHECK(JuxGetSize(str, &size) == 1 && size == 32);

    mem = new_obj(JUX_TV_MEMORY);
    CHECK(_N_Memory(mem, 40000, &p) == mem && p != NULL);

    /* Two partners: freeing one clears the other's partner. */
    o1 = new_obj(JUX_TV_OWNER);
    o2 = new_obj(JUX_TV_OWNER);
    CHECK(_N_Owner(o1, 0) == o1 && _N_Owner(o2, 0) == o2);
    CHECK(JuxSetPartner(o1, o2, 1) == 1 && JuxSetPartner(o2, o1, 1) == 1);
    CHECK(jux_free_(o1) == 1);
    CHECK(((Jux_Owner *)dat__tmp(o2))->partner == 0 && jux_free_(o2) == 1);

    /* A Text given no Window still holds its text. */
    text = new_obj(JUX_TV_TEXT);
    CHECK(_N_Text(text, 0, "no window", 0) == text);
    CHECK(JuxGetPtr(text, &p) == 1 && strcmp((char *)p, "no window") == 0);
    CHECK(jux_free_(text) == 1);

    CHECK(jux_free_(mem) == 1 && jux_free_(str) == 1 && jux_free_(s) == 1);
    CHECK(jux_free_(root) == 1);
    CHECK(jux_root.hdl == 0 && gc_calls >= 4);
    CHECK(obj_uninitall_() == 1);
    puts("jux from C: ok");
    return 0;
}
