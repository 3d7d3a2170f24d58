/* Database: the airport's flights and gates. */
$classes Flight, Gate $
$dat Flight;
    char code[8];
    int gate;
$

$dat Gate;
    int number;
    int flights;
$
