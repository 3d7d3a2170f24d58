/* Module 2: a Square */
$dat Square;
    int side;
$
