/* Module 2: wild animals */
$classes Wild, Big, Lion $
$dat Wild;
    short danger;
$
$dat Big : Wild;
    long size;
$
$dat Lion : Big;
    int mane;
    unsigned int roar : 3;
    int (*hook)(int);
    struct { int a; int b; } pair;
$
