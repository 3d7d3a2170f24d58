/* Lists of animals: every object and list operation of the dialect,
 * type switches, and the line comments of a method file.
 */
#include <stdio.h>
#include <string.h>
#include "kalmic.h"
$include "lists.h"
#include "decl.h"

#define SHOW(text, n) \
    printf("%s %d\n", text, (int)(n))

$new Animal(int legs, char *name)
    objp->legs = legs;
    strncpy(objp->name, name, 15);   /* "name" may be longer */
$clone
    objp->legs++;
$free
$

$new Dog(int barks)
    @Animal = $new(Animal, 4, "dog");
    objp->barks = barks;
$clone
$free
$

$new Cat()
    @Animal = $new(Animal, 4, "cat /* named */");
    objp->lives = 9;
    objp->friend = 0;
$clone
$free
$

/* Sound: each class answers in its own body. */
$meth Sound(Obj obj, int *n)
    $support(Dog, Cat);
    $call(obj);
$class Dog *n += objp->barks;
$class Cat *n += 100;
$

static int kind(Obj o)
{
    int k = 0;
    $switchp(o)
    $case(Dog) k = op->barks;
    $case(Cat) k = -op->lives;
    $default k = 0;
    $
    return k;
}

static const char *name_of(Obj o)
{
    $switch(o)
    $case(Dog) return "a dog";
    $case(Cat) return "a cat";
    $
    return "nothing";
}

static int legs_of(Obj o)
{
    $ptype(Dog) objp = $ptr(Dog, o);
    return $ptr(Animal, @Animal)->legs;
}

int main(void)
{
    Obj zoo = 0, more = 0, copy = 0, a = 0, d, c, e = 0;
    int n = 0, sum = 0, valid = 0;
    $ptype(Cat) cp;
    if (!obj__config(1, 4) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    $newlist(zoo);
    $newlist(more);
    d = $new(Dog, 3);
    c = $new(Cat);
    $app(zoo, d);
    $app_f(zoo, c);
    $app(zoo, $new(Dog, $elems(zoo)));
    $begfor(zoo, a)
        n = 0;
        $$Sound(a, &n);
        $meth(Sound, (a, &n));
        sum += n + kind(a);
        valid += $valid(0);
        printf("%s %d %d\n", name_of(a), n, kind(a));
    $endfor(zoo);
    SHOW("sum", sum);
    SHOW("valid", valid);
    SHOW("elems", $elems(zoo));
    SHOW("legs", legs_of(d));
    SHOW("typeval", $type(c) == $typeval(Cat));
    cp = $ptr(Cat, c);
    SHOW("own handle", $hdl(cp) == c);
    SHOW("found", $find(zoo, c));
    SHOW("second is the cat", $elem(zoo, 1) == c);
    $elem(zoo, 2, e);
    SHOW("third barks", $ptr(Dog, e)->barks);
    $app(more, $clone(d));
    SHOW("clone legs", legs_of($elem(more, 0)));
    $catlist(more, zoo);
    SHOW("more", $elems(more));
    $del(more, c);
    SHOW("more without the cat", $elems(more));
    $clrlist(more);
    SHOW("more cleared", $elems(more));
    copy = zoo;
    $clonelist(copy);
    SHOW("copy", $elems(copy));
    $cloneobjs(zoo, more);
    SHOW("cloned objects", $elems(more));
    SHOW("reset", $reset($elems(more)) + 0);
    SHOW("serr", $serr("a report for the log"));
    $freeobjs(more);
    $freelist(more);
    $freelist(copy);
    $del(zoo, e);
    SHOW("free_f", $free_f(e));
    SHOW("free", $free($new(Cat)));
    $freeobjs_f(zoo);
    $freelist(zoo);
    SHOW("shut-down", obj_uninitall_());
    return 0;
}
