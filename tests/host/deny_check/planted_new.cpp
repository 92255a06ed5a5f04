// A library that takes memory from the global heap: the deny-list check must refuse it.
int *plantedNew() { return new int(7); }
