// The program of a subsystem's link check: it calls nothing. What it checks is
// that every object of the library, linked whole, finds each symbol it uses
// in the libraries the subsystem names.
int main() { return 0; }
