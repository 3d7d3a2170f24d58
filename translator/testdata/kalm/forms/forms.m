/* A class list split over several $support statements, and an inline
 * $call as the body of if ... else. */
#include <stdio.h>
#include "kalmic.h"
#include "cls.h"
$include "data.h"
$include "d_data.h"

$new Circle(int r)
    objp->r = r;
$clone
$free
$

$new Square(int side)
    objp->side = side;
$clone
$free
$

$new Ring(int outer, int inner)
    objp->outer = outer;
    objp->inner = inner;
$clone
$free
$

/* Split: three statements, one support function. */
$meth Area(Obj obj, int *out)
    $support(Circle);
    $support(Square);
    *out = 0;
    $support(Ring);
    $call(obj);
$class Circle *out = 3 * objp->r * objp->r;
$class Square *out = objp->side * objp->side;
$class Ring *out = 3 * (objp->outer * objp->outer - objp->inner * objp->inner);
$

/* Joined, for comparison. */
$meth Side(Obj obj, int *out)
    $support(Circle, Square, Ring);
    $call(obj);
$class Circle *out = 2 * objp->r;
$class Square *out = objp->side;
$class Ring *out = 2 * objp->outer;
$

/* Inline: one class, its $call between if and else. */
$meth Grow(Obj obj, int by)
    $support(Circle);
    if (by > 0)
        $call(obj);
    else
        return 0;
$class Circle objp->r += by;
$

int main(void)
{
    Obj c, s, r;
    int a = 0, b = 0;
    if (!obj__config(1, 2) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    c = $new(Circle, 2);
    s = $new(Square, 3);
    r = $new(Ring, 3, 1);
    printf("area %d", $$Area(c, &a));
    printf(" %d", a);
    printf(" side %d", $$Side(c, &b));
    printf(" %d\n", b);
    printf("area %d", $$Area(s, &a));
    printf(" %d", a);
    printf(" side %d", $$Side(s, &b));
    printf(" %d\n", b);
    printf("area %d", $$Area(r, &a));
    printf(" %d", a);
    printf(" side %d", $$Side(r, &b));
    printf(" %d\n", b);
    printf("grow %d", $$Grow(c, 3));
    printf(" %d", $$Grow(c, 0));
    $$Area(c, &a);
    printf(" area %d\n", a);
    printf("free %d\n", $free(c) && $free(s) && $free(r));
    printf("shut-down %d\n", obj_uninitall_());
    return 0;
}
