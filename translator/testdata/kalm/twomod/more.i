/* Module 2: Square and Cube */
$classes Square, Cube $
$dat Square;
    int side;
$
$dat Cube;
    int edge;
$
