/* Module 1 defines Draw; module 2 adds its classes with a "+" method. */
#include <stdio.h>
#include "kalmic.h"
$include "base.h"
#include "more.h"
#include "decl1.h"
#include "decl2.h"

$new Circle(int r)
    objp->r = r;
$clone
$free
$

$meth Draw(Obj obj, int *out)
    $support(Circle);
    $call(obj);
$class Circle *out = 10 * objp->r;
$

int main(void)
{
    Obj c, s, q;
    int v = 0;
    if (!obj__config(1, 4) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    c = $new(Circle, 2);
    s = $new(Square, 3);
    q = $new(Cube, 5);
    printf("module 1 class %d", $$Draw(c, &v));
    printf(" %d\n", v);
    printf("module 2 class %d", $$Draw(s, &v));
    printf(" %d\n", v);
    printf("module 2 second class %d", $$Draw(q, &v));
    printf(" %d\n", v);
    printf("free %d\n", $free(c) && $free(s) && $free(q));
    printf("shut-down %d\n", obj_uninitall_());
    return 0;
}
