/* Shapes: constructors, two generic operations, a type switch and main */
#include <stdio.h>
#include "kalmic.h"
#include "classes.h"
$include "shapes.h"
#include "decl.h"

$new Point(int x, int y)
    objp->x = x;
    objp->y = y;
$clone
$free
$

$new Circle(int r, char *name)
    @Point = $new(Point, 1, 2);
    objp->r = r;
    objp->name = name;
$clone
$free
    objp->name = 0;
$

/* Area in normal form: every class gets its own body. */
$meth Area(Obj obj, int *out)
    *out = -1;
    $support(Circle, Point);
    $call(obj);
$class Circle *out = 3 * objp->r * objp->r;
$class Point *out = 0;
$

/* Move in inline form: one body for the supported class. */
$meth Move(Obj obj, int dx, int dy)
    $support(Point);
    $call(obj);
$class Point objp->x += dx;
    objp->y += dy;
$

static const char *kind(Obj obj)
{
    $switchp(obj)
    $case(Circle) return objp->name;
    $case(Point) return "point";
    $default return "unknown";
    $
}

/* Where: the circle answers through its Point part. */
$meth Where(Obj obj, int *x, int *y)
    $support(Point);
    $call(obj);
$class Point *x = objp->x;
    *y = objp->y;
$

int main(void)
{
    Obj p, c;
    int v = 0, x = 0, y = 0;
    if (!obj__config(1, 4) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    p = $new(Point, 3, 4);
    c = $new(Circle, 5, "wheel");
    printf("%s and %s\n", kind(p), kind(c));
    $$Area(c, &v);
    printf("area of the circle: %d\n", v);
    $$Area(p, &v);
    printf("area of the point: %d\n", v);
    $$Move(c, 10, 20);
    $$Where(c, &x, &y);
    printf("the circle's centre: %d %d\n", x, y);
    printf("freed: %d\n", $free(c) && $free(p));
    printf("shut-down: %d\n", obj_uninitall_());
    return 0;
}
