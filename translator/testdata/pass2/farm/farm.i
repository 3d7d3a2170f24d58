/* Module 1: animals of the farm */
#include <stdint.h>
$classes Animal, Mammal, Dog, Bird $

$dat Animal;
    char name[16];
    double weight;
    unsigned short legs;
    long long id;
    char *tag;
    float speed;
    int scores[3];
    int16_t flags;
    uint32_t counter;
$

$dat Mammal : Animal;
    int fur;
$

$dat Dog : Mammal;
    char breed[20];
    unsigned char barks;
$

$dat Bird : Animal;
    double wing;
$
