/* The classes' data, brought in with $include */
$dat Circle;
    int r;
$
$dat Square;
    int side;
$
$dat Ring;
    int outer;
    int inner;
$
