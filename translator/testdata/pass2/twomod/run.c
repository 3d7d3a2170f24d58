/* Runs the two translated modules: Draw is defined by module 1, module 2
 * adds its classes with a "+" method. */
#include <stdio.h>
#include "kalmic.h"
#include "base.h"
#include "more.h"
#include "decl1.h"
#include "decl2.h"

#ifndef DRAW
/* Creates one object of each class, draws them through the single entry DRAW and prints the
   results, 20, 12 and 60 for the sizes 2, 3 and 5. DRAW can be set from outside when the method
   has another symbol. */
#define DRAW _O_Draw
#endif
#ifdef USE_SIMPLE_KM_MACROS
#define NEW1(cls, a) OBJ_NEW1(_O_##cls, _N_##cls, a)
#else
#define NEW1(cls, a) OBJ_NEW1(cls, a)
#endif

int main(void)
{
    Obj c, s, q;
    int v = 0, r;
    if (!obj__config(1, 4) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
    c = NEW1(Circle, 2);
    s = NEW1(Square, 3);
    q = NEW1(Cube, 5);
    printf("construct %d\n", c != 0 && s != 0 && q != 0);
    r = DRAW(c, &v);
    printf("module 1 class %d %d\n", r, v);
    /* Clearing v keeps the previous result from passing for a new one. */
    v = 0;
    r = DRAW(s, &v);
    printf("module 2 class %d %d\n", r, v);
    v = 0;
    r = DRAW(q, &v);
    printf("module 2 second class %d %d\n", r, v);
    /* The chain stops at the first free that returns 0, and later objects are then not freed. */
    r = OBJ_FREE(c) && OBJ_FREE(s) && OBJ_FREE(q);
    printf("free %d\n", r);
    printf("shut-down %d\n", obj_uninitall_());
    return 0;
}
