/* Lists of animals: a base class and two kinds.
   The comment runs over two lines. */
$classes Animal, Dog, Cat $

$dat Animal;
    int legs;
    char name[16];
$

$dat Dog : Animal;
    int barks;
$

$dat Cat : Animal;
    int lives;
    $dat(Animal) friend;
$
