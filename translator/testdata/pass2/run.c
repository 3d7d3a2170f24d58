/* Runs the translated shapes module. */
#include <stdio.h>
#include "kalmic.h"
#include "shapes.h"
#include "decl.h"

/* Builds a Shape and a Circle, calls Area, Move and Count on them, and prints each result beside
   the data it left. Objects are made only after configuration and initialisation succeed, and both
   are freed before the shut-down. */
int main(void)
{
    Obj s, c;
    int v = 0, n = 0, r;
    if (!obj__config(1, 4) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
    s = OBJ_NEW2(Shape, 3, 4);
    c = OBJ_NEW1(Circle, 5);
    printf("construct %d\n", s != 0 && c != 0);
    r = OBJ_METH(Area, (c, &v));
    printf("area circle %d %d\n", r, v);
    r = OBJ_METH(Area, (s, &v));
    printf("area shape %d %d\n", r, v);
    r = OBJ_METH(Move, (c, 5));
    /* The Circle constructor builds its Shape part with x = 1, and Move adds 5 * 2, so x is 11
       here. */
    printf("move circle %d %d\n", r, OBJ_PTR(Shape, OBJ_PAR(OBJ_PTR(Circle, c), Shape))->x);
    r = OBJ_METH(Count, (c, &n));
    printf("count %d %d\n", r, n);
    r = OBJ_FREE(c);
    printf("free %d %d\n", r, OBJ_FREE(s));
    printf("shut-down %d\n", obj_uninitall_());
    return 0;
}
