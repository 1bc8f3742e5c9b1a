// The print method chosen in the Printing Options dialog, kept between runs in
// printer.dta: four bytes, the value little-endian.
#pragma once

#include <windows.h>

#include <cstdint>

// The ways of putting the page on the sheet, by the value printer.dta stores.
enum PrintMethod : int32_t {
  PRINT_DEFAULT = 0,     // one stretched transfer
  PRINT_ALTERNATE1 = 1,  // two stretched halves
  PRINT_ALTERNATE2 = 2,  // whole printer pixels per page pixel
  PRINT_METHOD_COUNT = 3,
};

// A PrintMethod as read from printer.dta; the print job takes any other value
// as PRINT_ALTERNATE1.
extern int32_t PrintOption;

// Reads printer.dta, creating it with 0 only when it does not exist. A file
// that cannot be written is still read, and a failed open never shortens a
// file. Returns 1.
int LoadPrintOption();
// Writes the four bytes of PrintOption at the start of printer.dta, keeping
// whatever follows them. Returns 1 when they were written.
int SavePrintOption();
