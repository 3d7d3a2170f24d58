/* Module 1 defines Draw; module 2 adds its classes with a "+" method.  For
 * incremental translation (-z1) the data and the declarations come in with
 * $include, module 2's declarations among them (the -l file), which hold
 * the "+" method that Draw's dispatch calls. */
#include <stdio.h>
#include "kalmic.h"
#include "cls1.h"
#include "cls2.h"
$include "base.h"
$include "more.h"
$include "decl1.h"
$include "decl2.h"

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

int Twice(Obj s);

int main(void)
{
    Obj c, s;
    int v = 0;
    if (!obj__config(1, 4) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    c = $new(Circle, 2);
    s = $new(Square, 3);
    printf("module 1 class %d", $$Draw(c, &v));
    printf(" %d\n", v);
    printf("module 2 class %d", $$Draw(s, &v));
    printf(" %d\n", v);
    printf("twice %d\n", Twice(s));
    printf("free %d\n", $free(c) && $free(s));
    return 0;
}
