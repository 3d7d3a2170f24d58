/* Spin is called on a Brick, a class it does not support. */
#include <stdio.h>
#include "kalmic.h"
$include "odd.h"
#include "decl.h"

$new Wheel(int turns)
    objp->turns = turns;
$clone
$free
$

$new Brick(int weight)
    objp->weight = weight;
$clone
$free
$

$meth Spin(Obj obj, int *out)
    $support(Wheel);
    $call(obj);
$class Wheel *out = objp->turns + 1;
$

int main(void)
{
    Obj w, b;
    int v = 0;
    if (!obj__config(1, 4) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    w = $new(Wheel, 6);
    b = $new(Brick, 9);
    printf("wheel %d", $$Spin(w, &v));
    printf(" %d\n", v);
    printf("brick %d\n", $$Spin(b, &v));
    printf("free %d\n", $free(w) && $free(b));
    printf("shut-down %d\n", obj_uninitall_());
    return 0;
}
