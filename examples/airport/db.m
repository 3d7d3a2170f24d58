/* Database: flights at gates, described through one operation that the
 * module Utils extends with its Clock, and the program's main. */
#include <stdio.h>
#include "kalmic.h"
#include "incl/airport.h"
$include "db.h"
#include "ut.h"
#include "d_UT.h"
#include "d_DB.h"

$new Flight(char *code, int gate)
    snprintf(objp->code, sizeof objp->code, "%s", code);
    objp->gate = gate;
$clone
$free
$

$new Gate(int number)
    objp->number = number;
    objp->flights = 0;
$clone
$free
$

$meth Describe(Obj obj, char *buf, int n)
    $support(Flight, Gate);
    $call(obj);
$class Flight snprintf(buf, n, "flight %s at gate %d", objp->code, objp->gate);
$class Gate snprintf(buf, n, "gate %d with %d flights", objp->number, objp->flights);
$

/* Board: one more flight at a gate; the gate's count in *count. */
$meth Board(Obj obj, int *count)
    $support(Gate);
    $call(obj);
$class Gate *count = ++objp->flights;
$

int main(void)
{
    Obj gates[AIRPORT_GATES], flight, clock;
    char buf[64];
    int i, count = 0, ok = 1;
    if (!obj__config(1, 8) || !obj_initall_()) {
        printf("start-up failed\n");
        return 1;
    }
    printf("%s\n", AIRPORT_NAME);
    for (i = 0; i < AIRPORT_GATES; i++) gates[i] = $new(Gate, i + 1);
    flight = $new(Flight, "KM123", 2);
    clock = $new(Clock, 23 * 60 + 50);
    $$Board(gates[1], &count);
    printf("boarding at gate 2: %d\n", count);
    $$Describe(flight, buf, sizeof buf);
    printf("%s\n", buf);
    $$Describe(gates[1], buf, sizeof buf);
    printf("%s\n", buf);
    $$Describe(clock, buf, sizeof buf);
    printf("departs %s\n", buf);
    $$Later(clock, 25);
    $$Describe(clock, buf, sizeof buf);
    printf("delayed to %s\n", buf);
    ok = $free(flight) && $free(clock);
    for (i = 0; i < AIRPORT_GATES; i++) ok = $free(gates[i]) && ok;
    printf("freed: %d\n", ok);
    printf("shut-down: %d\n", obj_uninitall_());
    return 0;
}
