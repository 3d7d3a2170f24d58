$classes Square, Cube $
$dat Square;
    int side;
$
$dat Cube;
    int edge;
$
