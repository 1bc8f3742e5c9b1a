// The shared test support that this binary uses, built into it.
#include "support/png_writer.cpp"
