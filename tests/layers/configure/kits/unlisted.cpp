// Returns the constant 2 and depends on nothing else.
int Unlisted() { return 2; }
