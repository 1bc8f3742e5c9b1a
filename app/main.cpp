#include "hb_platform.h"
int main() { return 0; }
