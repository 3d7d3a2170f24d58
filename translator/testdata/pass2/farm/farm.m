/* Module 1: constructors, operations and main */
#include <stdio.h>
#include <string.h>
#include "kalmic.h"
$include "farm.h"
#include "decl1.h"
#include "zoo.h"
#include "decl2.h"

$new Animal(char *name, double weight)
    strncpy(objp->name, name, 15);
    objp->weight = weight;
    objp->legs = 4;
    objp->id = 1234567890123LL;
$clone
$free
$

$new Mammal(int fur)
    @Animal = $new(Animal, "mammal", 10.0);
    objp->fur = fur;
$clone
$free
$

$new Dog(char *breed)
    @Mammal = $new(Mammal, 3);
    strncpy(objp->breed, breed, 19);
    objp->barks = 2;
$clone
$free
$

$new Bird()
    @Animal = $new(Animal, "bird", 0.5);
    objp->wing = 1.5;
$clone
$free
$

/* normal form over three classes, with an extra parameter */
$meth Speak(Obj obj, char *buf, int n)
$par(int loud);
    loud = 1;
    $support(Dog, Bird, Mammal);
    $call(obj);
$class Dog snprintf(buf, n, "woof x%d %d", objp->barks, loud);
$class Bird snprintf(buf, n, "tweet %d", loud);
$class Mammal snprintf(buf, n, "grr %d", objp->fur);
$

/* inline form */
$meth Weigh(Obj obj, double *w)
    $support(Animal);
    $call(obj);
$class Animal *w = objp->weight;
$

/* a method without $call: plain body */
$meth Count(Obj obj, int *n)
    $support(Dog);
    *n = 7;
$class Dog *n = 99;
$

/* a long operation name that -n shortens */
$meth ComputeTheFeedingAmountForToday(Obj obj, int *amount)
    $support(Dog);
    $call(obj);
$class Dog *amount = 5 * objp->barks;
$

/* a list walked with $begfor */
$meth SumLegs(Obj obj, Obj list, int *sum)
    Obj a = 0;
    *sum = 0;
    $begfor(list, a)
        int16_t ok = 0;
        double w = 0;
        ok = $$Weigh(a, &w);
        if (ok) *sum += (int)w;
    $endfor(list)
    $support(Bird);
    $call(obj);
$class Bird *sum += 1000;
$

int main(void)
{
    Obj d, b, m, l = 0, x;
    char buf[64];
    double w = 0;
    int n = 0, s = 0;
    if (!obj__config(2, 8) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    d = $new(Dog, "collie");
    b = $new(Bird);
    m = $new(Mammal, 9);
    x = $new(Lion, 4); { Obj g = $new(Big, 77L); $$Speak(g, buf, 64); printf("big: %s\n", buf); $free(g); }
    $$Speak(d, buf, 64); printf("dog: %s\n", buf);
    $$Speak(b, buf, 64); printf("bird: %s\n", buf);
    $$Speak(m, buf, 64); printf("mammal: %s\n", buf);
    printf("lion %d", $$Speak(x, buf, 64)); printf(": %s\n", buf);
    $$Weigh(d, &w); printf("dog weighs %.1f\n", w);
    $$Weigh(b, &w); printf("bird weighs %.1f\n", w);
    $$Count(d, &n); printf("count %d\n", n);
    $$ComputeTheFeedingAmountForToday(d, &n); printf("feed dog %d\n", n);
    $$ComputeTheFeedingAmountForToday(x, &n); printf("feed lion %d\n", n);
    $newlist(l);
    $app(l, d); $app(l, b); $app(l, m);
    printf("elems %d\n", (int)$elems(l));
    $$SumLegs(b, l, &s); printf("sum %d\n", s);
    printf("dog barks %d bird wing %.1f\n", $ptr(Dog, d)->barks, $ptr(Bird, b)->wing);
    printf("freed %d\n", $free(x) && $freeobjs(l));
    printf("shut-down %d\n", obj_uninitall_());
    return 0;
}
