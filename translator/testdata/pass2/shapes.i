/* Shapes: a base class and a circle with every kind of field */
$classes Shape, Circle $

$dat Shape;
    int x;
    int y;
    int moved;
$

$dat Circle : Shape;
    int r;
    char *name;
    short marks[4];
    unsigned flag : 1;
    int (*hook)(int n);
    struct { int a; int b; } box;
    $dat(Shape) centre;
$
