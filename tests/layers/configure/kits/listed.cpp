// Returns the constant 1 and depends on nothing else.
int Listed() { return 1; }
