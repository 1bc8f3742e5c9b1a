// The print method chosen in the Print options dialog, kept between runs in
// printer.dta: four bytes, the value little-endian.
#pragma once

#include <windows.h>

#include <cstdint>

// 0 the default method, 1 and 2 the alternates; the print job takes any other
// value as 1.
extern int32_t PrintOption;

// Reads printer.dta, creating it with 0 only when it does not exist, and
// only whole: a file that could not take its value is not left empty. A file
// that cannot be written is still read, and a failed open never shortens a
// file. Returns 1.
int LoadPrintOption();
// Writes the four bytes of PrintOption at the start of printer.dta, keeping
// whatever follows them. Returns 1 when they were written.
int SavePrintOption();

INT_PTR CALLBACK PrintOptionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
