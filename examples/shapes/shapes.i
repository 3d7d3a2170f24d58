/* Shapes: a Point and a Circle that holds a Point as its part */
$dat Point;
    int x;
    int y;
$

$dat Circle : Point;
    int r;
    char *name;
$
